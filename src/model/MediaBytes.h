#pragma once

// The bytes of a picture or a sound of the project: held in memory (new or edited media, and
// everything read from memory or an older file), or a span of the project file they were read
// from, read again each time they are needed so a large album does not sit in memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// What a media source is, for its messages: the project file media were read from, a picture
// file added to the album and not yet saved into it, or the spool (CMediaSpool) of pictures
// added and not yet saved, in a folder.
enum class EMediaSourceKind { AlbumFile, PictureFile, Spool };

// A file kept open while media point into it. It is read through the descriptor of the file
// that was opened, so a rename over its path changes nothing; a change of the file itself (its
// size or modification time, or the bytes of a record) makes every read fail. A spool grows as
// pictures are kept in it, so only the bytes of its records are checked.
class CMediaSource {
public:
  // Takes fd (open for reading) and remembers the file's size and modification time now.
  // Null, with fd closed, when the file cannot be examined.
  static std::shared_ptr<CMediaSource> Adopt(int fd, const std::string& path,
                                             EMediaSourceKind kind = EMediaSourceKind::AlbumFile);
  ~CMediaSource();
  CMediaSource(const CMediaSource&) = delete;
  CMediaSource& operator=(const CMediaSource&) = delete;

  const std::string& GetPath() const { return m_strPath; }
  EMediaSourceKind GetKind() const { return m_kind; }
  // What to tell the user when the file is no longer as it was, or cannot be read.
  std::string ChangedMessage() const;
  std::string UnreadableMessage(int error) const;
  // Picture files (EMediaSourceKind::PictureFile) open now, in the whole process.
  static int OpenPictureFileCount();
  // False, with a message naming the file, when the file is not as it was when adopted.
  bool CheckUnchanged(std::string& error) const;
  // Reads size bytes at offset; false with a message when the file changed or is short.
  bool ReadAt(std::uint64_t offset, void* data, std::size_t size, std::string& error) const;

private:
  CMediaSource(int fd, std::string path, EMediaSourceKind kind, std::uint64_t size, std::int64_t mtimeNs);
  int m_nFd = -1;
  std::string m_strPath;
  EMediaSourceKind m_kind = EMediaSourceKind::AlbumFile;
  std::uint64_t m_nSize = 0;
  std::int64_t m_nMtimeNs = 0;
};

// A 64-bit digest of media bytes (XXH3), fed in pieces; the same bytes give the same value
// however they are split. Taken when media are read and checked when they are read again; it
// is never stored.
class CMediaDigest {
public:
  CMediaDigest();
  ~CMediaDigest();
  CMediaDigest(const CMediaDigest&) = delete;
  CMediaDigest& operator=(const CMediaDigest&) = delete;

  void Add(std::span<const std::uint8_t> bytes);
  std::uint64_t Get() const;

private:
  struct CState;
  std::unique_ptr<CState> m_pState;
};

// A value, cheap to copy: copies share the bytes held in memory, or the opened file they lie
// in, which stays open until the last of them goes.
class CMediaBytes {
public:
  CMediaBytes() = default;
  explicit CMediaBytes(std::vector<std::uint8_t> bytes);
  // size bytes at offset of source, whose digest (CMediaDigest) was digest when they were read.
  CMediaBytes(std::shared_ptr<const CMediaSource> source, std::uint64_t offset, std::uint64_t size,
              std::uint64_t digest);

  bool IsInMemory() const { return m_pSource == nullptr; }
  std::uint64_t GetSize() const { return m_pSource ? m_nSize : GetMemory().size(); }
  bool IsEmpty() const { return GetSize() == 0; }
  // The bytes held in memory; empty when they lie in a file.
  const std::vector<std::uint8_t>& GetMemory() const;
  // The file the bytes lie in; null when in memory.
  const std::shared_ptr<const CMediaSource>& GetSource() const { return m_pSource; }
  std::uint64_t GetOffset() const { return m_nOffset; }
  std::uint64_t GetDigest() const { return m_nDigest; }

  // The bytes, from memory or from the file. False (out empty) with a message naming the file
  // when they cannot be read or the file changed since it was opened.
  bool Read(std::vector<std::uint8_t>& out, std::string& error) const;
  // Hands the bytes to sink in pieces of at most 64 KiB, in order, without holding them all.
  // False with a message when reading fails, the file changed, or sink returns false.
  bool ReadPieces(const std::function<bool(std::span<const std::uint8_t>)>& sink, std::string& error) const;

  // Same bytes: compared by content (a file's bytes are read to compare).
  bool SameBytes(const CMediaBytes& other) const;

private:
  std::shared_ptr<const std::vector<std::uint8_t>> m_pBytes; // null when empty or in a file
  std::shared_ptr<const CMediaSource> m_pSource;
  std::uint64_t m_nOffset = 0;
  std::uint64_t m_nSize = 0;
  std::uint64_t m_nDigest = 0;
};
