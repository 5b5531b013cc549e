#include "render/TimelineRenderer.h"

#include "RenderTestAlbum.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/MovieTimelineData.h"
#include "model/SDAData.h"

#include <QCryptographicHash>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kBackground = 0xD0E0F0;
constexpr std::uint32_t kRed = 0xC03030;

class TimelineRenderer : public ::testing::Test {
protected:
  // A page of the album showing the picture as it is, centred, or with the effect set up.
  template <typename Effect = void (*)(CSDAObject&)>
  void AddPicturePage(
      int id, double seconds, Effect effect = [](CSDAObject&) {}) {
    auto object = std::make_unique<CSDABitmapObject>();
    object->m_nResourceId = id;
    effect(*object);
    AddPageWith(m_album, seconds, std::move(object));
  }

  // A JPEG picture of one colour (or four quarters) of that size, added to the album.
  int AddJpeg(int width, int height, const std::uint32_t (&quarters)[4]) {
    const std::string path = m_dir.Path("picture" + std::to_string(++m_nFiles) + ".jpg");
    EXPECT_TRUE(WriteFileBytes(path, MakeTestJpeg(width, height, quarters)));
    return AddPicture(m_album, path);
  }

  CTempDir m_dir;
  CSDAData m_album;
  int m_nFiles = 0;
};

