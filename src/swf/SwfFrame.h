#pragma once

#include "SwfTag.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSwfMovie;
class CSwfObject;
class CSwfActionSource;

// The tags of one frame, in the order they were added. The frame owns them until the movie
// is saved.
class CSwfFrame {
public:
  explicit CSwfFrame(CSwfMovie* movie) : m_pMovie(movie) {}

  int Place(CSwfObject* object);
  int Remove(CSwfObject* object);
  // colorRef is 0x00BBGGRR.
  int SetBackgroundColor(std::uint32_t colorRef);
  int AddActions(const CSwfActionSource* source);
  // A character defined here takes the movie's next id.
  int AddTag(std::unique_ptr<CSwfTag> tag);

  CSwfMovie* GetMovie() const { return m_pMovie; }
  std::vector<std::unique_ptr<CSwfTag>>& Tags() { return m_tags; }

private:
  CSwfMovie* m_pMovie;
  std::vector<std::unique_ptr<CSwfTag>> m_tags;
};
