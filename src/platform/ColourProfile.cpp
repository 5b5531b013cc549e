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
