#pragma once

#include <QImage>
#include <QSize>
#include <list>
#include <map>
#include <string>
#include <vector>

class CImageLibrary;

// The album's pictures at the sizes a renderer draws them, made from the full-size picture
// bytes of the library (not the movie's small copies). Each picture is decoded once, at the
// smallest scale that still covers the largest size it will be shown at, and kept; a size
// asked for is made from that with an area filter after halving (so fine detail shrinks to
// its mean, never to moiré) and kept while it is among the few sizes last asked for, as long
// as the picture is kept. One store
// serves one thread; the library is only read.
class CPictureStore {
public:
  explicit CPictureStore(const CImageLibrary& images) : m_images(images) {}

  // The largest size (pixels) the picture will be asked for: the decode scale is chosen for
  // it. Sizes given before the first Get of the picture count; later ones are taken as well.
  void ExpectSize(int id, QSize size);
  // The picture at exactly that size, or at its decoded size when that is smaller; a null
  // image when the picture is not in the library or cannot be read (Error says why).
  QImage Get(int id, QSize size);
  // Lets go of the pixels of every picture but those listed (the pictures on the stage now), so
  // an album's pictures are not all held at once; one needed again is decoded again.
  void KeepOnly(const std::vector<int>& ids);
  // Why the first picture that could not be had was left out; empty when none was.
  const std::string& Error() const { return m_strError; }

private:
  struct CPicture {
    QSize m_largest;           // the largest size expected
    bool m_bTried = false;     // decoded, or failed to
    QImage m_decoded;          // at a scale that covers m_largest (or the full size)
    std::list<QImage> m_sizes; // recent sizes made from it, the latest first
  };

  bool Decode(int id, CPicture& picture);

  const CImageLibrary& m_images;
  std::map<int, CPicture> m_pictures;
  std::string m_strError;
};
