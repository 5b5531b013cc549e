/*
 * Builds a publication's address and the HTML page shown there. The page names its movie by the
 * relative address "movie.swf", so it depends on the closing slash that ViewerUrl puts after the
 * id.
 */
#include "ViewerPage.h"

#include "publish/HtmlTemplate.h"

// The base address must come without a closing slash, or the result holds two in a row.
std::string ViewerUrl(const std::string& baseUrl, const std::string& viewerId) {
  return baseUrl + "/tours/" + viewerId + "/";
}

std::string BuildViewerPage(const std::string& title, int width, int height) {
  // Escaped once here because the name goes into both the title element and the heading; a title
  // with "<" would otherwise be read as markup.
  const std::string name = HtmlEscape(title.empty() ? "Album" : title);
  const std::string w = std::to_string(width), h = std::to_string(height);
  // Script order matters: the settings are in place before ruffle.js loads, and the last script
  // calls newest(), which ruffle.js provides. Each raw string ends at the first closing
  // parenthesis followed by a double quote, so page text must not contain that pair.
  return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)" + name + R"(</title>
<style>
  html, body { margin: 0; min-height: 100%; background: #1e2126; color: #e8e8e8; }
  body { display: flex; flex-direction: column; align-items: center; justify-content: center;
         min-height: 100vh; font-family: "Liberation Sans", Arial, sans-serif; }
  h1 { font-weight: 300; font-size: 1.5em; margin: 24px 0 16px; }
  #movie { width: )" + w + "px; height: " + h + R"(px; line-height: 0;
           box-shadow: 0 6px 28px rgba(0, 0, 0, .55); }
  #movie ruffle-player { width: 100%; height: 100%; }
  body.embedded h1 { display: none; }
  body.embedded #movie { box-shadow: none; }
</style>
</head>
<body>
<h1>)" + name + R"(</h1>
<div id="movie"></div>
<script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "/ruffle/", polyfills: false, autoplay: "on", unmuteOverlay: "hidden",
  splashScreen: false, letterbox: "on", warnOnUnsupportedContent: false, showSwfDownload: false
};
</script>
<script src="/ruffle/ruffle.js"></script>
<script>
(function () {
  // Embedded in another page (the HTML code handed out at publication), only the movie shows.
  if (window.self !== window.top) document.body.classList.add("embedded");
  var player = window.RufflePlayer.newest().createPlayer();
  player.id = "slidewright-player";
  document.getElementById("movie").appendChild(player);
  player.load({ url: "movie.swf" });
})();
</script>
</body>
</html>
)";
}
