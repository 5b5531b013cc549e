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

// Result of rendering a movie in the player in a headless browser (tools/node/ruffle-render.mjs).
struct CRenderedSample {
  int m_nX, m_nY;
  int m_nRed, m_nGreen, m_nBlue;
};
struct CRenderResult {
  bool m_bOk = false;
  std::string m_strError;
  std::vector<CRenderedSample> m_samples;
  nlohmann::json m_metadata;
};
// Renders the movie at width x height pixels, waits waitMs after it starts playing, and
// reads the colours at the given pixel points. The screenshot is kept at pngPath.
CRenderResult RenderMovie(const std::string& path, int width, int height, int waitMs,
                          const std::vector<std::pair<int, int>>& points, const std::string& pngPath);
