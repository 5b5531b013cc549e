// Draws the background pictures of the album styles and writes them as JPEG files; a file is
// written only when its bytes change. Everything is drawn from signed distances (so edges are
// anti-aliased), gradients and seeded value noise.
//
// Usage: slidewright_sample_pictures BACKGROUND_FOLDER

#include "SampleOutput.h"

#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Scene coordinates are pixels in this 800 by 600 space with y growing downwards. Many positions
// below are plain literals, such as a centre at (400, 300), so changing these constants alone does
// not rescale the pictures.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kPi = std::numbers::pi;

struct V2 {
  double x = 0, y = 0;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, double s) { return {a.x * s, a.y * s}; }
double Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double Length(V2 a) { return std::sqrt(Dot(a, a)); }
// Because y points down, a positive angle turns clockwise on screen: (1, 0) turned by kPi / 2
// becomes (0, 1), straight down. Scenes undo a tilt by rotating p - c by the negative angle and
// then test in unrotated coordinates.
V2 Rotate(V2 a, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}

// Channels run nominally from 0 to 1. Scale may push them above 1; nothing is clamped until
// CCanvas::Bytes converts to 8 bits.
struct Rgb {
  double r = 0, g = 0, b = 0;
};
// Reads 0xRRGGBB, so 0xff8000 becomes (1, 0.502, 0).
Rgb Hex(std::uint32_t value) {
  return {((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0};
}
// The clamp lets callers pass weights that noise has pushed slightly below 0 or above 1.
Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
// Hue is measured in turns and wraps, so -0.1 means 0.9. For h = 0.5, s = v = 1 the scaled hue is
// 3, f is 0 and case 3 gives (0, 1, 1), cyan.
Rgb Hsv(double h, double s, double v) {
  h = (h - std::floor(h)) * 6;
  const int i = static_cast<int>(h);
  const double f = h - i;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  // A tiny negative hue can round to exactly 1 turn and give i = 6; the remainder sends it back to
  // red.
  switch (i % 6) {
  case 0: return {v, t, p};
  case 1: return {q, v, p};
  case 2: return {p, v, t};
  case 3: return {p, q, v};
  case 4: return {t, p, v};
  default: return {v, p, q};
  }
}

// A colour ramp through evenly spaced stops.
Rgb Ramp(std::initializer_list<Rgb> stops, double t) {
  // At least two stops are needed, since the last usable pair starts at size() - 2.
  const std::vector<Rgb> list(stops);
  t = std::clamp(t, 0.0, 1.0) * static_cast<double>(list.size() - 1);
  // With three stops, t = 0.75 becomes 1.5, which is halfway between stops 1 and 2. The min keeps
  // t = 1 on the last pair with a fraction of 1 instead of reading past the end.
  const std::size_t i = std::min(static_cast<std::size_t>(t), list.size() - 2);
  return Mix(list[i], list[i + 1], t - static_cast<double>(i));
}

// The edges may be given in falling order, which the scenes use for fades: Smooth(300, 0, x) is 1
// at x = 0, 0.5 at 150 and 0 from 300 on. The two edges must differ, because their difference is
// the divisor.
double Smooth(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Coverage of a pixel by a shape at signed distance d (pixels, negative inside).
double Cover(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }
// A shape with a blurred edge of the given width.
double Soft(double d, double width) { return 1.0 - Smooth(-width, width, d); }

// ---------------------------------------------------------------------------------------------
// Distances.

double Circle(V2 p, V2 c, double r) { return Length(p - c) - r; }

// An approximation that is zero on the outline and good near it, where Cover needs it. k0 is 1 on
// the outline, and dividing by k1 turns the scaled value back into pixels: radii (2, 1) and a
// point 4 to the right give k0 = 2, k1 = 1 and a distance of 2.
double Ellipse(V2 p, V2 c, V2 radii) {
  const V2 q = p - c;
  const double k0 = Length({q.x / radii.x, q.y / radii.y});
  const double k1 = Length({q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)});
  // At the exact centre both lengths are 0, so the smaller radius stands in for 0 / 0.
  return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(radii.x, radii.y);
}

// A line with round ends of radius r: h is the position of the nearest point along a to b, clamped
// so that the ends act as circle centres. The tiny minimum divisor makes a == b come out as a
// plain circle.
double Segment(V2 p, V2 a, V2 b, double r) {
  const V2 pa = p - a, ba = b - a;
  const double h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9), 0.0, 1.0);
  return Length(pa - ba * h) - r;
}

// Finds the nearest edge for the size of the distance and counts edge crossings for its sign, so
// the winding direction does not matter. It needs at least one vertex, and neighbouring vertices
// must differ because Dot(e, e) is a divisor.
double Polygon(V2 p, const std::vector<V2>& v) {
  double d = Dot(p - v[0], p - v[0]);
  double s = 1.0;
  // j trails i by one and starts at the last vertex, which closes the outline without repeating
  // the first point.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const V2 e = v[j] - v[i];
    const V2 w = p - v[i];
    const V2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
    // d stays a squared distance until the single square root at the end.
    d = std::min(d, Dot(b, b));
    // One end is tested with >= and the other with <, so a vertex shared by two edges is not
    // counted twice. Each crossing flips the sign, ending negative inside.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
      s = -s;
  }
  return s * std::sqrt(d);
}

// Alternates outer and inner radii around the centre, starting with a tip. At angle 0 that tip
// points straight up, and five points give ten vertices 36 degrees apart.
std::vector<V2> Star(V2 c, double outer, double inner, int points, double angle) {
  std::vector<V2> v;
  for (int i = 0; i < points * 2; ++i) {
    const double a = angle + kPi * i / points;
    const double r = i % 2 ? inner : outer;
    v.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
  }
  return v;
}

// ---------------------------------------------------------------------------------------------
// Noise.

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates are fine. The result depends
  // only on the three arguments, which makes the pictures repeat from run to run and lets
  // unchanged files be recognised. Changing a constant here changes the noise, placement and
  // dither everywhere.
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
// Keeps the top 24 bits and divides by 2^24, so the result can be 0 but stays below 1.
double HashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  return (Hash(x, y, seed) >> 8) / 16777216.0;
}

// Value noise in [0, 1].
double Noise(double x, double y, std::uint32_t seed) {
  // floor, unlike a cast, also rounds negative coordinates down: -0.5 belongs to cell -1 with tx =
  // 0.5.
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
  const double tx = x - fx, ty = y - fy;
  // This fade curve has zero slope and curvature at both ends, so neighbouring cells join without
  // visible creases. Halfway through a cell it gives 0.5.
  const double ux = tx * tx * tx * (tx * (tx * 6 - 15) + 10), uy = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  const double a = HashUnit(ix, iy, seed), b = HashUnit(ix + 1, iy, seed);
  const double c = HashUnit(ix, iy + 1, seed), d = HashUnit(ix + 1, iy + 1, seed);
  // Bilinear blend written out: at ux = uy = 1 the terms cancel and leave d.
  return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

// Adds layers of noise, each at about twice the frequency and half the weight of the one before.
// Dividing by the summed weights, 0.96875 for five octaves, keeps the result in [0, 1] for any
// positive octave count.
double Fbm(double x, double y, std::uint32_t seed, int octaves = 5) {
  double sum = 0, amplitude = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * Noise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
    norm += amplitude;
    // A factor slightly off 2 plus a shift keeps the lattice points of successive octaves from
    // lining up.
    x = x * 2.03 + 17.1;
    y = y * 2.03 + 5.7;
    amplitude *= 0.5;
  }
  return sum / norm;
}

// A small seeded generator for placing things.
class CPlacer {
public:
  // The sequence depends only on the seed and the number of draws so far. Adding, removing or
  // reordering a draw therefore moves everything placed after it by the same object.
  explicit CPlacer(std::uint32_t seed) : m_seed(seed) {}
  // The counter serves as the x coordinate of the hash, so values lie in [0, 1) and Range excludes
  // its upper end.
  double Next() { return HashUnit(static_cast<std::int32_t>(m_count++), 7, m_seed); }
  double Range(double low, double high) { return low + (high - low) * Next(); }

private:
  std::uint32_t m_seed;
  std::uint32_t m_count = 0;
};

// ---------------------------------------------------------------------------------------------
// The canvas.

class CCanvas {
public:
  // Pixels are stored row by row and start black.
  CCanvas() : m_pixels(static_cast<std::size_t>(kWidth) * kHeight) {}

