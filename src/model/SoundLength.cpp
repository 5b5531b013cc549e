/*
 * Works out how long a sound plays from its bytes alone. A WAVE file is walked chunk by chunk
 * until its data chunk, an MP3 stream is scanned for its sample count, and both end in ToMs, which
 * divides an amount by a rate per second. Bytes that cannot be understood give 0.
 */
#include "model/SoundLength.h"

#include "swf/Mp3Frame.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The caller must make sure that four bytes exist at pos; there is no check here.
std::uint32_t ReadLe32(std::span<const std::uint8_t> data, std::size_t pos) {
  return static_cast<std::uint32_t>(data[pos]) | static_cast<std::uint32_t>(data[pos + 1]) << 8 |
         static_cast<std::uint32_t>(data[pos + 2]) << 16 | static_cast<std::uint32_t>(data[pos + 3]) << 24;
}

bool HasTag(std::span<const std::uint8_t> data, std::size_t pos, const char (&tag)[5]) {
  return pos + 4 <= data.size() && std::memcmp(data.data() + pos, tag, 4) == 0;
}

bool IsWave(std::span<const std::uint8_t> data) {
  return HasTag(data, 0, "RIFF") && HasTag(data, 8, "WAVE");
}

// Whole seconds and the remainder are converted apart: 66150 samples at 44100 give 1000 + 500 =
// 1500. Results above the int range are held at its maximum.
int ToMs(std::uint64_t amount, std::uint64_t perSecond) {
  if (perSecond == 0)
    return 0;
  // amount is at most 2^32 (a chunk size) or a sample count; keep the product in range.
  const std::uint64_t ms = amount / perSecond * 1000 + amount % perSecond * 1000 / perSecond;
  return static_cast<int>(std::min<std::uint64_t>(ms, std::numeric_limits<int>::max()));
}

} // namespace

int Mp3LengthMs(std::span<const std::uint8_t> data) {
  CMp3StreamInfo info;
  if (!ScanMp3Stream(data, info))
    return 0;
  return ToMs(info.m_nSampleCount, static_cast<std::uint64_t>(std::max(info.m_firstHeader.SampleRate(), 0)));
}

int WavLengthMs(std::span<const std::uint8_t> data) {
  if (!IsWave(data))
    return 0;
  std::uint32_t byteRate = 0;
  bool haveFormat = false;
  std::size_t pos = 12;
  while (pos + 8 <= data.size()) {
    const std::uint32_t size = ReadLe32(data, pos + 4);
    const std::size_t body = pos + 8;
    const std::size_t available = data.size() - body;
    if (HasTag(data, pos, "fmt ")) {
      if (size < 16 || available < 16)
        return 0;
      byteRate = ReadLe32(data, body + 8);
      haveFormat = true;
    } else if (HasTag(data, pos, "data")) {
      if (!haveFormat)
        return 0;
      return ToMs(std::min<std::uint64_t>(size, available), byteRate);
    }
    // Past this check the chunk fits in the file, so pos can pass the end by the pad byte at most.
    if (size > available)
      break;
    pos = body + size + (size & 1); // chunks are padded to an even length
  }
  return 0;
}

int SoundLengthMs(std::span<const std::uint8_t> data) {
  return IsWave(data) ? WavLengthMs(data) : Mp3LengthMs(data);
}
