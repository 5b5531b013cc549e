/*
 * Turns a picture file into a JPEG in a temporary folder of its own, shrunk first when it exceeds
 * the maximum size. The result counts as good only when loading, resampling and saving have all
 * succeeded. The caller then owns the file and passes it to RemoveConvertedPicture once it is
 * imported.
 */
#include "objectdlg/PictureConversion.h"

#include "platform/CxImage.h"
#include "platform/PathUtil.h"
#include "platform/PrivateFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

CPictureSize NormalisedPictureSize(int width, int height) {
  CPictureSize size{width, height, false};
  if (width <= 0 || height <= 0 || (width <= kMaxPictureWidth && height <= kMaxPictureHeight))
    return size;
  // The side that exceeds its limit more is set to it, and the other follows the ratio. With
  // limits of 1000 by 500, a picture of 2000 by 400 has ratio 5 against 2 and becomes 1000 by 200.
  const double ratio = static_cast<double>(width) / height;
  const double limit = static_cast<double>(kMaxPictureWidth) / kMaxPictureHeight;
  if (ratio > limit) {
    size.m_nWidth = kMaxPictureWidth;
    size.m_nHeight = static_cast<int>(kMaxPictureWidth / ratio);
  } else {
    size.m_nWidth = static_cast<int>(ratio * kMaxPictureHeight);
    size.m_nHeight = kMaxPictureHeight;
  }
  // A sliver of a picture keeps at least one pixel of its short side.
  size.m_nWidth = std::max(size.m_nWidth, 1);
  size.m_nHeight = std::max(size.m_nHeight, 1);
  size.m_bResampled = true;
  return size;
}

// Each side is capped by itself, so the proportions can change. The -1 of an unadjusted size
// passes through.
void ClampAdjustedSize(const CPictureSize& size, int& adjustedWidth, int& adjustedHeight) {
  if (!size.m_bResampled)
    return;
  if (adjustedWidth > size.m_nWidth)
    adjustedWidth = size.m_nWidth;
  if (adjustedHeight > size.m_nHeight)
    adjustedHeight = size.m_nHeight;
}

namespace {

// A new folder "emhXXXXXX" in the temporary folder that outlives this call.
std::string MakeConversionFolder() {
  // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
  // holds the real name.
  std::string pattern = AddBackslash(TemporaryFolder()) + "emhXXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    return {};
  return pattern;
}

} // namespace

CConvertedPicture ConvertPicture(const std::string& path) {
  CConvertedPicture result;
  CxImage picture;
  if (!picture.LoadFile(path) || !picture.IsValid())
    return result;
  result.m_size = NormalisedPictureSize(picture.GetWidth(), picture.GetHeight());
  if (result.m_size.m_bResampled && !picture.Resample(result.m_size.m_nWidth, result.m_size.m_nHeight, 1))
    return result;
  const std::string folder = MakeConversionFolder();
  if (folder.empty())
    return result;
  // Keeps the chosen name, so "holiday.png" becomes "holiday.jpg"; the separate folder prevents
  // clashes between equal names.
  const std::string file =
      (std::filesystem::path(folder) / ChangeExtension(FileNameOf(path), "jpg")).string();
  if (!picture.SaveFile(file, CxImage::kFormatJpeg)) {
    // The half-made result goes with its folder, since the caller gets no file name to remove.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return result;
  }
  result.m_bOk = true;
  result.m_strFile = file;
  return result;
}

void RemoveConvertedPicture(const std::string& file) {
  if (file.empty())
    return;
  // Failures to delete are collected here and ignored.
  std::error_code error;
  const std::filesystem::path path(file);
  std::filesystem::remove(path, error);
  const std::filesystem::path folder = path.parent_path();
  // Only the folder made for it, and only when nothing else is left in it.
  if (folder.filename().string().rfind("emh", 0) == 0)
    std::filesystem::remove(folder, error);
}
