#include "render/PictureStore.h"

#include "model/ImageLibrary.h"
#include "platform/CxImage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Sizes of a picture kept beside its decoded copy: a still picture needs one, a picture that
// grows or shrinks a new one each frame.
constexpr std::size_t kKeptSizes = 3;

bool Covers(QSize have, QSize want) {
  return have.width() >= want.width() && have.height() >= want.height();
}

// The picture shrunk to the size: halved with an area filter while still twice as large,
// then the rest of the way with the same filter, so each step averages whole blocks.
QImage Shrink(const QImage& from, QSize size) {
  QImage image = from;
  while (image.width() >= 2 * size.width() && image.height() >= 2 * size.height())
    image =
        image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (image.size() != size)
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

} // namespace

void CPictureStore::ExpectSize(int id, QSize size) {
  CPicture& picture = m_pictures[id];
  picture.m_largest = picture.m_largest.expandedTo(size);
}

bool CPictureStore::Decode(int id, CPicture& picture) {
  picture.m_bTried = true;
  const CImageData* image = m_images.Find(id);
  std::string error;
  std::vector<std::uint8_t> bytes;
  if (image == nullptr) {
    error = "The album has no picture " + std::to_string(id) + ".";
  } else if (image->ReadJpeg(bytes, error)) {
    // A JPEG is decoded at 1/2, 1/4 or 1/8 of its size where that still covers the largest
    // size the picture is shown at: the rest is made from the decoded pixels.
    CxImage decoded;
    const QSize box = picture.m_largest.expandedTo(QSize(1, 1));
    if (decoded.LoadMemory(bytes, box.width(), box.height())) {
      const QImage rgb(decoded.GetPixels().data(), decoded.GetWidth(), decoded.GetHeight(),
                       decoded.GetWidth() * 3, QImage::Format_RGB888);
      picture.m_decoded = rgb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      return true;
    }
    error = "The picture '" + image->m_strFileName + "' could not be decoded.";
  }
  if (m_strError.empty())
    m_strError = error;
  return false;
}

void CPictureStore::KeepOnly(const std::vector<int>& ids) {
  for (auto& [id, picture] : m_pictures) {
    if (std::find(ids.begin(), ids.end(), id) != ids.end())
      continue;
    picture.m_bTried = false;
    picture.m_decoded = QImage();
    picture.m_sizes.clear();
  }
}

QImage CPictureStore::Get(int id, QSize size) {
  CPicture& picture = m_pictures[id];
  if (!picture.m_bTried) {
    picture.m_largest = picture.m_largest.expandedTo(size);
    Decode(id, picture);
  }
  if (picture.m_decoded.isNull())
    return {};
  size = size.expandedTo(QSize(1, 1));
  if (Covers(size, picture.m_decoded.size()))
    return picture.m_decoded;
  size = size.boundedTo(picture.m_decoded.size());
  auto kept = std::find_if(picture.m_sizes.begin(), picture.m_sizes.end(),
                           [&](const QImage& made) { return made.size() == size; });
  if (kept != picture.m_sizes.end()) {
    picture.m_sizes.splice(picture.m_sizes.begin(), picture.m_sizes, kept);
    return picture.m_sizes.front();
  }
  picture.m_sizes.push_front(Shrink(picture.m_decoded, size));
  if (picture.m_sizes.size() > kKeptSizes)
    picture.m_sizes.pop_back();
  return picture.m_sizes.front();
}
