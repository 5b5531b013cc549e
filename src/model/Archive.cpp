/*
 * Writes and reads the binary object archive, with each reading step undoing the matching writing
 * step. Every write goes through WriteBytes, which gathers small pieces in a buffer and sends
 * large ones straight to memory or the file. Reads count down m_nRemaining, so a length or count
 * taken from the input can be checked before space is set aside for it. Both sides number classes
 * and objects with one running index and must advance it in the same order, or later references
 * point at the wrong thing. A failure sticks on either side, so a caller may make many calls and
 * test once at the end, after Flush when writing.
 */
#include "model/Archive.h"

#include "platform/FileIo.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Both ends keep to this limit: the writer fails on a longer class name, and the reader rejects
// one before allocating it.
constexpr std::size_t kMaxClassName = 63;

// Six bits go into each trailing byte and the rest into the first: U+20AC becomes E2 82 AC.
// Surrogates are not checked here, so ReadText replaces lone ones beforehand.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The byte of a character in Windows-1252, or -1.
int Windows1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    return static_cast<int>(c);
  }
  // Only the bytes 0x80 to 0x9F differ from the character's own number, so they are found by
  // decoding each one. U+20AC, for example, is found at 0x80.
  for (int b = 0x80; b < 0xA0; ++b) {
    if (DecodeWindows1252(static_cast<unsigned char>(b)) == c) {
      return b;
    }
  }
  return -1;
}

} // namespace

// On false, out holds the characters converted before the one that did not fit, so the caller must
// not use it.
bool EncodeWindows1252(std::string_view utf8, std::string& out) {
  out.clear();
  for (char32_t c : DecodeUtf8(utf8)) {
    const int b = Windows1252Byte(c);
    if (b < 0) {
      return false;
    }
    out.push_back(static_cast<char>(b));
  }
  return true;
}

std::string DecodeWindows1252Text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    AppendUtf8(out, DecodeWindows1252(static_cast<unsigned char>(ch)));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Writer

CArchiveWriter::CArchiveWriter(std::vector<std::uint8_t>& memory) : m_pMemory(&memory) {}
CArchiveWriter::CArchiveWriter(int fd) : m_nFd(fd) {}
// Nothing is flushed here. The owner has to call Flush and check its result before the writer goes
// away, or the bytes still in the buffer are lost. The file is not closed either.
CArchiveWriter::~CArchiveWriter() = default;

bool CArchiveWriter::Flush() {
  // After a failure the buffered bytes are dropped, so nothing more is put behind a gap in the
  // output.
  if (m_bFailed) {
    m_nUsed = 0;
    return false;
  }
  WriteOut(m_buffer, m_nUsed);
  m_nUsed = 0;
  return !m_bFailed;
}

void CArchiveWriter::WriteOut(const std::uint8_t* data, std::size_t size) {
  if (m_pMemory != nullptr) {
    m_pMemory->insert(m_pMemory->end(), data, data + size);
  } else if (!WriteAllToFd(m_nFd, data, size)) {
    m_bFailed = true;
  }
  m_nWritten += size;
}

void CArchiveWriter::WriteBytes(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0 && !m_bFailed) {
    // A full buffer is emptied only when more bytes arrive, so a write that exactly fills it stays
    // buffered until then or until Flush.
    if (m_nUsed == kArchiveBufferSize) {
      Flush();
      continue;
    }
    // The shortcut needs an empty buffer, or these bytes would overtake earlier ones. With 4000
    // bytes buffered, a write of 10000 first copies 96, flushes, and then sends the other 9904 in
    // one go.
    if (m_nUsed == 0 && size >= kArchiveBufferSize) {
      // A picture's bytes go out as they are, not a buffer at a time.
      WriteOut(p, size);
      return;
    }
    const std::size_t n = std::min(size, kArchiveBufferSize - m_nUsed);
    std::memcpy(m_buffer + m_nUsed, p, n);
    m_nUsed += n;
    p += n;
    size -= n;
  }
}

void CArchiveWriter::WriteByte(std::uint8_t value) {
  WriteBytes(&value, 1);
}

void CArchiveWriter::WriteWord(std::uint16_t value) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  WriteBytes(b, 2);
}