  // Sets every pixel from shader(p) at the pixel's centre.
  void Fill(const std::function<Rgb(V2)>& shader) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        At(x, y) = shader({x + 0.5, y + 0.5});
  }

  // Blends paint(p) = (colour, opacity) over the pixels of the box [x0, x1) x [y0, y1).
  void Paint(double x0, double y0, double x1, double y1, const std::function<std::pair<Rgb, double>(V2)>& paint) {
    // The box is widened to whole pixels and clipped to the canvas, so shapes may hang over the
    // border; one lying fully outside gives empty loops. The box must enclose the shape, because
    // paint is not called beyond it.
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(kWidth, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(kHeight, static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        // Sampling at the pixel's centre is what lets a distance of 0 mean half coverage in Cover.
        const auto [colour, alpha] = paint({x + 0.5, y + 0.5});
        if (alpha <= 0)
          continue;
        Rgb& pixel = At(x, y);
        pixel = Mix(pixel, colour, alpha);
      }
  }
  void PaintAll(const std::function<std::pair<Rgb, double>(V2)>& paint) { Paint(0, 0, kWidth, kHeight, paint); }

  // A shape in one colour: distance(p) < 0 inside.
  void Shape(double x0, double y0, double x1, double y1, Rgb colour, double opacity,
             const std::function<double(V2)>& distance) {
    // Coverage reaches half a pixel beyond the outline, so the box grows by one pixel to keep the
    // anti-aliased rim.
    Paint(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](V2 p) { return std::pair{colour, opacity * Cover(distance(p))}; });
  }
  void Disc(V2 c, double r, Rgb colour, double opacity = 1.0) {
    Shape(c.x - r, c.y - r, c.x + r, c.y + r, colour, opacity, [&](V2 p) { return Circle(p, c, r); });
  }
  // A soft round glow, full at the centre.
  void Glow(V2 c, double r, Rgb colour, double opacity) {
    Paint(c.x - r, c.y - r, c.x + r, c.y + r, [&](V2 p) {
      // The falloff is squared: halfway out, a quarter of the opacity is left, and it reaches zero
      // at r with no visible rim.
      const double t = Length(p - c) / r;
      return std::pair{colour, opacity * (t < 1 ? (1 - t) * (1 - t) : 0.0)};
    });
  }

  // There is no bounds check; Fill and Paint keep x and y inside the canvas.
  Rgb& At(int x, int y) { return m_pixels[static_cast<std::size_t>(y) * kWidth + x]; }

  // 8-bit RGB with a little seeded dither so that gradients do not band.
  std::vector<unsigned char> Bytes(std::uint32_t seed) const {
    std::vector<unsigned char> bytes;
    bytes.reserve(m_pixels.size() * 3);
    for (std::size_t i = 0; i < m_pixels.size(); ++i) {
      const auto x = static_cast<std::int32_t>(i % kWidth), y = static_cast<std::int32_t>(i / kWidth);
      // Dither lies in [-0.5, 0.5) and is shared by the three channels, so it shifts brightness
      // more than hue. A level of 100.4 rounds to 101 when the dither is at least 0.1, about 40
      // percent of the pixels, and to 100 elsewhere, which preserves the average.
      const double dither = HashUnit(x, y, seed) - 0.5;
      for (double channel : {m_pixels[i].r, m_pixels[i].g, m_pixels[i].b})
        bytes.push_back(static_cast<unsigned char>(std::clamp(std::lround(channel * 255 + dither), 0L, 255L)));
    }
    return bytes;
  }

private:
  std::vector<Rgb> m_pixels;
};

// ---------------------------------------------------------------------------------------------
// Shared scenery.

Rgb SkyGradient(double y, double horizon, Rgb top, Rgb bottom) {
  // The exponent holds the top colour longer: halfway down, the blend is only 0.38. Below the
  // horizon the bottom colour continues unchanged.
  const double t = std::clamp(y / horizon, 0.0, 1.0);
  return Mix(top, bottom, std::pow(t, 1.4));
}

// A heap of puffs with a flattish, shaded bottom.
void Cloud(CCanvas& canvas, V2 centre, double width, double height, std::uint32_t seed, Rgb light, Rgb shade,
           double opacity) {
  CPlacer placer(seed);
  std::vector<std::pair<V2, double>> puffs;
  // Wider clouds get more puffs: a width of 260 gives 5 + 6 = 11.
  const int count = 5 + static_cast<int>(width / 40);
  for (int i = 0; i < count; ++i) {
    // u runs across the cloud from nearly -1 to nearly 1, and the radius peaks where u is 0. Even
    // the smallest puff, about a third of the height, hangs below the base line, so the cut
    // further down gives one continuous flat bottom.
    const double u = (i + 0.5) / count * 2 - 1;
    const double r = height * (0.45 + 0.35 * (1 - u * u)) * placer.Range(0.75, 1.15);
    puffs.push_back({{centre.x + u * width * 0.42, centre.y + height * 0.35 - r * 0.8}, r});
  }
  const double bottom = centre.y + height * 0.4;
  canvas.Paint(centre.x - width, centre.y - height * 1.6, centre.x + width, bottom + height * 0.3, [&](V2 p) {
    // The minimum over the puffs joins them into one shape; the later maximum with the distance
    // below the base line cuts that shape off.
    double d = 1e9;
    for (const auto& [c, r] : puffs)
      d = std::min(d, Circle(p, c, r));
    d = std::max(d, p.y - bottom); // the flat base
    // Noise moves the outline by up to 17.5 percent of the height either way, turning circles into
    // ragged billows.
    const double wobble = (Fbm(p.x / 28, p.y / 28, seed) - 0.5) * height * 0.35;
    const double alpha = Soft(d + wobble, height * 0.12) * opacity;
    // Shading depends on height alone: 0 at the base and 1 at 0.8 heights above the centre.
    const double lit = Smooth(bottom, centre.y - height * 0.8, p.y);
    const double grain = 0.04 * (Fbm(p.x / 9, p.y / 9, seed + 3) - 0.5);
    return std::pair{Mix(shade, light, lit + grain), alpha};
  });
}

void Vignette(CCanvas& canvas, double strength) {
  canvas.PaintAll([&](V2 p) {
    // Offsets are scaled so that the squared distance is 0 in the centre, 1 in the middle of each
    // side and 2 in the corners. The corners thus get full strength and the middles of the sides
    // about 0.43 of it.
    const double dx = (p.x - kWidth / 2.0) / (kWidth / 2.0), dy = (p.y - kHeight / 2.0) / (kHeight / 2.0);
    return std::pair{Rgb{0, 0, 0}, strength * Smooth(0.5, 1.6, dx * dx + dy * dy)};
  });
}

// ---------------------------------------------------------------------------------------------
// The pictures.

void DrawClouds(CCanvas& canvas) {
  // As in the other scenes, the background fills the canvas first and later calls paint over it,
  // so call order is depth order.
  canvas.Fill([](V2 p) { return SkyGradient(p.y, kHeight, Hex(0x2f6db5), Hex(0xb7daf4)); });
  // Faint high haze.
  canvas.PaintAll([](V2 p) {
    // Dividing x by far more than y stretches the noise into flat horizontal veils.
    const double haze = Fbm(p.x / 260, p.y / 60, 5);
    return std::pair{Rgb{1, 1, 1}, 0.25 * Smooth(0.5, 0.8, haze)};
  });
  const struct {
    double x, y, w, h;
  } clouds[] = {{150, 130, 260, 70}, {560, 90, 220, 55},  {690, 260, 300, 85}, {300, 320, 340, 95},
                {80, 470, 240, 75},  {560, 500, 360, 100}, {820, 560, 200, 70}};
  // Each cloud takes the next seed, 11 to 17, so equal sizes would still give different outlines.
  std::uint32_t seed = 11;
  for (const auto& c : clouds)
    Cloud(canvas, {c.x, c.y}, c.w, c.h, seed++, Hex(0xffffff), Hex(0xa9b8cc), 0.95);
}

