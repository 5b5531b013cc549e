/*
 * Stores thumbnails as files that can prove they belong to a key. Write lays down a magic, the
 * version, the full key, the picture's details and the pixels as a JPEG, then a checksum over all
 * of it; Read checks these in turn and fills the caller's thumbnail only when everything agrees.
 * File handling and pruning are left to m_files. Callers get a key from KeyOf before making the
 * thumbnail, and an empty key turns both Read and Write into a plain false.
 */
#include "explorer/ThumbnailCache.h"

#include "platform/CxImage.h"
#include "platform/FileIo.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <turbojpeg.h>

namespace {
constexpr char kMagic[4] = {'S', 'W', 'T', 'N'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kMaxFile = 16 << 20;
constexpr const char* kEnding = ".thumb";

std::uint64_t Fnv1a(const std::uint8_t* data, std::size_t size) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ULL;
  }
  return hash;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}
void Put64(std::vector<std::uint8_t>& out, std::uint64_t value) {
  Put32(out, static_cast<std::uint32_t>(value));
  Put32(out, static_cast<std::uint32_t>(value >> 32));
}

// Walks the part of the file between the magic and the checksum. The position never exceeds the
// size, so the remaining length can be computed unsigned without wrapping.
class CReader {
public:
  CReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_nSize(size) {}
  bool Get32(std::uint32_t& value) {
    if (m_nSize - m_nAt < 4)
      return false;
    value = 0;
    for (int i = 3; i >= 0; --i)
      value = value << 8 | m_data[m_nAt + static_cast<std::size_t>(i)];
    m_nAt += 4;
    return true;
  }
  bool GetInt(int& value) {
    std::uint32_t raw = 0;
    if (!Get32(raw))
      return false;
    value = static_cast<std::int32_t>(raw);
    return true;
  }
  bool GetBytes(std::size_t count, const std::uint8_t*& data) {
    if (m_nSize - m_nAt < count)
      return false;
    data = m_data + m_nAt;
    m_nAt += count;
    return true;
  }
  std::size_t At() const { return m_nAt; }

private:
  const std::uint8_t* m_data;
  std::size_t m_nSize;
  std::size_t m_nAt = 0;
};

// The thumbnail's pixels as a small JPEG of good quality.
bool EncodeThumbnailJpeg(const SThumbnail& thumb, std::vector<std::uint8_t>& jpeg) {
  if (thumb.m_nWidth <= 0 || thumb.m_nHeight <= 0 ||
      thumb.m_rgb.size() != static_cast<std::size_t>(thumb.m_nWidth) * thumb.m_nHeight * 3)
    return false;
  tjhandle tj = tjInitCompress();
  if (tj == nullptr)
    return false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Pitch 0 means rows without padding, which the size check above has established. The null
  // buffer lets TurboJPEG allocate the output, so it must be released with tjFree, also after a
  // failure.
  const bool ok = tjCompress2(tj, thumb.m_rgb.data(), thumb.m_nWidth, 0, thumb.m_nHeight, TJPF_RGB, &buffer,
                              &size, TJSAMP_444, 92, TJFLAG_ACCURATEDCT) == 0;
  if (ok)
    jpeg.assign(buffer, buffer + size);
  tjFree(buffer);
  tjDestroy(tj);
  return ok;
}

// The entry's name in the folder: the key's hash.
std::string EntryName(const std::string& key) {
  // Sixteen hex digits and the terminating zero.
  char name[17];
  std::snprintf(
      name, sizeof name, "%016llx",
      static_cast<unsigned long long>(Fnv1a(reinterpret_cast<const std::uint8_t*>(key.data()), key.size())));
  return name;
}
} // namespace

CThumbnailDiskCache::CThumbnailDiskCache(std::string strFolder, std::uint64_t nMaxBytes)
    : m_files(std::move(strFolder), kEnding, nMaxBytes, kMaxFile) {}

std::string CThumbnailDiskCache::DefaultFolder() {
  const std::string folder = UserCacheFolder();
  return (folder.empty() ? std::string("/tmp/.cache/slidewright") : folder) + "/thumbnails";
}

// One field per line: a 5000-byte /p/a.jpg in a box of 120 gives "/p/a.jpg", "120", "5000" and the
// time, joined by newlines. Changing this format orphans the existing entries.
std::string CThumbnailDiskCache::Key(const std::string& strPath, int nBox, std::uint64_t nSize,
                                     std::int64_t nModifiedNs) {
  return strPath + '\n' + std::to_string(nBox) + '\n' + std::to_string(nSize) + '\n' +
         std::to_string(nModifiedNs);
}

