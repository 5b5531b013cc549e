/*
 * Builds the web page of a publication by replacing markers in a template. LoadHtmlTemplate
 * fetches the template and reports its own failures in a dialog; the functions after it work on
 * text alone. FillHtmlTemplate escapes the album and video names itself but inserts the snippet as
 * it stands, so the snippet must arrive as finished HTML, the way EmbeddingSnippet makes it.
 */
#include "publish/HtmlTemplate.h"

#include "platform/FileIo.h"
#include "platform/PathUtil.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"

#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kTitleMarker = "INSERT_TITLE_HERE";
constexpr std::string_view kSourceMarker = "INSERT_SOURCE_CODE_HERE";
constexpr std::string_view kVideoMarker = "INSERT_VIDEO_LINK_HERE";
constexpr std::string_view kVideoLinkText = "Watch as a video";
constexpr std::string_view kCannotLoad =
    "Unable to load publication html template, please re-install software";
constexpr std::string_view kCannotRead =
    "Unable to read publication html template, please make sure no other software is using this file and "
    "re-publish.";

// The search goes on behind each marker in the original text, so a marker inside value is not
// replaced by the same call. The marker must not be empty: the search would then find the same
// place for ever.
std::string ReplaceAll(std::string_view text, std::string_view marker, std::string_view value) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, from)) {
    out.append(text.substr(from, at - from)).append(value);
    from = at + marker.size();
  }
  out.append(text.substr(from));
  return out;
}

// A name as one segment of a relative URL: every byte but the unreserved ones percent-encoded.
std::string UrlSegment(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    // A plain char can be negative, and shifting it would index outside kHex. A space, 0x20,
    // becomes "%20".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

void Fail(IUserDialogs& dialogs, std::string_view text) {
  dialogs.ShowMessage(FormatText(ResourceString(25), {"Publication Error"}), text,
                      IUserDialogs::EIcon::kError);
}

} // namespace

bool LoadHtmlTemplate(std::string& html, IUserDialogs& dialogs) {
  // Cleared before anything can fail, so html is empty whenever false is returned.
  html.clear();
  const std::string folder = CRegistrySettings().GetProgramPath();
  const std::string path = AddBackslash(folder) + std::string(ResourceString(51));
  // An unset program folder is reported the same way as a missing template.
  if (folder.empty() || !FileExists(path)) {
    Fail(dialogs, kCannotLoad);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadRegularFile(path, bytes)) {
    Fail(dialogs, kCannotRead);
    return false;
  }
  html.assign(bytes.begin(), bytes.end());
  return true;
}

// Each character is looked at once, so the "&" of an inserted entity is not escaped again. Text
// that is already escaped does change: "&lt;" becomes "&amp;lt;". Pass raw text, and pass it once.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string EmbeddingSnippet(int width, int height, std::string_view movieName, std::string_view cabinetHost,
                             std::string_view downloadHost) {
  // Escaped once here, then used in both the Movie parameter and the EMBED source.
  const std::string movie = HtmlEscape(movieName);
  const std::string w = std::to_string(width), h = std::to_string(height);
  const std::string gap = "\n\t\t\t";
  std::string s;
  s += "<OBJECT codeBase=\"" + HtmlEscape(cabinetHost) +
       "/pub/shockwave/cabs/flash/swflash.cab#version=4,0,2,0\" classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-"
       "444553540000\" width=\"" +
       w + "\" height=\"" + h + "\">";
  s += gap + "<PARAM NAME=\"Movie\" VALUE=\"" + movie + "\"></PARAM>";
  for (const char* param :
       {"NAME=\"Play\" VALUE=\"True\"", "NAME=\"Loop\" VALUE=\"True\"", "NAME=\"Quality\" VALUE=\"Best\"",
        "NAME=\"Scale\" VALUE=\"ShowAll\"", "NAME=\"Align\" VALUE=\"Center\""})
    s += gap + "<PARAM " + param + "></PARAM>";
  s += gap + "<EMBED src=\"" + movie + "\" type=\"application/x-shockwave-flash\" pluginspage=\"" +
       HtmlEscape(downloadHost) +
       "/shockwave/download/index.cgi?P1_Prod_Version=ShockwaveFlash\" width=\"100\" height=\"100\" "
       "Quality=\"Best\" Play=\"True\" Loop=\"True\" Align=\"Center\" Scale=\"ShowAll\" play=\"True\">"
       "</EMBED></OBJECT>";
  return s;
}

std::string VideoLinkHtml(std::string_view videoName) {
  if (videoName.empty())
    return {};
  // URL encoding comes first, as the browser undoes the two in the opposite order. "my clip.mp4"
  // becomes "my%20clip.mp4", and a slash becomes "%2F", so the name stays one segment.
  return "<p id=\"slidewright-video\"><a href=\"" + HtmlEscape(UrlSegment(videoName)) + "\">" +
         std::string(kVideoLinkText) + "</a></p>";
}

std::string FillHtmlTemplate(std::string_view html, std::string_view albumName, std::string_view snippet,
                             std::string_view videoName) {
  // The innermost call runs first, so the order is title, source, video, and each later pass also
  // searches the text the earlier ones put in. The temporary strings behind the views live until
  // the whole expression is done.
  return ReplaceAll(ReplaceAll(ReplaceAll(html, kTitleMarker, HtmlEscape(albumName)), kSourceMarker, snippet),
                    kVideoMarker, VideoLinkHtml(videoName));
}
