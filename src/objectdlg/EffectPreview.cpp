/*
 * Plays an object's effect in a loop on a scaled-down canvas. SetObject turns the effect settings
 * into a start and an end state, Step moves m_dPhase from 0 to 1 on a timer, and paintEvent draws
 * both states faintly with the interpolated one on top. The content is an image, given directly or
 * rendered by SetText, which takes its size from the current object, so SetObject has to come
 * before SetText.
 */
#include "objectdlg/EffectPreview.h"

#include "objectdlg/ObjectChecks.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {

// The play: 48 ticks of 40 ms through the effect, then 12 ticks at its end.
constexpr int kTickMs = 40;
constexpr int kPlayTicks = 48;
constexpr int kRestTicks = 12;

} // namespace

CEffectPreview::CEffectPreview(QWidget* parent) : QWidget(parent), m_pTimer(new QTimer(this)) {
  setAccessibleName(QStringLiteral("Effect Preview"));
  setMinimumSize(160, 120);
  // Computed from the default object, so that a paint before the first SetObject has states to
  // draw.
  m_states = ComputeEffectStates(m_object);
  m_pTimer->setInterval(kTickMs);
  connect(m_pTimer, &QTimer::timeout, this, &CEffectPreview::Step);
}

void CEffectPreview::showEvent(QShowEvent* /*event*/) {
  // The timer runs only while the widget is shown. Hiding keeps m_nTick, so the play resumes where
  // it stopped.
  m_pTimer->start();
}

void CEffectPreview::hideEvent(QHideEvent* /*event*/) {
  m_pTimer->stop();
}

void CEffectPreview::Step() {
  m_nTick = (m_nTick + 1) % (kPlayTicks + kRestTicks);
  // Tick 24 gives 0.5 and tick 48 gives 1. Ticks 49 to 59 would exceed 1 and are held there, then
  // the count wraps to 0 and the 2.4 second loop restarts.
  m_dPhase = std::min(1.0, static_cast<double>(m_nTick) / kPlayTicks);
  update();
}

void CEffectPreview::SetObject(const CEffectObject& object) {
  m_object = object;
  // A changed object plays from its start again, whereas a new picture alone does not restart the
  // play.
  m_nTick = 0;
  m_dPhase = 0;
  m_states = ComputeEffectStates(m_object);
  setAccessibleDescription(QString::fromStdString(DescribeEffects(m_object.m_nEffects)));
  update();
}

void CEffectPreview::SetPicture(const QImage& picture) {
  m_content = picture;
  update();
}

void CEffectPreview::SetText(const QString& text, const QFont& font, const QColor& colour) {
  // The text at its size on the canvas, on a clear ground.
  const int width = std::max(1, m_object.m_nBoxWidth / 20);
  // Box sizes are in twentieths of a canvas pixel, so 2000 gives 100 pixels. The minimum of 1
  // keeps the image valid for an empty box.
  const int height = std::max(1, m_object.m_nBoxHeight / 20);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(image.rect(), Qt::AlignCenter, text);
  // Painting has to be finished before the image is handed on and shared.
  painter.end();
  SetPicture(image);
}

void CEffectPreview::SetEffects(int word) {
  m_object.m_nEffects = word;
  SetObject(m_object);
}

