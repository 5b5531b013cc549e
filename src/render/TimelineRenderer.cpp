#include "render/TimelineRenderer.h"

#include "model/MovieTimelineData.h"
#include "model/SDAData.h"
#include "render/ColourTransform.h"
#include "render/PlacementMatrix.h"
#include "render/TextOutline.h"
#include "swf/SwfRecords.h"
#include "swf/SwfRectObject.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kTwips = 20;
// The longest side, in pixels, a picture is made at for a frame.
constexpr double kLargestSide = 32768;

// A colour of the model or of the writer.
template <typename Rgba> QColor ToQColor(const Rgba& c) {
  return QColor(c.m_nRed, c.m_nGreen, c.m_nBlue, c.m_nAlpha);
}

// The album's background colour (0x00BBGGRR), opaque.
QColor BackgroundOf(const CSDAData& album) {
  const auto c = static_cast<std::uint32_t>(album.m_crBackground);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                static_cast<int>(c >> 16 & 0xFF));
}

// The size in frame pixels a picture of width x height pixels covers along its own edges when
// toFrame places it; held to a size a picture can have, whatever scale a project file asks for.
QSize SizeInFrame(const QTransform& toFrame, int width, int height) {
  auto pixels = [](double length) {
    return static_cast<int>(std::clamp(std::ceil(length), 0.0, kLargestSide));
  };
  return {pixels((width * kTwips + 1) * std::hypot(toFrame.m11(), toFrame.m12())),
          pixels((height * kTwips + 1) * std::hypot(toFrame.m21(), toFrame.m22()))};
}

// The outline of a shape: its width in twips, centred on the edges, at least a pixel wide as a
// player draws it however small the shape is shown.
QPen OutlinePen(const QColor& colour, int widthTwips, const QTransform& toFrame) {
  QPen pen(colour, widthTwips);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  const double scale = std::sqrt(std::abs(toFrame.determinant()));
  if (widthTwips * scale < 1.0) {
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
  }
  return pen;
}

CColourTransform FadeOf(const CPlacedObject& placed) {
  return CColourTransform::FromSwf(CSwfColorTransform::ForAlphaPercent(placed.m_nAlpha));
}

} // namespace

CTimelineRenderer::CTimelineRenderer(const CSDAData& album, const CMovieTimeline& timeline, QSize size)
    : m_album(album), m_size(size.expandedTo(QSize(1, 1))),
      m_fit(album.m_nCanvasWidth, album.m_nCanvasHeight, m_size.width(), m_size.height()),
      m_nFrameCount(timeline.LastFrame() + 1),
      m_list(timeline,
             [&album](int id) {
               return album.m_movie.GetImages().Find(id) != nullptr ||
                      album.m_movie.GetTexts().Find(id) != nullptr;
             }),
      m_pictures(album.m_movie.GetImages()) {
  // Each picture is decoded once, at a scale that covers the largest size it is shown at.
  const CImageLibrary& images = album.m_movie.GetImages();
  for (const CPlacedObject& placed : m_list.AllPlacements()) {
    const int id = placed.m_nResourceId;
    if (images.Find(id) != nullptr) {
      const int width = images.GetTargetWidth(id), height = images.GetTargetHeight(id);
      m_pictures.ExpectSize(id, SizeInFrame(PictureToFrame(placed, width, height), width, height));
    }
  }
}

bool CTimelineRenderer::Draw(int frame, QImage& image) {
  const std::vector<CPlacedObject> shown = m_list.ObjectsAt(std::clamp(frame, 0, m_nFrameCount - 1));
  const bool sameImage = image.size() == m_size && image.format() == QImage::Format_ARGB32_Premultiplied;
  if (m_bDrawn && sameImage && shown == m_lastShown)
    return false;
  if (!sameImage)
    image = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
  image.fill(BackgroundOf(m_album));
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.setClipRect(m_fit.StageRect());
  std::vector<int> onStage;
  for (const CPlacedObject& placed : shown) {
    DrawObject(painter, placed);
    onStage.push_back(placed.m_nResourceId);
  }
  m_pictures.KeepOnly(onStage);
  m_lastShown = shown;
  m_bDrawn = true;
  return true;
}

void CTimelineRenderer::DrawObject(QPainter& painter, const CPlacedObject& placed) {
  const CImageLibrary& images = m_album.m_movie.GetImages();
  const int id = placed.m_nResourceId;
  if (images.Find(id) != nullptr)
    DrawPicture(painter, placed, images.GetTargetWidth(id), images.GetTargetHeight(id));
  else if (m_album.m_movie.GetTexts().Find(id) != nullptr)
    DrawText(painter, placed);
}

QTransform CTimelineRenderer::PictureToFrame(const CPlacedObject& placed, int width, int height) const {
  return PlacementMatrix(placed, width * kTwips, height * kTwips) * m_fit.TwipsToFrame();
}

void CTimelineRenderer::DrawPicture(QPainter& painter, const CPlacedObject& placed, int width, int height) {
  const QTransform toFrame = PictureToFrame(placed, width, height);
  const QSize size = SizeInFrame(toFrame, width, height);
  if (width <= 0 || height <= 0 || size.isEmpty())
    return; // nothing to see
  QImage picture = m_pictures.Get(placed.m_nResourceId, size);
  if (picture.isNull())
    return;
  const CColourTransform fade = FadeOf(placed);
  if (!fade.IsIdentity())
    picture = fade.Apply(picture);
  // The movie stretches the picture over its rectangle, whose edges reach a twip beyond it,
  // and draws the rectangle's outline (a shape's own, as the writer leaves it) around it.
  const QRectF rectangle(0, 0, width * kTwips + 1, height * kTwips + 1);
  painter.setTransform(toFrame);
  painter.drawImage(rectangle, picture);
  const CSwfRectObject shape(0, 0, width * kTwips, height * kTwips);
  if (shape.m_nLineWidth > 0) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(OutlinePen(fade.Apply(ToQColor(shape.m_rgbaLine)), shape.m_nLineWidth, toFrame));
    painter.drawRect(rectangle);
  }
}

void CTimelineRenderer::DrawText(QPainter& painter, const CPlacedObject& placed) {
  const CTextObject& text = *m_album.m_movie.GetTexts().Find(placed.m_nResourceId);
  auto path = m_textPaths.find(placed.m_nResourceId);
  if (path == m_textPaths.end())
    path = m_textPaths.emplace(placed.m_nResourceId, TextOutlinePath(text)).first;
  const int right = text.m_rcBounds.m_nRight;
  const int bottom = text.m_rcBounds.m_nBottom;
  const CColourTransform fade = FadeOf(placed);
  // The fill runs from the first colour at the left quarter of the bounds to the second at the
  // right quarter.
  const double centre = right / 2;
  const double reach = (static_cast<double>(right) + 1) / 4;
  QLinearGradient fill(centre - reach, 0, centre + reach, 0);
  fill.setColorAt(0, fade.Apply(ToQColor(text.m_rgbaFillFrom)));
  fill.setColorAt(1, fade.Apply(ToQColor(text.m_rgbaFillTo)));
  const QTransform toFrame = PlacementMatrix(placed, right, bottom) * m_fit.TwipsToFrame();
  painter.setTransform(toFrame);
  painter.setBrush(fill);
  if (text.m_nOutlineWidth > 0)
    painter.setPen(OutlinePen(fade.Apply(ToQColor(text.m_rgbaOutline)), text.m_nOutlineWidth, toFrame));
  else
    painter.setPen(Qt::NoPen);
  painter.drawPath(path->second);
}
