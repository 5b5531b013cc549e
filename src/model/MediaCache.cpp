/*
 * Keeps generated media under hash keys, in memory over disk. The key builder feeds tagged parts
 * into one running XXH3 hash and prints it as the key. A lookup tries memory, then the disk cache
 * of the current folder; FindOrMake runs the maker only when neither gives bytes, then stores the
 * result. Disk entries start with a header that Read checks before handing out the payload. One
 * mutex guards the memory list and its index, another the list of disk caches; neither is held
 * while an entry is read, written or made.
 */
#include "model/MediaCache.h"

#include "platform/FileIo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <xxhash.h>

namespace {
constexpr char kMagic[4] = {'S', 'W', 'M', 'C'};
constexpr std::uint32_t kFileVersion = 1;
constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kChecksumLength = 16;
// magic, file version, payload length, key, checksum of the payload
constexpr std::size_t kHeaderLength = 4 + 4 + 8 + kKeyLength + kChecksumLength;
constexpr const char* kSuffix = ".media";
// Media larger than this are made again every time rather than kept.
constexpr std::size_t kMaxEntryBytes = std::size_t{64} << 20;

void Checksum(std::span<const std::uint8_t> bytes, unsigned char (&out)[kChecksumLength]) {
  XXH128_canonicalFromHash(reinterpret_cast<XXH128_canonical_t*>(out),
                           XXH3_128bits(bytes.data(), bytes.size()));
}

void Put32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<unsigned char>(value >> (8 * i));
}
void Put64(unsigned char* at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i)
    at[i] = static_cast<unsigned char>(value >> (8 * i));
}
// Reads length bytes stored lowest first by Put32 or Put64, starting from the highest: 02 01 00 00
// with length 4 gives 0x0102 on any machine.
std::uint64_t Get64(const unsigned char* at, int length) {
  std::uint64_t value = 0;
  for (int i = length - 1; i >= 0; --i)
    value = value << 8 | at[i];
  return value;
}

// Read and Write handle exactly kKeyLength bytes of the key, so another length must be turned away
// first. Upper-case digits fail too, as Finish never makes them.
bool IsKey(const std::string& key) {
  return key.size() == kKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}
} // namespace

CMediaKeyBuilder::CMediaKeyBuilder(std::string_view kind, std::uint32_t formatVersion)
    : m_pState(XXH3_createState()) {
  if (!m_pState)
    std::abort();
  XXH3_128bits_reset(m_pState);
  Add(kind);
  Add(static_cast<std::int64_t>(formatVersion));
}

CMediaKeyBuilder::~CMediaKeyBuilder() {
  XXH3_freeState(m_pState);
}

void CMediaKeyBuilder::Absorb(const void* data, std::size_t size) {
  XXH3_128bits_update(m_pState, data, size);
}

CMediaKeyBuilder& CMediaKeyBuilder::Add(std::int64_t value) {
  // The leading letter keeps the kinds of part apart: the text "ab" and the bytes "ab" hash
  // differently although length and content agree.
  unsigned char bytes[9] = {'i'};
  Put64(bytes + 1, static_cast<std::uint64_t>(value));
  Absorb(bytes, sizeof bytes);
  return *this;
}

CMediaKeyBuilder& CMediaKeyBuilder::Add(std::string_view text) {
  unsigned char length[9] = {'s'};
  Put64(length + 1, text.size());
  Absorb(length, sizeof length);
  Absorb(text.data(), text.size());
  return *this;
}

CMediaKeyBuilder& CMediaKeyBuilder::Add(std::span<const std::uint8_t> bytes) {
  unsigned char length[9] = {'b'};
  Put64(length + 1, bytes.size());
  Absorb(length, sizeof length);
  Absorb(bytes.data(), bytes.size());
  return *this;
}

std::string CMediaKeyBuilder::Finish() {
  XXH128_canonical_t hash;
  // The canonical form has a fixed byte order, so the key does not depend on the machine. Its 16
  // bytes give 32 digits; 0xA7 becomes "a7".
  XXH128_canonicalFromHash(&hash, XXH3_128bits_digest(m_pState));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : hash.digest) {
    key += kHex[b >> 4];
    key += kHex[b & 15];
  }
  return key;
}

std::string CMediaDiskCache::DefaultFolder() {
  const char* mode = std::getenv("SLIDEWRIGHT_MEDIA_CACHE");
  if (mode && std::strcmp(mode, "off") == 0)
    return "";
  const std::string folder = UserCacheFolder();
  return folder.empty() ? "" : folder + "/media";
}

std::string CMediaDiskCache::FilePath(const std::string& folder, const std::string& key) {
  return CKeyedFileCache::EntryPath(folder, key, kSuffix);
}

// The limit counts the header too, so a payload of exactly kMaxEntryBytes still fits.
CMediaDiskCache::CMediaDiskCache(std::string folder, std::uint64_t maxBytes)
    : m_files(std::move(folder), kSuffix, maxBytes, kHeaderLength + kMaxEntryBytes) {}

