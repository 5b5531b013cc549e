// An album generated into a movie and played by the real player: the picture of the first
// page fades in over the background, the second page shows a text in its colour, the third
// the same picture again, and the control panel's icons stand in the top right corner
// throughout.
#include "RenderProbe.h"
#include "ScopedEnv.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "generate/MovieGenerator.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// 320 x 240 at 12 frames a second, three pages of a second each: frames 0-11, 12-23, 24-35.
constexpr int kWidth = 320, kHeight = 240, kRate = 12;
// The background, 0x00BBGGRR in the album.
constexpr int kBgRed = 208, kBgGreen = 224, kBgBlue = 240;
// The 160 x 120 picture, centred: (80,60)-(240,180), its four quarters 40 pixels wide.
constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};
constexpr int kPictureWidth = 160, kPictureHeight = 120;
// The text of the second page: one tall letter in a strong colour, centred.
constexpr int kTextRed = 200, kTextGreen = 30, kTextBlue = 140;

CRenderRequest Request(int frame, const std::vector<Probe>& probes, const std::string& png) {
  CRenderRequest request;
  request.m_nWidth = kWidth;
  request.m_nHeight = kHeight;
  request.m_nAtMs = MovieTimeOfFrame(frame, kRate);
  for (const Probe& p : probes)
    request.m_points.emplace_back(p.x, p.y);
  request.m_strPng = png;
  return request;
}

int Mix(int background, int colour, double alpha) {
  return static_cast<int>(background + (colour - background) * alpha + 0.5);
}

// The middle of each quarter of the picture, shown at the given opacity over the background.
std::vector<Probe> PictureProbes(const std::string& when, double alpha, int tolerance) {
  std::vector<Probe> probes;
  for (int q = 0; q < 4; ++q) {
    const std::uint32_t c = kQuarters[q];
    probes.push_back({when + ", quarter " + std::to_string(q + 1), 80 + 40 * q + 20, 120,
                      Mix(kBgRed, static_cast<int>(c >> 16 & 0xFF), alpha),
                      Mix(kBgGreen, static_cast<int>(c >> 8 & 0xFF), alpha),
                      Mix(kBgBlue, static_cast<int>(c & 0xFF), alpha), tolerance});
  }
  return probes;
}

// The background just outside the picture's corners.
std::vector<Probe> AroundThePicture() {
  return {{"left of the picture", 76, 120, kBgRed, kBgGreen, kBgBlue, 3},
          {"above the picture", 160, 56, kBgRed, kBgGreen, kBgBlue, 3},
          {"right of the picture", 244, 120, kBgRed, kBgGreen, kBgBlue, 3},
          {"below the picture", 160, 184, kBgRed, kBgGreen, kBgBlue, 3}};
}

// The panel's three 16-pixel icons start at x = width - 60, -40, -20 and y = 5; each has a
// 2-pixel frame around a hollow in which its symbol stands. Rewind's symbol leaves the
// hollow's lower left corner empty; stop's square fills the middle.
std::vector<Probe> PanelProbes() {
  std::vector<Probe> probes;
  const char* names[] = {"rewind", "play", "stop"};
  for (int i = 0; i < 3; ++i) {
    const int left = kWidth - 60 + 20 * i;
    probes.push_back({std::string(names[i]) + " icon, left side of its frame", left + 1, 13, 0, 0, 0, 8});
    probes.push_back({std::string(names[i]) + " icon, top of its frame", left + 8, 6, 0, 0, 0, 8});
    probes.push_back({std::string(names[i]) + " icon, right side of its frame", left + 14, 13, 0, 0, 0, 8});
  }
  probes.push_back({"between rewind and play", kWidth - 42, 13, kBgRed, kBgGreen, kBgBlue, 3});
  probes.push_back({"hollow of the rewind icon", kWidth - 60 + 3, 18, kBgRed, kBgGreen, kBgBlue, 12});
  probes.push_back({"square of the stop icon", kWidth - 20 + 8, 13, 0, 0, 0, 8});
  probes.push_back({"below the panel", kWidth - 40 + 8, 26, kBgRed, kBgGreen, kBgBlue, 3});
  return probes;
}

