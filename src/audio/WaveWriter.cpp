/*
 * Streams 16-bit samples to disk behind a ready-made header and patches that header once the total
 * is known. Open copies the empty recording into the new file, Append adds whole samples and
 * counts them in m_nDataBytes, and Finish seeks back to write three values derived from that
 * count. Until Finish runs, at the latest from the destructor, the header still describes an empty
 * recording. A failed sample write is kept in m_bFailed, so that Finish can report it.
 */
#include "audio/WaveWriter.h"

#include "platform/MediaFiles.h"

#include <array>

namespace {

// Where the empty recording file keeps its sizes.
constexpr long kRiffSizeAt = 4;
constexpr long kSampleCountAt = 46;
constexpr long kDataSizeAt = 54;
constexpr std::uint32_t kHeaderBytes = 58;
// Even, so no sample is split at the limit, and low enough that the RIFF size, data + 50, fits in
// 32 bits.
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes - 1;

bool WriteLe32(std::FILE* file, long at, std::uint32_t value) {
  const std::array<unsigned char, 4> bytes = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return std::fseek(file, at, SEEK_SET) == 0 && std::fwrite(bytes.data(), 1, 4, file) == 4;
}

} // namespace

CWaveWriter::~CWaveWriter() {
  Finish();
}

bool CWaveWriter::Open(const std::string& path) {
  Finish();
  m_nDataBytes = 0;
  m_bPendingByte = false;
  m_bFailed = false;
  m_pFile = std::fopen(path.c_str(), "wbe");
  if (m_pFile == nullptr)
    return false;
  const auto& header = EmptyRecordingWav();
  if (std::fwrite(header.data(), 1, header.size(), m_pFile) != header.size()) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
    return false;
  }
  return true;
}

bool CWaveWriter::Append(const void* bytes, std::size_t size) {
  if (m_pFile == nullptr)
    return false;
  const auto* data = static_cast<const unsigned char*>(bytes);
  // The held byte is joined to the first new one. The flag is cleared before the inner call, which
  // then goes straight to the write: two calls of 3 bytes write 2, then 2 + 2.
  if (m_bPendingByte && size > 0) {
    const unsigned char pair[2] = {m_nPendingByte, data[0]};
    m_bPendingByte = false;
    ++data;
    --size;
    if (!Append(pair, 2))
      return false;
  }
  if (size % 2 != 0) {
    m_nPendingByte = data[size - 1];
    m_bPendingByte = true;
    --size;
  }
  if (size > kMaxDataBytes - m_nDataBytes)
    size = (kMaxDataBytes - m_nDataBytes) & ~std::size_t{1};
  if (size == 0)
    return true;
  if (std::fwrite(data, 1, size, m_pFile) != size) {
    m_bFailed = true;
    return false;
  }
  m_nDataBytes += static_cast<std::uint32_t>(size);
  return true;
}

bool CWaveWriter::Finish() {
  if (m_pFile == nullptr)
    return !m_bFailed;
  bool ok = !m_bFailed && WriteLe32(m_pFile, kRiffSizeAt, kHeaderBytes - 8 + m_nDataBytes) &&
            WriteLe32(m_pFile, kSampleCountAt, m_nDataBytes / kBytesPerSample) &&
            WriteLe32(m_pFile, kDataSizeAt, m_nDataBytes);
  // fclose stands first so that the file is closed even when ok is already false.
  ok = std::fclose(m_pFile) == 0 && ok;
  m_pFile = nullptr;
  m_bFailed = !ok;
  return ok;
}

std::int64_t CWaveWriter::LengthMs() const {
  return LengthMsOf(m_nDataBytes);
}

std::int64_t CWaveWriter::LengthMsOf(std::uint64_t dataBytes) {
  // One second is 88200 bytes, so 44100 bytes give 500 ms; fractions of a millisecond are cut off.
  return static_cast<std::int64_t>(dataBytes * 1000 / (kSampleRate * kBytesPerSample));
}