void DrawStream(CCanvas& canvas) {
  constexpr double kHorizon = 230;
  canvas.Fill([&](V2 p) {
    if (p.y < kHorizon)
      return SkyGradient(p.y, kHorizon, Hex(0x5b9bd8), Hex(0xd8ecf7));
    // t measures nearness, 0 at the horizon and 1 at the bottom edge. The stream's width, ripples
    // and flowers use the same measure to suggest perspective.
    const double t = (p.y - kHorizon) / (kHeight - kHorizon);
    Rgb grass = Ramp({Hex(0x9cc36a), Hex(0x6fa544), Hex(0x4f8a2f)}, t);
    // Noise cells go from 240 wide and 8 high at the horizon to 40 by 48 at the bottom, so distant
    // grass looks foreshortened.
    const double patch = Fbm(p.x / (40 + 200 * (1 - t)), p.y / (8 + 40 * t), 21);
    grass = Scale(grass, 0.85 + 0.3 * patch);
    const double blades = Noise(p.x / (1.2 + 2 * t), p.y / (4 + 10 * t), 22);
    // Multiplying by t fades the blades out with distance, where they would only look like
    // speckle.
    return Mix(grass, Scale(grass, 0.7), 0.35 * blades * t);
  });
  Cloud(canvas, {170, 70}, 200, 40, 25, Hex(0xffffff), Hex(0xc5d3e2), 0.8);
  Cloud(canvas, {600, 110}, 260, 45, 26, Hex(0xffffff), Hex(0xc5d3e2), 0.7);
  // Distant hills, hazier the farther they are.
  const auto hills = [&](double base, double height, double scale, std::uint32_t seed, Rgb colour) {
    canvas.Paint(0, base - height - 2, kWidth, kHorizon + 40, [&](V2 p) {
      // With the second noise coordinate fixed, the ridge height depends on x alone and forms a
      // single skyline.
      const double top = base - height * Fbm(p.x / scale, 0.5, seed, 3);
      // The last factor stops the hill at the horizon, although the box reaches 40 pixels further
      // down.
      return std::pair{Scale(colour, 0.92 + 0.16 * Smooth(top, top + 60, p.y)), Cover(top - p.y) * (p.y < kHorizon + 1 ? 1 : 0)};
    });
  };
  // The taller, paler range comes first so that the lower, greener one overlaps it.
  hills(kHorizon + 1, 90, 220, 31, Hex(0x8fb0a8));
  hills(kHorizon + 1, 55, 150, 32, Hex(0x6d9a63));
  // Trees along the horizon.
  CPlacer placer(33);
  for (int i = 0; i < 14; ++i) {
    const double x = placer.Range(0, kWidth);
    // Leaves a gap of 40 pixels on both sides of x = 400 for the stream, which meets the horizon
    // near x = 417. A skipped tree uses up one random number instead of two.
    if (std::abs(x - 400) < 40)
      continue;
    const double r = placer.Range(10, 22);
    const V2 c{x, kHorizon - r * 0.7};
    canvas.Shape(x - 2, c.y, x + 2, kHorizon + 2, Hex(0x4a3a28), 1, [&](V2 p) { return Segment(p, {x, c.y}, {x, kHorizon + 2}, 1.5); });
    canvas.Paint(x - r * 1.5, c.y - r * 1.5, x + r * 1.5, c.y + r * 1.2, [&](V2 p) {
      // Noise shifts the outline by up to 3 pixels either way, which makes the crown look leafy.
      const double d = Ellipse(p, c, {r, r * 1.15}) + (Fbm(p.x / 5, p.y / 5, 34 + i) - 0.5) * 6;
      // Adding part of the x offset tilts the light, so the upper left of each crown is the
      // brightest.
      const double light = Smooth(c.y + r, c.y - r, p.y + (p.x - c.x) * 0.4);
      return std::pair{Mix(Hex(0x2f5a24), Hex(0x5f8f3a), light), Cover(d)};
    });
  }
  // The stream winds towards the viewer, widening with nearness.
  const auto centre = [&](double y) {
    const double t = (y - kHorizon) / (kHeight - kHorizon);
    // The small meander fades out with nearness while the broad bend grows. At the bottom edge
    // only the bend and the shift remain, which puts the centre near x = 443.
    return 400 + (1 - t) * 30 * std::sin(y * 0.03) + t * 160 * std::sin(t * 3.2 - 0.6) - 40 * t;
  };
  const auto halfWidth = [&](double y) {
    const double t = (y - kHorizon) / (kHeight - kHorizon);
    // The half width grows from 3 pixels at the horizon to 153 at the bottom.
    return 3 + 150 * std::pow(t, 1.5);
  };
  canvas.Paint(0, kHorizon, kWidth, kHeight, [&](V2 p) {
    const double t = (p.y - kHorizon) / (kHeight - kHorizon);
    const double w = halfWidth(p.y);
    // This is the horizontal distance to the water's edge, negative in the stream, rather than the
    // shortest distance.
    const double edge = std::abs(p.x - centre(p.y)) - w;
    // The bank reaches 2 pixels beyond the water at the horizon and 12 at the bottom.
    const double bank = Cover(edge - (2 + 10 * t));
    // Both returns must have the same type for the lambda's return type to be deduced, hence 0.0
    // and not 0.
    if (bank <= 0)
      return std::pair{Rgb{}, 0.0};
    // Noise moves the waterline by up to a tenth of the half width, showing more or less of the
    // muddy bank underneath.
    const double water = Cover(edge + 0.02 * w * (Fbm(p.x / 6, p.y / 3, 41) - 0.5) * 10);
    Rgb colour = Mix(Hex(0x5b4a30), Hex(0x6b7f3a), 0.3);
    if (water > 0) {
      Rgb w2 = Ramp({Hex(0xcfe6f4), Hex(0x7fb5d9), Hex(0x3f7fae)}, t);
      const double ripple = Fbm(p.x / (3 + 12 * t), p.y / (1 + 3 * t), 42);
      w2 = Mix(w2, Hex(0xffffff), 0.5 * Smooth(0.62, 0.8, ripple));
      w2 = Mix(w2, Hex(0x2c5f86), 0.25 * Smooth(0.4, 0.2, ripple));
      colour = Mix(colour, w2, water);
    }
    return std::pair{colour, bank};
  });
  // Flowers in the near grass.
  CPlacer flowers(45);
  for (int i = 0; i < 260; ++i) {
    // The exponent pulls flowers towards the viewer: a draw of 0.5 becomes 0.62 and gives y = 481
    // instead of 445.
    const double y = kHorizon + 60 + std::pow(flowers.Next(), 0.7) * (kHeight - kHorizon - 60);
    const double x = flowers.Range(0, kWidth);
    // Keeps flowers at least 20 pixels away from the water, using the same curves that drew the
    // stream.
    if (std::abs(x - centre(y)) < halfWidth(y) + 20)
      continue;
    const double t = (y - kHorizon) / (kHeight - kHorizon);
    const Rgb colours[] = {Hex(0xfff4a3), Hex(0xffffff), Hex(0xf2b8d8), Hex(0xffd23f)};
    canvas.Disc({x, y}, 0.8 + 2.6 * t, colours[i % 4], 0.9);
  }
}

