#pragma once

// The object archive of project files: little-endian primitives, length-prefixed strings,
// counts, and references to objects and classes that share one index counter (from 1).
// Both ends buffer 4096 bytes; the reader works on memory or on a file of known size and
// checks every length against what remains before it allocates.

#include "model/MediaBytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr std::size_t kArchiveBufferSize = 4096;

// UTF-8 to the archive's narrow form: true and the Windows-1252 bytes when every character
// fits that code page.
bool EncodeWindows1252(std::string_view utf8, std::string& out);
std::string DecodeWindows1252Text(std::string_view bytes);

class CArchiveWriter {
public:
  explicit CArchiveWriter(std::vector<std::uint8_t>& memory); // appends to memory
  explicit CArchiveWriter(int fd);                            // writes to an open file
  ~CArchiveWriter();
  CArchiveWriter(const CArchiveWriter&) = delete;
  CArchiveWriter& operator=(const CArchiveWriter&) = delete;

  void WriteByte(std::uint8_t value);
  void WriteWord(std::uint16_t value);
  void WriteDword(std::uint32_t value);
  void WriteInt(std::int32_t value) { WriteDword(static_cast<std::uint32_t>(value)); }
  void WriteFloat(float value);
  void WriteDouble(double value);
  void WriteBytes(const void* data, std::size_t size);

  void WriteLengthPrefix(std::uint64_t length);
  void WriteByteString(std::span<const std::uint8_t> bytes);
  // A picture's or sound's bytes as a byte string, copied across from the file they lie in
  // piece by piece. Where they went is kept (GetWrittenMedia); when they cannot be read the
  // writer fails with the reason in GetError.
  void WriteMedia(const CMediaBytes& bytes);
  // From now on WriteMedia reads nothing: it writes an empty byte string in place of each
  // picture's or sound's bytes and appends the value itself to media, for a copy of the album
  // made in memory (see CArchiveReader::GiveMedia).
  void LeaveMediaOut(std::vector<CMediaBytes>& media) { m_pMediaLeftOut = &media; }
  // Windows-1252 when every character fits, else the UTF-16 form.
  void WriteText(std::string_view utf8);
  void WriteWideText(std::u16string_view text);
  void WriteCount(std::uint32_t count);

  void WriteNullReference() { WriteWord(0); }
  // The class reference of a new object (the class's record on its first use, else its index);
  // the object then takes the next index. The object's own record follows.
  void WriteNewObjectHead(std::string_view className, std::uint16_t schema);

  bool Flush();
  bool Failed() const { return m_bFailed; }
  const std::string& GetError() const { return m_strError; }
  std::uint32_t GetNextIndex() const { return m_nNextIndex; }
  // Bytes written so far, buffered ones included.
  std::uint64_t GetPosition() const { return m_nWritten + m_nUsed; }

  struct CWrittenMedia {
    const CMediaBytes* m_pBytes = nullptr; // what was written, as given to WriteMedia
    std::uint64_t m_nOffset = 0;           // where its bytes start in the output
    std::uint64_t m_nDigest = 0;
  };
  const std::vector<CWrittenMedia>& GetWrittenMedia() const { return m_written; }

private:
  void WriteOut(const std::uint8_t* data, std::size_t size); // past the buffer

  std::vector<std::uint8_t>* m_pMemory = nullptr;
  std::uint64_t m_nWritten = 0; // flushed bytes
  std::string m_strError;
  std::vector<CWrittenMedia> m_written;
  std::vector<CMediaBytes>* m_pMediaLeftOut = nullptr;
  int m_nFd = -1;
  std::uint8_t m_buffer[kArchiveBufferSize];
  std::size_t m_nUsed = 0;
  bool m_bFailed = false;
  std::uint32_t m_nNextIndex = 1;
  std::unordered_map<std::string, std::uint32_t> m_classIndex;
};

class CArchiveReader {
public:
  enum class ERef { kNull, kNew, kExisting };

  struct CObjectHead {
    ERef m_nRef = ERef::kNull;
    std::string m_strClass; // the object's class (kNew)
    std::uint16_t m_nSchema = 0;
    std::uint32_t m_nIndex = 0; // the object's index (kNew, kExisting)
  };

  explicit CArchiveReader(std::span<const std::uint8_t> memory);
  CArchiveReader(int fd, std::uint64_t size); // reads size bytes from the file's position
  CArchiveReader(const CArchiveReader&) = delete;
  CArchiveReader& operator=(const CArchiveReader&) = delete;

  // Each returns false (and the reader stays failed) on a short or malformed input.
  bool ReadByte(std::uint8_t& value);
  bool ReadWord(std::uint16_t& value);
  bool ReadDword(std::uint32_t& value);
  bool ReadInt(std::int32_t& value);
  bool ReadFloat(float& value);
  bool ReadDouble(double& value);
  bool ReadBytes(void* data, std::size_t size);

  // The length and whether the string is in the UTF-16 form (length in code units).
  bool ReadLengthPrefix(std::uint64_t& length, bool& wide);
  // The byte count of the string whose length prefix comes next (a wide string's two bytes a
  // character); fails when it is more than is left.
  bool ReadStringSize(std::uint64_t& bytes, bool& wide);
  bool ReadByteString(std::vector<std::uint8_t>& out);
  // A picture's or sound's byte string. From a file given a media source (SetMediaSource) the
  // bytes are passed over, only digested, and out points into the source; else they are read.
  bool ReadMedia(CMediaBytes& out);
  // The file being read, opened at startOffset, that media read from now on point into.
  void SetMediaSource(std::shared_ptr<const CMediaSource> source, std::uint64_t startOffset);
  // From now on ReadMedia expects the empty byte string CArchiveWriter::LeaveMediaOut wrote and
  // gives out the next of media, in order; anything else, or no medium left, fails.
  void GiveMedia(std::span<const CMediaBytes> media) {
    m_given = media;
    m_bGiveMedia = true;
  }
  // How many of the media given were handed out.
  std::size_t GetMediaGiven() const { return m_nGiven; }
  bool ReadText(std::string& utf8);
  bool ReadCount(std::uint32_t& count);
  // A reference: null, a new object of a known or new class, or an object already read.
  // An index not handed out yet, or one naming a class where an object is due, fails.
  bool ReadObjectHead(CObjectHead& head);

  bool Failed() const { return m_bFailed; }
  bool Fail() {
    m_bFailed = true;
    return false;
  }
  std::uint64_t GetRemaining() const { return m_nRemaining; }

private:
  bool Fill();
  struct CEntry {
    std::uint16_t m_nSchema = 0;
    std::string m_strName;
  };

  std::span<const std::uint8_t> m_memory;
  int m_nFd = -1;
  std::uint8_t m_buffer[kArchiveBufferSize];
  std::size_t m_nPos = 0;
  std::size_t m_nEnd = 0;
  std::uint64_t m_nRemaining = 0; // bytes not yet consumed, buffered ones included
  std::uint64_t m_nTotal = 0;
  std::shared_ptr<const CMediaSource> m_pMediaSource;
  std::uint64_t m_nStartOffset = 0;
  std::span<const CMediaBytes> m_given;
  std::size_t m_nGiven = 0;
  bool m_bGiveMedia = false;
  bool m_bFailed = false;
  // One byte per index handed out (1: a class), so a file of many small objects costs no more
  // than its size; the classes themselves by index.
  std::vector<std::uint8_t> m_isClass; // index i is m_isClass[i - 1]
  std::unordered_map<std::uint32_t, CEntry> m_classes;
};
