#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Writes a recording as a WAV file laid out like the empty recording file (MediaFiles.h):
// 16-bit mono PCM at 44100 Hz with a "fact" chunk, then the samples in the "data" chunk. The
// file is replaced on Open; Finish puts the sizes and the sample count into the header. The
// data stops growing short of 4 GB, the most a RIFF file can hold.
class CWaveWriter {
public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kBytesPerSample = 2;

  CWaveWriter() = default;
  CWaveWriter(const CWaveWriter&) = delete;
  CWaveWriter& operator=(const CWaveWriter&) = delete;
  ~CWaveWriter(); // Finish

  // Replaces the file at path with an empty recording; false when it cannot be written.
  bool Open(const std::string& path);
  bool IsOpen() const { return m_pFile != nullptr; }
  // Appends samples (little-endian 16-bit); an odd trailing byte waits for its partner.
  bool Append(const void* bytes, std::size_t size);
  // Writes the header's sizes and closes the file; false when a write failed anywhere.
  bool Finish();

  // Sample bytes written so far, and their playing time.
  std::uint32_t DataBytes() const { return m_nDataBytes; }
  std::int64_t LengthMs() const;
  // The playing time of a number of sample bytes in this format.
  static std::int64_t LengthMsOf(std::uint64_t dataBytes);

private:
  std::FILE* m_pFile = nullptr;
  std::uint32_t m_nDataBytes = 0;
  bool m_bPendingByte = false;
  unsigned char m_nPendingByte = 0;
  bool m_bFailed = false;
};