void CArchiveWriter::WriteDword(std::uint32_t value) {
  // Shifting the bytes out one by one fixes the order as lowest first, whatever the byte order of
  // the machine.
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                             static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  WriteBytes(b, 4);
}

void CArchiveWriter::WriteFloat(float value) {
  WriteDword(std::bit_cast<std::uint32_t>(value));
}

void CArchiveWriter::WriteDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // The low half goes first, which keeps all eight bytes in little-endian order; ReadDouble relies
  // on it.
  WriteDword(static_cast<std::uint32_t>(bits));
  WriteDword(static_cast<std::uint32_t>(bits >> 32));
}

// The prefix grows with the length: 254 is FE, 255 is FF FF 00, and 65534 is FF FF FF FE FF 00 00.
// The word 0xFFFE is never used for a length because it marks UTF-16 text, and 0xFFFF announces
// the four-byte form.
void CArchiveWriter::WriteLengthPrefix(std::uint64_t length) {
  if (length < 0xFF) {
    WriteByte(static_cast<std::uint8_t>(length));
    return;
  }
  WriteByte(0xFF);
  if (length < 0xFFFE) {
    WriteWord(static_cast<std::uint16_t>(length));
    return;
  }
  WriteWord(0xFFFF);
  if (length > 0xFFFFFFFEu) { // longer strings do not fit the format
    m_bFailed = true;
    return;
  }
  WriteDword(static_cast<std::uint32_t>(length));
}

void CArchiveWriter::WriteByteString(std::span<const std::uint8_t> bytes) {
  WriteLengthPrefix(bytes.size());
  WriteBytes(bytes.data(), bytes.size());
}

void CArchiveWriter::WriteMedia(const CMediaBytes& bytes) {
  if (m_pMediaLeftOut != nullptr) {
    WriteLengthPrefix(0);
    // The values are appended in writing order, and the reader hands them out by position alone,
    // so both sides must visit the media in the same order.
    m_pMediaLeftOut->push_back(bytes);
    return;
  }
  WriteLengthPrefix(bytes.GetSize());
  // Taken after the prefix, so the offset names the first byte of the content. It counts from
  // where this writer began, not from the start of the file.
  const std::uint64_t offset = GetPosition();
  CMediaDigest digest;
  std::string error;
  const bool read = bytes.ReadPieces(
      [&](std::span<const std::uint8_t> piece) {
        digest.Add(piece);
        WriteBytes(piece.data(), piece.size());
        return !m_bFailed;
      },
      error);
  // The prefix has already promised the full size, so a partial copy would shift everything behind
  // it. The writer therefore fails as a whole and keeps the first reason it was given.
  if (!read) {
    if (m_strError.empty())
      m_strError = error;
    m_bFailed = true;
    return;
  }
  // Only the address of bytes is kept, so the object passed in must outlive any use of
  // GetWrittenMedia's entries.
  m_written.push_back(CWrittenMedia{&bytes, offset, digest.Get()});
}

// The mark FF FE FF comes before the ordinary prefix, whose length counts 16-bit units and not
// bytes.
void CArchiveWriter::WriteWideText(std::u16string_view text) {
  WriteByte(0xFF);
  WriteWord(0xFFFE);
  WriteLengthPrefix(text.size());
  for (char16_t unit : text) {
    WriteWord(static_cast<std::uint16_t>(unit));
  }
}

void CArchiveWriter::WriteText(std::string_view utf8) {
  std::string narrow;
  if (EncodeWindows1252(utf8, narrow)) {
    WriteLengthPrefix(narrow.size());
    WriteBytes(narrow.data(), narrow.size());
    return;
  }
  std::u16string wide;
  for (char32_t c : DecodeUtf8(utf8)) {
    // Characters past 0xFFFF become two units. U+1F600 leaves 0xF600 after the subtraction, which
    // gives D83D from the upper ten bits and DE00 from the lower ten.
    if (c >= 0x10000) {
      c -= 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(c));
    }
  }
  WriteWideText(wide);
}

// 0xFFFF is the sign that four more bytes follow, so a count of 65535 itself already takes the
// long form: FF FF FF FF 00 00.
void CArchiveWriter::WriteCount(std::uint32_t count) {
  if (count < 0xFFFF) {
    WriteWord(static_cast<std::uint16_t>(count));
  } else {
    WriteWord(0xFFFF);
    WriteDword(count);
  }
}

