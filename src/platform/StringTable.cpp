/*
 * Looks up the program's texts by number and fills their placeholders with values. ResourceString
 * returns a view into a constant table, and FormatText walks such a text once, building a new
 * string with one value swapped in per placeholder, in order. For a number format it asks
 * NumberFormatLength where the placeholder ends and FormatNumber to print the value, which
 * NumberText can write with enough digits to be read back unchanged. Nothing here keeps state
 * between calls.
 */
#include "platform/StringTable.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The rows are not in number order (51 and 58 come after 64), so a lookup has to go through them
// one by one. The placeholders of a text fix the order in which its values must be passed: 38
// takes the file name first, then the size limit. Reordering them means changing the calls that
// fill the text.
constexpr std::pair<int, std::string_view> kStrings[] = {
    {1, "%sSound%d.wav"},
    {5, "You need to install the movie player to \npreview your project.\n\nPlease go to "
        "https://slidewright.example.org/downloads/"},
    {12, "Publication completed with the following status:\r\n\r\n%s.\r\n\r\nPlease copy and paste the "
         "code below to your HTML page to display your presentation.\r\n\r\n\t%s\r\n\r\n."},
    {14, "Please select one of the Animation from the list to modify."},
    {15, "Please select one of the Animation from the list to delete."},
    {16, "Are you sure you want to delete the selected animation?"},
    {17, "Please select an entry from the animation list to move up."},
    {18, "Please select an entry from the animation list to move down."},
    {19, "You must enter a project name to continue.  Please create or select a project before continuing."},
    {23, "Please enter the name of the background image file for the presentation."},
    {25, "Slidewright - %s"},
    {32, "The project name you enter contains invalid charater(s).  Invalid charaters are: \\/:*?\"<>|.  "
         "Please enter a valid project name."},
    {33, "The project path you enter is invalid.  Please specify the drive of the path."},
    {34, "Please enter the text for the page or click on the Cancel button to exit from this dialog box."},
    {35, "Please enter the picture file for the page or click on the Cancel button to exit from this dialog "
         "box."},
    {36, "Are you sure you want to delete the current page from your presentation?"},
    {37, "Are you sure you want to insert a page in the current position?"},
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
    {45, "At least one page must exist in a movie, cannot delete page."},
    {46, "Select a Sample Audio"},
    {47, "Invalid frame duration, please enter a value between %.2f and %.2f."},
    {48, "Publication completed with the following status:\r\n\r\n%s."},
    {53, "Image file not found.  Please select a valid image file."},
    {54, "Audio file not found.  Please select a valid\n audio file or leave the edit box blank."},
    {55, "Invalid canvas width, please enter a value between %i and %i."},
    {56, "Invalid canvas height, please enter a value between %i and %i."},
    {62, "All Supported Image files (*.JPG, *.BMP)|*.JPG;*.BMP|JPEG Files (*.jpg)|*.jpg|BMP Files "
         "(*.bmp)|*.bmp|"},
    {64, "Slidewright Preview - [%s]"},
    {51, "FLTemp.htm"},
    {58,
     "All Supported Audio files (*.WAV, *.MP3)|*.WAV;*.MP3|WAV Files (*.wav)|*.wav|MP3 Files (*.mp3)|*.mp3|"},
    {65, "This is an older file format.  It has been converted to the newer version."},
    {57344, "Slidewright"},
    {57345, "Ready"},
    // The maker's home and download pages: pages of the data folder's help unless the settings
    // name other addresses (HomePageUrl, DownloadsPageUrl).
    {61466, "help/online.html"},
    {61467, "help/downloads.html"},
    {61468, "Replace this picture in all pages?"},
    {61469, "Copy From Field Invalid"},
    {61470, "Invalid From field, selected scene does not exist!"},
    {61471, "Copy To Field Invalid"},
    {61472, "Invalid To field, cannot copy to selected field!"},
    {61473, "Insert Frame"},
    {61474, "Are you sure you want to add this frame?"},
    {61507, "There is already a font saved by this name.\n Please select another name."},
    {61508, "Image Size > Canvas!"},
    {61509, "New image width must be between 1 and %i."},
    {61510, "New image height must be between 1 and %i."},
    {61511, "Recording"},
    {61519, "This font style is already saved as "},
    {61520, "Are you sure you want to delete"},
    {61521, "Delete Font Configuration"},
    {61522, "Please select a font configuration to delete."},
    {61523, "< Step 1"},
    {61524, "< Step 2"},
    {61525, "< Step 3"},
    {61526, "Step 2 >"},
    {61527, "Step 3 >"},
    {61528, "Step 4 >"},
    {61532, "- Send Presentation"},
    {61533, "Type"},
    {61534, "Description"},
    {61535, "Audio Import"},
    {61536, "- Update Project"},
    {61537, "  Image"},
    {61538, "  Text"},
    {61539, "Times New Roman"},
    {61540, "Delete Scene"},
    {61541, "Select A Sample Audio"},
    {61542, "Invalid Duration"},
    {61603, "Accessed: "},
    {61604, "Modified:"},
    {61607, "Small"},
    {61608, "Medium"},
    {61609, "Large"},
    {61610, "Defined"},
    {61612, "Image Import"},
    {61613, "- Save Project"},
    {61615, "Invalid Canvas Height"},
    {61616, "Invalid Canvas Width"},
    {61620, "Preferences"},
    {61622, "Times New Roman"},
    {61628, "Default"},
    {61629, "Western"},
    {61630, "Regular"},
    {61632, "MS Sans Serif"},
    {61633, "Page"},
    {61636, "Name:"},
    {61637, "File Size:"},
    {61638, "KB"},
    {61639, "MB"},
    {61640, "Width:"},
    {61641, "Height:"},
    {61642, "Bit Count:"},
    {61643, "Format:\t BMP"},
    {61644, "Format:\t GIF"},
    {61645, "Format:\t JPEG"},
    {61646, "Format:\t PNG"},
    {61647, "Format:\t ICON"},
    {61648, "Format:\t TIFF"},
    {61649, "Created:"},
    {61650, "No Image"},
    {61651, "Could not create preview window!"},
    {61652, "FlashPreview"},
    {61658, "Drop failed"},
    {61659, "An error has occured, unable to save project file."},
    {61662, "Left"},
    {61663, "Center"},
    {61664, "Right"},
    {61665, "Top"},
    {61666, "Middle"},
    {61667, "Bottom"},
    {61668, "Defined"},
    {61669, "Adjust Image"},
    {61673, "Please enter an Album Name"},
    {61674, "My Slidewright Album"},
    {61675, "Arial Black"},
    {61676, "The End"},
    {61677, "Palatino Linotype"},
    {61678, "Georgia"},
    {61679, "Impact"},
    {61680, "Times New Roman"},
    {61681, "untitled"},
    {61682, "Comic Sans MS"},
    {61683, "My"},
    {61684, "Beach"},
    {61685, "Blastin'"},
    {61686, "Summer"},
    {61687, "That's all for now..."},
    {61688, "See you next year!!"},
    {61689, "Graduation Day!"},
    {61690, "Graduation"},
    {61691, "Complete!"},
    {61692, "Arial"},
    {61693, "Season"},
    {61694, "Greetings"},
    {61695, "Season Greetings"},
    {61696, "An"},
    {61697, "Album"},
    {61698, "of"},
    {61700, "Memories"},
    {61701, "See You"},
    {61702, "Next Year"},
};

} // namespace

