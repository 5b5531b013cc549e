/*
 * Compares rendered pixels with the colours expected of them. ColoursMatch answers quietly so that
 * RenderPageForProbes can decide on another try, while ExpectColours records test failures for the
 * final check.
 */
#include "RenderProbe.h"

#include <cstdlib>
#include <gtest/gtest.h>

// A failed ASSERT leaves only this function, and the caller's test goes on. The size check keeps
// the indexing below within the samples.
void ExpectColours(const CRenderResult& render, const std::vector<Probe>& probes) {
  ASSERT_TRUE(render.m_bOk) << render.m_strError;
  ASSERT_GE(render.m_samples.size(), probes.size());
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const Probe& p = probes[i];
    const CRenderedSample& s = render.m_samples[i];
    // The tolerance is inclusive and applies to each channel alone: 200 with a tolerance of 10
    // accepts 190 to 210. ColoursMatch must keep the same rule.
    EXPECT_TRUE(std::abs(s.m_nRed - p.r) <= p.tolerance && std::abs(s.m_nGreen - p.g) <= p.tolerance &&
                std::abs(s.m_nBlue - p.b) <= p.tolerance)
        << p.what << " at (" << p.x << "," << p.y << "): got (" << s.m_nRed << "," << s.m_nGreen << ","
        << s.m_nBlue << "), want (" << p.r << "," << p.g << "," << p.b << ")";
  }
}

bool ColoursMatch(const CRenderResult& render, const std::vector<Probe>& probes) {
  if (!render.m_bOk || render.m_samples.size() < probes.size())
    return false;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const CRenderedSample& s = render.m_samples[i];
    const Probe& p = probes[i];
    if (std::abs(s.m_nRed - p.r) > p.tolerance || std::abs(s.m_nGreen - p.g) > p.tolerance ||
        std::abs(s.m_nBlue - p.b) > p.tolerance)
      return false;
  }
  return true;
}

std::vector<std::pair<int, int>> ProbePoints(const std::vector<Probe>& probes) {
  std::vector<std::pair<int, int>> points;
  for (const Probe& p : probes)
    points.emplace_back(p.x, p.y);
  return points;
}

CRenderResult RenderPageForProbes(const std::string& url, const std::string& serveDir,
                                  const std::vector<Probe>& probes, const std::string& png) {
  CRenderResult render;
  for (const int waitMs : {3000, 10000}) {
    // The last render is returned whether it matched or not, so the caller still has to check it.
    render = RenderPublishedPage(url, serveDir, waitMs, ProbePoints(probes), png);
    if (ColoursMatch(render, probes))
      break;
  }
  return render;
}