// For the first object of a first class, the class takes index 1 and the object 2. A second object
// of that class writes only 0x8001 and takes index 3. The schema is stored with the class's first
// use, so a different one passed later is ignored.
void CArchiveWriter::WriteNewObjectHead(std::string_view className, std::uint16_t schema) {
  const auto it = m_classIndex.find(std::string(className));
  if (it == m_classIndex.end()) {
    if (className.size() > kMaxClassName) {
      m_bFailed = true;
      return;
    }
    WriteWord(0xFFFF);
    WriteWord(schema);
    WriteWord(static_cast<std::uint16_t>(className.size()));
    WriteBytes(className.data(), className.size());
    m_classIndex.emplace(std::string(className), m_nNextIndex++);
  } else if (it->second < 0x7FFF) {
    WriteWord(static_cast<std::uint16_t>(0x8000 | it->second));
  } else {
    // Index 0x7FFF cannot use the short form: with the top bit set it would be 0xFFFF, which
    // announces a new class.
    WriteWord(0x7FFF);
    WriteDword(0x80000000u | it->second);
  }
  ++m_nNextIndex; // the object itself
}

// ---------------------------------------------------------------------------------------------
// Reader

CArchiveReader::CArchiveReader(std::span<const std::uint8_t> memory)
    : m_memory(memory), m_nRemaining(memory.size()), m_nTotal(memory.size()) {}

CArchiveReader::CArchiveReader(int fd, std::uint64_t size) : m_nFd(fd), m_nRemaining(size), m_nTotal(size) {}

// startOffset is the place in the source where this reader's first byte lies. ReadMedia adds the
// bytes consumed so far to it, so a wrong value makes all media point at the wrong bytes.
void CArchiveReader::SetMediaSource(std::shared_ptr<const CMediaSource> source, std::uint64_t startOffset) {
  m_pMediaSource = std::move(source);
  m_nStartOffset = startOffset;
}

bool CArchiveReader::ReadStringSize(std::uint64_t& bytes, bool& wide) {
  std::uint64_t length = 0;
  if (!ReadLengthPrefix(length, wide)) {
    return false;
  }
  // The prefix holds at most 32 bits, so doubling it cannot overflow the 64-bit value.
  bytes = wide ? length * 2 : length;
  return bytes <= m_nRemaining || Fail();
}

bool CArchiveReader::ReadMedia(CMediaBytes& out) {
  std::uint64_t size = 0;
  bool wide = false;
  if (!ReadStringSize(size, wide)) {
    return false;
  }
  if (m_bGiveMedia) {
    // An actual byte string here, or more places than media, means the archive and the list do not
    // belong together.
    if (size != 0 || m_nGiven >= m_given.size()) {
      return Fail();
    }
    out = m_given[m_nGiven++];
    return true;
  }
  if (m_nFd < 0 || !m_pMediaSource) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!ReadBytes(bytes.data(), bytes.size())) {
      return false;
    }
    out = CMediaBytes(std::move(bytes));
    return true;
  }
  // Total less remaining is what has been consumed, buffered bytes left out. With a start offset
  // of 100, a total of 5000 and 4700 remaining, the content begins at 400. It must be worked out
  // before the counters move below.
  const std::uint64_t offset = m_nStartOffset + (m_nTotal - m_nRemaining);
  CMediaDigest digest;
  std::uint64_t left = size;
  // What is buffered first, then large reads straight from the file.
  const auto buffered = static_cast<std::size_t>(std::min<std::uint64_t>(left, m_nEnd - m_nPos));
  digest.Add(std::span<const std::uint8_t>(m_buffer + m_nPos, buffered));
  m_nPos += buffered;
  m_nRemaining -= buffered;
  left -= buffered;
  std::vector<std::uint8_t> piece;
  while (left > 0) {
    piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, 64 * 1024)));
    // Anything still wanted means the buffer has been used up, so the file's position is exactly
    // where the content goes on.
    if (!ReadAllFromFd(m_nFd, piece.data(), piece.size())) {
      return Fail();
    }
    digest.Add(piece);
    left -= piece.size();
    m_nRemaining -= piece.size();
  }
  out = CMediaBytes(m_pMediaSource, offset, size, digest.Get());
  return true;
}

