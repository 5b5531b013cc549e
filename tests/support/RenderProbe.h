#pragma once

#include "SwfOracle.h"

#include <string>
#include <vector>

// A pixel of a rendered movie and the colour it must have, give or take the tolerance.
struct Probe {
  std::string what;
  int x, y;    // pixels
  int r, g, b; // expected colour
  int tolerance;
};

// Checks the first samples of the render against the probes, in order (a request lists the
// probes' points first); further samples are the caller's to read.
void ExpectColours(const CRenderResult& render, const std::vector<Probe>& probes);

// Whether every probe shows its colour (for a caller that renders again after a longer wait
// before it checks with ExpectColours).
bool ColoursMatch(const CRenderResult& render, const std::vector<Probe>& probes);

// The points of the probes, in order, as a render request takes them.
std::vector<std::pair<int, int>> ProbePoints(const std::vector<Probe>& probes);

// A published page rendered (RenderPublishedPage) after a short wait, and once more after a
// longer one when the probes' colours are not there yet: the player unpacks its code before the
// first picture, which a busy machine does late.
CRenderResult RenderPageForProbes(const std::string& url, const std::string& serveDir,
                                  const std::vector<Probe>& probes, const std::string& png);
