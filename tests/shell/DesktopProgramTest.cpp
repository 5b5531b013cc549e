// The real program on a virtual X server: "slidewright Trip.sdw" opens the album, its own
// toolbar command opens the preview, and the preview window shows the album's first picture.
#include "Process.h"
#include "RenderProbe.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {
constexpr int kShots = 6;

// What differs from the probes' colours; "" when the picture shows them.
std::string Mismatch(const QImage& image, const std::vector<Probe>& probes) {
  if (image.isNull())
    return "no picture";
  std::string mismatch;
  for (const Probe& p : probes) {
    if (p.x >= image.width() || p.y >= image.height()) {
      mismatch += p.what + ": outside a picture of " + std::to_string(image.width()) + "x" +
                  std::to_string(image.height()) + "\n";
      continue;
    }
    const QRgb got = image.pixel(p.x, p.y);
    if (std::abs(qRed(got) - p.r) > p.tolerance || std::abs(qGreen(got) - p.g) > p.tolerance ||
        std::abs(qBlue(got) - p.b) > p.tolerance)
      mismatch += p.what + ": got " + std::to_string(qRed(got)) + "," + std::to_string(qGreen(got)) + "," +
                  std::to_string(qBlue(got)) + "\n";
  }
  return mismatch;
}
} // namespace

TEST(DesktopProgram, OpensAProjectAndPreviewsItFromItsToolbar) {
  const std::string xvfbRun = SLIDEWRIGHT_XVFB_RUN;
  if (xvfbRun.empty())
    GTEST_SKIP() << "xvfb-run is not installed";
  CTempDir dir;
  CSDAData album;
  ASSERT_TRUE(MakeShowcaseAlbum(album, dir.Path("photo.jpg")));
  ASSERT_EQ(SaveProject(album, dir.Path("Trip.sdw")), 1);
  {
    std::ofstream script(dir.Path("script.txt"));
    script << "press Preview Current Project\nwait-preview\ngrab-preview " << dir.Path("shot") << " "
           << kShots << "\nquit\n";
  }
  const CProcessResult run =
      RunProcess({xvfbRun, "-a", SLIDEWRIGHT_DESKTOP, dir.Path("Trip.sdw")},
                 {"QT_QPA_PLATFORM=xcb", "SLIDEWRIGHT_CONFIG=" + dir.Path("settings.ini"),
                  "SLIDEWRIGHT_UI_SCRIPT=" + dir.Path("script.txt")});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  // The program remembered the project.
  std::ifstream settings(dir.Path("settings.ini"));
  const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("File1=" + dir.Path("Trip.sdw")), std::string::npos);
  // A busy machine may draw late: one of the pictures, a second apart, shows the album.
  std::string mismatches;
  bool shown = false;
  for (int i = 1; i <= kShots && !shown; ++i) {
    const QImage shot(QString::fromStdString(dir.Path("shot-" + std::to_string(i) + ".png")));
    ASSERT_FALSE(shot.isNull()) << "shot " << i;
    EXPECT_EQ(shot.size(), QSize(320, 240));
    const std::string mismatch = Mismatch(shot.convertToFormat(QImage::Format_RGB32), ShowcaseProbes());
    shown = mismatch.empty();
    mismatches += "shot " + std::to_string(i) + ":\n" + mismatch;
  }
  EXPECT_TRUE(shown) << mismatches;
}