bool CMediaDiskCache::Read(const std::string& key, std::vector<std::uint8_t>& out) const {
  out.clear();
  if (!IsKey(key))
    return false;
  std::vector<std::uint8_t> file;
  // A file shorter than the header is refused here, so the reads below stay in bounds and the
  // length subtraction cannot wrap below zero.
  if (!m_files.Read(key, file) || file.size() < kHeaderLength)
    return false;
  const unsigned char* header = file.data();
  // Header offsets: magic 0, version 4, payload length 8, key 16, checksum 48; the payload starts
  // at 64.
  if (std::memcmp(header, kMagic, 4) != 0 || Get64(header + 4, 4) != kFileVersion ||
      std::memcmp(header + 16, key.data(), kKeyLength) != 0 ||
      Get64(header + 8, 8) != file.size() - kHeaderLength)
    return false;
  const std::span<const std::uint8_t> payload(file.data() + kHeaderLength, file.size() - kHeaderLength);
  unsigned char sum[kChecksumLength];
  Checksum(payload, sum);
  if (std::memcmp(sum, header + 16 + kKeyLength, kChecksumLength) != 0)
    return false;
  out.assign(payload.begin(), payload.end());
  return true;
}

bool CMediaDiskCache::Write(const std::string& key, std::span<const std::uint8_t> bytes) {
  if (!IsKey(key) || bytes.size() > kMaxEntryBytes)
    return false;
  std::uint8_t header[kHeaderLength];
  std::memcpy(header, kMagic, 4);
  Put32(header + 4, kFileVersion);
  Put64(header + 8, bytes.size());
  std::memcpy(header + 16, key.data(), kKeyLength);
  unsigned char sum[kChecksumLength];
  Checksum(bytes, sum);
  std::memcpy(header + 16 + kKeyLength, sum, kChecksumLength);
  return m_files.Write(key, {header, bytes});
}

CMediaCache& CMediaCache::Shared() {
  static CMediaCache cache(kDefaultMemoryBytes, kDefaultDiskBytes);
  return cache;
}

CMediaCache::CMediaCache(std::size_t memoryBytes, std::uint64_t diskBytes)
    : m_nMemoryBound(memoryBytes), m_nDiskBound(diskBytes) {}

CMediaDiskCache& CMediaCache::Disk() {
  const std::string folder = CMediaDiskCache::DefaultFolder();
  const std::lock_guard lock(m_diskMutex);
  // A folder seen before reuses its cache object. The returned reference outlives the lock because
  // list elements never move and none are removed.
  for (CMediaDiskCache& disk : m_disks) {
    if (disk.GetFolder() == folder)
      return disk;
  }
  return m_disks.emplace_back(folder, m_nDiskBound);
}

bool CMediaCache::Find(const std::string& key, std::vector<std::uint8_t>& out) {
  {
    const std::lock_guard lock(m_mutex);
    const auto it = m_index.find(key);
    if (it != m_index.end()) {
      // Moving the node to the front keeps the iterator stored in m_index valid.
      m_entries.splice(m_entries.begin(), m_entries, it->second);
      out = it->second->m_bytes;
      return true;
    }
  }
  // The memory lock is released by now, so a slow read holds up no lookup in memory. Two threads
  // may load the same key; KeepInMemory replaces the duplicate.
  if (!Disk().Read(key, out))
    return false;
  KeepInMemory(key, out);
  return true;
}

bool CMediaCache::FindOrMake(const std::string& key, std::vector<std::uint8_t>& out,
                             const std::function<bool(std::vector<std::uint8_t>&)>& make) {
  if (Find(key, out) && !out.empty())
    return true;
  out.clear();
  // No lock is held, so two threads that miss the same key can both run make; the later Store
  // replaces the earlier entry in memory.
  if (!make(out)) {
    out.clear();
    return false;
  }
  Store(key, out);
  return true;
}

// The layers have separate limits: with the default memory bound, 80 MiB is kept in memory but
// refused by the disk cache.
void CMediaCache::Store(const std::string& key, std::span<const std::uint8_t> bytes) {
  KeepInMemory(key, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  Disk().Write(key, bytes);
}

void CMediaCache::KeepInMemory(const std::string& key, std::vector<std::uint8_t> bytes) {
  // Anything over the bound would make the loop below evict every entry, itself included.
  if (bytes.size() > m_nMemoryBound)
    return;
  const std::lock_guard lock(m_mutex);
  const auto it = m_index.find(key);
  if (it != m_index.end()) {
    m_nMemoryBytes -= it->second->m_bytes.size();
    m_entries.erase(it->second);
    m_index.erase(it);
  }
  m_nMemoryBytes += bytes.size();
  m_entries.push_front({key, std::move(bytes)});
  m_index[key] = m_entries.begin();
  // With a bound of 100, entries of 30 (newer) and 60 (older) plus a new 40 make 130; dropping the
  // 60 leaves 70.
  while (m_nMemoryBytes > m_nMemoryBound && !m_entries.empty()) {
    m_nMemoryBytes -= m_entries.back().m_bytes.size();
    m_index.erase(m_entries.back().m_strKey);
    m_entries.pop_back();
  }
}

void CMediaCache::ClearMemory() {
  const std::lock_guard lock(m_mutex);
  m_entries.clear();
  m_index.clear();
  m_nMemoryBytes = 0;
}

std::size_t CMediaCache::GetMemoryBytes() const {
  const std::lock_guard lock(m_mutex);
  return m_nMemoryBytes;
}

int MediaThreadCount(int count) {
  int threads = static_cast<int>(std::thread::hardware_concurrency());
  if (const char* wanted = std::getenv("SLIDEWRIGHT_THREADS")) {
    char* end = nullptr;
    const long value = std::strtol(wanted, &end, 10);
    // Only a whole number from 1 to 256 counts; "8x" or "300" leaves the core count in place.
    if (end != wanted && *end == '\0' && value >= 1 && value <= 256)
      threads = static_cast<int>(value);
  }
  return std::clamp(threads, 1, std::max(count, 1));
}
