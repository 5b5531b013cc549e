#include "render/PlacementMatrix.h"

#include "render/DisplayList.h"
#include "swf/SwfRectObject.h"

QTransform PlacementMatrix(const CPlacedObject& placed, int right, int bottom) {
  // The writer's own shape computes the matrix, so a frame is placed as the movie places it.
  CSwfRectObject shape(0, 0, right, bottom);
  shape.m_nX = placed.m_nX;
  shape.m_nY = placed.m_nY;
  shape.m_nRotation = placed.m_nRotation;
  shape.m_nScaleX = placed.m_nScaleX;
  shape.m_nScaleY = placed.m_nScaleY;
  const CSwfMatrix m = *shape.GetMatrix();
  constexpr double kOne = 65536.0;
  return QTransform(m.m_nScaleX / kOne, m.m_nRotateSkew0 / kOne, m.m_nRotateSkew1 / kOne, m.m_nScaleY / kOne,
                    m.m_nTranslateX, m.m_nTranslateY);
}