void DrawKaleidoscope(CCanvas& canvas) {
  const V2 c{400, 300};
  constexpr int kFolds = 8;
  const double wedge = 2 * kPi / kFolds;
  canvas.Fill([&](V2 p) {
    const V2 d = p - c;
    const double r = Length(d);
    // The shift by kPi makes the angle non-negative, so fmod gives a position within a 45 degree
    // wedge.
    double a = std::atan2(d.y, d.x) + kPi;
    a = std::fmod(a, wedge);
    // Mirroring the second half of the wedge makes neighbouring slices meet without a seam: 40
    // degrees and 50 degrees both become 5. Everything drawn in q therefore appears in each of the
    // eight wedges.
    if (a > wedge / 2)
      a = wedge - a;
    const V2 q{r * std::cos(a), r * std::sin(a)}; // folded into one mirrored slice
    Rgb colour = Mix(Hsv(0.72 - r / 1400, 0.75, 0.35), Hsv(0.62, 0.8, 0.12), Smooth(150, 520, r));
    // Blends a shape over what this pixel has so far, so the order of the calls below decides
    // which shape covers which.
    const auto layer = [&](double distance, Rgb paint) { colour = Mix(colour, paint, Cover(distance)); };
    // Rays from the centre.
    layer(std::abs(q.y) - (2 + q.x * 0.02), Hsv(0.13, 0.5, 0.6));
    // Large petals and their inner hearts.
    layer(Ellipse(q, {170, 0}, {120, 42}), Mix(Hsv(0.93, 0.85, 0.95), Hsv(0.05, 0.9, 1.0), Smooth(60, 280, q.x)));
    // Shapes centred on q.y = 0 lie half outside the folded slice; the mirrored neighbour supplies
    // the other half.
    layer(Ellipse(q, {160, 0}, {70, 18}), Hsv(0.14, 0.8, 1.0));
    layer(Circle(q, {130, 0}, 9), Hsv(0.55, 0.9, 0.9));
    // Side petals between the large ones.
    const V2 side = Rotate(q, -wedge / 2);
    // Turning q by half a wedge puts the slice's other edge on the x axis, so these ellipses stand
    // midway between the large petals.
    layer(Ellipse(side, {245, 0}, {70, 24}), Hsv(0.48, 0.8, 0.85));
    layer(Ellipse(side, {245, 0}, {34, 10}), Hsv(0.16, 0.6, 1.0));
    // A ring of beads.
    layer(std::abs(r - 330) - 4, Hsv(0.12, 0.75, 0.95));
    // A bead a quarter wedge off the axis is doubled by the mirror, giving 16 around the ring,
    // while one on the axis gives 8.
    layer(Circle(q, {Length({330, 0}) * std::cos(wedge / 4), 330 * std::sin(wedge / 4)}, 14), Hsv(0.83, 0.7, 0.95));
    layer(Circle(q, {330, 0}, 10), Hsv(0.0, 0.8, 1.0));
    // Outer points.
    layer(Polygon(q, {{370, -6}, {470, 0}, {370, 6}, {360, 0}}) - 2, Hsv(0.58, 0.6, 0.9));
    layer(Circle(q, {430 * std::cos(wedge / 2), 430 * std::sin(wedge / 2)}, 30), Hsv(0.3, 0.7, 0.8));
    layer(Circle(q, {430 * std::cos(wedge / 2), 430 * std::sin(wedge / 2)}, 16), Hsv(0.12, 0.6, 1.0));
    // The centre: a star of diamonds and a jewel.
    layer(Polygon(q, {{0, 0}, {40, 14}, {80, 0}, {40, -14}}), Hsv(0.1, 0.85, 1.0));
    layer(Circle(q, {0, 0}, 28), Hsv(0.55, 0.9, 0.85));
    layer(Circle(q, {0, 0}, 14), Hsv(0.95, 0.6, 1.0));
    // Soft light: brighter inwards, a faint sheen across.
    colour = Scale(colour, 0.8 + 0.3 * Smooth(500, 0, r));
    // This uses p and not q, so the sheen runs across the whole picture without repeating in the
    // slices.
    colour = Mix(colour, Rgb{1, 1, 1}, 0.08 * Smooth(0.55, 0.9, Fbm(p.x / 120, p.y / 120, 51)));
    return colour;
  });
}

void DrawAlbum(CCanvas& canvas) {
  // Warm paper with fibres and mottling, a debossed double border and corner ornaments.
  canvas.Fill([](V2 p) {
    const double mottle = Fbm(p.x / 160, p.y / 160, 61);
    // Two noises stretched in opposite directions give crossing vertical and horizontal fibres.
    const double fibre = Noise(p.x / 1.5, p.y / 18, 62) * 0.5 + Noise(p.x / 20, p.y / 1.5, 63) * 0.5;
    const double grain = Noise(p.x / 1.2, p.y / 1.2, 64);
    Rgb paper = Mix(Hex(0xe9dcc0), Hex(0xf6eedb), mottle);
    // The brightness factor stays between 0.96 and 1.035, so the texture remains faint.
    return Scale(paper, 0.96 + 0.05 * fibre + 0.025 * grain);
  });
  // Darkening the corners before the frame is drawn leaves the border lines at their full
  // contrast.
  Vignette(canvas, 0.28);
  const auto frame = [&](double inset, double width) {
    // The larger of the two axis distances describes a rectangle with square corners, and taking
    // its absolute value minus width leaves only a line. For inset 28 and width 1.6 that line is
    // 3.2 pixels thick, centred 28 pixels from the edge.
    const auto distance = [=](V2 p) {
      const double dx = std::abs(p.x - kWidth / 2.0) - (kWidth / 2.0 - inset);
      const double dy = std::abs(p.y - kHeight / 2.0) - (kHeight / 2.0 - inset);
      return std::abs(std::max(dx, dy)) - width;
    };
    // The pressed line: a dark edge with a light edge a pixel lower right.
    canvas.PaintAll([&](V2 p) { return std::pair{Rgb{1, 1, 1}, 0.45 * Cover(distance(p - V2{1.2, 1.2}))}; });
    // Painted after the offset highlight, so the dark line stays whole and the light shows only
    // beside it.
    canvas.PaintAll([&](V2 p) { return std::pair{Hex(0x7a6242), 0.45 * Cover(distance(p))}; });
  };
  frame(28, 1.6);
  frame(38, 0.7);
  for (int corner = 0; corner < 4; ++corner) {
    // The low bit of corner selects the right side and the high bit the bottom. The signs mirror
    // the axes so that q points into the picture from each corner, and one drawing serves all
    // four.
    const double sx = corner % 2 ? -1 : 1, sy = corner / 2 ? -1 : 1;
    const V2 origin{corner % 2 ? kWidth - 38.0 : 38.0, corner / 2 ? kHeight - 38.0 : 38.0};
    canvas.PaintAll([&](V2 p) {
      const V2 q{(p.x - origin.x) * sx, (p.y - origin.y) * sy};
      if (q.x < -2 || q.y < -2 || q.x > 90 || q.y > 90)
        return std::pair{Rgb{}, 0.0};
      // Joins an arc of radius 46 around the corner, a ring of radius 20 and a dot. The closing
      // maximum trims whatever lies outside the inner frame line, where q.x or q.y is negative.
      double d = std::abs(Length(q) - 46) - 1.0;
      d = std::min(d, std::abs(Length(q - V2{46, 46}) - 20) - 0.9);
      d = std::min(d, Circle(q, {46, 46}, 4));
      d = std::max(d, -std::min(q.x, q.y) + 0.0);
      return std::pair{Hex(0x8a6d45), 0.55 * Cover(d)};
    });
  }
}

// One mortarboard: a square board seen from above at an angle, the cap beneath, a tassel.
void Mortarboard(CCanvas& canvas, V2 c, double size, double tilt, double tasselSide) {
  // Maps cap coordinates, with the board's corners at distance 1, into the picture. The factor
  // 0.42 flattens the square into a diamond seen at an angle before the tilt is applied.
  const auto place = [&](double x, double y) { return c + Rotate({x * size, y * size * 0.42}, tilt); };
  const std::vector<V2> board = {place(0, -1), place(1, 0), place(0, 1), place(-1, 0)};
  const V2 down = Rotate({0, size * 0.07}, tilt);
  // Follows the two lower edges of the board and returns along the same edges moved down by 7
  // percent of the size, which gives a visible rim.
  const std::vector<V2> thickness = {board[3], board[2], board[1], board[1] + down, board[2] + down, board[3] + down};
  const std::vector<V2> skull = {place(-0.62, 0.1), place(0.62, 0.1), place(0.6, 0.1) + Rotate({0, size * 0.5}, tilt),
                                 place(-0.6, 0.1) + Rotate({0, size * 0.5}, tilt)};
  // The centre of the cap's rounded rim, half a size below the board's centre. Rotating p about
  // this point by the negative tilt lines the rim up with the axes Ellipse expects.
  const V2 skullBottom = c + Rotate({0, size * 0.46 + size * 0.04}, tilt);
  const double box = size * 1.3;
  canvas.Paint(c.x - box, c.y - box, c.x + box, c.y + box, [&](V2 p) {
    // Shadowed cap below, with a rounded rim.
    const double capD = std::min(Polygon(p, skull), Ellipse(Rotate(p - skullBottom, -tilt) + skullBottom, skullBottom, {size * 0.6, size * 0.12}));
    const double shade = Smooth(-size * 0.6, size * 0.6, Dot(Rotate(p - c, -tilt), {1, 0}));
    return std::pair{Mix(Hex(0x2b2b33), Hex(0x0c0c10), shade), Cover(capD)};
  });
  // Painted over the cap but before the board's top, which then covers the inner side of the rim.
  canvas.Shape(c.x - box, c.y - box, c.x + box, c.y + box, Hex(0x050507), 1, [&](V2 p) { return Polygon(p, thickness); });
  canvas.Paint(c.x - box, c.y - box, c.x + box, c.y + box, [&](V2 p) {
    const V2 q = Rotate(p - c, -tilt);
    // Light comes from the upper left in the cap's own coordinates, so it turns with the tilt.
    const double light = Smooth(size, -size, q.x + q.y * 1.5);
    const double sheen = 0.06 * (Fbm(p.x / 6, p.y / 6, 71) - 0.5);
    return std::pair{Mix(Hex(0x15151b), Hex(0x3a3a48), light + sheen), Cover(Polygon(p, board))};
  });
  // Tassel: a cord from the button to the edge, hanging down, ending in a fringe.
  const V2 button = c;
  // tasselSide is -1 or 1 and picks the left or right half of the board.
  const V2 edge = place(tasselSide * 0.78, 0.22);
  // Added without the tilt, so the cord hangs down in the picture however the cap leans.
  const V2 hang = edge + V2{tasselSide * size * 0.04, size * 0.55};
  const Rgb gold = Hex(0xe8b923);
  canvas.Shape(c.x - box, c.y - box, c.x + box, c.y + box * 1.2, gold, 1, [&](V2 p) {
    return std::min(Segment(p, button, edge, size * 0.018), Segment(p, edge, hang, size * 0.016));
  });
  canvas.Paint(hang.x - size * 0.1, hang.y - 5, hang.x + size * 0.1, hang.y + size * 0.32, [&](V2 p) {
    const V2 q = p - hang;
    // The fringe spreads downwards: for a size of 120 its half width grows from 3.6 to 9.6 pixels.
    const double w = size * (0.03 + 0.05 * std::clamp(q.y / (size * 0.28), 0.0, 1.0));
    const double d = std::max(std::abs(q.x) - w, std::max(-q.y, q.y - size * 0.28));
    // Strands follow the current width, so they fan out with the fringe instead of staying
    // parallel.
    const double strands = 0.75 + 0.25 * std::sin(q.x / std::max(w, 1.0) * 9);
    return std::pair{Scale(gold, strands), Cover(d)};
  });
  canvas.Disc(button, size * 0.05, Hex(0xf5cd3a));
}