// Asks for no more than what remains, so bytes behind the archive's stated size are left unread in
// the file.
bool CArchiveReader::Fill() {
  // Called with the buffer empty and bytes remaining.
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(kArchiveBufferSize, m_nRemaining));
  m_nPos = 0;
  m_nEnd = 0;
  if (!ReadAllFromFd(m_nFd, m_buffer, want)) {
    return Fail();
  }
  m_nEnd = want;
  return true;
}

bool CArchiveReader::ReadBytes(void* data, std::size_t size) {
  // Refused before anything is copied, so a request that is too long consumes nothing. After a
  // failure, even a read of zero bytes fails.
  if (m_bFailed || size > m_nRemaining) {
    return Fail();
  }
  auto* out = static_cast<std::uint8_t*>(data);
  if (m_nFd < 0) {
    const std::size_t offset = m_memory.size() - static_cast<std::size_t>(m_nRemaining);
    // An empty read may come with null pointers, which memcpy does not allow even for a size of
    // zero.
    if (size > 0) {
      std::memcpy(out, m_memory.data() + offset, size);
    }
    m_nRemaining -= size;
    return true;
  }
  while (size > 0) {
    if (m_nPos == m_nEnd && !Fill()) {
      return false;
    }
    const std::size_t n = std::min(size, m_nEnd - m_nPos);
    std::memcpy(out, m_buffer + m_nPos, n);
    m_nPos += n;
    out += n;
    size -= n;
    m_nRemaining -= n;
  }
  return true;
}

bool CArchiveReader::ReadByte(std::uint8_t& value) {
  return ReadBytes(&value, 1);
}

bool CArchiveReader::ReadWord(std::uint16_t& value) {
  std::uint8_t b[2];
  if (!ReadBytes(b, 2)) {
    return false;
  }
  value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool CArchiveReader::ReadDword(std::uint32_t& value) {
  std::uint8_t b[4];
  if (!ReadBytes(b, 4)) {
    return false;
  }
  value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

bool CArchiveReader::ReadInt(std::int32_t& value) {
  std::uint32_t v = 0;
  if (!ReadDword(v)) {
    return false;
  }
  value = static_cast<std::int32_t>(v);
  return true;
}

bool CArchiveReader::ReadFloat(float& value) {
  std::uint32_t v = 0;
  if (!ReadDword(v)) {
    return false;
  }
  value = std::bit_cast<float>(v);
  return true;
}

bool CArchiveReader::ReadDouble(double& value) {
  std::uint32_t lo = 0;
  std::uint32_t hi = 0;
  if (!ReadDword(lo) || !ReadDword(hi)) {
    return false;
  }
  value = std::bit_cast<double>((static_cast<std::uint64_t>(hi) << 32) | lo);
  return true;
}

// The UTF-16 mark sends the loop round once more for the real length: FF FE FF 05 gives wide and
// 5. A second mark fails, so the loop ends after two rounds at most.
bool CArchiveReader::ReadLengthPrefix(std::uint64_t& length, bool& wide) {
  wide = false;
  for (;;) {
    std::uint8_t b = 0;
    if (!ReadByte(b)) {
      return false;
    }
    if (b < 0xFF) {
      length = b;
      return true;
    }
    std::uint16_t w = 0;
    if (!ReadWord(w)) {
      return false;
    }
    if (w == 0xFFFE) {
      if (wide) { // the UTF-16 mark only once
        return Fail();
      }
      wide = true;
      continue;
    }
    if (w < 0xFFFE) {
      length = w;
      return true;
    }
    std::uint32_t d = 0;
    if (!ReadDword(d)) {
      return false;
    }
    length = d;
    return true;
  }
}

bool CArchiveReader::ReadByteString(std::vector<std::uint8_t>& out) {
  std::uint64_t bytes = 0;
  bool wide = false;
  if (!ReadStringSize(bytes, wide)) {
    return false;
  }
  // ReadStringSize has compared the size with what is left, so a damaged prefix cannot cause a
  // huge allocation here.
  out.resize(static_cast<std::size_t>(bytes));
  return ReadBytes(out.data(), out.size());
}

bool CArchiveReader::ReadText(std::string& utf8) {
  std::uint64_t bytes = 0;
  bool wide = false;
  if (!ReadStringSize(bytes, wide)) {
    return false;
  }
  std::string raw(static_cast<std::size_t>(bytes), '\0');
  if (!ReadBytes(raw.data(), raw.size())) {
    return false;
  }
  if (!wide) {
    utf8 = DecodeWindows1252Text(raw);
    return true;
  }
  utf8.clear();
  const auto unit = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<std::uint8_t>(raw[2 * i]) |
                                 (static_cast<std::uint8_t>(raw[2 * i + 1]) << 8));
  };
  const std::size_t count = raw.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = unit(i);
    // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
    // test on i + 1 keeps a high half at the very end from reading past the text.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD; // a lone surrogate
    }
    AppendUtf8(utf8, c);
  }
  return true;
}

