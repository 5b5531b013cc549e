#include "video/VideoOptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <tuple>
#include <utility>

namespace {

// The largest side a video may have: the codecs' own limit lies above it, and a frame of it
// still fits the memory of a desktop.
constexpr int kMaxVideoSide = 8192;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualsIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool ParseSide(std::string_view text, int& value) {
  if (text.empty())
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

} // namespace

EVideoContainer VideoContainerOf(std::string_view path) {
  if (EndsWithIgnoringCase(path, ".mp4"))
    return EVideoContainer::kMp4;
  if (EndsWithIgnoringCase(path, ".webm"))
    return EVideoContainer::kWebm;
  return EVideoContainer::kNone;
}

CVideoCodecSettings VideoCodecSettings(EVideoContainer container, EVideoQuality quality) {
  // Chosen from encodes of the same ten seconds of an album (two photos slowly zoomed, a
  // cross-fade) at 1280x720, 30 frames a second, on two cores (slidewright_bench_video prints
  // them). x264 (size, processor time, PSNR): veryfast/26 537 KB 6.3 s 34.4 dB; fast/23 1137 KB
  // 12.1 s 36.9 dB (medium/23 made 1211 KB for 37.0 dB, a fifth slower); slow/20 1743 KB 21.3 s
  // 37.9 dB (medium/20 was larger and worse). VP9 at the realtime deadline: 8/40 597 KB 5.2 s
  // 34.4 dB; 6/32 958 KB 6.8 s 36.5 dB (7/32 was larger for less); 6/28 1314 KB 7.9 s 37.1 dB.
  static constexpr std::array<CVideoCodecSettings, 3> kX264 = {{
      {26, "veryfast", 0},
      {23, "fast", 0},
      {20, "slow", 0},
  }};
  static constexpr std::array<CVideoCodecSettings, 3> kVp9 = {{
      {40, "", 8},
      {32, "", 6},
      {28, "", 6},
  }};
  const auto at = static_cast<std::size_t>(quality);
  return container == EVideoContainer::kWebm ? kVp9[at] : kX264[at];
}

bool CheckVideoOptions(std::string_view path, const CVideoOptions& options, std::string& error) {
  if (VideoContainerOf(path) == EVideoContainer::kNone) {
    error = "A video is written as an .mp4 or a .webm file; \"" + std::string(path) + "\" is neither.";
    return false;
  }
  const int w = options.m_nWidth;
  const int h = options.m_nHeight;
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  if (w <= 0 || h <= 0 || w > kMaxVideoSide || h > kMaxVideoSide) {
    error = "The video size " + size + " is not usable: each side must be between 2 and " +
            std::to_string(kMaxVideoSide) + " pixels.";
    return false;
  }
  if (w % 2 != 0 || h % 2 != 0) {
    error = "The video size " + size + " is not usable: the width and the height must be even.";
    return false;
  }
  if (options.m_nFrameRate != 25 && options.m_nFrameRate != 30 && options.m_nFrameRate != 60) {
    error =
        "The frame rate " + std::to_string(options.m_nFrameRate) + " is not usable: it must be 25, 30 or 60.";
    return false;
  }
  return true;
}

bool ParseVideoQuality(std::string_view text, EVideoQuality& quality) {
  static constexpr std::array<std::pair<std::string_view, EVideoQuality>, 3> kNames = {{
      {"draft", EVideoQuality::kDraft},
      {"normal", EVideoQuality::kNormal},
      {"high", EVideoQuality::kHigh},
  }};
  for (const auto& [name, value] : kNames)
    if (EqualsIgnoringCase(text, name)) {
      quality = value;
      return true;
    }
  return false;
}

bool ParseVideoSize(std::string_view text, int& width, int& height) {
  static constexpr std::array<std::tuple<std::string_view, int, int>, 3> kNames = {{
      {"720p", 1280, 720},
      {"1080p", 1920, 1080},
      {"4k", 3840, 2160},
  }};
  for (const auto& [name, w, h] : kNames)
    if (EqualsIgnoringCase(text, name)) {
      width = w;
      height = h;
      return true;
    }
  const std::size_t x = text.find_first_of("xX");
  int w = 0;
  int h = 0;
  if (x == std::string_view::npos || !ParseSide(text.substr(0, x), w) || !ParseSide(text.substr(x + 1), h))
    return false;
  width = w;
  height = h;
  return true;
}
