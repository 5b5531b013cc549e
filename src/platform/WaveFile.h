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

// Reads a RIFF file's format and sample data, for the MP3 encoding. Chunks are read back to
// back as the files of the recorder write them: no pad byte is skipped after an odd-sized
// chunk. A chunk size that runs past the end of the file never makes the reader take more
// memory than the file holds.
class CWaveFile {
public:
  // True when the file starts with "RIFF" (the form type is not looked at) and a "data" chunk
  // was read whole. Reading stops at the first chunk header that is cut short; a "fmt " chunk
  // shorter than 16 bytes or a "data" chunk that runs past the end of the file clears
  // everything read so far and ends the reading.
  bool Load(const std::string& path);

  // The format, or null when the file was not loaded.
  const CWaveFormat* GetFormat() const { return m_bLoaded ? &m_format : nullptr; }
  // The bytes of the last "data" chunk read.
  const std::vector<std::uint8_t>& GetData() const { return m_data; }
  bool IsLoaded() const { return m_bLoaded; }

private:
  void Clear();

  CWaveFormat m_format;
  std::vector<std::uint8_t> m_data;
  bool m_bLoaded = false;
};