void DrawGraduation(CCanvas& canvas) {
  canvas.Fill([](V2 p) {
    const double t = p.y / kHeight;
    const double glow = Smooth(520, 0, Length(p - V2{400, 200}));
    return Mix(Ramp({Hex(0x0e1a3d), Hex(0x1b3a7a), Hex(0x23489a)}, t), Hex(0x4a74c9), 0.5 * glow);
  });
  // Out-of-focus lights.
  CPlacer placer(81);
  // Lights, confetti and stars draw from the same placer, so changing one loop's count also moves
  // the shapes of the loops after it.
  for (int i = 0; i < 45; ++i) {
    const V2 c{placer.Range(0, kWidth), placer.Range(0, kHeight)};
    const double r = placer.Range(8, 40);
    const Rgb colour = placer.Next() < 0.5 ? Hex(0xf7d774) : Hex(0xbcd4ff);
    canvas.Paint(c.x - r - 2, c.y - r - 2, c.x + r + 2, c.y + r + 2, [&](V2 p) {
      const double d = Circle(p, c, r);
      // A faint disc plus a slightly brighter ring 1.5 pixels inside its edge imitates a lens
      // blur.
      return std::pair{colour, 0.12 * Soft(d, 2.0) + 0.06 * Soft(std::abs(d + 1.5) - 0.5, 1.0)};
    });
  }
  // Confetti and stars.
  for (int i = 0; i < 70; ++i) {
    const V2 c{placer.Range(0, kWidth), placer.Range(0, kHeight)};
    // Half a turn is enough, because a strip looks the same when turned by 180 degrees.
    const double angle = placer.Range(0, kPi);
    const Rgb colour = Hsv(placer.Next(), 0.55, 1.0);
    const V2 half = Rotate({5, 0}, angle);
    canvas.Shape(c.x - 8, c.y - 8, c.x + 8, c.y + 8, colour, 0.85, [&](V2 p) { return Segment(p, c - half, c + half, 1.8); });
  }
  for (int i = 0; i < 12; ++i) {
    // Stars have a radius below 13, so the 20 pixel margin keeps them whole.
    const V2 c{placer.Range(20, kWidth - 20), placer.Range(20, kHeight - 20)};
    const double r = placer.Range(6, 13);
    const std::vector<V2> star = Star(c, r, r * 0.42, 5, placer.Range(0, 1));
    canvas.Shape(c.x - r, c.y - r, c.x + r, c.y + r, Hex(0xffe27a), 0.9, [&](V2 p) { return Polygon(p, star); });
  }
  Mortarboard(canvas, {215, 215}, 120, -0.28, -1);
  Mortarboard(canvas, {575, 165}, 105, 0.22, 1);
  Mortarboard(canvas, {420, 400}, 140, 0.05, 1);
}

void DrawSummer(CCanvas& canvas) {
  constexpr double kHorizon = 300;
  // Gives the waterline's y for a column. Two sines of different length keep it irregular, and it
  // stays between 425 and 485. Sea and beach both use it, so they meet on the same curve.
  const auto shore = [](double x) { return 455 + 22 * std::sin(x * 0.009 + 0.8) + 8 * std::sin(x * 0.023); };
  const V2 sun{640, 95};
  canvas.Fill([&](V2 p) {
    if (p.y < kHorizon) {
      Rgb sky = SkyGradient(p.y, kHorizon, Hex(0x3d8fd6), Hex(0xd9f0fb));
      return Mix(sky, Hex(0xfff6d8), 0.6 * Smooth(260, 0, Length(p - sun)));
    }
    // t is 0 at the horizon and 1 at the waterline of this column; the beach is painted over the
    // rows below afterwards.
    const double t = (p.y - kHorizon) / (shore(p.x) - kHorizon);
    Rgb sea = Ramp({Hex(0x1f6fa8), Hex(0x2a9cc0), Hex(0x44c6c9)}, t);
    const double wave = Noise(p.x / (20 + 60 * (1 - t)), p.y / (1.5 + 4 * t), 91);
    sea = Mix(sea, Hex(0xe8fbff), 0.45 * Smooth(0.72, 0.92, wave));
    // The sun's glitter on the water.
    const double glitter = Smooth(120, 0, std::abs(p.x - sun.x)) * Smooth(0.6, 0.9, Noise(p.x / 4, p.y / 1.2, 92));
    // Glitter weakens from the horizon towards the shore as 1 - t falls.
    return Mix(sea, Hex(0xfffbe8), 0.7 * glitter * (1 - t));
  });
  canvas.Glow(sun, 150, Hex(0xfff3c4), 0.5);
  canvas.Disc(sun, 42, Hex(0xfffbea));
  Cloud(canvas, {190, 90}, 190, 38, 93, Hex(0xffffff), Hex(0xd0dce8), 0.85);
  Cloud(canvas, {420, 170}, 140, 26, 94, Hex(0xffffff), Hex(0xd0dce8), 0.7);
  // A sail on the horizon.
  canvas.Shape(700, 250, 740, 300, Hex(0xffffff), 1, [](V2 p) { return Polygon(p, {{716, 258}, {716, 292}, {736, 292}}); });
  // The hull follows the sail so that it covers the sail's foot.
  canvas.Shape(700, 288, 745, 302, Hex(0x6b4a2f), 1, [](V2 p) { return Polygon(p, {{706, 294}, {742, 294}, {737, 300}, {710, 300}}); });
  // Beach: foam, wet sand, dry sand.
  canvas.Paint(0, 400, kWidth, kHeight, [&](V2 p) {
    const double s = shore(p.x);
    // The foam is centred 3 pixels above the waterline. Its half thickness varies from 3 to 5
    // pixels along x only, so it has a ragged edge but no holes.
    const double foam = Cover(std::abs(p.y - s + 3) - 3 - 2 * Noise(p.x / 6, 0.5, 95));
    // Despite its name this is the coverage of the whole beach, 1 below the waterline; the damp
    // strip comes from the darkening further down.
    const double wet = Cover(s - p.y);
    Rgb sand = Mix(Hex(0xe9cf98), Hex(0xf4e2b8), Smooth(s, kHeight, p.y));
    sand = Scale(sand, 0.95 + 0.08 * Noise(p.x / 1.3, p.y / 1.3, 96) + 0.05 * Fbm(p.x / 50, p.y / 20, 97));
    // The sand is darkest at the waterline and dry 28 pixels below it.
    sand = Mix(sand, Hex(0xc2a472), 0.6 * Smooth(s + 28, s, p.y));
    if (wet <= 0 && foam <= 0)
      return std::pair{Rgb{}, 0.0};
    // The larger coverage wins, so foam lying above the waterline is still painted over the sea.
    return std::pair{Mix(sand, Hex(0xffffff), foam * 0.9), std::max(wet, foam)};
  });
  // A palm tree leaning in from the left.
  std::vector<V2> trunk;
  // A gently curving line of 25 points from (60, 600) at the ground to (190, 180) at the crown.
  for (int i = 0; i <= 24; ++i) {
    const double t = i / 24.0;
    trunk.push_back({60 + 90 * t + 40 * t * t, 600 - 420 * t});
  }
  for (int i = 0; i < 24; ++i) {
    // The radius shrinks from 15 at the foot to about 8.3 in the last segment.
    const double r = 15 - 7 * i / 24.0;
    const V2 a = trunk[static_cast<std::size_t>(i)], b = trunk[static_cast<std::size_t>(i) + 1];
    // The trunk only rises, so b.y is the top of the box and a.y the bottom.
    canvas.Paint(std::min(a.x, b.x) - r - 2, b.y - r - 2, std::max(a.x, b.x) + r + 2, a.y + r + 2, [&](V2 p) {
      const double d = Segment(p, a, b, r);
      // Each segment is darker along its middle and overlaps the one below it, which leaves bands
      // across the trunk.
      const double ring = 0.8 + 0.2 * Smooth(-r, 0, d);
      const double side = Smooth(-r, r, p.x - (a.x + b.x) / 2);
      return std::pair{Scale(Mix(Hex(0x9a7348), Hex(0x5e4228), side), ring), Cover(d)};
    });
  }
  const V2 crown = trunk.back();
  for (int i = 0; i < 9; ++i) {
    // Nine fronds fan out from just below level on the left, over the top, to about 39 degrees
    // below level on the right, since negative angles point up.
    const double angle = -kPi + i * (kPi * 1.25 / 8) - 0.1;
    const double length = 150 + 30 * std::sin(i * 1.7);
    canvas.Paint(crown.x - 230, crown.y - 140, crown.x + 230, crown.y + 200, [&](V2 p) {
      // Along a drooping curve, leaflets as a saw-toothed edge.
      double best = 1e9;
      // Approximates the curved frond by 18 short capsules and keeps the smallest distance to
      // them.
      for (int k = 0; k < 18; ++k) {
        const double t0 = k / 18.0, t1 = (k + 1) / 18.0;
        const auto point = [&](double t) {
          // The squared term makes the droop grow towards the tip, which ends 70 pixels below the
          // straight line.
          return crown + V2{std::cos(angle) * length * t, std::sin(angle) * length * t + 70 * t * t};
        };
        // The capsule radius is about 4.5 at the stem, up to 18 in the middle and 4.5 again at the
        // tip; the cap of 0.95 stops the sine from reaching zero.
        const double width = 16 * std::sin(kPi * std::min(0.95, t0 * 1.1 + 0.05)) + 2;
        best = std::min(best, Segment(p, point(t0), point(t1), width));
      }
      // Adding up to 3 pixels to the distance pulls the edge inwards along diagonal stripes, which
      // cuts the leaflets.
      const double teeth = 3 * std::abs(std::sin((p.x - p.y) * 0.16));
      return std::pair{Mix(Hex(0x2f7a2a), Hex(0x1d5220), Smooth(-10, 10, best)), Cover(best + teeth)};
    });
  }
  // Drawn after the fronds so that the coconuts hide the point where these meet.
  for (double dx : {-10.0, 8.0, -1.0})
    canvas.Disc(crown + V2{dx, 14 + std::abs(dx) * 0.3}, 9, Hex(0x5b3b1e));
}

