#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The independent movie parser (tools/node/swfcheck.mjs). Returns the parsed movie as JSON,
// tag types by name; a parse failure, a tag the parser could not read, or a wrong file length
// in the header records a test failure and returns null.
nlohmann::json ParseMovieIndependently(const std::string& path);

// The type names of the parsed tags, in order.
std::vector<std::string> TagTypes(const nlohmann::json& movie);

// Playing a movie in the player in a headless browser (tools/node/ruffle-render.mjs).
struct CRenderedSample {
  int m_nX, m_nY;
  int m_nRed, m_nGreen, m_nBlue;
};
struct CRenderRect {
  int m_nX, m_nY, m_nWidth, m_nHeight;
};
struct CRenderClick {
  int m_nX, m_nY;
  int m_nAtMs; // movie time of the click
};
struct CRenderRequest {
  int m_nWidth = 0, m_nHeight = 0; // pixels
  // Movie time of the picture, on a fake clock, so the same request gives the same picture:
  // frame K of a movie at F frames a second is shown for (K + 1.5) * 1000 / F.
  int m_nAtMs = 0;
  std::vector<std::pair<int, int>> m_points; // pixels whose colour is read
  std::vector<CRenderRect> m_inks;           // rectangles whose ink (non-background pixels) is counted
  std::vector<CRenderClick> m_clicks;        // mouse clicks before the picture is taken
  std::string m_strPng;                      // where the screenshot is kept
};
struct CRenderResult {
  bool m_bOk = false;
  std::string m_strError;
  std::vector<CRenderedSample> m_samples;
  std::vector<int> m_inked; // per ink rectangle
  nlohmann::json m_metadata;
};
CRenderResult RenderMovie(const std::string& path, const CRenderRequest& request);
// Opening a published page in a headless browser (tools/node/page-render.mjs): from the disk
// (url is a file:// URL) or, with serveDir, from a loopback web server serving that folder (url
// is then the page's path below it). After the page's player appears the movie plays for waitMs
// of real time; points are read in pixels from the player's top left corner. The player's box
// on the page is in m_metadata ("x", "y", "width", "height").
CRenderResult RenderPublishedPage(const std::string& url, const std::string& serveDir, int waitMs,
                                  const std::vector<std::pair<int, int>>& points, const std::string& png);
// The movie time at which frame K of a movie at the given rate is on the screen.
int MovieTimeOfFrame(int frame, int frameRate);