QColor At(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

bool Near(const QColor& colour, std::uint32_t rgb, int tolerance) {
  return std::abs(colour.red() - static_cast<int>(rgb >> 16 & 0xFF)) <= tolerance &&
         std::abs(colour.green() - static_cast<int>(rgb >> 8 & 0xFF)) <= tolerance &&
         std::abs(colour.blue() - static_cast<int>(rgb & 0xFF)) <= tolerance;
}

// A canvas covered by a red picture, drawn into frames of other shapes: the bars beside or
// above and below the canvas show the background colour, the canvas the picture.
TEST_F(TimelineRenderer, FitsTheCanvasInTheFrameOverTheBackground) {
  SetUpAlbum(m_album, 320, 240, 12, kBackground);
  AddPicturePage(AddJpeg(320, 240, {kRed, kRed, kRed, kRed}), 1.0);
  const CMovieTimeline timeline = TimelineOf(m_album);
  struct Case {
    const char* what;
    QSize frame;
    QPoint bar, canvas;
  };
  const Case cases[] = {{"bars left and right of a 4:3 canvas in 16:9", {1280, 720}, {100, 360}, {200, 360}},
                        {"bars above and below in a tall frame", {640, 720}, {320, 100}, {320, 140}},
                        {"no bars at the canvas's own shape", {160, 120}, {-1, -1}, {2, 2}}};
  for (const Case& c : cases) {
    CTimelineRenderer renderer(m_album, timeline, c.frame);
    QImage frame;
    ASSERT_TRUE(renderer.Draw(0, frame)) << c.what;
    ASSERT_EQ(frame.size(), c.frame) << c.what;
    EXPECT_EQ(frame.format(), QImage::Format_ARGB32_Premultiplied);
    if (c.bar.x() >= 0) {
      EXPECT_TRUE(Near(At(frame, c.bar.x(), c.bar.y()), kBackground, 0)) << c.what;
    }
    EXPECT_TRUE(Near(At(frame, c.canvas.x(), c.canvas.y()), kRed, 8)) << c.what;
  }
}

// The background picture fills the canvas behind the pages; what only a movie has (the
// control panel in the top right corner, the prints-purchase button at the bottom) is not drawn.
TEST_F(TimelineRenderer, DrawsTheBackgroundPictureButNotTheMoviesControls) {
  constexpr std::uint32_t kGreen = 0x40A040;
  SetUpAlbum(m_album, 320, 240, 12, kBackground);
  const int background = AddJpeg(64, 48, {kGreen, kGreen, kGreen, kGreen});
  m_album.m_nBgPictureId = background;
  m_album.m_nBgPictureWidth = 320;
  m_album.m_nBgPictureHeight = 240;
  const int picture = AddJpeg(80, 60, {kRed, kRed, kRed, kRed});
  AddPicturePage(picture, 1.0);
  m_album.m_bControlPanel = 1;
  m_album.m_bImageLink = 1;
  m_album.m_nImageLinkId = picture;
  const CMovieTimeline timeline = TimelineOf(m_album);
  CTimelineRenderer renderer(m_album, timeline, {320, 240});
  QImage frame;
  ASSERT_TRUE(renderer.Draw(0, frame));
  EXPECT_TRUE(Near(At(frame, 160, 120), kRed, 8)) << "the page's picture";
  EXPECT_TRUE(Near(At(frame, 20, 20), kGreen, 8)) << "the background picture";
  EXPECT_TRUE(Near(At(frame, 320 - 52, 13), kGreen, 8)) << "where the control panel would be";
  EXPECT_TRUE(Near(At(frame, 160, 220), kGreen, 8)) << "where the prints-purchase button would be";
}

// A frame that looks like the one drawn before is not drawn again: a still page's second frame,
// not a moving picture's.
TEST_F(TimelineRenderer, SaysWhenAFrameIsTheSameAsTheOneBefore) {
  SetUpAlbum(m_album, 320, 240, 12, kBackground);
  const int picture = AddJpeg(80, 60, {kRed, kRed, kRed, kRed});
  AddPicturePage(picture, 1.0);
  AddPicturePage(picture, 1.0, [](CSDAObject& o) { o.m_nMoving = kMovingRight; });
  const CMovieTimeline timeline = TimelineOf(m_album);
  CTimelineRenderer renderer(m_album, timeline, {160, 120});
  ASSERT_EQ(renderer.FrameCount(), 24);
  QImage frame;
  EXPECT_TRUE(renderer.Draw(0, frame));
  const QImage first = frame;
  EXPECT_FALSE(renderer.Draw(1, frame)) << "the still page's second frame";
  EXPECT_FALSE(renderer.Draw(11, frame)) << "the still page's last frame";
  EXPECT_EQ(frame, first);
  EXPECT_TRUE(renderer.Draw(12, frame)) << "the next page";
  EXPECT_TRUE(renderer.Draw(13, frame)) << "the picture moves on";
  EXPECT_NE(frame, first);
  // Going back draws the still page again, as it was.
  EXPECT_TRUE(renderer.Draw(3, frame));
  EXPECT_EQ(frame, first);
}

// Scales no album would ask for (from a damaged project file) draw a frame all the same.
TEST_F(TimelineRenderer, DrawsAbsurdScalesWithoutFailing) {
  SetUpAlbum(m_album, 320, 240, 12, kBackground);
  const int picture = AddJpeg(80, 60, {kRed, kRed, kRed, kRed});
  for (const float scale : {1e30f, -1e30f, 1e-30f, 0.0f})
    AddPicturePage(picture, 0.5, [scale](CSDAObject& o) {
      o.m_fScaleX = scale;
      o.m_fScaleY = -scale;
      o.m_nSpin = kSpinAnticlockwise;
    });
  const CMovieTimeline timeline = TimelineOf(m_album);
  CTimelineRenderer renderer(m_album, timeline, {160, 120});
  QImage frame;
  for (int i = 0; i < renderer.FrameCount(); i += 3)
    renderer.Draw(i, frame);
  EXPECT_EQ(frame.size(), QSize(160, 120));
  EXPECT_EQ(renderer.Error(), "");
}

// A photo of fine stripes shown small: an area filter gives the stripes' mean grey all over,
// where sampling them would leave bands of light and dark (moiré).
TEST_F(TimelineRenderer, ShrinksFineDetailToItsMeanWithoutMoire) {
  constexpr int kWidth = 1200, kHeight = 900;
  QImage stripes(kWidth, kHeight, QImage::Format_RGB32);
  for (int x = 0; x < kWidth; ++x)
    for (int y = 0; y < kHeight; ++y)
      stripes.setPixel(x, y, x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
  const std::string path = m_dir.Path("stripes.png");
  ASSERT_TRUE(stripes.save(QString::fromStdString(path), "PNG"));
  SetUpAlbum(m_album, kWidth, kHeight, 12, kBackground);
  const int picture = AddPicture(m_album, path);
  ASSERT_NE(picture, -1);
  AddPicturePage(picture, 1.0);
  const CMovieTimeline timeline = TimelineOf(m_album);

  for (const QSize size : {QSize(160, 120), QSize(173, 130)}) {
    CTimelineRenderer renderer(m_album, timeline, size);
    QImage frame;
    ASSERT_TRUE(renderer.Draw(0, frame));
    EXPECT_EQ(renderer.Error(), "");
    double sum = 0, squares = 0;
    int count = 0;
    for (int y = 4; y < size.height() - 4; ++y)
      for (int x = 4; x < size.width() - 4; ++x) {
        const double grey = qGray(frame.pixel(x, y));
        sum += grey;
        squares += grey * grey;
        ++count;
      }
    const double mean = sum / count;
    const double spread = std::sqrt(std::max(0.0, squares / count - mean * mean));
    EXPECT_NEAR(mean, 127, 12) << size.width() << " x " << size.height();
    EXPECT_LT(spread, 6) << "light and dark bands at " << size.width() << " x " << size.height();
  }
}

QByteArray Sha256(const QImage& frame) {
  return QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes()),
      QCryptographicHash::Sha256);
}

