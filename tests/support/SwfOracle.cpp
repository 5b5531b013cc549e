/*
 * Runs Node scripts as child processes and turns the JSON they print into values a test can check.
 * Every path builds an argument list, passes it to RunProcess and parses the captured standard
 * output. The movie parser reports trouble as a test failure and yields null. The two render
 * functions share RunRenderer and hand trouble back in the result instead, so their callers must
 * look at m_bOk before using samples or metadata.
 */
#include "SwfOracle.h"

#include "Process.h"

#include <gtest/gtest.h>

namespace {
const std::string kTools = SLIDEWRIGHT_NODE_TOOLS;
}

nlohmann::json ParseMovieIndependently(const std::string& path) {
  const CProcessResult run = RunProcess({SLIDEWRIGHT_NODE, kTools + "/swfcheck.mjs", path});
  if (run.m_nExit != 0) {
    // ADD_FAILURE marks the test as failed without leaving the function, so a value is still
    // returned: a JSON null, which TagTypes turns into an empty list.
    ADD_FAILURE() << "the independent parser refused " << path << " (exit " << run.m_nExit
                  << "): " << run.m_strErr;
    return nullptr;
  }
  try {
    return nlohmann::json::parse(run.m_strOut);
  } catch (const nlohmann::json::exception& error) {
    ADD_FAILURE() << "unreadable parser output for " << path << ": " << error.what();
    return nullptr;
  }
}

std::vector<std::string> TagTypes(const nlohmann::json& movie) {
  std::vector<std::string> types;
  // A null movie from a failed parse is skipped here. An object must have "tags", since operator[]
  // on a const json cannot add a missing key.
  if (movie.is_object())
    for (const auto& tag : movie["tags"])
      types.push_back(tag["type"].get<std::string>());
  return types;
}

// Whole-number form of (frame + 1.5) * 1000 / frameRate, doubled above and below to avoid the
// fraction and rounded down: frame 10 at 12 frames a second gives 23000 / 24 = 958 ms. frameRate
// must not be 0.
int MovieTimeOfFrame(int frame, int frameRate) {
  return (2 * frame + 3) * 1000 / (2 * frameRate);
}

namespace {
// Runs one of the rendering tools and reads its line of JSON: the samples when it went well,
// what went wrong (its error, the page's errors, its stderr) when not.
CRenderResult RunRenderer(const std::vector<std::string>& argv, nlohmann::json& out) {
  CRenderResult result;
  const CProcessResult run = RunProcess(argv);
  try {
    // Parsed before the exit code is looked at, because a failing tool may still print JSON that
    // says why.
    out = nlohmann::json::parse(run.m_strOut);
  } catch (const nlohmann::json::exception&) {
    result.m_strError = "exit " + std::to_string(run.m_nExit) + ": " + run.m_strErr + run.m_strOut;
    return result;
  }
  // Both signs must agree: a zero exit code and "ok" set to true. A missing "ok" counts as
  // failure.
  result.m_bOk = run.m_nExit == 0 && out.value("ok", false);
  if (!result.m_bOk) {
    result.m_strError = out.value("error", std::string("render failed")) + " " +
                        out.value("errors", nlohmann::json::array()).dump() + " " + run.m_strErr;
    return result;
  }
  // out is not const, so a missing "samples" reads as null and the loop adds nothing.
  for (const auto& sample : out["samples"])
    result.m_samples.push_back({sample["x"].get<int>(), sample["y"].get<int>(), sample["r"].get<int>(),
                                sample["g"].get<int>(), sample["b"].get<int>()});
  return result;
}
} // namespace

CRenderResult RenderMovie(const std::string& path, const CRenderRequest& request) {
  std::vector<std::string> argv = {SLIDEWRIGHT_NODE,
                                   kTools + "/ruffle-render.mjs",
                                   path,
                                   "--width",
                                   std::to_string(request.m_nWidth),
                                   "--height",
                                   std::to_string(request.m_nHeight),
                                   "--at",
                                   std::to_string(request.m_nAtMs),
                                   "--png",
                                   request.m_strPng};
  for (const auto& [x, y] : request.m_points) {
    argv.push_back("--sample");
    argv.push_back(std::to_string(x) + "," + std::to_string(y));
  }
  for (const CRenderRect& r : request.m_inks) {
    argv.push_back("--ink");
    argv.push_back(std::to_string(r.m_nX) + "," + std::to_string(r.m_nY) + "," + std::to_string(r.m_nWidth) +
                   "," + std::to_string(r.m_nHeight));
  }
  for (const CRenderClick& c : request.m_clicks) {
    argv.push_back("--click");
    argv.push_back(std::to_string(c.m_nX) + "," + std::to_string(c.m_nY) + "@" + std::to_string(c.m_nAtMs));
  }
  nlohmann::json out;
  CRenderResult result = RunRenderer(argv, out);
  if (!result.m_bOk)
    return result;
  result.m_metadata = out.value("metadata", nlohmann::json::object());
  // Without this check operator[] would add a null "ink" to out; when the key is absent m_inked
  // stays empty.
  if (out.contains("ink"))
    for (const auto& ink : out["ink"])
      result.m_inked.push_back(ink["inked"].get<int>());
  return result;
}

CRenderResult RenderPublishedPage(const std::string& url, const std::string& serveDir, int waitMs,
                                  const std::vector<std::pair<int, int>>& points, const std::string& png) {
  std::vector<std::string> argv = {SLIDEWRIGHT_NODE, kTools + "/page-render.mjs", url, "--png", png, "--wait",
                                   std::to_string(waitMs)};
  // With no folder to serve, --serve is left out and the url goes to the tool as it is.
  if (!serveDir.empty()) {
    argv.push_back("--serve");
    argv.push_back(serveDir);
  }
  for (const auto& [x, y] : points) {
    argv.push_back("--sample");
    argv.push_back(std::to_string(x) + "," + std::to_string(y));
  }
  nlohmann::json out;
  CRenderResult result = RunRenderer(argv, out);
  if (result.m_bOk)
    result.m_metadata = out["player"];
  return result;
}