void DrawXmas(CCanvas& canvas) {
  canvas.Fill([](V2 p) { return SkyGradient(p.y, 440, Hex(0x071433), Hex(0x35598f)); });
  CPlacer placer(101);
  for (int i = 0; i < 140; ++i) {
    const V2 c{placer.Range(0, kWidth), placer.Range(0, 380)};
    canvas.Disc(c, placer.Range(0.5, 1.4), Hex(0xfffbe6), placer.Range(0.4, 1.0));
  }
  canvas.Glow({130, 90}, 110, Hex(0xdfe8ff), 0.35);
  canvas.Disc({130, 90}, 34, Hex(0xfdf8e4));
  canvas.Disc({145, 82}, 30, Hex(0xe6e3cf), 0.25);
  // Snowy hills, the far one bluer.
  const auto hill = [&](double base, double amplitude, double phase, Rgb light, Rgb dark) {
    canvas.Paint(0, base - amplitude - 2, kWidth, kHeight, [&](V2 p) {
      // The ridge depends on x alone; phase moves both the sine and the noise row, so the two
      // hills differ.
      const double top = base - amplitude * (0.5 + 0.5 * std::sin(p.x * 0.006 + phase)) - 10 * Fbm(p.x / 80, phase, 102, 3);
      return std::pair{Mix(light, dark, Smooth(top, top + 140, p.y) * 0.8 + 0.05 * Noise(p.x / 3, p.y / 3, 103)), Cover(top - p.y)};
    });
  };
  hill(440, 60, 1.0, Hex(0xc9d8ee), Hex(0x8aa3c8));
  hill(500, 50, 3.5, Hex(0xf4f8ff), Hex(0xb6c8e2));
  // The fir tree with snow on its branches.
  const double cx = 560;
  const Rgb green = Hex(0x1f5e34), darkGreen = Hex(0x0f3a20);
  // The trunk starts at 470 and the lowest tier, painted later, reaches 480, so no gap shows
  // between them.
  canvas.Shape(cx - 14, 470, cx + 14, 520, Hex(0x4a3020), 1, [&](V2 p) { return Polygon(p, {{cx - 12, 470}, {cx + 12, 470}, {cx + 12, 518}, {cx - 12, 518}}); });
  // Listed from the lowest tier to the highest, so each tier overlaps the top of the one beneath.
  const struct {
    double top, bottom, half;
  } tiers[] = {{300, 480, 130}, {230, 400, 105}, {165, 320, 80}, {110, 240, 55}};
  for (const auto& tier : tiers) {
    std::vector<V2> shape = {{cx, tier.top}};
    // Nine points from right to left along the lower edge; every second one is 12 pixels higher,
    // which gives drooping branch tips.
    for (int k = 0; k <= 8; ++k) {
      const double x = cx + tier.half - 2 * tier.half * k / 8.0;
      shape.push_back({x, tier.bottom - (k % 2 ? 12 : 0)});
    }
    canvas.Paint(cx - tier.half - 2, tier.top - 2, cx + tier.half + 2, tier.bottom + 2, [&](V2 p) {
      const double d = Polygon(p, shape);
      const double side = Smooth(-tier.half, tier.half, p.x - cx);
      Rgb colour = Mix(green, darkGreen, side);
      // Snow lying along the lower edge.
      const double snow = Smooth(12, 2, -d) * Smooth(tier.bottom - 40, tier.bottom - 5, p.y) * (0.6 + 0.4 * Noise(p.x / 4, p.y / 4, 104));
      // Snow is thickest within 2 pixels of the outline, gone 12 pixels inside it, and limited to
      // the lowest 40 pixels of the tier.
      colour = Mix(colour, Hex(0xf2f6ff), snow);
      return std::pair{colour, Cover(d)};
    });
  }
  // Baubles and a star.
  const Rgb bauble[] = {Hex(0xd7263d), Hex(0xf2c14e), Hex(0x2e86de), Hex(0xe8e8f0)};
  const V2 spots[] = {{520, 205}, {590, 265}, {525, 300}, {615, 345}, {490, 380}, {565, 410}, {640, 450}, {470, 455}, {555, 160}};
  for (std::size_t i = 0; i < std::size(spots); ++i) {
    const V2 s = spots[i];
    canvas.Paint(s.x - 10, s.y - 10, s.x + 10, s.y + 10, [&](V2 p) {
      // The highlight's centre lies 3 pixels up and left of the bauble's, and squaring its weight
      // keeps it small.
      const double light = Smooth(9, 0, Length(p - (s - V2{3, 3})));
      return std::pair{Mix(bauble[i % 4], Rgb{1, 1, 1}, 0.6 * light * light), Cover(Circle(p, s, 8))};
    });
  }
  canvas.Glow({cx, 108}, 60, Hex(0xffe9a0), 0.6);
  const std::vector<V2> star = Star({cx, 106}, 26, 11, 5, 0);
  canvas.Shape(cx - 28, 78, cx + 28, 134, Hex(0xffd84a), 1, [&](V2 p) { return Polygon(p, star); });
  // Falling snow, the nearer flakes larger and softer.
  for (int i = 0; i < 260; ++i) {
    const V2 c{placer.Range(0, kWidth), placer.Range(0, kHeight)};
    // Cubing the draw makes large flakes rare: 0.5 gives a radius of 1.2, while the largest
    // approach 4.
    const double r = 0.8 + 3.2 * std::pow(placer.Next(), 3);
    canvas.Paint(c.x - r - 3, c.y - r - 3, c.x + r + 3, c.y + r + 3, [&](V2 p) {
      // The blur grows with the radius to at most 1.6 pixels, which the 3 pixel margin of the box
      // still holds.
      return std::pair{Rgb{1, 1, 1}, 0.85 * Soft(Circle(p, c, r), 0.4 + r * 0.3)};
    });
  }
}

