// The whole desktop walk a person takes, on a virtual X server through the program's own
// windows: the quick album wizard opens at start, the organizer picks six photos, then the four
// steps: the album named by typing (saved without a file dialog), a title and a control panel, a
// page's duration and text (undone and done again), the preview, the service account set in the
// preferences, publishing to the service and to a folder and their addresses, and File › Export
// Video making the album into an MP4 beside its project. Quitting asks to save; the saved
// project, the service's publication, the published page and the video are then checked from
// outside the program.
// With SLIDEWRIGHT_WALK_SHOTS=DIR the walk also keeps a picture of each window in DIR.
#include "HostdProcess.h"
#include "Process.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestJpeg.h"

#include <QColor>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {
constexpr int kShots = 8;
constexpr const char* kPassword = "a walk in the park";
// One colour a photo, far apart from each other and from white, black and grey.
constexpr std::uint32_t kPhotoColours[] = {0xE02020, 0x20B040, 0x2040E0, 0xE0C020, 0xC020C0, 0x20C0C0};

bool IsPhotoColour(QRgb pixel) {
  for (const std::uint32_t colour : kPhotoColours) {
    const int r = static_cast<int>(colour >> 16) & 0xFF, g = static_cast<int>(colour >> 8) & 0xFF,
              b = static_cast<int>(colour) & 0xFF;
    if (std::abs(qRed(pixel) - r) < 40 && std::abs(qGreen(pixel) - g) < 40 && std::abs(qBlue(pixel) - b) < 40)
      return true;
  }
  return false;
}

// How many pixels of the picture show one of the photos' colours.
int PhotoPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      count += IsPhotoColour(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

std::string Line(const std::string& text, const std::string& prefix) {
  const std::size_t at = text.find(prefix);
  if (at == std::string::npos)
    return {};
  const std::size_t start = at + prefix.size();
  return text.substr(start, text.find('\n', start) - start);
}

// The walk, a step a line; a window's picture is kept only when shots names a folder.
std::string WalkScript(const std::string& folder, const std::string& serviceAddress, const std::string& site,
                       const std::string& previewShots, const std::string& shots) {
  const auto grab = [&shots](const char* name) {
    return shots.empty() ? std::string() : "grab-window " + shots + "/" + name + ".png\n";
  };
  // A new settings file opens the quick album wizard at start.
  return "wait-window Slidewright Wizard\n"
         "fill Album Name | Draft\n"
         "click Browse\n"
         "wait-window Album Image Organizer\n"
         "popup Directory Images | Copy All Images\n"
         "click OK\n"
         "expect Photos | 6 photos\n"
         "choose Album Style | Classy\n" +
         grab("album-wizard") +
         "click OK\n"
         // Step 1: the album named again by typing, which gives it its file; its title and
         // control panel; saved without a file dialog.
         "fill Album Name | " +
         folder +
         "/Town Walk\n"
         "fill Album Title | Along the River\n"
         "check Add Control Panel | on\n"
         "choose Control Panel Style | Blue\n" +
         grab("step1-album") +
         "press Save\n"
         "click Step 2 >\n"
         // Step 2: the first page (the title) shown shorter and given a text, undone with its key and
         // done again from the Edit menu (Redo is there only once the undo happened).
         "fill Duration | 1.5\n"
         "click Add Text\n"
         "wait-window Page Text\n"
         "fill Text: | Hello from the river\n"
         "click OK\n"
         "key Ctrl+Z\n"
         "press Redo\n" +
         grab("step2-pages") +
         "click Preview Album\n"
         "wait-preview\n"
         "grab-preview " +
         previewShots + " " + std::to_string(kShots) +
         "\n"
         "close Slidewright Preview\n"
         "click Step 3 >\n"
         // Step 3: the album is saved first (the program asks; its file is known).
         "answer Yes\n"
         "expect Status | Ready\n" +
         grab("step3-publish") +
         // The hosting service's account, set in the preferences, answers the check.
         "press Preferences\n"
         "wait-window Preferences\n"
         "key Ctrl+Shift+Tab\n"
         "fill User ID: | ann\n"
         "fill E-mail Address: | ann@example.org\n"
         "fill Service Address: | " +
         serviceAddress +
         "\n"
         "click Check Service\n"
         "expect Service Check Result | The hosting service answers\n"
         "click OK\n"
         // Published to the service: the password is asked (this desktop has no keyring).
         "click Publish\n"
         "click Publish to Korvel\n"
         "click OK\n"
         "wait-window Slidewright - Account Password\n"
         "fill Password | " +
         std::string(kPassword) +
         "\n"
         "click OK\n"
         "expect Presentation URL | http://\n"
         // Back to step 3, and published to a folder too.
         "click < Step 3\n"
         "expect Status | Ready\n"
         "click Publish\n"
         "click Publish to Hard Drive\n"
         "click OK\n"
         "file " +
         site +
         "\n"
         // Step 4: the page's address.
         "expect Presentation URL | /\n" +
         grab("step4-done") +
         // The album as a video: its file proposed beside the project, made quickly, then
         // the message's Close.
         "press Export Video...\n"
         "wait-window Export Video\n"
         "choose Frame Rate: | 25\n"
         "choose Quality: | Draft\n" +
         grab("export-video") +
         "click Export\n"
         "answer Close\n"
         "quit\n"
         "answer Yes\n";
}
} // namespace

