#pragma once

#include "SwfFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSwfBuffer;

// A movie under construction: frames requested by index, then saved once as an uncompressed
// version 5 movie file.
class CSwfMovie {
public:
  static constexpr int kHeaderSize = 22;

  CSwfMovie() = default;
  CSwfMovie(const CSwfMovie&) = delete;
  CSwfMovie& operator=(const CSwfMovie&) = delete;

  // The frame at index, created (with the frames before it) on first request; nullptr for a
  // negative index.
  CSwfFrame* GetFrame(int index);
  int GetFrameCount() const { return m_nFrameCount; }
  // The id of the next character defined in this movie: 1, 2, ...
  std::uint16_t NextCharacterId() { return ++m_nLastCharacterId; }

  // Writes the movie to path and empties it: every tag and frame is destroyed whether or not
  // the file could be written, and the next movie built in it numbers its characters from 1
  // again. Returns true when the whole file was written and closed.
  bool Save(const char* path);
  // The same into bytes (always written).
  bool Save(std::vector<std::uint8_t>& bytes);

  int m_nFrameRate = 12; // frames per second, 0 to 255
  int m_nWidth = 11000;  // stage size in twips, at most 65535
  int m_nHeight = 8000;

private:
  // The whole file in body, the movie emptied. The body refers to bytes of the tags handed
  // back (and of the callers' pictures) instead of copying them: keep both until written.
  std::vector<std::unique_ptr<CSwfTag>> Assemble(CSwfBuffer& body);

  std::vector<std::unique_ptr<CSwfFrame>> m_frames;
  int m_nFrameCount = 0;
  std::uint16_t m_nLastCharacterId = 0;
};
