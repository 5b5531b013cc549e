#pragma once

#include <QRect>
#include <QTransform>

// Where the album's canvas (the stage) lies in a frame of any size: as large as fits with its
// own aspect kept, centred, its edges on whole pixels; the bars beside or above and below it
// show the background colour.
class CStageFit {
public:
  CStageFit(int stageWidth, int stageHeight, int frameWidth, int frameHeight);

  // Frame pixels per stage pixel; 0 when either size is empty.
  double Scale() const { return m_dScale; }
  // The stage's area in the frame.
  QRect StageRect() const { return m_rcStage; }
  // From the movie's coordinates (twips, 20 to a stage pixel) to frame pixels.
  QTransform TwipsToFrame() const;

private:
  double m_dScale = 0;
  QRect m_rcStage;
};
