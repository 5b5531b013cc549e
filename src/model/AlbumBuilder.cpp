/*
 * Builds the parts of one album: a file, text or existing object goes in, and an object comes back
 * whose resource sits in the album's libraries. A picture is measured, fitted to the canvas and
 * then looked up by file name; a file that is not found there is read and added under the next
 * resource id. The returned objects belong to the caller until they are put on a page, while pages
 * belong to the album from the moment they are appended. Background music and picture are written
 * straight into the album's own fields.
 */
#include "model/AlbumBuilder.h"

#include "model/ModelPath.h"
#include "model/PictureReadAhead.h"
#include "model/ProjectEdits.h"
#include "platform/CxImage.h"
#include "platform/FileIo.h"
#include "platform/JpegImport.h"
#include "platform/PathUtil.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

void PlaceObject(CSDAObject& object, int hAlign, int x, int vAlign, int y) {
  object.m_nHAlign = hAlign;
  object.m_nX = x;
  object.m_nVAlign = vAlign;
  object.m_nY = y;
}

namespace {
// The first bytes of a regular file (at most limit of them), and whether the file ends as a
// whole JPEG does, in its end marker (perhaps with zero padding behind it), told by its last
// bytes alone. Empty, false when the file cannot be read.
struct CFileEnds {
  std::vector<std::uint8_t> m_start;
  bool m_bEndMarker = false;
};

// Takes the size from the opening call and compares it with what the first read gave, to decide
// whether the end still has to be fetched. A file that grew in between, so that more was read than
// its recorded size, keeps the flag false.
CFileEnds ReadFileEnds(const std::string& path, std::size_t limit) {
  constexpr std::size_t kTail = 4096;
  CFileEnds ends;
  struct stat info {};
  const int fd = OpenRegularFile(path, &info);
  if (fd < 0)
    return ends;
  ends.m_start.resize(limit);
  // A failed read gives a negative count; it becomes 0 here, since resizing to it would ask for a
  // huge vector.
  const std::size_t got =
      static_cast<std::size_t>(std::max<std::int64_t>(ReadFromFd(fd, ends.m_start.data(), limit, 0), 0));
  ends.m_start.resize(got);
  const auto size = static_cast<std::size_t>(info.st_size);
  // The whole file is already in memory, as with 100,000 bytes under a limit of 262,144, so its
  // end needs no second read.
  if (got == size) {
    ends.m_bEndMarker = EndsWithEndMarker(ends.m_start);
  } else if (size > got) {
    // The tail may overlap the start: a file of 262,145 bytes read with a limit of 262,144 has its
    // last 4096 bytes taken from offset 258,049.
    std::vector<std::uint8_t> tail(std::min(kTail, size));
    ends.m_bEndMarker =
        ReadAllFromFd(fd, tail.data(), tail.size(), size - tail.size()) && EndsWithEndMarker(tail);
  }
  close(fd);
  return ends;
}
} // namespace

void ReadPictureSize(const std::string& path, int& width, int& height) {
  width = height = 0;
  // A JPEG's size is in its header, in front of its pixels (behind at most a camera's Exif
  // segment and a few tables): read without decoding, when the file ends in the end marker
  // behind them. One that does not is cut short (a half-copied card), or carries more behind
  // its picture: decoding it at its smallest tells. Other pictures are decoded at their
  // smallest.
  CJpegHeader header;
  const CFileEnds file = ReadFileEnds(path, 256 * 1024);
  if (file.m_bEndMarker && ReadJpegHeader(file.m_start, CxImage::kMaxPixels, header)) {
    width = header.m_nWidth;
    height = header.m_nHeight;
    return;
  }
  CxImage picture;
  // The decoded picture can be far smaller than the one in the file, so the source size is asked
  // for and not the size of the decoded pixels.
  if (picture.LoadFile(path, 1, 1) && picture.IsValid()) {
    width = picture.GetSourceWidth();
    height = picture.GetSourceHeight();
  }
}

