#include "model/ImageLibrary.h"

#include "model/FileBytes.h"
#include "model/MediaSpool.h"
#include "model/ModelPath.h"
#include "model/MoviePicture.h"
#include "platform/CxImage.h"
#include "platform/FileIo.h"
#include "platform/JpegImport.h"

#include <algorithm>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

constexpr int kDefaultMovieQuality = 80;
// Picture files larger than this are not read.
constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{1} << 30;

int MovieQuality(int quality) {
  if (quality == -1)
    return kDefaultMovieQuality;
  return std::clamp(quality, 0, 100);
}

} // namespace

namespace {
// A JPEG every reader takes as it is, kept as its own bytes (taken from bytes, not copied), or
// turned upright first when its EXIF orientation asks: losslessly where its blocks allow, else
// through its colour planes at its own quality. False, bytes untouched, when it must be decoded.
bool KeepJpegAsItIs(std::vector<std::uint8_t>& bytes, CImageData& image) {
  CJpegHeader header;
  if (!ReadJpegHeader(bytes, CxImage::kMaxPixels, header) || !header.m_bPlain)
    return false;
  std::vector<std::uint8_t> kept;
  if (header.m_nOrientation == 1)
    kept = std::move(bytes);
  else if (!TurnJpegUpright(bytes, header.m_nOrientation, kept))
    return false;
  image.SetJpeg(std::move(kept));
  image.m_nWidth = header.m_nWidth;
  image.m_nHeight = header.m_nHeight;
  return true;
}

// Picture files left open at most at once: a quarter of the descriptors the process may have,
// so that a large album never starves the rest of the program; the pictures past it are held
// in memory.
int OpenPictureFileBudget() {
  static const int budget = [] {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
      return 256;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur / 4, 16384));
  }();
  return budget;
}

// A plain upright JPEG left in its file: read through once in pieces for its header, its end
// and its fingerprint, then pointed at. Null when the file is anything else (or cannot stay
// open), and the caller reads it into memory.
std::unique_ptr<CImageData> ReferToPlainJpeg(const std::string& path) {
  constexpr std::size_t kPiece = 1 << 20;
  if (CMediaSource::OpenPictureFileCount() >= OpenPictureFileBudget())
    return nullptr;
  struct stat info {};
  const int fd = OpenRegularFile(path, &info);
  if (fd < 0)
    return nullptr;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const std::shared_ptr<CMediaSource> source = CMediaSource::Adopt(fd, path, EMediaSourceKind::PictureFile);
  if (!source || size < 4 || size > static_cast<std::uint64_t>(kMaxPictureFileBytes))
    return nullptr;
  thread_local std::vector<std::uint8_t> piece(kPiece);
  CJpegHeader header;
  CMediaDigest digest;
  std::string error;
  std::uint8_t tail[4] = {};
  for (std::uint64_t done = 0; done < size;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - done));
    if (!source->ReadAt(done, piece.data(), n, error))
      return nullptr;
    const std::span<const std::uint8_t> bytes(piece.data(), n);
    if (done == 0 && (!ReadJpegHeader(bytes, CxImage::kMaxPixels, header) || !header.m_bPlainFrame ||
                      header.m_nOrientation != 1))
      return nullptr;
    digest.Add(bytes);
    // The last four bytes of the file, whichever pieces they fell in.
    const std::size_t keep = std::min<std::size_t>(n, 4);
    std::memmove(tail, tail + keep, 4 - keep);
    std::memcpy(tail + 4 - keep, piece.data() + n - keep, keep);
    done += n;
  }
  if (!EndsWithEndMarker(tail)) // the end marker with zero padding behind it is read in memory
    return nullptr;
  auto image = std::make_unique<CImageData>();
  image->m_jpeg = CMediaBytes(source, 0, size, digest.Get());
  image->m_nWidth = header.m_nWidth;
  image->m_nHeight = header.m_nHeight;
  return image;
}

} // namespace