std::vector<Probe> Join(std::vector<Probe> a, const std::vector<Probe>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class AlbumRender : public ::testing::Test {
protected:
  AlbumRender() : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")) {
    std::ofstream(m_dir.Path("settings.ini")) << "";
  }

  // Generates the three-page album; the movie's path.
  std::string Generate() {
    CSDAData data;
    data.m_nCanvasWidth = kWidth;
    data.m_nCanvasHeight = kHeight;
    data.m_nFrameRate = kRate;
    data.m_crBackground = static_cast<COLORREF>(kBgBlue << 16 | kBgGreen << 8 | kBgRed);
    data.m_bControlPanel = 1;

    const std::string picturePath = m_dir.Path("quarters.jpg");
    EXPECT_TRUE(WriteFileBytes(picturePath, MakeTestJpeg(kPictureWidth, kPictureHeight, kQuarters)));
    const int pictureId = data.m_movie.AllocateId();
    EXPECT_EQ(data.m_movie.GetImages().AddPictureFile(picturePath, pictureId), pictureId);

    const std::string letter = "I";
    const int textId = data.m_movie.AllocateId();
    auto text = std::make_unique<CTextObject>();
    text->SetText(letter);
    text->SetPointSize(kTextPoints);
    text->SetColor({kTextRed, kTextGreen, kTextBlue, 255});
    text->SetId(textId);
    data.m_movie.GetTexts().Add(std::move(text));

    auto addPage = [&data] {
      CSDAFrame* page = data.GetPage(data.AddPage(std::make_unique<CSDAFrame>()));
      page->m_dDuration = 1.0;
      return page;
    };
    auto fading = std::make_unique<CSDABitmapObject>();
    fading->m_nResourceId = pictureId;
    fading->m_nFade = 1;
    addPage()->AddObject(std::move(fading));

    auto shown = std::make_unique<CSDATextObject>();
    shown->m_nResourceId = textId;
    shown->m_strText = letter;
    shown->m_nPointSize = kTextPoints;
    addPage()->AddObject(std::move(shown));

    auto again = std::make_unique<CSDABitmapObject>();
    again->m_nResourceId = pictureId;
    addPage()->AddObject(std::move(again));

    const std::string path = m_dir.Path("album.swf");
    CMovieWriteReport report;
    EXPECT_TRUE(GenerateMovie(data, path, -1, -1, {}, &report));
    EXPECT_EQ(report.m_nFrames, 36);
    EXPECT_EQ(report.m_nPicturesFailed, 0);
    return path;
  }

  static constexpr int kTextPoints = 110;
  CTempDir m_dir;
  CScopedEnv m_config;
};

TEST_F(AlbumRender, PictureFadesInOverTheBackgroundUnderThePanel) {
  const std::string path = Generate();
  ASSERT_TRUE(ParseMovieIndependently(path).is_object());

  // Frame 5 of the 12 of the first page: 5/11 of the way from invisible to opaque.
  const std::vector<Probe> partly =
      Join(Join(PictureProbes("fading in", 5.0 / 11.0, 14), AroundThePicture()), PanelProbes());
  ExpectColours(RenderMovie(path, Request(5, partly, m_dir.Path("fading.png"))), partly);

  // The page's last frame: the picture in full.
  const std::vector<Probe> complete = Join(PictureProbes("faded in", 1.0, 8), AroundThePicture());
  ExpectColours(RenderMovie(path, Request(11, complete, m_dir.Path("faded.png"))), complete);
}

