/*
 * Collects output as whole bytes plus one partly filled byte, and keeps large blocks as references
 * with a position among the completed bytes. Multi-byte integers go out low byte first, while bit
 * fields fill each byte from its highest bit. Tags are built in a buffer of their own and then
 * appended behind a header that states their length.
 */
#include "SwfBuffer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

int BitLength(unsigned value, int extra) {
  // BitLength(5, 1) is 4: three significant bits plus one.
  int bits = value == 0 ? 0 : std::bit_width(value);
  return std::min(bits + extra, 32);
}

unsigned MaxAbs(int a, int b, int c, int d) {
  // Negating as unsigned keeps the lowest int defined: it gives 0x80000000.
  auto mag = [](int v) { return v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v); };
  return std::max({mag(a), mag(b), mag(c), mag(d)});
}

void CSwfBuffer::WriteBits(int value, int count) {
  count = std::clamp(count, 0, 32);
  auto bits = static_cast<std::uint32_t>(value);
  // Each pass moves the highest remaining bits into the free part of the current byte. On an empty
  // byte, WriteBits(17, 5) takes all five bits, leaves three free and makes m_nCurrent 0x88.
  while (count > 0) {
    int take = std::min(count, m_nBitsFree);
    count -= take;
    unsigned chunk = static_cast<unsigned>((bits >> count) & ((1u << take) - 1u));
    m_nBitsFree -= take;
    m_nCurrent |= chunk << m_nBitsFree;
    if (m_nBitsFree == 0) {
      m_bytes.push_back(static_cast<std::uint8_t>(m_nCurrent));
      m_nCurrent = 0;
      m_nBitsFree = 8;
    }
  }
}

void CSwfBuffer::WriteUI8(unsigned v) {
  if (IsAligned())
    m_bytes.push_back(static_cast<std::uint8_t>(v));
  else
    WriteBits(static_cast<int>(v & 0xFF), 8);
}

void CSwfBuffer::WriteUI16(unsigned v) {
  WriteUI8(v & 0xFF);
  WriteUI8((v >> 8) & 0xFF);
}

void CSwfBuffer::WriteUI32(std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8)
    WriteUI8((v >> shift) & 0xFF);
}

void CSwfBuffer::Align() {
  if (!IsAligned())
    WriteBits(0, m_nBitsFree);
}

void CSwfBuffer::AddDeferred(const void* data, std::size_t length) {
  // A partly filled byte is not counted in the position, so align before calling this.
  m_deferred.push_back({m_bytes.size(), data, length});
  m_nDeferredBytes += length;
}

void CSwfBuffer::Append(CSwfBuffer& other) {
  // Taken before other's bytes are inserted, because its block positions count from its own start.
  // Only completed bytes of other are copied, so align it first.
  const std::size_t base = m_bytes.size();
  if (IsAligned()) {
    for (const Deferred& block : other.m_deferred)
      m_deferred.push_back({base + block.position, block.data, block.length});
    m_nDeferredBytes += other.m_nDeferredBytes;
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
  } else {
    // Not byte-aligned: every byte goes through the bit cursor. Deferred blocks are only ever
    // recorded on byte boundaries, so callers align before appending a buffer that has any.
    std::size_t next = 0;
    // Runs one step past the last byte so that blocks positioned at the very end are carried over
    // too.
    for (std::size_t i = 0; i <= other.m_bytes.size(); ++i) {
      while (next < other.m_deferred.size() && other.m_deferred[next].position == i) {
        AddDeferred(other.m_deferred[next].data, other.m_deferred[next].length);
        ++next;
      }
      if (i < other.m_bytes.size())
        WriteBits(other.m_bytes[i], 8);
    }
  }
  // The blocks now belong to this buffer's list; other keeps its bytes.
  other.m_deferred.clear();
  other.m_nDeferredBytes = 0;
}

void CSwfBuffer::WriteString(std::string_view text, bool terminate) {
  for (char c : text)
    WriteUI8(static_cast<unsigned char>(c));
  if (terminate)
    WriteUI8(0);
}

void CSwfBuffer::WriteTag(int code, std::size_t length, CSwfBuffer* body) {
  // The code sits above a six-bit length: code 1 with 3 bytes gives 0x43. A length field of 63
  // announces a 32-bit length, so 62 is the longest short form.
  const auto header = static_cast<unsigned>(code) << 6;
  if (length < 63) {
    WriteUI16(header | static_cast<unsigned>(length));
  } else {
    WriteUI16(header | 0x3F);
    WriteUI32(static_cast<std::uint32_t>(length));
  }
  if (body)
    Append(*body);
}

bool CSwfBuffer::WriteTo(std::FILE* file) const {
  bool ok = true;
  auto put = [&](const void* data, std::size_t length) {
    // A failed write does not stop the later ones, but ok stays false.
    if (length != 0 && std::fwrite(data, 1, length, file) != length)
      ok = false;
  };
  std::size_t done = 0;
  for (const Deferred& block : m_deferred) {
    put(m_bytes.data() + done, block.position - done);
    done = block.position;
    put(block.data, block.length);
  }
  put(m_bytes.data() + done, m_bytes.size() - done);
  return ok;
}

std::vector<std::uint8_t> CSwfBuffer::Flatten() const {
  std::vector<std::uint8_t> out;
  out.reserve(Length());
  std::size_t done = 0;
  for (const Deferred& block : m_deferred) {
    out.insert(out.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(done),
               m_bytes.begin() + static_cast<std::ptrdiff_t>(block.position));
    done = block.position;
    const auto* p = static_cast<const std::uint8_t*>(block.data);
    out.insert(out.end(), p, p + block.length);
  }
  out.insert(out.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(done), m_bytes.end());
  return out;
}
