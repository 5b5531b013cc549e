/*
 * Groundwork shared by the commands: it opens projects, reads page ranges and prints messages on
 * stderr. The loading and page checks print their own message, so a caller only has to return an
 * exit code. A page range is read before any album is open and checked against the page count once
 * the album is loaded.
 */
#include "CliProject.h"

#include "generate/Mp3Encoder.h"
#include "model/LegacyProject.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/FileIo.h"
#include "swf/SwfDiagnostics.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

CCliMediaScope::CCliMediaScope(std::string command) {
  InstallMp3Encoder();
  SetSwfDiagnosticHandler(
      [command = std::move(command)](ESwfDiagnostic kind, std::string_view, std::string_view text) {
        if (kind == ESwfDiagnostic::Error)
          std::cerr << command << ": warning: " << text << "\n";
      });
}

CCliMediaScope::~CCliMediaScope() {
  SetSwfDiagnosticHandler({});
}

bool LoadCliProject(std::string_view command, const std::string& path, CSDAData& data, bool keepOldForm) {
  // errno is cleared here and copied right after the load, because printing may change it; a code
  // still 0 means no system reason is shown.
  errno = 0;
  const int loaded = keepOldForm ? LoadProject(path, data) : LoadAndConvertProject(path, data);
  const int code = errno;
  if (loaded == 1)
    return true;
  std::cerr << command << ": " << path;
  if (loaded == 0)
    std::cerr << ": cannot open" << (code != 0 ? " (" + FileErrorText(code) + ")" : "") << "\n";
  else
    std::cerr << " is not a Slidewright project file, or it is damaged\n";
  return false;
}

void CCliDialogs::ShowMessage(std::string_view caption, std::string_view text, EIcon) {
  std::cerr << m_strCommand << ": ";
  if (m_bCaption)
    std::cerr << caption << ": ";
  std::cerr << text << "\n";
}

namespace {
bool ParsePage(std::string_view text, int& page) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, page);
  // from_chars stops at the first character it cannot use, so ptr must reach the end: "3x" reads 3
  // and is still refused.
  return ec == std::errc() && ptr == end && !text.empty() && page >= 1;
}
} // namespace

bool ParsePageRange(std::string_view text, int& first, int& last) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    if (!ParsePage(text, first))
      return false;
    last = first;
    return true;
  }
  // "3-5" gives 3 and 5, "5-3" fails the order, and "3-" or "-3" fail on the empty half. After
  // false, first and last may already have changed.
  return ParsePage(text.substr(0, dash), first) && ParsePage(text.substr(dash + 1), last) && first <= last;
}

bool PagesWithinAlbum(std::string_view command, const CSDAData& data, int first, int last) {
  if (first == -1 || last <= data.GetPageCount())
    return true;
  std::cerr << command << ": the album has " << data.GetPageCount() << " pages; --pages asks for page "
            << last << "\n";
  return false;
}