// Follows symbolic links, so a link is keyed by the size and time of its target. Folders, devices
// and missing files give the empty key.
std::string CThumbnailDiskCache::KeyOf(const std::string& strPath, int nBox) {
  struct stat st {};
  if (::stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return {};
  const std::int64_t ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return Key(strPath, nBox, static_cast<std::uint64_t>(st.st_size), ns);
}

std::string CThumbnailDiskCache::FileName(const std::string& strKey) {
  return EntryName(strKey) + kEnding;
}

bool CThumbnailDiskCache::Read(const std::string& strKey, SThumbnail& thumb) const {
  std::vector<std::uint8_t> bytes;
  // At least 12 bytes, the magic and the checksum, must be there, or the sizes computed below
  // would wrap.
  if (strKey.empty() || !m_files.Read(EntryName(strKey), bytes) || bytes.size() < sizeof kMagic + 8 ||
      std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return false;

  // The checksum at the end covers everything before it.
  const std::size_t body = bytes.size() - 8;
  std::uint64_t stored = 0;
  for (int i = 7; i >= 0; --i)
    stored = stored << 8 | bytes[body + static_cast<std::size_t>(i)];
  // Checked before any field is parsed, so damaged lengths are not acted on.
  if (stored != Fnv1a(bytes.data(), body))
    return false;

  CReader reader(bytes.data() + sizeof kMagic, body - sizeof kMagic);
  std::uint32_t version = 0, keyLength = 0, loaded = 0, payload = 0;
  const std::uint8_t* key = nullptr;
  const std::uint8_t* jpeg = nullptr;
  SThumbnail read;
  // The file name is only a 64-bit hash, so two keys can share it; comparing the whole stored key
  // keeps one picture from showing another's thumbnail. The position check at the end refuses
  // bytes left over after the JPEG.
  if (!reader.Get32(version) || version != kVersion || !reader.Get32(keyLength) ||
      !reader.GetBytes(keyLength, key) ||
      std::string(reinterpret_cast<const char*>(key), keyLength) != strKey || !reader.Get32(loaded) ||
      !reader.GetInt(read.m_details.m_nWidth) || !reader.GetInt(read.m_details.m_nHeight) ||
      !reader.GetInt(read.m_details.m_nBpp) || !reader.GetInt(read.m_details.m_nFormat) ||
      !reader.GetInt(read.m_nBox) || !reader.Get32(payload) || !reader.GetBytes(payload, jpeg) ||
      reader.At() != body - sizeof kMagic)
    return false;
  read.m_details.m_bLoaded = loaded != 0;
  // An entry for a picture that could not be decoded has no pixels and still counts as a hit,
  // which spares another attempt while the file is unchanged. Otherwise the thumbnail's size comes
  // from the JPEG itself.
  if (read.m_details.m_bLoaded) {
    CxImage image;
    if (!image.LoadMemory(std::span<const std::uint8_t>(jpeg, payload)))
      return false;
    read.m_nWidth = image.GetWidth();
    read.m_nHeight = image.GetHeight();
    read.m_rgb = image.GetPixels();
  }
  thumb = std::move(read);
  return true;
}

bool CThumbnailDiskCache::Write(const std::string& strKey, const SThumbnail& thumb) const {
  if (GetFolder().empty() || strKey.empty())
    return false;
  // Stays empty for a picture that failed to load, giving a payload length of 0.
  std::vector<std::uint8_t> jpeg;
  if (thumb.m_details.m_bLoaded) {
    if (!EncodeThumbnailJpeg(thumb, jpeg))
      return false;
  }
  std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put32(out, kVersion);
  Put32(out, static_cast<std::uint32_t>(strKey.size()));
  out.insert(out.end(), strKey.begin(), strKey.end());
  Put32(out, thumb.m_details.m_bLoaded ? 1 : 0);
  for (int value : {thumb.m_details.m_nWidth, thumb.m_details.m_nHeight, thumb.m_details.m_nBpp,
                    thumb.m_details.m_nFormat, thumb.m_nBox})
    Put32(out, static_cast<std::uint32_t>(value));
  Put32(out, static_cast<std::uint32_t>(jpeg.size()));
  out.insert(out.end(), jpeg.begin(), jpeg.end());
  // The hash is computed before Put64 appends it, so it covers exactly the bytes before it.
  Put64(out, Fnv1a(out.data(), out.size()));

  return m_files.Write(EntryName(strKey), {out});
}
