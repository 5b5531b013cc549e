// The player program end to end: a movie file given to it, and a projector (the player with a
// movie appended) copied alone into another folder, are played in a window the size of the
// stage, and what the window shows is read back pixel by pixel.
#include "CompressedMovie.h"
#include "Process.h"
#include "TempDir.h"
#include "publish/ProjectorFile.h"
#include "swf/SwfMovie.h"
#include "swf/SwfRectObject.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

namespace {
using Bytes = std::vector<std::uint8_t>;
constexpr int kTwips = 20;
constexpr int kWidth = 360;
constexpr int kHeight = 240;

// A white stage with a red left half and a blue bottom-right quarter, standing still.
Bytes QuarterMovie() {
  CSwfMovie movie;
  movie.m_nWidth = kWidth * kTwips;
  movie.m_nHeight = kHeight * kTwips;
  CSwfRectObject left(0, 0, kWidth / 2 * kTwips, kHeight * kTwips);
  left.SetFillColor({255, 0, 0, 255});
  left.m_nLineWidth = 0;
  left.m_nDepth = 1;
  CSwfRectObject corner(kWidth / 2 * kTwips, kHeight / 2 * kTwips, kWidth * kTwips, kHeight * kTwips);
  corner.SetFillColor({0, 0, 255, 255});
  corner.m_nLineWidth = 0;
  corner.m_nDepth = 2;
  CSwfFrame* frame = movie.GetFrame(0);
  frame->SetBackgroundColor(0x00FFFFFF);
  frame->Place(&left);
  frame->Place(&corner);
  CTempDir dir;
  EXPECT_TRUE(movie.Save(dir.Path("m.swf").c_str()));
  return ReadFile(dir.Path("m.swf"));
}

// How the player gets a display: Qt's offscreen platform, or a virtual X server.
struct CDisplay {
  const char* name;
  std::vector<std::string> prefix; // before the player's own command line
  std::string platform;
};

std::vector<CDisplay> Displays() {
  std::vector<CDisplay> displays = {{"offscreen", {}, "offscreen"}};
  const std::string xvfbRun = SLIDEWRIGHT_XVFB_RUN;
  if (!xvfbRun.empty())
    displays.push_back({"xvfb", {xvfbRun, "-a"}, "xcb"});
  return displays;
}

struct CPlayed {
  CProcessResult m_run;
  QJsonObject m_window;
  QImage m_image;
};

CPlayed Play(const CDisplay& display, std::vector<std::string> command, const std::string& png, int afterMs) {
  std::vector<std::string> argv = display.prefix;
  command.insert(command.end(), {"--screenshot", png, "--after", std::to_string(afterMs)});
  argv.insert(argv.end(), command.begin(), command.end());
  CPlayed played;
  played.m_run = RunProcess(argv, {"QT_QPA_PLATFORM=" + display.platform});
  played.m_window = QJsonDocument::fromJson(QByteArray::fromStdString(played.m_run.m_strOut)).object();
  played.m_image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  return played;
}

// What differs from the movie's picture; "" when the screenshot shows it.
std::string QuartersMismatch(const QImage& image) {
  if (image.width() != kWidth || image.height() != kHeight)
    return "a screenshot of " + std::to_string(image.width()) + "x" + std::to_string(image.height());
  struct Probe {
    const char* what;
    int x, y;
    QRgb colour;
  };
  const Probe probes[] = {
      {"left half, top", 20, 20, qRgb(255, 0, 0)},
      {"left half, bottom", 170, 230, qRgb(255, 0, 0)},
      {"top right: the stage's background", 340, 20, qRgb(255, 255, 255)},
      {"top right, by the middle", 190, 110, qRgb(255, 255, 255)},
      {"bottom right", 340, 230, qRgb(0, 0, 255)},
      {"bottom right, by the middle", 190, 130, qRgb(0, 0, 255)},
  };
  std::string mismatch;
  for (const Probe& p : probes) {
    const QRgb got = image.pixel(p.x, p.y);
    if (!(std::abs(qRed(got) - qRed(p.colour)) <= 2 && std::abs(qGreen(got) - qGreen(p.colour)) <= 2 &&
          std::abs(qBlue(got) - qBlue(p.colour)) <= 2))
      mismatch += std::string(p.what) + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + ": got " +
                  std::to_string(qRed(got)) + "," + std::to_string(qGreen(got)) + "," +
                  std::to_string(qBlue(got)) + "\n";
  }
  return mismatch;
}
} // namespace