namespace {

// One state's box on the preview: centred, sized, turned; its content drawn as opaque as its
// alpha (times strength), a mirrored scale mirroring it.
void DrawState(QPainter& painter, const CEffectState& state, double scale, const QColor& colour,
               Qt::PenStyle style, const QImage& content, double strength) {
  painter.save();
  // With the origin moved to the box's centre, the rotation and the mirroring below both act about
  // that centre.
  painter.translate(state.m_dCentreX * scale, state.m_dCentreY * scale);
  painter.rotate(state.m_dRotation);
  const double width = std::abs(state.m_dWidth) * scale;
  const double height = std::abs(state.m_dHeight) * scale;
  QColor fill = colour;
  // The fill runs from 0.15 to 0.6 opacity, so a fully transparent state still shows; an alpha of
  // 0.5 gives 0.375.
  fill.setAlphaF(static_cast<float>(0.15 + 0.45 * std::clamp(state.m_dAlpha, 0.0, 1.0)));
  painter.setBrush(fill);
  painter.setPen(QPen(colour, 1.5, style));
  const QRectF box(-width / 2, -height / 2, width, height);
  if (!content.isNull() && width >= 1 && height >= 1) {
    // The inner save confines the mirroring and the opacity to the image. The brush is then
    // cleared so that the outline drawn below does not tint the content.
    painter.save();
    painter.scale(state.m_dWidth < 0 ? -1 : 1, state.m_dHeight < 0 ? -1 : 1);
    painter.setOpacity(std::clamp(state.m_dAlpha, 0.0, 1.0) * strength);
    painter.drawImage(box, content);
    painter.restore();
    painter.setBrush(Qt::NoBrush);
  }
  // Both sides must be below one pixel; a box flat in one direction only is still drawn as a thin
  // rectangle.
  if (width < 1 && height < 1) // shrunk to nothing: a dot
    painter.drawEllipse(QPointF(0, 0), 2.0, 2.0);
  else
    painter.drawRect(box);
  painter.restore();
}

} // namespace

void CEffectPreview::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().window());
  const double canvasWidth = std::max(1, m_object.m_nCanvasWidth) * 20.0;
  const double canvasHeight = std::max(1, m_object.m_nCanvasHeight) * 20.0;
  // The smaller ratio fits the whole canvas with at least 4 pixels free on each side. In a 160 by
  // 120 widget an 800 by 600 canvas measures 16000 by 12000 units; the ratios are 0.0095 and
  // 0.00933, so it is drawn about 149 by 112.
  const double scale = std::min((width() - 8) / canvasWidth, (height() - 8) / canvasHeight);
  const double left = (width() - canvasWidth * scale) / 2;
  const double top = (height() - canvasHeight * scale) / 2;
  painter.translate(left, top);
  painter.setPen(QPen(Qt::darkGray, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(0, 0, canvasWidth * scale, canvasHeight * scale));
  // Set after the canvas frame is drawn, so the frame keeps its full line while objects moving off
  // the canvas are cut at its edge.
  painter.setClipRect(QRectF(0, 0, canvasWidth * scale, canvasHeight * scale));

  DrawState(painter, m_states.m_start, scale, QColor(128, 128, 128), Qt::DashLine, m_content, 0.3);
  DrawState(painter, m_states.m_end, scale, QColor(30, 90, 200), Qt::SolidLine, m_content, 0.3);
  DrawState(painter, InterpolateEffectState(m_states, m_dPhase), scale, QColor(230, 140, 20), Qt::SolidLine,
            m_content, 1.0);

  // The way from the start to the end, and the turn when the object spins.
  const QPointF from(m_states.m_start.m_dCentreX * scale, m_states.m_start.m_dCentreY * scale);
  const QPointF to(m_states.m_end.m_dCentreX * scale, m_states.m_end.m_dCentreY * scale);
  painter.setPen(QPen(QColor(200, 60, 30), 1.5));
  if (from != to) {
    painter.drawLine(from, to);
    painter.setBrush(QColor(200, 60, 30));
    painter.drawEllipse(to, 2.5, 2.5);
  }
  if (m_states.m_end.m_dRotation != m_states.m_start.m_dRotation) {
    const double radius = 10;
    const QRectF ring(to.x() - radius, to.y() - radius, 2 * radius, 2 * radius);
    painter.setBrush(Qt::NoBrush);
    const int span =
        m_states.m_end.m_dRotation > m_states.m_start.m_dRotation ? -300 : 300; // clockwise: negative
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // starts at the top. The ring shows only the direction of the turn: its 300 degrees are fixed,
    // whatever the rotation.
    painter.drawArc(ring, 90 * 16, span * 16);
  }
}