void DrawSunset(CCanvas& canvas) {
  constexpr double kHorizon = 380;
  const V2 sun{400, 368};
  canvas.Fill([&](V2 p) {
    if (p.y < kHorizon) {
      const double t = p.y / kHorizon;
      // The exponent stretches the dark upper colours a little and squeezes the bright ones
      // towards the horizon.
      Rgb sky = Ramp({Hex(0x2a1b4d), Hex(0x6b2a6e), Hex(0xc23e5c), Hex(0xf07a3a), Hex(0xffc76b)}, std::pow(t, 1.2));
      return Mix(sky, Hex(0xffe2a0), 0.5 * Smooth(300, 0, Length(p - sun)));
    }
    const double t = (p.y - kHorizon) / (kHeight - kHorizon);
    Rgb sea = Ramp({Hex(0xb5566a), Hex(0x5b2d5e), Hex(0x22183d)}, std::pow(t, 0.7));
    // The sun's path on the water: broken streaks, wider towards the viewer.
    const double width = 40 + 160 * t;
    const double streak = Smooth(0.55, 0.75, Noise(p.x / (12 + 30 * t), p.y / (1 + 2.5 * t), 111));
    // The path's half width grows from 40 pixels at the horizon to 200 at the bottom, and the
    // noise breaks it into streaks.
    const double path = Smooth(width, 0, std::abs(p.x - sun.x)) * streak;
    return Mix(sea, Hex(0xffcf7a), 0.85 * path * (1 - 0.5 * t));
  });
  // Thin lit clouds.
  canvas.PaintAll([&](V2 p) {
    if (p.y > kHorizon - 20)
      return std::pair{Rgb{}, 0.0};
    const double band = Fbm(p.x / 180, p.y / 14, 112);
    // Clouds have full strength above y = 150 and fade out by y = 360, before they reach the
    // horizon.
    const double alpha = Smooth(0.55, 0.75, band) * Smooth(kHorizon - 20, 150, p.y) * 0.7;
    return std::pair{Mix(Hex(0xff9e7a), Hex(0x8a3a6a), p.y / kHorizon * 0.2 + 0.3 * (1 - band)), alpha};
  });
  canvas.Glow(sun, 200, Hex(0xffd27a), 0.55);
  canvas.Paint(sun.x - 72, sun.y - 72, sun.x + 72, kHorizon, [&](V2 p) {
    const Rgb colour = Mix(Hex(0xfff1c2), Hex(0xffa94a), Smooth(sun.y - 70, sun.y + 10, p.y));
    // The sun's centre lies 12 pixels above the horizon with a radius of 70, so the second factor
    // cuts the disc off there, half covering the last row.
    return std::pair{colour, Cover(Circle(p, sun, 70)) * Cover(p.y - kHorizon + 0.5)};
  });
  // Dark headlands at both sides.
  canvas.Paint(0, 280, kWidth, kHorizon + 2, [&](V2 p) {
    // The height above the horizon shrinks to nothing by x = 300 on the left, and the right
    // headland starts at x = 520. In between both stay at the horizon, where only two dark rows
    // remain.
    const double left = kHorizon - 70 * Smooth(260, 0, p.x) - 18 * Fbm(p.x / 40, 1, 113, 3) * Smooth(300, 0, p.x);
    const double right = kHorizon - 45 * Smooth(560, 800, p.x) - 12 * Fbm(p.x / 30, 2, 114, 3) * Smooth(520, 800, p.x);
    // Smaller y is higher, so the minimum takes whichever headland stands taller in this column.
    return std::pair{Hex(0x1f1230), Cover(std::min(left, right) - p.y)};
  });
  // A few birds.
  const V2 birds[] = {{250, 190}, {280, 175}, {300, 200}, {560, 150}};
  for (const V2& b : birds) {
    const double s = b.x > 500 ? 8 : 6;
    canvas.Shape(b.x - 2 * s, b.y - s, b.x + 2 * s, b.y + s, Hex(0x2a1530), 0.9, [&](V2 p) {
      // Two strokes rising from b to either side form a shallow V.
      return std::min(Segment(p, b - V2{s * 1.6, s * 0.6}, b, 1.0), Segment(p, b, b + V2{s * 1.6, -s * 0.6}, 1.0));
    });
  }
}

void DrawBlue(CCanvas& canvas) {
  canvas.Fill([](V2 p) {
    // The gradient runs diagonally, from 0 at the top left corner to 1 at the bottom right.
    const double t = (p.x * 0.6 + p.y) / (kWidth * 0.6 + kHeight);
    return Ramp({Hex(0x7fb8e0), Hex(0x3f86c4), Hex(0x1c5a99), Hex(0x113f73)}, t);
  });
  // Gentle waves of light.
  for (int i = 0; i < 6; ++i) {
    const double base = 110 + i * 90;
    const double amplitude = 25 + 10 * i;
    canvas.PaintAll([&](V2 p) {
      // The last term tilts each wave by 40 pixels up on the left and 40 down on the right; later
      // waves swing wider and start further down.
      const double y = base + amplitude * std::sin(p.x * 0.006 + i * 1.3) + 0.1 * (p.x - 400);
      const double d = p.y - y;
      // Combines a band of light that fades over 60 pixels below the crest with a thin bright line
      // on the crest itself.
      return std::pair{Hex(0xe8f4ff), 0.10 * Smooth(60, 0, d) * Smooth(-2, 2, d) + 0.12 * Soft(std::abs(d) - 0.8, 1.0)};
    });
  }
  CPlacer placer(121);
  for (int i = 0; i < 26; ++i) {
    const V2 c{placer.Range(0, kWidth), placer.Range(0, kHeight)};
    const double r = placer.Range(15, 60);
    canvas.Paint(c.x - r - 3, c.y - r - 3, c.x + r + 3, c.y + r + 3, [&](V2 p) {
      return std::pair{Hex(0xcfe8ff), 0.08 * Soft(Circle(p, c, r), 3)};
    });
  }
  Vignette(canvas, 0.25);
}