bool CArchiveReader::ReadCount(std::uint32_t& count) {
  std::uint16_t w = 0;
  if (!ReadWord(w)) {
    return false;
  }
  count = w;
  if (w == 0xFFFF && !ReadDword(count)) {
    return false;
  }
  // Every element takes at least one WORD.
  if (static_cast<std::uint64_t>(count) * 2 > m_nRemaining) {
    return Fail();
  }
  return true;
}

// Undoes WriteNewObjectHead and also takes null and back references. A null or existing reference
// uses up no index; a new object uses one, and a new class one more before it.
bool CArchiveReader::ReadObjectHead(CObjectHead& head) {
  head = CObjectHead{};
  std::uint16_t tag = 0;
  if (!ReadWord(tag)) {
    return false;
  }
  std::uint32_t objTag = 0;
  if (tag == 0x7FFF) {
    if (!ReadDword(objTag)) {
      return false;
    }
  } else {
    // Moves the class bit from bit 15 to bit 31, so short and long tags can be tested alike:
    // 0x8001 becomes 0x80000001, while 0x0002 stays 2.
    objTag = (static_cast<std::uint32_t>(tag & 0x8000) << 16) | (tag & 0x7FFFu);
  }

  // Has to be tested before the class bit, since 0xFFFF has that bit set and would otherwise be
  // taken for a class seen before.
  if (tag == 0xFFFF) { // a new class
    std::uint16_t schema = 0;
    std::uint16_t length = 0;
    if (!ReadWord(schema) || !ReadWord(length)) {
      return false;
    }
    if (length == 0 || length > kMaxClassName) {
      return Fail();
    }
    std::string name(length, '\0');
    if (!ReadBytes(name.data(), name.size())) {
      return false;
    }
    // The class must be entered before its object, as in the writer. The new size is its index,
    // because indices start at 1.
    m_isClass.push_back(1);
    m_classes.emplace(static_cast<std::uint32_t>(m_isClass.size()), CEntry{schema, name});
    head.m_strClass = std::move(name);
    head.m_nSchema = schema;
  } else if ((objTag & 0x80000000u) != 0) { // a class seen before
    const std::uint32_t index = objTag & 0x7FFFFFFFu;
    // Checks that the index was handed out and names a class, so the lookup with at below cannot
    // throw.
    if (index == 0 || index > m_isClass.size() || m_isClass[index - 1] == 0) {
      return Fail();
    }
    const CEntry& entry = m_classes.at(index);
    head.m_strClass = entry.m_strName;
    head.m_nSchema = entry.m_nSchema;
  } else if (objTag == 0) {
    head.m_nRef = ERef::kNull;
    return true;
  } else { // an object read before
    if (objTag > m_isClass.size() || m_isClass[objTag - 1] != 0) {
      return Fail();
    }
    head.m_nRef = ERef::kExisting;
    head.m_nIndex = objTag;
    return true;
  }
  // The object gets its index before its own record is read, so references inside that record can
  // already name it. The caller should file the object under m_nIndex before reading on.
  m_isClass.push_back(0);
  head.m_nRef = ERef::kNew;
  head.m_nIndex = static_cast<std::uint32_t>(m_isClass.size());
  return true;
}