// The hash of each frame's pixels, drawn by a renderer of its own.
std::vector<QByteArray> FrameHashes(const CSDAData& album, const CMovieTimeline& timeline) {
  CTimelineRenderer renderer(album, timeline, {192, 108});
  std::vector<QByteArray> hashes;
  QImage frame;
  for (int i = 0; i < renderer.FrameCount(); ++i) {
    renderer.Draw(i, frame);
    hashes.push_back(Sha256(frame));
  }
  return hashes;
}

// Renderers on two threads over one album draw the frames one renderer draws alone.
TEST_F(TimelineRenderer, DrawsTheSameFramesOnSeveralThreads) {
  SetUpAlbum(m_album, 320, 240, 12, kBackground);
  const int picture = AddJpeg(160, 120, {0x2060C0, 0xE0A020, 0x40A040, kRed});
  AddPicturePage(picture, 1.0, [](CSDAObject& o) {
    o.m_nMoving = kMovingLeft;
    o.m_nSpin = kSpinClockwise;
    o.m_nSizing = kSizingGrow;
    o.m_nFade = kFadeOut;
  });
  auto text = std::make_unique<CSDATextObject>();
  text->m_nResourceId = AddText(m_album, "Hello", 40, 0xC81E8C);
  text->m_nFade = kFadeIn;
  AddPageWith(m_album, 1.0, std::move(text));
  const CMovieTimeline timeline = TimelineOf(m_album);

  const std::vector<QByteArray> alone = FrameHashes(m_album, timeline);
  ASSERT_EQ(alone.size(), 24u);
  std::vector<QByteArray> first, second;
  {
    std::jthread a([&] { first = FrameHashes(m_album, timeline); });
    std::jthread b([&] { second = FrameHashes(m_album, timeline); });
  }
  EXPECT_EQ(first, alone);
  EXPECT_EQ(second, alone);
  // The frames do differ from each other: the picture moves and the text fades in.
  EXPECT_NE(alone[2], alone[3]);
  EXPECT_NE(alone[14], alone[15]);

  // The picture, let go of once the text's page took its place, is the same when drawn again.
  CTimelineRenderer renderer(m_album, timeline, {192, 108});
  QImage frame;
  for (const int i : {2, 20, 2}) {
    ASSERT_TRUE(renderer.Draw(i, frame));
    EXPECT_EQ(Sha256(frame), alone[static_cast<std::size_t>(i)]) << "frame " << i;
  }
}

} // namespace
