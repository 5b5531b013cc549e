#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

// Number of bits a value needs: 0 + extra for 0, else its significant bits + extra, at most 32.
int BitLength(unsigned value, int extra);
// The largest absolute value of the four.
unsigned MaxAbs(int a, int b, int c, int d);

// Output buffer of the movie writer: whole bytes, a byte being filled bit by bit, and a list
// of deferred blocks. A deferred block stands for bytes the buffer neither copies nor owns;
// they belong in the output right after a given number of completed bytes and travel by
// reference through Append into WriteTo, so large pictures and sounds are never copied.
class CSwfBuffer {
public:
  struct Deferred {
    std::size_t position; // number of completed bytes in front of the block
    const void* data;
    std::size_t length;
  };

  void WriteBits(int value, int count);
  void WriteUI8(unsigned v);
  void WriteUI16(unsigned v);
  void WriteUI32(std::uint32_t v);
  void Align();
  void AddDeferred(const void* data, std::size_t length);
  void Append(CSwfBuffer& other);
  void WriteString(std::string_view text, bool terminate);
  void WriteTag(int code, std::size_t length, CSwfBuffer* body);
  // Writes the completed bytes with every deferred block at its place. True when every byte
  // reached the stream.
  bool WriteTo(std::FILE* file) const;

  // Completed bytes plus deferred bytes; a partly filled byte is not counted.
  std::size_t Length() const { return m_bytes.size() + m_nDeferredBytes; }
  bool IsAligned() const { return m_nBitsFree == 8; }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  std::vector<std::uint8_t>& Bytes() { return m_bytes; }
  const std::vector<Deferred>& DeferredBlocks() const { return m_deferred; }
  // The output as one contiguous byte string (deferred blocks copied in); for tests and tools.
  std::vector<std::uint8_t> Flatten() const;

private:
  std::vector<std::uint8_t> m_bytes;
  std::vector<Deferred> m_deferred;
  std::size_t m_nDeferredBytes = 0;
  unsigned m_nCurrent = 0;
  int m_nBitsFree = 8;
};
