/*
 * Works out the scale and centred rectangle once in the constructor; TwipsToFrame turns both into
 * a transform.
 */
#include "render/StageFit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwipsPerPixel = 20.0;
}

CStageFit::CStageFit(int stageWidth, int stageHeight, int frameWidth, int frameHeight) {
  if (stageWidth <= 0 || stageHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
    return;
  m_dScale =
      std::min(static_cast<double>(frameWidth) / stageWidth, static_cast<double>(frameHeight) / stageHeight);
  // The clamp keeps thin stages visible: 2000 x 1 in 100 x 100 scales by 0.05, so the height
  // rounds to 0 and becomes 1.
  const int width = std::clamp(static_cast<int>(std::lround(stageWidth * m_dScale)), 1, frameWidth);
  const int height = std::clamp(static_cast<int>(std::lround(stageHeight * m_dScale)), 1, frameHeight);
  m_rcStage = QRect((frameWidth - width) / 2, (frameHeight - height) / 2, width, height);
}

QTransform CStageFit::TwipsToFrame() const {
  const double s = m_dScale / kTwipsPerPixel;
  return QTransform(s, 0, 0, s, m_rcStage.x(), m_rcStage.y());
}