// The album and the environment are kept by reference, so both must outlive the builder.
CAlbumBuilder::CAlbumBuilder(CSDAData& data, const CAlbumStyleEnv& env, int styleCode, std::string font,
                             COLORREF colour, float factor)
    : m_data(data), m_env(env), m_nStyleCode(styleCode), m_strFont(std::move(font)), m_crColour(colour),
      m_fFactor(factor) {}

// A file that cannot be read still takes an id, which no library then holds: its users show
// nothing, as they always have.
int CAlbumBuilder::PictureId(const std::string& path, int width, int height) {
  // A picture already in the library is not read again, and the size given here is then ignored.
  // Asked for at 320 x 240 and later at 100 x 75, it keeps the first target size; only the second
  // object's display size differs.
  const int existing = m_data.m_movie.GetImages().FindIdByFileName(path);
  if (existing != -1)
    return existing;
  const int id = NextResourceId(m_data);
  bool readAhead = false;
  std::unique_ptr<CImageData> image = CPictureReadAhead::Take(path, readAhead);
  // A null image with readAhead set means the reading ahead already dealt with this file, so it is
  // not tried a second time.
  if (!readAhead)
    image = ReadPictureFile(path, id, m_env.m_pictureHold, m_env.m_pSpool.get());
  if (!image) {
    // Uses up the id being returned, so that the next resource does not get the same one.
    m_data.m_movie.AllocateId();
    return id;
  }
  // A picture that was read ahead was made before this id was known.
  image->m_nId = id;
  image->m_nTargetWidth = width;
  image->m_nTargetHeight = height;
  ApplyEdit(m_data, AddImage(m_data, std::move(image)));
  return id;
}

// The loop flag counts only for a sound read now; one already in the library is returned as it
// stands.
int CAlbumBuilder::SoundId(const std::string& path, bool loop) {
  const int existing = m_data.m_movie.GetSounds().FindIdByFileName(path);
  if (existing != -1)
    return existing;
  const int id = NextResourceId(m_data);
  std::unique_ptr<CAudioObject> sound = ReadSoundFile(path, id, loop);
  if (!sound) {
    m_data.m_movie.AllocateId();
    return id;
  }
  ApplyEdit(m_data, AddSound(m_data, std::move(sound)));
  return id;
}

std::unique_ptr<CSDABitmapObject> CAlbumBuilder::PictureSized(const std::string& path, int width,
                                                              int height) {
  auto object = std::make_unique<CSDABitmapObject>();
  object->m_nResourceId = PictureId(path, width, height);
  object->m_nDisplayWidth = width;
  object->m_nDisplayHeight = height;
  object->m_strFileName = PathFileName(path);
  object->m_pOwner = &m_data;
  return object;
}

// The size has to be known before the picture is added, because the fitted size is stored with the
// library's picture as its target.
std::unique_ptr<CSDABitmapObject> CAlbumBuilder::Picture(const std::string& path) {
  int iw = 0, ih = 0;
  ReadPictureSize(path, iw, ih);
  int width = 0, height = 0;
  FitPicture(iw, ih, m_data.m_nCanvasWidth, m_data.m_nCanvasHeight, m_nStyleCode, m_fFactor, width, height);
  return PictureSized(path, width, height);
}

std::unique_ptr<CSDATextObject> CAlbumBuilder::Text(std::string_view text, int pointSize, int fontHeight,
                                                    bool bold) {
  return Text(text, pointSize, fontHeight, bold, m_crColour);
}

std::unique_ptr<CSDATextObject> CAlbumBuilder::Text(std::string_view text, int pointSize, int fontHeight,
                                                    bool bold, COLORREF colour) {
  auto object = std::make_unique<CSDATextObject>();
  object->m_strText = text;
  object->m_strFont = m_strFont;
  object->m_nPointSize = pointSize;
  object->m_nFontHeight = fontHeight;
  object->m_crColor = colour;
  object->m_bBold = bold ? 1 : 0;
  object->m_pOwner = &m_data;

  // The resource is filled first and serves as the search key. It is not given the font height, so
  // texts that differ only in that are not told apart here.
  auto resource = std::make_unique<CTextObject>();
  resource->m_strText = object->m_strText;
  resource->m_strFont = m_strFont;
  resource->m_nPointSize = pointSize;
  resource->m_bBold = object->m_bBold;
  // COLORREF holds red in its lowest byte: 0x00336699 gives red 153, green 102 and blue 51, here
  // with full alpha.
  resource->SetColor(CRgba{static_cast<std::uint8_t>(colour & 0xFF),
                           static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                           static_cast<std::uint8_t>((colour >> 16) & 0xFF), 255});
  int id = m_data.m_movie.GetTexts().FindEqual(*resource);
  if (id == -1) {
    // Only a text new to the library is measured and takes an id; when an equal one is found, this
    // resource is dropped.
    resource->Measure();
    id = NextResourceId(m_data);
    ApplyEdit(m_data, AddText(m_data, std::move(resource)));
  }
  object->m_nResourceId = id;
  return object;
}

