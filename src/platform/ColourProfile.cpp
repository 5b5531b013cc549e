#include "ColourProfile.h"

#include "JpegMarkers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <lcms2.h>
#include <stb/stb_image.h>

namespace {
// Profiles larger than this are not read: real ones are a few kilobytes, lookup tables of
// printers a few hundred.
constexpr std::size_t kMaxProfileBytes = 8u << 20;

// Owns what one conversion uses; each conversion has a context of its own, so threads never
// share anything of the colour engine.
class CColourEngine {
public:
  CColourEngine() : m_context(cmsCreateContext(nullptr, nullptr)) {}
  ~CColourEngine() {
    if (m_transform)
      cmsDeleteTransform(m_transform);
    if (m_source)
      cmsCloseProfile(m_source);
    if (m_srgb)
      cmsCloseProfile(m_srgb);
    if (m_context)
      cmsDeleteContext(m_context);
  }
  CColourEngine(const CColourEngine&) = delete;
  CColourEngine& operator=(const CColourEngine&) = delete;

  bool Open(std::span<const std::uint8_t> icc) {
    if (!m_context || icc.size() > kMaxProfileBytes)
      return false;
    m_source = cmsOpenProfileFromMemTHR(m_context, icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    if (!m_source || cmsGetColorSpace(m_source) != cmsSigRgbData)
      return false;
    m_srgb = cmsCreate_sRGBProfileTHR(m_context);
    if (!m_srgb)
      return false;
    m_transform =
        cmsCreateTransformTHR(m_context, m_source, TYPE_RGB_8, m_srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    return m_transform != nullptr;
  }
  void Apply(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const {
    cmsDoTransform(m_transform, in, out, static_cast<cmsUInt32Number>(count));
  }

private:
  cmsContext m_context;
  cmsHPROFILE m_source = nullptr;
  cmsHPROFILE m_srgb = nullptr;
  cmsHTRANSFORM m_transform = nullptr;
};

// A profile that leaves a spread of colours exactly as they are is sRGB, or as good as it:
// the pixels then stay untouched.
bool LeavesColoursAlone(const CColourEngine& engine) {
  static constexpr std::uint8_t kLevels[] = {0, 1, 37, 64, 128, 190, 230, 255};
  std::uint8_t probe[sizeof kLevels * sizeof kLevels * sizeof kLevels * 3];
  std::size_t at = 0;
  for (std::uint8_t r : kLevels)
    for (std::uint8_t g : kLevels)
      for (std::uint8_t b : kLevels) {
        probe[at++] = r;
        probe[at++] = g;
        probe[at++] = b;
      }
  std::uint8_t result[sizeof probe];
  engine.Apply(probe, result, sizeof probe / 3);
  for (std::size_t i = 0; i < sizeof probe; ++i) {
    if (std::abs(int{probe[i]} - int{result[i]}) > 1)
      return false;
  }
  return true;
}

// The chromaticities of a set of colour primaries and its white point; false for codes we
// do not know.
bool PrimariesOfCode(int code, cmsCIExyYTRIPLE& primaries, cmsCIExyY& white) {
  struct SPrimaries {
    int m_nCode;
    double m_xy[8]; // red, green, blue, white: x then y
  };
  static constexpr SPrimaries kPrimaries[] = {
      {1, {0.640, 0.330, 0.300, 0.600, 0.150, 0.060, 0.3127, 0.3290}},  // sRGB and HDTV
      {4, {0.670, 0.330, 0.210, 0.710, 0.140, 0.080, 0.310, 0.316}},    // NTSC of 1953
      {5, {0.640, 0.330, 0.290, 0.600, 0.150, 0.060, 0.3127, 0.3290}},  // PAL and SECAM
      {6, {0.630, 0.340, 0.310, 0.595, 0.155, 0.070, 0.3127, 0.3290}},  // NTSC
      {7, {0.630, 0.340, 0.310, 0.595, 0.155, 0.070, 0.3127, 0.3290}},  // NTSC (SMPTE 240M)
      {8, {0.681, 0.319, 0.243, 0.692, 0.145, 0.049, 0.310, 0.316}},    // film
      {9, {0.708, 0.292, 0.170, 0.797, 0.131, 0.046, 0.3127, 0.3290}},  // BT.2020 and BT.2100
      {11, {0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.314, 0.351}},   // cinema P3
      {12, {0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.3127, 0.3290}}, // Display P3
      {22, {0.630, 0.340, 0.295, 0.605, 0.155, 0.077, 0.3127, 0.3290}}, // EBU Tech. 3213
  };
  for (const SPrimaries& known : kPrimaries) {
    if (known.m_nCode != code)
      continue;
    const double* xy = known.m_xy;
    primaries.Red = {xy[0], xy[1], 1.0};
    primaries.Green = {xy[2], xy[3], 1.0};
    primaries.Blue = {xy[4], xy[5], 1.0};
    white = {xy[6], xy[7], 1.0};
    return true;
  }
  return false;
}

// The curve from coded values to light of a transfer code, as Little CMS parameters: type 4
// is Y = (aX + b)^g above d and cX below it, type 1 is Y = X^g. False for codes not modelled.
bool CurveOfCode(int code, int& type, double (&params)[5]) {
  switch (code) {
  case 2:
  case 13: // sRGB
    type = 4;
    params[0] = 2.4, params[1] = 1 / 1.055, params[2] = 0.055 / 1.055, params[3] = 1 / 12.92,
    params[4] = 0.04045;
    return true;
  case 1:
  case 6:
  case 14:
  case 15: // HDTV and its 10- and 12-bit forms
    type = 4;
    params[0] = 1 / 0.45, params[1] = 1 / 1.099, params[2] = 0.099 / 1.099, params[3] = 1 / 4.5,
    params[4] = 0.081;
    return true;
  case 7: // SMPTE 240M
    type = 4;
    params[0] = 1 / 0.45, params[1] = 1 / 1.1115, params[2] = 0.1115 / 1.1115, params[3] = 1 / 4.0,
    params[4] = 0.0913;
    return true;
  case 4:
  case 5:
  case 8: // plain powers: 2.2, 2.8, and linear light
    type = 1;
    params[0] = code == 4 ? 2.2 : code == 5 ? 2.8 : 1.0;
    return true;
  default:
    return false;
  }
}

std::uint32_t Be32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}
} // namespace

bool ConvertToSrgb(std::vector<std::uint8_t>& rgb, std::span<const std::uint8_t> icc) {
  if (icc.empty() || rgb.empty())
    return true;
  CColourEngine engine;
  if (!engine.Open(icc))
    return false;
  if (LeavesColoursAlone(engine))
    return true;
  engine.Apply(rgb.data(), rgb.data(), rgb.size() / 3);
  return true;
}

std::vector<std::uint8_t> ProfileOfColourCodes(int primaries, int transfer) {
  const bool srgbPrimaries = primaries == 1 || primaries == 2;
  if (srgbPrimaries && (transfer == 2 || transfer == 13))
    return {};
  cmsCIExyYTRIPLE chromaticities;
  cmsCIExyY white;
  int type = 0;
  double params[5] = {};
  if (!PrimariesOfCode(srgbPrimaries ? 1 : primaries, chromaticities, white) ||
      !CurveOfCode(transfer, type, params))
    return {};
  const cmsContext context = cmsCreateContext(nullptr, nullptr);
  if (!context)
    return {};
  std::vector<std::uint8_t> icc;
  if (cmsToneCurve* curve = cmsBuildParametricToneCurve(context, type, params)) {
    cmsToneCurve* curves[3] = {curve, curve, curve};
    if (cmsHPROFILE profile = cmsCreateRGBProfileTHR(context, &white, &chromaticities, curves)) {
      cmsUInt32Number size = 0;
      if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        icc.resize(size);
        if (!cmsSaveProfileToMem(profile, icc.data(), &size))
          icc.clear();
      }
      cmsCloseProfile(profile);
    }
    cmsFreeToneCurve(curve);
  }
  cmsDeleteContext(context);
  return icc;
}

std::vector<std::uint8_t> ReadJpegIccProfile(std::span<const std::uint8_t> jpeg) {
  static constexpr char kIccId[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
  std::vector<std::span<const std::uint8_t>> chunks;
  int total = 0;
  bool damaged = false;
  VisitJpegSegments(jpeg, [&](std::uint8_t marker, std::span<const std::uint8_t> body) {
    if (marker != 0xE2 || body.size() <= sizeof kIccId + 2 ||
        std::memcmp(body.data(), kIccId, sizeof kIccId) != 0)
      return true;
    const int sequence = body[sizeof kIccId], count = body[sizeof kIccId + 1];
    if (count == 0 || sequence == 0 || sequence > count || (total != 0 && total != count) ||
        (total != 0 && !chunks[static_cast<std::size_t>(sequence - 1)].empty())) {
      damaged = true;
      return false;
    }
    total = count;
    chunks.resize(static_cast<std::size_t>(count));
    chunks[static_cast<std::size_t>(sequence - 1)] = body.subspan(sizeof kIccId + 2);
    return true;
  });
  if (damaged)
    return {};
  std::vector<std::uint8_t> profile;
  for (const auto& chunk : chunks) {
    if (chunk.empty())
      return {};
    profile.insert(profile.end(), chunk.begin(), chunk.end());
  }
  return profile;
}

std::vector<std::uint8_t> ReadPngIccProfile(std::span<const std::uint8_t> png) {
  std::size_t at = 8;
  while (png.size() >= 12 && at <= png.size() - 12) {
    const std::uint32_t length = Be32(&png[at]);
    const std::uint8_t* type = &png[at + 4];
    if (length > png.size() - at - 12)
      return {};
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
      return {};
    if (std::memcmp(type, "iCCP", 4) == 0) {
      const std::span<const std::uint8_t> data = png.subspan(at + 8, length);
      const auto* end = static_cast<const std::uint8_t*>(
          std::memchr(data.data(), 0, std::min<std::size_t>(data.size(), 80)));
      if (!end)
        return {};
      const std::size_t name = static_cast<std::size_t>(end - data.data());
      if (data.size() < name + 3 || data[name + 1] != 0 || data.size() - name - 2 > INT_MAX)
        return {};
      // Inflated into a bounded buffer: a small chunk may not claim memory without end.
      const auto* deflated = reinterpret_cast<const char*>(data.data() + name + 2);
      const int deflatedSize = static_cast<int>(data.size() - name - 2);
      std::vector<std::uint8_t> profile;
      for (std::size_t room : {std::size_t{64} << 10, kMaxProfileBytes}) {
        profile.resize(room);
        const int size = stbi_zlib_decode_buffer(reinterpret_cast<char*>(profile.data()),
                                                 static_cast<int>(room), deflated, deflatedSize);
        if (size > 0) {
          profile.resize(static_cast<std::size_t>(size));
          return profile;
        }
      }
      profile.clear();
      return profile;
    }
    at += 12 + static_cast<std::size_t>(length);
  }
  return {};
}
