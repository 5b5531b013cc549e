/*
 * Maps a method and a decoded path to an answer: a redirect, a viewer page built in memory, a file
 * to send, or a short error text. Tours are looked up in the store and player files in their
 * folder. Movies and player files are named in the answer, not read here.
 */
#include "HostRoutes.h"

#include "HostConfig.h"
#include "HostStore.h"
#include "ViewerPage.h"

#include <charconv>
#include <filesystem>
#include <regex>

namespace {

CHttpAnswer Text(int status, std::string text) {
  CHttpAnswer answer;
  answer.m_nStatus = status;
  answer.m_strBody = std::move(text);
  return answer;
}

std::string ContentTypeOf(const std::string& name) {
  // Only the last extension counts, so "player.js.map" is taken as ".map".
  const std::string extension = std::filesystem::path(name).extension().string();
  if (extension == ".js")
    return "text/javascript";
  if (extension == ".wasm")
    return "application/wasm";
  if (extension == ".map" || extension == ".json")
    return "application/json";
  if (extension == ".md" || extension.empty() || name.starts_with("LICENSE"))
    return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

} // namespace

bool DecodeRequestPath(std::string_view target, std::string& path) {
  path.clear();
  // Without a '?', find gives npos and substr keeps the whole target.
  target = target.substr(0, target.find('?'));
  if (target.empty() || target.front() != '/')
    return false;
  for (std::size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      unsigned value = 0;
      const char* digits = target.data() + i + 1;
      // Both digits must be there and be consumed: "%4" at the end and "%4g" fail, while "%2e"
      // becomes '.'. Decoding happens once, so "%2541" yields "%41".
      if (i + 2 >= target.size() || std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2)
        return false;
      c = static_cast<char>(value);
      i += 2;
    }
    if (c == '\0')
      return false;
    path += c;
  }
  return true;
}

CHostRoutes::CHostRoutes(CHostStore& store, std::string playerFolder)
    : m_store(store), m_strPlayerFolder(std::move(playerFolder)) {}

CHttpAnswer CHostRoutes::Answer(const std::string& method, const std::string& path) const {
  const bool get = method == "GET" || method == "HEAD";
  if (path == kRequestPath) {
    CHttpAnswer answer = Text(405, "Requests are posted.\n");
    answer.m_vecHeaders.emplace_back("Allow", "POST");
    return answer;
  }
  // The second group is empty, "/" or "/movie.swf", and Tour chooses by it. An id with upper-case
  // digits or another length does not match and gets 404.
  static const std::regex tour("/tours/([0-9a-f]{32})(/|/movie\\.swf)?");
  std::smatch match;
  const bool isTour = std::regex_match(path, match, tour);
  const bool isPlayer = path.starts_with("/ruffle/");
  if (!isTour && !isPlayer)
    return Text(404, "Not found.\n");
  if (!get) {
    // HTTP requires an Allow header with a 405; a POST gets 404 and goes without.
    CHttpAnswer answer = Text(method == "POST" ? 404 : 405, "Only GET and HEAD are answered here.\n");
    if (answer.m_nStatus == 405)
      answer.m_vecHeaders.emplace_back("Allow", "GET, HEAD");
    return answer;
  }
  // 8 is the length of "/ruffle/".
  return isTour ? Tour(match[1], match[2], path) : PlayerFile(path.substr(8));
}

CHttpAnswer CHostRoutes::Tour(const std::string& viewerId, const std::string& rest,
                              const std::string& path) const {
  CTourRecord tour;
  // Looked up before the form of the path matters, so an unknown id gets 404 instead of a
  // redirect.
  if (!m_store.FindTourByViewerId(viewerId, tour))
    return Text(404, "No such presentation.\n");
  CHttpAnswer answer;
  if (rest.empty()) {
    // Without the final slash, a browser would resolve a relative "movie.swf" to /tours/movie.swf,
    // outside the tour.
    answer.m_nStatus = 302;
    answer.m_vecHeaders.emplace_back("Location", path + "/");
  } else if (rest == "/") {
    answer.m_strContentType = "text/html; charset=utf-8";
    answer.m_strBody = BuildViewerPage(tour.m_strTitle, tour.m_nWidth, tour.m_nHeight);
  } else {
    answer.m_strContentType = "application/x-shockwave-flash";
    answer.m_strFile = m_store.MoviePath(viewerId);
  }
  return answer;
}

// The name arrives decoded, so a slash written as %2F is caught by the checks as well.
CHttpAnswer CHostRoutes::PlayerFile(const std::string& name) const {
  // Files of the player's folder itself, by plain name: nothing above or beside it.
  if (m_strPlayerFolder.empty() || name.empty() || name.front() == '.' ||
      name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    return Text(404, "Not found.\n");
  const std::string file = m_strPlayerFolder + "/" + name;
  std::error_code ec;
  // Folders and missing files give false, and with ec a failed lookup does so too instead of
  // throwing.
  if (!std::filesystem::is_regular_file(file, ec))
    return Text(404, "Not found.\n");
  CHttpAnswer answer;
  answer.m_strContentType = ContentTypeOf(name);
  answer.m_strFile = file;
  return answer;
}
