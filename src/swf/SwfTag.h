#pragma once

#include <cstdint>

class CSwfBuffer;
class CSwfCharacter;

// The tag codes the writer emits.
enum ESwfTagCode : int {
  kSwfTagEnd = 0,
  kSwfTagShowFrame = 1,
  kSwfTagRemoveObject = 5,
  kSwfTagSetBackgroundColor = 9,
  kSwfTagDoAction = 12,
  kSwfTagDefineSound = 14,
  kSwfTagStartSound = 15,
  kSwfTagSoundStreamHead = 18,
  kSwfTagDefineBitsJPEG2 = 21,
  kSwfTagPlaceObject2 = 26,
  kSwfTagDefineShape3 = 32,
  kSwfTagDefineButton2 = 34,
};

// One tag of a movie. Write appends the whole tag, header and body, to the output.
class CSwfTag {
public:
  virtual ~CSwfTag() = default;
  virtual void Write(CSwfBuffer& out) = 0;
  virtual bool IsShowFrame() const { return false; }
  virtual CSwfCharacter* AsCharacter() { return nullptr; }
};

// A tag that defines a character. It has no id (0) until it goes into a frame of a movie,
// which gives it the movie's next one: each movie numbers its characters from 1 in the order
// they are defined, whatever else is being written at the same time.
class CSwfCharacter : public CSwfTag {
public:
  std::uint16_t GetId() const { return m_nId; }
  void AssignId(std::uint16_t id) { m_nId = id; }
  CSwfCharacter* AsCharacter() override { return this; }

private:
  std::uint16_t m_nId = 0;
};

class CSwfShowFrameTag final : public CSwfTag {
public:
  void Write(CSwfBuffer& out) override;
  bool IsShowFrame() const override { return true; }
};

class CSwfSetBackgroundColorTag final : public CSwfTag {
public:
  CSwfSetBackgroundColorTag(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
      : m_nRed(red), m_nGreen(green), m_nBlue(blue) {}
  void Write(CSwfBuffer& out) override;

private:
  std::uint8_t m_nRed, m_nGreen, m_nBlue;
};