TEST_F(AlbumRender, TextReplacesThePictureOnTheNextPage) {
  const std::string path = Generate();

  // Nothing of the picture is left (its quarters were at y = 120 too), and the letter's stem
  // crosses the middle of the canvas in the text's colour.
  const std::vector<Probe> probes = PictureProbes("picture of the first page gone", 0.0, 3);
  CRenderRequest request = Request(18, probes, m_dir.Path("text.png"));
  constexpr int kRowFrom = 120, kRowTo = 200, kRowStep = 2;
  for (int x = kRowFrom; x <= kRowTo; x += kRowStep)
    request.m_points.emplace_back(x, kHeight / 2);

  const CRenderResult render = RenderMovie(path, request);
  ExpectColours(render, probes);
  ASSERT_EQ(render.m_samples.size(), request.m_points.size());
  int inTextColour = 0;
  for (std::size_t i = probes.size(); i < render.m_samples.size(); ++i) {
    const CRenderedSample& s = render.m_samples[i];
    if (std::abs(s.m_nRed - kTextRed) <= 6 && std::abs(s.m_nGreen - kTextGreen) <= 6 &&
        std::abs(s.m_nBlue - kTextBlue) <= 6)
      ++inTextColour;
  }
  // The stem of a 110-point letter is several pixels wide.
  EXPECT_GE(inTextColour, 3) << "pixels of the letter's colour across the middle of the page";
}

TEST_F(AlbumRender, ThePictureReturnsUnchangedOnTheThirdPage) {
  const std::string path = Generate();
  const std::vector<Probe> probes =
      Join(Join(PictureProbes("shown again", 1.0, 8), AroundThePicture()), PanelProbes());
  ExpectColours(RenderMovie(path, Request(29, probes, m_dir.Path("again.png"))), probes);
}

} // namespace

// The prints-purchase button stands centred at the bottom from the first frame and shows its
// picture, even when that picture carries an address of its own and first appears on a later
// page.
TEST_F(AlbumRender, ThePrintsPurchaseButtonShowsItsLinkedPicture) {
  CSDAData data;
  data.m_nCanvasWidth = kWidth;
  data.m_nCanvasHeight = kHeight;
  data.m_nFrameRate = kRate;
  data.m_crBackground = static_cast<COLORREF>(kBgBlue << 16 | kBgGreen << 8 | kBgRed);
  data.m_bControlPanel = 0;
  const std::string picturePath = m_dir.Path("quarters.jpg");
  ASSERT_TRUE(WriteFileBytes(picturePath, MakeTestJpeg(kPictureWidth, kPictureHeight, kQuarters)));
  const int pictureId = data.m_movie.AllocateId();
  ASSERT_EQ(data.m_movie.GetImages().AddPictureFile(picturePath, pictureId), pictureId);
  data.m_movie.GetImages().Find(pictureId)->m_strUrl = "https://example.org/picture";
  data.GetPage(data.AddPage(std::make_unique<CSDAFrame>()))->m_dDuration = 1.0;
  CSDAFrame* second = data.GetPage(data.AddPage(std::make_unique<CSDAFrame>()));
  second->m_dDuration = 1.0;
  auto picture = std::make_unique<CSDABitmapObject>();
  picture->m_nResourceId = pictureId;
  second->AddObject(std::move(picture));
  data.m_bImageLink = 1;
  data.m_nImageLinkId = pictureId;
  const std::string path = m_dir.Path("prints.swf");
  ASSERT_TRUE(GenerateMovie(data, path, -1, -1));
  ASSERT_TRUE(ParseMovieIndependently(path).is_object());

  // At the bottom: (80,120)-(240,240), each quarter 40 pixels wide.
  std::vector<Probe> probes;
  for (int q = 0; q < 4; ++q) {
    const std::uint32_t c = kQuarters[q];
    probes.push_back({"prints-purchase picture, quarter " + std::to_string(q + 1), 80 + 40 * q + 20, 180,
                      static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                      static_cast<int>(c & 0xFF), 8});
  }
  probes.push_back({"above the button", 160, 100, kBgRed, kBgGreen, kBgBlue, 3});
  ExpectColours(RenderMovie(path, Request(2, probes, m_dir.Path("prints.png"))), probes);
}
