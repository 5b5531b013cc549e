/*
 * Runs the command line program's album command as a separate process and judges it by its exit
 * code, its two output streams and the files it leaves. The fixture first writes three generated
 * JPEGs into a temporary folder, and Cli adds the program and command name in front of a test's
 * arguments. Saved albums are then loaded through the project reader, and the movie goes through a
 * separate parser, so the program's own report is not the only evidence.
 */
#include "Process.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {
constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// GoogleTest builds a new fixture for each test, so each has its own folder and photos and no
// album is left over from another test.
class CAlbumCli : public ::testing::Test {
protected:
  CAlbumCli() {
    for (int i = 0; i < 3; ++i) {
      m_photos.push_back(m_dir.Path("photo" + std::to_string(i) + ".jpg"));
      // EXPECT is used because the ASSERT macros return from the function, which a constructor
      // does not allow.
      EXPECT_TRUE(WriteFileBytes(m_photos.back(), MakeTestJpeg(640, 480, kQuarters)));
    }
  }
  CProcessResult Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), {SLIDEWRIGHT_CLI, "album"});
    // The sample media stay out of these albums: the settings point at an empty folder.
    return RunProcess(
        args, {"SLIDEWRIGHT_CONFIG=" + m_dir.Path("settings.ini"), "SLIDEWRIGHT_DATA=" + m_dir.Path("data")});
  }
  CTempDir m_dir;
  std::vector<std::string> m_photos;
};
} // namespace

TEST_F(CAlbumCli, BuildsTheAlbumAndItsMovie) {
  const std::string album = m_dir.Path("Trip.sdw");
  const std::string movie = m_dir.Path("Trip.swf");
  std::vector<std::string> args = {"--style", "energetic", "--title", "Our trip",   "--canvas",
                                   "320x240", "-o",        album,     "--generate", movie};
  args.insert(args.end(), m_photos.begin(), m_photos.end());
  const CProcessResult run = Cli(args);
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  // The 10 pages are the five entrances or exits and the five shown pages that the frame count
  // below adds up.
  EXPECT_THAT(run.m_strOut, HasSubstr("Energetic, 10 pages, 3 pictures"));

  CSDAData data;
  ASSERT_EQ(LoadProject(album, data), 1);
  // The album's name comes from the file name, Trip.sdw, and not from the title given on the
  // command line.
  EXPECT_EQ(data.m_strAlbumName, "Trip");
  EXPECT_EQ(data.m_strAlbumTitle, "Our trip");
  EXPECT_EQ(data.m_strProjectPath, album);
  EXPECT_EQ(data.m_nCanvasWidth, 320);
  EXPECT_EQ(data.GetPageCount(), 10);
  const nlohmann::json parsed = ParseMovieIndependently(movie);
  ASSERT_TRUE(parsed.is_object());
  // Movie sizes are in twips, 20 to a pixel, so 320 pixels become 6400.
  EXPECT_EQ(parsed["header"]["frameSize"]["xMax"], 320 * 20);
  // Title, three photographs and the end: five entrances or exits of 0.5 s and five pages
  // shown for 1.5 s, at 12 frames a second.
  EXPECT_EQ(parsed["header"]["frameCount"], 5 * 6 + 5 * 18);
}

TEST_F(CAlbumCli, LeavesOutUnreadablePhotosAndRefusesBadUse) {
  const std::string broken = m_dir.Path("broken.jpg");
  // The first two bytes are those of a real JPEG, so a look at the start of the file is not enough
  // to refuse it.
  ASSERT_TRUE(WriteFileBytes(broken, std::vector<std::uint8_t>{0xFF, 0xD8, 0x00}));
  const CProcessResult run = Cli({"--style", "9", "-o", m_dir.Path("a.sdw"), m_photos[0], broken});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_THAT(run.m_strErr, HasSubstr(broken + ": not a picture"));
  EXPECT_THAT(run.m_strOut, HasSubstr("Summer Vacation, 12 pages, 1 pictures"));

  // Exit code 2 stands for a command line that is wrong in itself, 1 for a proper one whose work
  // fails, as when no photo can be read or the album cannot be saved.
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* message;
  } cases[] = {
      {{"-o", m_dir.Path("b.sdw"), m_photos[0]}, 2, "missing --style"},
      {{"--style", "Baroque", "-o", m_dir.Path("b.sdw"), m_photos[0]}, 2, "unknown style"},
      {{"--style", "5", m_photos[0]}, 2, "missing -o"},
      {{"--style", "5", "-o", m_dir.Path("b.sdw")}, 2, "no photographs"},
      {{"--style", "5", "--canvas", "0x100", "-o", m_dir.Path("b.sdw"), m_photos[0]}, 2, "--canvas"},
      {{"--style", "5", "-o", m_dir.Path("b.sdw"), broken}, 1, "none of the photographs"},
      {{"--style", "5", "-o", m_dir.Path("no/such/b.sdw"), m_photos[0]}, 1, "could not be saved"},
  };
  for (const auto& c : cases) {
    const CProcessResult bad = Cli(c.args);
    EXPECT_EQ(bad.m_nExit, c.exit) << c.message << "\n" << bad.m_strErr;
    EXPECT_THAT(bad.m_strErr, HasSubstr(c.message));
  }
  // One check after the loop covers the refused runs that name this file, since nothing in between
  // removes it.
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("b.sdw")));
}

// Photos cut short (a half-copied memory card) are refused as unreadable ones are: each is
// named as it is left out and again in the summary, and no page points at a picture the album
// does not have.
TEST_F(CAlbumCli, PhotosCutShortAreLeftOutAndNamed) {
  const std::vector<std::uint8_t> whole = MakeTestJpeg(640, 480, kQuarters);
  std::vector<std::string> cut;
  // At 0.3 much of the picture is missing. At 0.97 only the tail is, which a lenient decoder could
  // fill in and pass, so the program has to notice the missing end.
  for (const double part : {0.3, 0.97}) {
    cut.push_back(m_dir.Path("cut" + std::to_string(cut.size()) + ".jpg"));
    ASSERT_TRUE(WriteFileBytes(
        cut.back(),
        std::vector<std::uint8_t>(
            whole.begin(), whole.begin() + static_cast<long>(static_cast<double>(whole.size()) * part))));
  }
  const std::string album = m_dir.Path("cut.sdw");
  // Cut and whole photos alternate, so a photo's place among the arguments differs from its place
  // in the album: the last one is the fourth argument but the second picture. Pages numbered by
  // argument would point at pictures that are not there.
  const CProcessResult run =
      Cli({"--style", "Classy", "-o", album, cut[0], m_photos[0], cut[1], m_photos[1]});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  for (const std::string& photo : cut)
    EXPECT_THAT(run.m_strErr, HasSubstr(photo + ": not a picture that can be read; left out"));
  EXPECT_THAT(run.m_strOut, HasSubstr("2 pictures"));
  EXPECT_THAT(run.m_strOut,
              HasSubstr("Left out 2 of 4 photos that could not be read: " + cut[0] + " " + cut[1]));

  CSDAData saved;
  ASSERT_EQ(LoadProject(album, saved), 1);
  EXPECT_EQ(saved.m_movie.GetImages().GetCount(), 2);
  EXPECT_TRUE(PictureObjectsWithoutPicture(saved).empty());
}
