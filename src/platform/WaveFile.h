#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The format of a WAV file as its "fmt " chunk gives it.
struct CWaveFormat {
  std::uint16_t m_nFormatTag = 0; // 1 PCM
  std::uint16_t m_nChannels = 0;
  std::uint32_t m_nSamplesPerSec = 0;
  std::uint32_t m_nAvgBytesPerSec = 0;
  std::uint16_t m_nBlockAlign = 0;
  std::uint16_t m_nBitsPerSample = 0;
  std::uint16_t m_nExtraSize = 0; // always 18 once a format chunk was read
};

// Reads a RIFF WAVE file's format and sample data, for the MP3 encoding: only what the
// encoder reads as it is meant is loaded. That is plain PCM (format tag 1), 1 or 2 channels,
// 8000 to 192000 samples a second, 8, 16, 24 or 32 bits a sample, and a block align of the
// channels times the bytes of a sample.
//
// Chunks are read in order up to the first "data" chunk, which must come after a "fmt " chunk
// of at least 16 bytes. After an odd-sized chunk a zero pad byte is skipped when a chunk name
// follows it; files that leave the pad out are read too, as the files of the recorder do. A
// chunk whose size runs past the end of the file ends the reading as a failure, so no chunk
// ever makes the reader take more memory than the file holds.
class CWaveFile {
public:
  // True when the file is such a WAV file and its "data" chunk was read whole. Otherwise
  // false, everything cleared, and GetError says why.
  bool Load(const std::string& path);

  // The format, or null when the file was not loaded.
  const CWaveFormat* GetFormat() const { return m_bLoaded ? &m_format : nullptr; }
  // The bytes of the "data" chunk.
  const std::vector<std::uint8_t>& GetData() const { return m_data; }
  bool IsLoaded() const { return m_bLoaded; }
  // Why the last Load failed ("the format chunk is shorter than 16 bytes"); empty after a
  // successful one.
  const std::string& GetError() const { return m_strError; }

private:
  void Clear();
  bool Fail(std::string error);

  CWaveFormat m_format;
  std::vector<std::uint8_t> m_data;
  std::string m_strError;
  bool m_bLoaded = false;
};