std::unique_ptr<CImageData> ReadPictureFile(const std::string& path, int id, EPictureHold hold,
                                            CMediaSpool* spool) {
  std::unique_ptr<CImageData> image;
  if (hold == EPictureHold::PictureFile)
    image = ReferToPlainJpeg(path);
  if (image) {
    image->m_strFolder = PathFolder(path);
    image->m_strFileName = PathFileName(path);
    image->m_nId = id;
    return image;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadRegularFile(path, bytes, kMaxPictureFileBytes))
    return nullptr;
  image = std::make_unique<CImageData>();
  if (!KeepJpegAsItIs(bytes, *image)) {
    // Everything else is decoded once and encoded at the imaging layer's default quality.
    CxImage picture;
    if (!picture.LoadMemory(bytes) || !picture.IsValid())
      return nullptr;
    std::vector<std::uint8_t> encoded;
    if (!picture.EncodeJpeg(encoded) || encoded.empty())
      return nullptr;
    image->SetJpeg(std::move(encoded));
    image->m_nWidth = picture.GetWidth();
    image->m_nHeight = picture.GetHeight();
  }
  if (spool)
    image->m_jpeg = spool->Keep(image->m_jpeg);
  image->m_strFolder = PathFolder(path);
  image->m_strFileName = PathFileName(path);
  image->m_nId = id;
  return image;
}

int CImageLibrary::AddPictureFile(const std::string& path, int id) {
  if (HasFileName(path))
    return -1;
  std::unique_ptr<CImageData> image = ReadPictureFile(path, id);
  if (!image)
    return -1;
  m_images.push_back(std::move(image));
  return id;
}

int CImageLibrary::FindIdByFileName(const std::string& path) const {
  const std::string name = PathFileName(path);
  for (const auto& image : m_images) {
    if (EqualsNoCase(image->m_strFileName, name))
      return image->m_nId;
  }
  return -1;
}

int CImageLibrary::GetIdAt(int index) const {
  return index >= 0 && index < GetCount() ? m_images[static_cast<std::size_t>(index)]->m_nId : -1;
}

int CImageLibrary::GetWidth(int id) const {
  const CImageData* image = Find(id);
  return image ? image->m_nWidth : -1;
}

int CImageLibrary::GetHeight(int id) const {
  const CImageData* image = Find(id);
  return image ? image->m_nHeight : -1;
}

int CImageLibrary::GetTargetWidth(int id) const {
  const CImageData* image = Find(id);
  if (!image)
    return -1;
  return image->m_nTargetWidth == -1 ? image->m_nWidth : image->m_nTargetWidth;
}

int CImageLibrary::GetTargetHeight(int id) const {
  const CImageData* image = Find(id);
  if (!image)
    return -1;
  return image->m_nTargetHeight == -1 ? image->m_nHeight : image->m_nTargetHeight;
}

void CImageLibrary::SetTargetWidth(int id, int width) {
  if (CImageData* image = Find(id))
    image->m_nTargetWidth = width;
}

void CImageLibrary::SetTargetHeight(int id, int height) {
  if (CImageData* image = Find(id))
    image->m_nTargetHeight = height;
}

void CImageLibrary::SetQuality(int id, int quality) {
  if (CImageData* image = Find(id))
    image->m_nJpegQuality = quality;
}

int CImageLibrary::Remove(int id) {
  return Take(id) ? 0 : -1;
}

int CImageLibrary::RemoveByFileName(const std::string& name) {
  const auto it = std::find_if(m_images.begin(), m_images.end(),
                               [&name](const auto& i) { return i->m_strFileName == name; });
  if (it == m_images.end())
    return -1;
  m_images.erase(it);
  return 0;
}

int CImageLibrary::GetMovieJpeg(int id, std::vector<std::uint8_t>& out) const {
  const CImageData* image = Find(id);
  return GetMovieJpeg(id, image ? image->m_nJpegQuality : -1, out);
}

int CImageLibrary::GetMovieJpeg(int id, int quality, std::vector<std::uint8_t>& out,
                                std::string* error) const {
  out.clear();
  std::string why;
  const CImageData* image = Find(id);
  const int width = GetTargetWidth(id);
  const int height = GetTargetHeight(id);
  std::vector<std::uint8_t> jpeg;
  if (!image) {
    why = "The album has no picture " + std::to_string(id) + ".";
  } else if (width <= 0 || height <= 0) {
    why = "The picture \"" + image->m_strFileName + "\" has no size to be shown at.";
  } else if (image->ReadJpeg(jpeg, why)) { // else why names the file the bytes lie in
    if (MakeMovieJpeg(jpeg, width, height, MovieQuality(quality), out))
      return 0;
    why = "The picture \"" + image->m_strFileName + "\" is damaged and cannot be shown.";
  }
  out.clear();
  if (error != nullptr)
    *error = std::move(why);
  return -1;
}

int CImageLibrary::WriteMovieJpeg(int id, const std::string& path) const {
  std::vector<std::uint8_t> bytes;
  if (GetMovieJpeg(id, bytes) != 0)
    return -1;
  return WriteFileBytes(path, bytes) ? 0 : -1;
}