std::unique_ptr<CSDAObject> CAlbumBuilder::Copy(const CSDAObject& object, int effectWord) {
  std::unique_ptr<CSDAObject> copy = NewObjectLike(object);
  object.CopyTo(copy.get(), &m_data, false, false);
  // Comes after the copying, so the given word decides the effects and not those of the source
  // object.
  copy->UnpackEffects(effectWord);
  return copy;
}

void CAlbumBuilder::DeleteAllPages() {
  // Going from the last page down keeps the indexes of the remaining pages unchanged.
  while (m_data.GetPageCount() > 0)
    m_data.DeletePage(m_data.GetPageCount() - 1);
}

CSDAFrame* CAlbumBuilder::AppendPage(double seconds) {
  auto page = std::make_unique<CSDAFrame>();
  page->m_dDuration = seconds;
  return m_data.GetPage(m_data.AddPage(std::move(page)));
}

CSDAObject* CAlbumBuilder::PutInFront(CSDAFrame* page, std::unique_ptr<CSDAObject> object) {
  CSDAObject* raw = object.get();
  // Index 0 is the front. An object added at index 3 is moved up from 3, 2 and 1, which leaves the
  // others in their order.
  for (int i = page->AddObject(std::move(object)); i > 0; --i)
    page->MoveObjectUp(i);
  return raw;
}

CSDAFrame* CAlbumBuilder::AppendCopyOfPage(const CSDAFrame* source, double seconds) {
  CSDAFrame* page = AppendPage(seconds);
  m_data.CopyPage(source, page, false, false);
  // Set again because the copying may have brought over the source's duration.
  page->m_dDuration = seconds;
  // The copy repeats what is shown, not the sound that began the original.
  page->m_nSoundId = -1;
  page->m_strSoundFile.clear();
  return page;
}

void CAlbumBuilder::SetPageSound(CSDAFrame* page, const std::string& effectName) {
  const std::string path = StyleSoundEffectPath(m_env, effectName);
  page->m_nSoundId = SoundId(path, false);
  page->m_strSoundFile = PathFileName(path);
}

// Without mustExist, a file that cannot be read still replaces the album's music, with an id that
// has no sound behind it.
void CAlbumBuilder::SetMusic(const std::string& path, bool mustExist) {
  if (mustExist && !FileExists(path))
    return;
  m_data.m_nBgSoundId = SoundId(path, true);
  m_data.m_strBgSoundFile = PathFileName(path);
  m_data.SetLoopBgSound(true);
}

// A skipped file leaves the former background as it was. Otherwise the id is returned even when
// the picture could not be read, so a result other than -1 does not prove that there is a picture.
int CAlbumBuilder::SetBackground(const std::string& path, bool mustExist) {
  if (mustExist && !FileExists(path))
    return -1;
  int iw = 0, ih = 0, width = 0, height = 0;
  ReadPictureSize(path, iw, ih);
  FitBackground(iw, ih, m_data.m_nCanvasWidth, m_data.m_nCanvasHeight, width, height);
  const int id = PictureId(path, width, height);
  m_data.m_nBgPictureId = id;
  // The fitted size is kept in the album too, as a picture already in the library may have another
  // target size.
  m_data.m_nBgPictureWidth = width;
  m_data.m_nBgPictureHeight = height;
  m_data.m_strBgPictureFile = PathFileName(path);
  m_data.m_bBgIsPicture = 1;
  return id;
}