void DrawSunflower(CCanvas& canvas) {
  const V2 c{400, 250};
  canvas.Fill([](V2 p) {
    Rgb sky = SkyGradient(p.y, kHeight, Hex(0x5aa7e0), Hex(0xd4ecf8));
    // A blurred field of green at the bottom.
    const double field = Smooth(420, 470, p.y + 20 * std::sin(p.x * 0.01));
    Rgb green = Mix(Hex(0x7db64a), Hex(0x3f7a2a), Smooth(440, kHeight, p.y));
    // Yellow patches are strongest near the field's far edge and fade out towards the bottom of
    // the picture.
    green = Mix(green, Hex(0xe2c234), 0.35 * Smooth(0.6, 0.8, Fbm(p.x / 25, p.y / 12, 131)) * Smooth(600, 450, p.y));
    return Mix(sky, green, field);
  });
  Cloud(canvas, {130, 110}, 200, 40, 132, Hex(0xffffff), Hex(0xcfdbe6), 0.8);
  Cloud(canvas, {680, 170}, 160, 34, 133, Hex(0xffffff), Hex(0xcfdbe6), 0.7);
  // Stem and leaves.
  canvas.Paint(370, 300, 440, kHeight, [&](V2 p) {
    const double x = 400 + 14 * std::sin((p.y - 300) * 0.01);
    // The stem is about 18 pixels wide, and its cut top at y = 300 disappears under the seed head
    // painted later.
    const double d = std::abs(p.x - x) - 9;
    return std::pair{Mix(Hex(0x3f8a2a), Hex(0x25561a), Smooth(-9, 9, p.x - x)), Cover(d) * (p.y > 300 ? 1.0 : 0.0)};
  });
  const auto leaf = [&](V2 base, double angle, double length) {
    const double width = length * 0.45;
    canvas.Paint(base.x - length - 10, base.y - length - 10, base.x + length + 10, base.y + length + 10, [&](V2 p) {
      const V2 q = Rotate(p - base, -angle);
      // Two circles meeting at the ends make the leaf's pointed oval.
      const double r = (length * length / 4 + width * width / 4) / width;
      const double d = std::max(Circle(q, {length / 2, width / 2 - r}, r), Circle(q, {length / 2, r - width / 2}, r));
      const double vein = Soft(std::abs(q.y) - 0.8, 0.8) * Smooth(0, length * 0.2, q.x);
      const Rgb colour = Mix(Mix(Hex(0x4c9a34), Hex(0x2c6a20), Smooth(-width / 2, width / 2, q.y)), Hex(0x9ccb6a), 0.6 * vein);
      return std::pair{colour, Cover(d)};
    });
  };
  leaf({408, 475}, -0.45, 150);
  // Adding kPi points this leaf to the left; the positive 0.4 still raises its tip, because the
  // direction is reversed.
  leaf({396, 545}, kPi + 0.4, 140);
  // Petals in two rings: golden at the base, bright at the tips.
  for (int ring = 0; ring < 2; ++ring) {
    const int count = 21;
    // The longer ring comes first and is later darkened to 0.85, so it reads as lying behind the
    // shorter one.
    const double length = ring == 0 ? 150 : 135;
    const double width = ring == 0 ? 34 : 30;
    for (int i = 0; i < count; ++i) {
      // Petals are 17.1 degrees apart, the second ring is turned by half a step to fill the gaps,
      // and the sine makes the spacing slightly uneven.
      const double angle = (i + ring * 0.5) * 2 * kPi / count + 0.05 * std::sin(i * 2.3);
      const double bend = 0.15 * std::sin(i * 1.7 + ring);
      const double reach = 60 + length + 40;
      canvas.Paint(c.x - reach, c.y - reach, c.x + reach, c.y + reach, [&](V2 p) {
        V2 q = Rotate(p - c, -angle);
        // Bends the petal sideways by the square of the distance beyond 60: a bend of 0.1 at q.x =
        // 160 shifts it by 10 pixels.
        q.y -= bend * (q.x - 60) * (q.x - 60) / 100;
        // Petals start 60 pixels from the centre, inside the seed head's radius of 88, so their
        // pointed bases are hidden. The back ring reaches 240 pixels.
        const double half = length / 2 + 15;
        const double r = (half * half + width * width / 4) / width;
        const V2 mid{60 + half, 0};
        const double d = std::max(Circle(q, mid + V2{0, width / 2 - r}, r), Circle(q, mid + V2{0, r - width / 2}, r));
        const double t = Smooth(60, 60 + length, q.x);
        Rgb colour = Mix(Hex(0xe08a12), Hex(0xffd51f), std::sqrt(t));
        colour = Scale(colour, (ring == 0 ? 0.85 : 1.0) * (0.92 + 0.1 * Soft(std::abs(q.y) - 1, 2)));
        return std::pair{colour, Cover(d)};
      });
    }
  }
  // The seed head: seeds on the golden-angle spiral, darker in the middle.
  canvas.Paint(c.x - 95, c.y - 95, c.x + 95, c.y + 95, [&](V2 p) {
    const double r = Length(p - c);
    return std::pair{Mix(Hex(0x3a2210), Hex(0x6a3f18), Smooth(30, 90, r)), Cover(r - 88)};
  });
  // About 137.5 degrees. This turn between successive seeds keeps them from falling into straight
  // spokes.
  const double golden = kPi * (3 - std::sqrt(5.0));
  for (int i = 1; i < 620; ++i) {
    // The square root gives each seed the same area, so the density is even. The last seed, 619,
    // lies at 85.8, just within the head's radius.
    const double r = 3.45 * std::sqrt(static_cast<double>(i));
    const V2 s = c + Rotate({r, 0}, i * golden);
    const double size = 1.2 + 1.3 * r / 88;
    const Rgb colour = Mix(Hex(0x5a3a16), Hex(0x8a5a1e), 0.5 + 0.5 * std::sin(i * 0.7));
    canvas.Disc(s, size, Scale(colour, 0.8 + 0.4 * Smooth(0, 88, r)));
  }
  canvas.Glow(c - V2{25, 25}, 70, Hex(0xffe6a0), 0.15);
}

void DrawYellow(CCanvas& canvas) {
  const V2 c{400, 300};
  canvas.Fill([&](V2 p) {
    const V2 d = p - c;
    const double r = Length(d);
    Rgb colour = Ramp({Hex(0xfff6c2), Hex(0xffe27a), Hex(0xf7c23c), Hex(0xe9a52a)}, r / 520);
    // Soft sunburst.
    const double rays = 0.5 + 0.5 * std::cos(std::atan2(d.y, d.x) * 16);
    // The rays fade out within 30 pixels of the centre, where they would crowd together. The whole
    // number of 16 rays also lets them join where atan2 jumps from kPi to -kPi.
    colour = Mix(colour, Hex(0xfff3b0), 0.18 * Smooth(0.3, 0.7, rays) * Smooth(30, 200, r));
    return colour;
  });
  // Polka dots on a staggered grid, fading towards the centre.
  canvas.PaintAll([&](V2 p) {
    constexpr double kStep = 50;
    const double row = std::floor(p.y / kStep);
    // Odd rows move by half a step, which staggers the dots.
    const double shift = std::fmod(row, 2.0) * kStep / 2;
    // Gives the position relative to the centre of the dot's cell. The pixel position (60, 70)
    // lies in row 1 with a shift of 25, so the cell position is (10, -5), 11.2 from the centre and
    // outside the dot's radius of 9.
    const V2 cell{std::fmod(p.x + shift, kStep) - kStep / 2, std::fmod(p.y, kStep) - kStep / 2};
    const double fade = Smooth(120, 420, Length(p - c));
    return std::pair{Hex(0xfffbe6), 0.35 * fade * Cover(Length(cell) - 9)};
  });
  canvas.PaintAll([](V2 p) { return std::pair{Hex(0xffffff), 0.08 * Smooth(0.5, 0.9, Fbm(p.x / 150, p.y / 150, 141))}; });
  Vignette(canvas, 0.12);
}

// Pairs a file name within the output folder with the function that draws it on a fresh canvas.
struct SPicture {
  const char* file;
  void (*draw)(CCanvas&);
};

// A picture's position in this table decides its dither seed in main, so inserting or reordering
// entries changes the bytes of the pictures that move.
const SPicture kPictures[] = {
    {"Clouds.jpg", DrawClouds},
    {"Stream.jpg", DrawStream},
    {"Kaleidoscope.jpg", DrawKaleidoscope},
    {"album.jpg", DrawAlbum},
    {"graduation_still_3caps.jpg", DrawGraduation},
    {"summer_vacation.jpg", DrawSummer},
    {"xmas.jpg", DrawXmas},
    {"Sunset.jpg", DrawSunset},
    {"Blue.jpg", DrawBlue},
    {"Sunflower.jpg", DrawSunflower},
    {"Yellow.jpg", DrawYellow},
};

// Expects kWidth * kHeight tightly packed RGB triples, as CCanvas::Bytes returns them. An empty
// result means failure, which main checks.
std::vector<std::uint8_t> CompressJpeg(const std::vector<unsigned char>& rgb) {
  tjhandle handle = tjInitCompress();
  if (!handle)
    return {};
  // Starting from null lets the library allocate the buffer. The bytes are copied out before
  // tjFree releases it, and both the success and the failure path reach that call.
  unsigned char* output = nullptr;
  unsigned long size = 0;
  std::vector<std::uint8_t> bytes;
  // The pitch of 0 tells the library that rows follow each other without padding.
  if (tjCompress2(handle, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &output, &size, TJSAMP_420, 88,
                  TJFLAG_ACCURATEDCT) == 0)
    bytes.assign(output, output + size);
  else
    std::fprintf(stderr, "JPEG compression failed: %s\n", tjGetErrorStr2(handle));
  tjFree(output);
  tjDestroy(handle);
  return bytes;
}

} // namespace

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage, 1 that at least one picture failed and 0 that each was
  // written or already up to date.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BACKGROUND_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const auto began = std::chrono::steady_clock::now();
  bool ok = true;
  std::uint32_t seed = 1;
  for (const SPicture& picture : kPictures) {
    CCanvas canvas;
    picture.draw(canvas);
    // The seed advances even when compression fails, so one failure does not alter the dither of
    // later pictures.
    const std::vector<std::uint8_t> jpeg = CompressJpeg(canvas.Bytes(seed++));
    if (jpeg.empty()) {
      ok = false;
      continue;
    }
    // The call stands to the left of && so that later pictures are still written after an earlier
    // one failed.
    ok = WriteSampleFileIfChanged(folder / picture.file, jpeg) && ok;
  }
  std::printf("sample pictures: %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  return ok ? 0 : 1;
}
