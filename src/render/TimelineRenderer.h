#pragma once

#include "render/DisplayList.h"
#include "render/PictureStore.h"
#include "render/StageFit.h"

#include <QImage>
#include <QPainterPath>
#include <QSize>
#include <QTransform>
#include <map>
#include <string>
#include <vector>

class CMovieTimeline;
class CSDAData;
class QPainter;

// Draws the frames of a movie's timeline as the movie shows them, at any size: the album's
// canvas fitted into the frame over its background colour, and each picture and text placed,
// turned, scaled and faded as the movie writer places it, pictures from their full-size bytes
// and texts from their glyph outlines. What only a movie has (the control panel, the
// prints-purchase button, links) is left out.
//
// The album is only read and must outlive the renderer; the timeline is read when the renderer
// is made. Pictures are held while they are on the stage. A renderer is used
// by one thread at a time and needs no application object; several renderers may draw the
// same album on several threads at once.
class CTimelineRenderer {
public:
  CTimelineRenderer(const CSDAData& album, const CMovieTimeline& timeline, QSize size);

  // The movie's frames: its last frame and those before it.
  int FrameCount() const { return m_nFrameCount; }

  // Draws the frame (held within the movie's frames) into image, which becomes the size given in
  // premultiplied ARGB when it is not. False when the frame shows what the frame this renderer
  // drew before showed (a still page): the image is then left as it is, so a caller that
  // passes the same image each time finds that picture in it.
  bool Draw(int frame, QImage& image);

  // Why a picture was left out of the frames (the first one that could not be read or
  // decoded); empty when none was.
  const std::string& Error() const { return m_pictures.Error(); }

private:
  void DrawObject(QPainter& painter, const CPlacedObject& placed);
  void DrawPicture(QPainter& painter, const CPlacedObject& placed, int width, int height);
  void DrawText(QPainter& painter, const CPlacedObject& placed);
  // Where a placed picture of that size (in pixels) lands in the frame: its placement matrix,
  // then the stage's fit.
  QTransform PictureToFrame(const CPlacedObject& placed, int width, int height) const;

  const CSDAData& m_album;
  QSize m_size;
  CStageFit m_fit;
  int m_nFrameCount;
  CDisplayList m_list;
  CPictureStore m_pictures;
  std::map<int, QPainterPath> m_textPaths; // made when first drawn
  bool m_bDrawn = false;
  std::vector<CPlacedObject> m_lastShown;
};
