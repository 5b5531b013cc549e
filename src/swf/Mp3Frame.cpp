#include "Mp3Frame.h"

namespace {
// By bit-rate index 1..14; index 0 (free format) and 15 (bad) have no rate.
constexpr int kBitRatesMpeg1[16] = {0,      32000,  40000,  48000,  56000,  64000,  80000,  96000,
                                    112000, 128000, 160000, 192000, 224000, 256000, 320000, 0};
constexpr int kBitRatesMpeg2[16] = {0,     8000,  16000, 24000,  32000,  40000,  48000,  56000,
                                    64000, 80000, 96000, 112000, 128000, 144000, 160000, 0};
// By version (index 0 = MPEG-2.5, 1 = reserved, 2 = MPEG-2, 3 = MPEG-1) and sample-rate index.
constexpr int kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

constexpr std::size_t kId3HeaderLength = 10;
constexpr std::size_t kId3v1Length = 128;
} // namespace

int CMp3FrameHeader::BitRate() const {
  const auto index = static_cast<std::size_t>(m_nBitRateIndex & 15);
  return m_nVersion == 3 ? kBitRatesMpeg1[index] : kBitRatesMpeg2[index];
}

int CMp3FrameHeader::SampleRate() const {
  return kSampleRates[m_nVersion & 3][m_nSampleRateIndex & 3];
}

int CMp3FrameHeader::FrameLength() const {
  const int bitRate = BitRate();
  const int sampleRate = SampleRate();
  if (bitRate == 0 || sampleRate == 0)
    return 0;
  return (m_nVersion == 3 ? 144 : 72) * bitRate / sampleRate + m_nPadding;
}

bool ReadMp3FrameHeader(std::span<const std::uint8_t> data, std::size_t pos, CMp3FrameHeader& header) {
  // A sync pair in the last one to three bytes is not a header: its other bytes are missing.
  if (pos >= data.size() || data.size() - pos < 4)
    return false;
  const std::uint8_t b1 = data[pos + 1];
  if (data[pos] != 0xFF || (b1 & 0xE0) != 0xE0)
    return false;
  const std::uint8_t b2 = data[pos + 2];
  header.m_nVersion = (b1 >> 3) & 3;
  header.m_nBitRateIndex = b2 >> 4;
  header.m_nSampleRateIndex = (b2 >> 2) & 3;
  header.m_nPadding = (b2 >> 1) & 1;
  header.m_nChannelMode = data[pos + 3] >> 6;
  return true;
}

std::size_t FindMp3FrameHeader(std::span<const std::uint8_t> data, std::size_t from,
                               CMp3FrameHeader& header) {
  if (data.size() < 4)
    return kMp3NoFrame;
  for (std::size_t pos = from; pos <= data.size() - 4; ++pos)
    if (ReadMp3FrameHeader(data, pos, header))
      return pos;
  return kMp3NoFrame;
}

std::size_t Mp3Id3v2Length(std::span<const std::uint8_t> data) {
  if (data.size() < 3 || data[0] != 'I' || data[1] != 'D' || data[2] != '3')
    return 0;
  if (data.size() < kId3HeaderLength)
    return kId3HeaderLength; // cut off inside the tag header
  // Version bytes are never 0xFF and the size is four 7-bit bytes; anything else that starts
  // with "ID3" is taken as frame data.
  if (data[3] == 0xFF || data[4] == 0xFF)
    return 0;
  std::size_t size = 0;
  for (std::size_t i = 6; i < kId3HeaderLength; ++i) {
    if (data[i] & 0x80)
      return 0;
    size = (size << 7) | data[i];
  }
  const bool footer = (data[5] & 0x10) != 0;
  return kId3HeaderLength + size + (footer ? kId3HeaderLength : 0);
}

bool ScanMp3Stream(std::span<const std::uint8_t> data, CMp3StreamInfo& info) {
  info = CMp3StreamInfo();
  // The frames lie between a leading ID3v2 tag and a trailing ID3v1 tag. Text in either can
  // hold bytes that look like a frame header (a UTF-16 byte order mark 0xFF 0xFE is one), so
  // neither is searched.
  const std::size_t start = Mp3Id3v2Length(data);
  if (start > data.size())
    return false;
  std::size_t end = data.size();
  if (end - start >= kId3v1Length && data[end - kId3v1Length] == 'T' && data[end - kId3v1Length + 1] == 'A' &&
      data[end - kId3v1Length + 2] == 'G')
    end -= kId3v1Length;
  const std::span<const std::uint8_t> frames = data.subspan(start, end - start);

  CMp3FrameHeader header;
  std::size_t pos = FindMp3FrameHeader(frames, 0, header);
  if (pos == kMp3NoFrame)
    return false;
  info.m_nFirstFrame = start + pos;
  info.m_firstHeader = header;
  while (pos != kMp3NoFrame) {
    const int length = header.FrameLength();
    if (length <= 0)
      break;
    ++info.m_nFrameCount;
    info.m_nSampleCount += static_cast<std::uint64_t>(header.SamplesPerFrame());
    // Every frame length is at least 24 bytes, so the walk always moves on.
    if (static_cast<std::size_t>(length) >= frames.size() - pos)
      break;
    pos = FindMp3FrameHeader(frames, pos + static_cast<std::size_t>(length), header);
  }
  return true;
}