// The first row with the number wins. The view points at a string literal and stays valid for the
// whole run; an unknown number gives a view whose data() is null, so go by its size.
std::string_view ResourceString(int id) {
  for (const auto& [key, text] : kStrings) {
    if (key == id)
      return text;
  }
  return {};
}

namespace {

// The number format at text[start] ('%' included): "%f", "%.2f", "%g", "%e" and so on; its
// length, 0 when there is none.
std::size_t NumberFormatLength(std::string_view text, std::size_t start) {
  // In "%.2f" at start 0, i ends on the f and the result is 4. A width or flag, as in "%5.1f",
  // gives 0, and FormatText then copies the characters as they stand.
  std::size_t i = start + 1;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::size_t digits = i;
    // Stops after two digits, so a precision reaches 99 at most; in "%.123f" the 3 is left where a
    // letter is needed, and the result is 0.
    while (i < text.size() && i - digits < 2 && text[i] >= '0' && text[i] <= '9')
      ++i;
    if (i == digits)
      return 0;
  }
  if (i < text.size() && (text[i] == 'f' || text[i] == 'g' || text[i] == 'e'))
    return i + 1 - start;
  return 0;
}

// The value printed with a number format; the value itself when it is no number.
std::string FormatNumber(std::string_view format, std::string_view value) {
  const std::string digits(value);
  char* end = nullptr;
  const double number = std::strtod(digits.c_str(), &end);
  // strtod must have used the whole value: "12" passes, while "12 MB" stops at the space and goes
  // back as it came. An empty value ends where it begins, so without its own test it would print
  // as 0.
  if (digits.empty() || end != digits.c_str() + digits.size() || !std::isfinite(number))
    return digits;
  // snprintf needs a terminating zero, which a view does not promise. NumberFormatLength has let
  // through just one f, g or e conversion, which matches the one double passed.
  const std::string spec(format);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, spec.c_str(), number);
  return buffer;
}

} // namespace

std::string NumberText(double value) {
  char buffer[40];
  // Seventeen significant digits bring a finite double back unchanged through strtod: 0.1 becomes
  // 0.10000000000000001, which "%.2f" prints as 0.10. The longest result has 24 characters.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

std::string FormatText(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size());
  auto next = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' at the very end has nothing after it and is copied like any other character; the test
    // also keeps text[i + 1] inside the view.
    if (text[i] == '%' && i + 1 < text.size()) {
      const char kind = text[i + 1];
      // Uses up no value and skips both signs, so "%%d" gives "%d" and the d is not taken as a
      // placeholder.
      if (kind == '%') {
        out += '%';
        ++i;
        continue;
      }
      // Values arrive as text, so "%d" and "%i" insert what they are given without checking that
      // it is a number.
      if ((kind == 's' || kind == 'd' || kind == 'i') && next != values.end()) {
        out += *next++;
        ++i;
        continue;
      }
      const std::size_t length = NumberFormatLength(text, i);
      if (length != 0 && next != values.end()) {
        out += FormatNumber(text.substr(i, length), *next++);
        // The loop's own ++i steps over the last character: "%.2f" at 10 has length 4, i becomes
        // 13, and the next round starts at 14.
        i += length - 1;
        continue;
      }
    }
    // Also reached by a '%' that starts no known placeholder or has no value left; the characters
    // after it follow in the next rounds.
    out += text[i];
  }
  return out;
}