TEST(DesktopWalk, APersonMakesPreviewsPublishesAndSavesAnAlbum) {
  const std::string xvfbRun = SLIDEWRIGHT_XVFB_RUN;
  if (xvfbRun.empty())
    GTEST_SKIP() << "xvfb-run is not installed";
  CTempDir dir;
  const std::string home = dir.Path("home");
  std::filesystem::create_directories(home + "/Pictures");
  std::filesystem::create_directories(dir.Path("site"));
  for (int i = 0; i < 6; ++i) {
    const std::uint32_t colour = kPhotoColours[i];
    const std::vector<std::uint8_t> jpeg = MakeTestJpeg(160, 120, {colour, colour, colour, colour});
    std::ofstream(home + "/Pictures/photo" + std::to_string(i + 1) + ".jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  const char* shotsFolder = std::getenv("SLIDEWRIGHT_WALK_SHOTS");
  const std::string shots = shotsFolder != nullptr ? shotsFolder : "";
  if (!shots.empty())
    std::filesystem::create_directories(shots);
  // The hosting service the album is published to, with the account the walk sets up.
  const std::string hostData = dir.Path("hostd");
  std::filesystem::create_directories(hostData);
  ASSERT_TRUE(AddHostdAccount(hostData, "ann", kPassword));
  CHostdProcess host(hostData);
  ASSERT_TRUE(host.Started()) << host.Log();
  const std::string project = dir.Path("Town Walk.sdw");
  std::ofstream(dir.Path("script.txt")) << WalkScript(dir.Path(), "127.0.0.1:" + std::to_string(host.Port()),
                                                      dir.Path("site"), dir.Path("preview"), shots);

  const CProcessResult run = RunProcess(
      {xvfbRun, "-a", "-s", "-screen 0 1280x1024x24", SLIDEWRIGHT_DESKTOP},
      {"QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORMTHEME=", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
       "XDG_DATA_HOME=" + home + "/.local/share", "XDG_CACHE_HOME=" + home + "/.cache",
       "XDG_PICTURES_DIR=" + home + "/Pictures", "SLIDEWRIGHT_CONFIG=" + dir.Path("settings.ini"),
       "SLIDEWRIGHT_UI_SCRIPT=" + dir.Path("script.txt")});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;

  // Step 4 showed the service's viewer page, then the folder's page.
  const std::string viewer = Line(run.m_strOut, "Presentation URL: ");
  EXPECT_EQ(viewer.rfind(host.BaseUrl() + "/tours/", 0), 0u) << run.m_strOut;
  // The service keeps ann's publication, its movie whole.
  const CProcessResult list = RunHostd({"list", "--data", hostData});
  EXPECT_NE(list.m_strOut.find("ann\t"), std::string::npos) << list.m_strOut;
  EXPECT_NE(list.m_strOut.find("1 publication\t"), std::string::npos) << list.m_strOut;
  if (const std::size_t id = viewer.find("/tours/"); id != std::string::npos) {
    const std::string viewerId = viewer.substr(id + 7, viewer.find('/', id + 7) - id - 7);
    const nlohmann::json movie = ParseMovieIndependently(hostData + "/tours/" + viewerId + ".swf");
    ASSERT_TRUE(movie.is_object());
    EXPECT_GT(movie["header"]["frameCount"].get<int>(), 12) << movie["header"].dump();
  }
  const std::size_t folderLine = run.m_strOut.find("Presentation URL: /");
  ASSERT_NE(folderLine, std::string::npos) << run.m_strOut;
  const std::string url = Line(run.m_strOut.substr(folderLine), "Presentation URL: ");
  std::printf("the published page: %s\n", url.c_str());
  ASSERT_FALSE(url.empty()) << run.m_strOut;
  EXPECT_EQ(url.rfind(dir.Path("site") + "/", 0), 0u) << url;
  EXPECT_TRUE(std::filesystem::exists(url)) << url;

  // The preview window showed the photographs: one of the pictures, a second apart, holds
  // their colours over a good part of it.
  int most = 0, best = 1;
  for (int i = 1; i <= kShots; ++i) {
    const QImage shot(QString::fromStdString(dir.Path("preview-" + std::to_string(i) + ".png")));
    ASSERT_FALSE(shot.isNull()) << "preview picture " << i;
    if (const int pixels = PhotoPixels(shot.convertToFormat(QImage::Format_RGB32)); pixels > most) {
      most = pixels;
      best = i;
    }
  }
  EXPECT_GT(most, 2000) << "the preview shows no photograph";
  if (!shots.empty())
    std::filesystem::copy_file(dir.Path("preview-" + std::to_string(best) + ".png"), shots + "/preview.png",
                               std::filesystem::copy_options::overwrite_existing);

  // The saved project holds what the walk changed, under the name typed in step 1.
  const CProcessResult info = RunProcess({SLIDEWRIGHT_CLI, "info", project, "--json"});
  ASSERT_EQ(info.m_nExit, 0) << info.m_strErr;
  const nlohmann::json album = nlohmann::json::parse(info.m_strOut);
  EXPECT_EQ(album["album"]["name"], "Town Walk") << info.m_strOut;
  EXPECT_EQ(album["album"]["title"], "Along the River");
  EXPECT_EQ(album["album"]["control_panel"]["shown"], true);
  EXPECT_EQ(album["album"]["control_panel"]["style"], "blue");
  ASSERT_GE(album["pages"].size(), 6u);
  const nlohmann::json& first = album["pages"][0];
  EXPECT_DOUBLE_EQ(first["duration"].get<double>(), 1.5);
  int texts = 0;
  for (const nlohmann::json& object : first["objects"])
    texts += object["kind"] == "text" && object["text"] == "Hello from the river" ? 1 : 0;
  EXPECT_EQ(texts, 1) << first.dump(1);

  // The video beside the project is an MP4.
  std::ifstream video(dir.Path("Town Walk.mp4"), std::ios::binary);
  char head[8] = {};
  video.read(head, sizeof head);
  EXPECT_EQ(std::string(head + 4, 4), "ftyp");

  // The published page plays the movie: points over the player show the photos' colours.
  std::vector<std::pair<int, int>> points;
  for (int y = 10; y < 240; y += 20) {
    for (int x = 10; x < 320; x += 20)
      points.emplace_back(x, y);
  }
  int shown = 0;
  std::string error;
  // The page plays in real time and a page of the album may be a title or a change between
  // photos at any one moment, more so on a busy machine: it is looked at after several waits.
  for (const int waitMs : {3000, 6000, 10000, 15000}) {
    const CRenderResult render =
        RenderPublishedPage("file://" + url, "", waitMs, points, dir.Path("page.png"));
    error = render.m_strError;
    shown = 0;
    for (const CRenderedSample& sample : render.m_samples)
      shown += IsPhotoColour(qRgb(sample.m_nRed, sample.m_nGreen, sample.m_nBlue)) ? 1 : 0;
    if (shown > 10)
      break;
  }
  EXPECT_GT(shown, 10) << "the published page shows no photograph " << error;
}