TEST(Player, PlaysMoviesAndProjectorsInAWindowTheSizeOfTheStage) {
  CTempDir dir;
  const Bytes movie = QuarterMovie();
  WriteFile(dir.Path("garden.swf"), movie);
  WriteFile(dir.Path("packed.swf"), Compressed(movie));
  // A projector copied on its own into a folder of its own, away from the build tree.
  std::string error;
  ASSERT_TRUE(WriteProjector(SLIDEWRIGHT_PLAYER, movie, dir.Path("Summer Holiday.run"), error)) << error;

  struct Case {
    const char* what;
    std::vector<std::string> command;
    const char* title;
  };
  const Case cases[] = {
      {"a movie file", {SLIDEWRIGHT_PLAYER, dir.Path("garden.swf")}, "garden.swf"},
      {"a compressed movie file", {SLIDEWRIGHT_PLAYER, dir.Path("packed.swf")}, "packed.swf"},
      {"a projector", {dir.Path("Summer Holiday.run")}, "Summer Holiday"},
  };
  for (const CDisplay& display : Displays()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on " + display.name);
      const std::string png = dir.Path(std::string("shot-") + display.name + ".png");
      std::remove(png.c_str());
      // On a busy machine the first drawing may come late: the picture is taken again after
      // longer waits before the test gives up on it.
      CPlayed played;
      std::string mismatch;
      for (const int afterMs : {300, 2000, 6000}) {
        played = Play(display, c.command, png, afterMs);
        if (played.m_run.m_nExit != 0 || (mismatch = QuartersMismatch(played.m_image)).empty())
          break;
      }
      ASSERT_EQ(played.m_run.m_nExit, 0) << played.m_run.m_strErr;
      EXPECT_EQ(mismatch, "");
      EXPECT_EQ(played.m_window.value(QStringLiteral("title")).toString().toStdString(), c.title);
      EXPECT_EQ(played.m_window.value(QStringLiteral("width")).toInt(), kWidth);
      EXPECT_EQ(played.m_window.value(QStringLiteral("height")).toInt(), kHeight);
    }
  }
}

TEST(Player, RefusesWhatItCannotPlay) {
  CTempDir dir;
  const Bytes movie = QuarterMovie();
  const Bytes player = ReadFile(SLIDEWRIGHT_PLAYER);
  ASSERT_FALSE(player.empty());
  // The trailer claims more bytes than the whole file has.
  Bytes damaged = player;
  const Bytes payload = ProjectorPayload(movie);
  damaged.insert(damaged.end(), payload.begin(), payload.end() - 4);
  const auto tooLong = static_cast<std::uint32_t>(damaged.size() + 100);
  for (int shift = 0; shift < 32; shift += 8)
    damaged.push_back(static_cast<std::uint8_t>(tooLong >> shift));
  WriteFile(dir.Path("Damaged.run"), damaged);
  ::chmod(dir.Path("Damaged.run").c_str(), 0755);
  WriteFile(dir.Path("picture.swf"), {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0});

  struct Case {
    const char* what;
    std::vector<std::string> command;
    int exit;
    const char* message;
  };
  const Case cases[] = {
      {"a projector with a damaged trailer", {dir.Path("Damaged.run")}, 1, "damaged"},
      {"a file that is no movie", {SLIDEWRIGHT_PLAYER, dir.Path("picture.swf")}, 1, "not a movie"},
      {"a movie that is not there", {SLIDEWRIGHT_PLAYER, dir.Path("absent.swf")}, 1, "cannot read"},
      {"the plain player without a movie", {SLIDEWRIGHT_PLAYER}, 2, "no movie given"},
      {"an unknown option", {SLIDEWRIGHT_PLAYER, "--fullscreen"}, 2, "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = c.command;
    argv.insert(argv.end(), {"--screenshot", dir.Path("never.png")});
    const CProcessResult run = RunProcess(argv, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.m_nExit, c.exit) << run.m_strErr;
    EXPECT_NE(run.m_strErr.find(c.message), std::string::npos) << run.m_strErr;
    EXPECT_FALSE(std::ifstream(dir.Path("never.png")).good());
  }
}
