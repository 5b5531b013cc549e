/*
 * Turns a thumbnail cell's data into a byte block for drag and drop, and back. WritePreviewBox
 * appends the fields through small little-endian helpers; ReadPreviewBox takes them back in the
 * same order through a cursor that checks bounds. The two field sequences must stay in step, and a
 * changed layout needs a new version number, since the reader accepts version 1 only.
 */
#include "explorer/PreviewBoxData.h"

#include <utility>

namespace {
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
void PutRect(std::vector<std::uint8_t>& out, const SBoxRect& rect) {
  for (std::int32_t value : {rect.m_nLeft, rect.m_nTop, rect.m_nRight, rect.m_nBottom})
    Put32(out, static_cast<std::uint32_t>(value));
}

// m_nAt never passes the end of the block, so the unsigned subtractions in the length checks
// cannot wrap. A getter that fails may already have moved the cursor, so reading has to stop at
// the first failure.
class CReader {
public:
  explicit CReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  bool Get16(std::uint32_t& value) {
    if (m_bytes.size() - m_nAt < 2)
      return false;
    value = static_cast<std::uint32_t>(m_bytes[m_nAt] | m_bytes[m_nAt + 1] << 8);
    m_nAt += 2;
    return true;
  }
  bool Get32(std::int32_t& value) {
    std::uint32_t low = 0, high = 0;
    if (!Get16(low) || !Get16(high))
      return false;
    value = static_cast<std::int32_t>(high << 16 | low);
    return true;
  }
  bool Get32(std::uint32_t& value) {
    std::int32_t signedValue = 0;
    if (!Get32(signedValue))
      return false;
    value = static_cast<std::uint32_t>(signedValue);
    return true;
  }
  bool GetRect(SBoxRect& rect) {
    return Get32(rect.m_nLeft) && Get32(rect.m_nTop) && Get32(rect.m_nRight) && Get32(rect.m_nBottom);
  }
  bool GetString(std::string& text) {
    if (m_nAt >= m_bytes.size())
      return false;
    // Lengths 0 to 254 fit in this byte; 0xFF announces a 16-bit length. A 300-byte path starts
    // with FF 2C 01.
    std::uint32_t length = m_bytes[m_nAt++];
    if (length == 0xFF && !Get16(length))
      return false;
    if (m_bytes.size() - m_nAt < length)
      return false;
    text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_nAt), length);
    m_nAt += length;
    return true;
  }

private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_nAt = 0;
};
} // namespace

bool WritePreviewBox(const SPreviewBoxData& data, std::vector<std::uint8_t>& out) {
  if (data.m_strPath.size() > 0xFFFF)
    return false;
  out.clear();
  Put16(out, 1);
  Put32(out, static_cast<std::uint32_t>(data.m_nWidth));
  Put32(out, static_cast<std::uint32_t>(data.m_nHeight));
  Put32(out, data.m_crFill);
  Put32(out, static_cast<std::uint32_t>(data.m_nFrameStyle));
  PutRect(out, data.m_rcName);
  PutRect(out, data.m_rcPicture);
  // A length of exactly 255 takes the long form, because the byte 0xFF is the marker.
  if (data.m_strPath.size() < 0xFF) {
    out.push_back(static_cast<std::uint8_t>(data.m_strPath.size()));
  } else {
    out.push_back(0xFF);
    Put16(out, static_cast<std::uint32_t>(data.m_strPath.size()));
  }
  out.insert(out.end(), data.m_strPath.begin(), data.m_strPath.end());
  Put32(out, static_cast<std::uint32_t>(data.m_nInset));
  return true;
}

bool ReadPreviewBox(std::span<const std::uint8_t> bytes, SPreviewBoxData& data) {
  CReader reader(bytes);
  SPreviewBoxData read;
  std::uint32_t version = 0;
  if (!reader.Get16(version) || version != 1)
    return false;
  // The || chain runs left to right and stops at the first failure, which keeps the reads in
  // stream order.
  if (!reader.Get32(read.m_nWidth) || !reader.Get32(read.m_nHeight) || !reader.Get32(read.m_crFill) ||
      !reader.Get32(read.m_nFrameStyle) || !reader.GetRect(read.m_rcName) ||
      !reader.GetRect(read.m_rcPicture) || !reader.GetString(read.m_strPath) || !reader.Get32(read.m_nInset))
    return false;
  data = std::move(read);
  return true;
}
