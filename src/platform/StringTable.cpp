#include "platform/StringTable.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, std::string_view>, 17> kStrings = {{
    {1, "%sSound%d.wav"},
    {25, "Slidewright - %s"},
    {32, "The project name you enter contains invalid charater(s).  Invalid charaters are: \\/:*?\"<>|.  "
         "Please enter a valid project name."},
    {33, "The project path you enter is invalid.  Please specify the drive of the path."},
    {38,
     "Unable to import [%s].\nThe maximum audio file size limit is currently set to %d MB.\n You can change "
     "this setting in the preferences section."},
    {39, "Your recorded audio file has exceeded the maximum limit of %i seconds, please re-record."},
    {40, "The maximum audio file size limit is currently set\nto %d MB, and the time limit is set to %i "
         "seconds.\nClick OK to start your recording."},
    {41,
     "Unable to import [%s].\nThe maximum file size limit is currently set to %d MB.\n You can change this "
     "setting in the preferences section."},
    {42,
     "Unable to import [%s].\nThe maximum file size limit is currently set to %d MB.\n You can change this "
     "setting in the preferences section."},
    {43, "10"},
    {58,
     "All Supported Audio files (*.WAV, *.MP3)|*.WAV;*.MP3|WAV Files (*.wav)|*.wav|MP3 Files (*.mp3)|*.mp3|"},
    {65, "This is an older file format.  It has been converted to the newer version."},
    {61511, "Recording"},
    {61535, "Audio Import"},
    {61612, "Image Import"},
    {61681, "untitled"},
}};

} // namespace

std::string_view ResourceString(int id) {
  for (const auto& [key, text] : kStrings) {
    if (key == id)
      return text;
  }
  return {};
}

std::string FormatText(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size());
  auto next = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const char kind = text[i + 1];
      if (kind == '%') {
        out += '%';
        ++i;
        continue;
      }
      if ((kind == 's' || kind == 'd' || kind == 'i') && next != values.end()) {
        out += *next++;
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}
