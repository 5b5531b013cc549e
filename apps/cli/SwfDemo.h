#pragma once

#include "swf/SwfMovie.h"
#include "swf/SwfShapeObject.h"

#include <memory>
#include <vector>

// The demonstration movie: coloured rectangles and paths, each defined once and then placed,
// moved, rotated, scaled, faded and removed across four seconds of frames, ending on a Stop.
class CSwfDemo {
public:
  static constexpr int kWidthPixels = 480;
  static constexpr int kHeightPixels = 360;
  static constexpr int kFrameRate = 12;
  static constexpr int kFrames = 48;
  static constexpr std::uint32_t kBackground = 0x00F0E0D0; // COLORREF: pale blue

  // Builds the movie and writes it; true when the whole file was written.
  bool Save(const char* path);

private:
  void Build(CSwfMovie& movie);
  std::vector<std::unique_ptr<CSwfShapeObject>> m_objects;
};
