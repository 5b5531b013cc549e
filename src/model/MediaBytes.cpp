/*
 * Serves media bytes either from a shared vector in memory or from a span of an open file that is
 * read again on each request. A file read passes through the source, which first compares the
 * file's size and modification time with those noted at adoption. The reader then hashes what
 * arrived and compares it with the digest stored beside the span. A spool skips the first
 * comparison, so there only the digest reveals altered bytes.
 */
#include "model/MediaBytes.h"

#include "platform/FileIo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

namespace {

// Bounds both the read buffer and the largest span a sink gets: 150000 bytes go out as 65536,
// 65536 and 18928.
constexpr std::size_t kPieceSize = 64 * 1024;

std::atomic<int> g_nOpenPictureFiles{0};

// Keeps the nanoseconds, so two writes within the same second still differ: 5 s and 20 ns give
// 5000000020. The cast comes first so that the multiplication is done in 64 bits.
std::int64_t MtimeNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// How a message names the file media are read from.
std::string FileNamed(EMediaSourceKind kind, const std::string& path) {
  switch (kind) {
  case EMediaSourceKind::PictureFile:
    return "The picture file \"" + path + "\"";
  case EMediaSourceKind::Spool:
    return "The pictures added to the album and kept in \"" + path + "\" until it is saved";
  case EMediaSourceKind::AlbumFile:
    break;
  }
  return "The album file \"" + path + "\"";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Source file

CMediaSource::CMediaSource(int fd, std::string path, EMediaSourceKind kind, std::uint64_t size,
                           std::int64_t mtimeNs)
    : m_nFd(fd), m_strPath(std::move(path)), m_kind(kind), m_nSize(size), m_nMtimeNs(mtimeNs) {
  if (m_kind == EMediaSourceKind::PictureFile)
    ++g_nOpenPictureFiles;
}

CMediaSource::~CMediaSource() {
  if (m_nFd >= 0)
    ::close(m_nFd);
  if (m_kind == EMediaSourceKind::PictureFile)
    --g_nOpenPictureFiles;
}

int CMediaSource::OpenPictureFileCount() {
  return g_nOpenPictureFiles.load();
}

// Owns fd from the call on, even when it returns null, so the caller must not close it. The
// constructor is private and out of reach of make_shared, hence the plain new.
std::shared_ptr<CMediaSource> CMediaSource::Adopt(int fd, const std::string& path, EMediaSourceKind kind) {
  struct stat st {};
  if (fd < 0)
    return nullptr;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<CMediaSource>(
      new CMediaSource(fd, path, kind, static_cast<std::uint64_t>(st.st_size), MtimeNs(st)));
}

// The spool wording is plural because FileNamed gives "The pictures ..." for that kind; the two
// texts must be changed together.
std::string CMediaSource::ChangedMessage() const {
  switch (m_kind) {
  case EMediaSourceKind::PictureFile:
    return FileNamed(m_kind, m_strPath) + " changed since it was added to the album; add it again.";
  case EMediaSourceKind::Spool:
    return FileNamed(m_kind, m_strPath) + " were damaged; add them again.";
  case EMediaSourceKind::AlbumFile:
    break;
  }
  return FileNamed(m_kind, m_strPath) + " changed since it was opened; open it again.";
}

std::string CMediaSource::UnreadableMessage(int error) const {
  return FileNamed(m_kind, m_strPath) + " cannot be read: " + std::strerror(error) + ".";
}

bool CMediaSource::CheckUnchanged(std::string& error) const {
  if (m_kind == EMediaSourceKind::Spool) // it grows; its records' digests are checked
    return true;
  struct stat st {};
  if (::fstat(m_nFd, &st) != 0) {
    error = UnreadableMessage(errno);
    return false;
  }
  // A rewrite that keeps the size and restores the time passes here; the digest comparison in
  // CMediaBytes is what catches it.
  if (static_cast<std::uint64_t>(st.st_size) != m_nSize || MtimeNs(st) != m_nMtimeNs) {
    error = ChangedMessage();
    return false;
  }
  return true;
}

bool CMediaSource::ReadAt(std::uint64_t offset, void* data, std::size_t size, std::string& error) const {
  if (!CheckUnchanged(error))
    return false;
  // Subtracting instead of adding offset and size avoids wrap-around, and the first test keeps the
  // difference from going below zero. With a 100-byte file, offset 90 and size 20, 20 > 10 fails.
  // A spool is exempt because m_nSize is its size at adoption and later records lie beyond it.
  if (m_kind != EMediaSourceKind::Spool && (offset > m_nSize || size > m_nSize - offset)) {
    error = ChangedMessage();
    return false;
  }
  const std::int64_t got = ReadFromFd(m_nFd, data, size, offset);
  if (got < 0) {
    error = UnreadableMessage(errno);
    return false;
  }
  if (static_cast<std::uint64_t>(got) != size) { // shorter than when it was opened
    error = ChangedMessage();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Digest

struct CMediaDigest::CState {
  XXH3_state_t* m_pXxh = XXH3_createState();
  ~CState() { XXH3_freeState(m_pXxh); }
};

CMediaDigest::CMediaDigest() : m_pState(std::make_unique<CState>()) {
  if (!m_pState->m_pXxh)
    throw std::bad_alloc();
  // A newly created state must be reset before its first update.
  XXH3_64bits_reset(m_pState->m_pXxh);
}

// Defined here, where CState is complete, because unique_ptr needs the full type to delete it.
CMediaDigest::~CMediaDigest() = default;

void CMediaDigest::Add(std::span<const std::uint8_t> bytes) {
  XXH3_64bits_update(m_pState->m_pXxh, bytes.data(), bytes.size());
}

std::uint64_t CMediaDigest::Get() const {
  return XXH3_64bits_digest(m_pState->m_pXxh);
}

// ---------------------------------------------------------------------------------------------
// Bytes

CMediaBytes::CMediaBytes(std::vector<std::uint8_t> bytes) {
  // An empty vector leaves both pointers null, so the value counts as in memory with size 0.
  if (!bytes.empty())
    m_pBytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

const std::vector<std::uint8_t>& CMediaBytes::GetMemory() const {
  // Static because a reference is returned and must outlive the call.
  static const std::vector<std::uint8_t> kEmpty;
  return m_pBytes ? *m_pBytes : kEmpty;
}

CMediaBytes::CMediaBytes(std::shared_ptr<const CMediaSource> source, std::uint64_t offset, std::uint64_t size,
                         std::uint64_t digest)
    : m_pSource(std::move(source)), m_nOffset(offset), m_nSize(size), m_nDigest(digest) {}

// When this returns false, the sink may already hold earlier pieces, so the caller must discard
// them. An empty value never calls the sink.
bool CMediaBytes::ReadPieces(const std::function<bool(std::span<const std::uint8_t>)>& sink,
                             std::string& error) const {
  if (!m_pSource) {
    const std::vector<std::uint8_t>& bytes = GetMemory();
    for (std::size_t done = 0; done < bytes.size(); done += kPieceSize) {
      if (!sink(std::span<const std::uint8_t>(bytes).subspan(done,
                                                             std::min(kPieceSize, bytes.size() - done)))) {
        error = "The media bytes could not be written.";
        return false;
      }
    }
    return true;
  }
  // The digest is checked before the last piece goes out, so a sink never sees a whole record
  // of bytes that are not the ones parsed.
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, m_nSize)));
  CMediaDigest digest;
  std::uint64_t done = 0;
  while (done < m_nSize) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, m_nSize - done));
    if (!m_pSource->ReadAt(m_nOffset + done, piece.data(), n, error))
      return false;
    const std::span<const std::uint8_t> bytes(piece.data(), n);
    digest.Add(bytes);
    done += n;
    // done already includes this piece, so equality marks the last one, when the digest covers the
    // whole record.
    if (done == m_nSize && digest.Get() != m_nDigest) {
      error = m_pSource->ChangedMessage();
      return false;
    }
    if (!sink(bytes)) {
      error = "The media bytes could not be written.";
      return false;
    }
  }
  // The loop never runs for an empty record, so its digest is compared here with that of no bytes.
  if (m_nSize == 0 && CMediaDigest().Get() != m_nDigest) {
    error = m_pSource->ChangedMessage();
    return false;
  }
  return true;
}

bool CMediaBytes::Read(std::vector<std::uint8_t>& out, std::string& error) const {
  out.clear();
  if (!m_pSource) {
    out = GetMemory();
    return true;
  }
  out.resize(static_cast<std::size_t>(m_nSize));
  if (!m_pSource->ReadAt(m_nOffset, out.data(), out.size(), error)) {
    out.clear();
    return false;
  }
  CMediaDigest digest;
  digest.Add(out);
  if (digest.Get() != m_nDigest) {
    out.clear();
    error = m_pSource->ChangedMessage();
    return false;
  }
  return true;
}

// Sizes are compared first to spare reading both in full. A failed read also gives false and its
// message is dropped, so false does not prove that the contents differ.
bool CMediaBytes::SameBytes(const CMediaBytes& other) const {
  if (GetSize() != other.GetSize())
    return false;
  std::vector<std::uint8_t> mine;
  std::vector<std::uint8_t> theirs;
  std::string error;
  if (!Read(mine, error) || !other.Read(theirs, error))
    return false;
  return mine == theirs;
}
