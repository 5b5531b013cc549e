#pragma once

#include "SwfFrame.h"

#include <memory>
#include <vector>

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

  // Writes the movie to path and empties it: every tag and frame is destroyed whether or not
  // the file could be written. The character id counter starts again once the movie has been
  // assembled. Returns true when the whole file was written and closed.
  bool Save(const char* path);

  int m_nFrameRate = 12; // frames per second, 0 to 255
  int m_nWidth = 11000;  // stage size in twips, at most 65535
  int m_nHeight = 8000;

private:
  std::vector<std::unique_ptr<CSwfFrame>> m_frames;
  int m_nFrameCount = 0;
};
