/*
 * Checks the rules behind video export without opening a dialog: which file is proposed, which
 * typed names and list entries are accepted, and how progress is worded. The choices hold a file
 * text and three list indices; CheckVideoExport turns them, with a base folder, into either a full
 * path and encoder options or a message saying why not. Whether a folder or file exists is looked
 * up on disk, so those cases run in a temporary folder filled before each test. The other
 * functions are checked by their results alone.
 */
#include "TempDir.h"
#include "videodlg/VideoExportChoices.h"
#include "videodlg/VideoExportTexts.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// The default constants are indices into the lists and not the values themselves: entry 0 is 25
// and entry 2 is 60, so the default of 30 is entry 1. Inserting an entry before a default means
// moving its constant too. The size assertions come first because the indexing after them would
// otherwise run past a shorter list.
TEST(VideoExportChoices, ListsOfferTheSizesRatesAndQualitiesWithTheirDefaults) {
  ASSERT_EQ(VideoSizeChoices().size(), 3u);
  const struct {
    int width, height;
    const char* text;
  } sizes[] = {{1280, 720, "1280 × 720"}, {1920, 1080, "1920 × 1080"}, {3840, 2160, "3840 × 2160"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(VideoSizeChoices()[i].m_nWidth, sizes[i].width);
    EXPECT_EQ(VideoSizeChoices()[i].m_nHeight, sizes[i].height);
    EXPECT_EQ(VideoSizeChoices()[i].m_strText, sizes[i].text);
  }
  ASSERT_EQ(VideoFrameRateChoices().size(), 3u);
  EXPECT_EQ(VideoFrameRateChoices()[0], 25);
  EXPECT_EQ(VideoFrameRateChoices()[2], 60);
  EXPECT_EQ(VideoFrameRateChoices()[kDefaultVideoFrameRate], 30);
  ASSERT_EQ(VideoQualityChoices().size(), 3u);
  EXPECT_EQ(VideoQualityChoices()[0].m_strText, "Draft");
  EXPECT_EQ(VideoQualityChoices()[2].m_strText, "High");
  EXPECT_EQ(VideoQualityChoices()[kDefaultVideoQuality].m_eQuality, EVideoQuality::kNormal);
  EXPECT_EQ(VideoQualityChoices()[kDefaultVideoQuality].m_strText, "Normal");
}

TEST(VideoExportChoices, ProposedFileIsTheAlbumsNameInTheAlbumsFolder) {
  // Folder and name are settled separately: with the album "Trip" and the project Other.sdw, the
  // folder comes from the project and the name from the album. A project extension is replaced,
  // not kept, in either case of letters, so Beach.SDA gives Beach.mp4. A name of blanks counts as
  // none.
  const struct {
    const char *album, *project, *working, *home, *file;
  } cases[] = {
      // The project file's folder comes first, then a full path given as the name.
      {"Trip", "/home/ann/albums/Trip.sdw", "/w", "/home/ann", "/home/ann/albums/Trip.mp4"},
      {"Trip", "/home/ann/albums/Other.sdw", "", "", "/home/ann/albums/Trip.mp4"},
      {"/data/Beach", "", "/w", "/home/ann", "/data/Beach.mp4"},
      {"/data/Beach.sdw", "", "/w", "/home/ann", "/data/Beach.mp4"},
      // A bare name goes into the working folder, else the home folder.
      {"Beach.SDA", "", "/w/", "/home/ann", "/w/Beach.mp4"},
      {"Beach", "", "", "/home/ann", "/home/ann/Beach.mp4"},
      // No name: the project file's, else the untitled album's.
      {"", "/p/Holiday.sdw", "/w", "", "/p/Holiday.mp4"},
      {"  ", "", "/w", "", "/w/untitled.mp4"},
      // A name made on Windows splits at its backslashes.
      {"C:\\Albums\\Old.sda", "/x/Old.sda", "", "", "/x/Old.mp4"},
      // The root folder is not doubled.
      {"Top", "", "/", "", "/Top.mp4"},
  };
  for (const auto& c : cases) {
    const CAlbumPlace place{c.album, c.project, c.working, c.home};
    EXPECT_EQ(DefaultVideoFile(place), c.file) << c.album << " | " << c.project << " | " << c.working;
  }
}

// A folder with a video already made, a folder named like a video and a folder inside.
class VideoExportCheck : public ::testing::Test {
protected:
  void SetUp() override {
    // The temporary stream closes at the end of this statement, so the file is on disk before a
    // check looks for it.
    std::ofstream(m_dir.Path("old.mp4")) << "an earlier video";
    std::filesystem::create_directory(m_dir.Path("clips.mp4"));
    std::filesystem::create_directory(m_dir.Path("sub"));
  }
  // Sets only the file and leaves the list indices at their defaults, so a refusal comes from the
  // name or folder.
  CVideoExportCheck Check(const std::string& file, const std::string& folder) const {
    CVideoExportChoices choices;
    choices.m_strFile = file;
    return CheckVideoExport(choices, folder);
  }
  CTempDir m_dir;
};

TEST_F(VideoExportCheck, FileNamesTakenAsVideosOrRefusedWithWhy) {
  const std::string dir = m_dir.Path();
  // Only the last extension counts, so trip.mp4.txt is refused, and trip.2024 is not completed to
  // trip.2024.mp4. A name without one gets .mp4, while a given .MP4 keeps its capitals. A full
  // path ignores the folder, which is why /elsewhere does no harm; a relative name needs a folder
  // that is itself a full path.
  const struct {
    std::string file, folder;
    std::string written; // the file to write; "" when refused
    std::string why;     // a part of the message when refused
    // An existing file is still valid; the flag tells the caller to ask before replacing it. A
    // folder of that name is refused.
    bool replaces = false;
  } cases[] = {
      {"", dir, "", "enter the name of the video file"},
      {"   ", dir, "", "enter the name of the video file"},
      {"trip", dir, dir + "/trip.mp4", ""},
      {"  trip.MP4 ", dir, dir + "/trip.MP4", ""},
      {"trip.webm", dir + "/", dir + "/trip.webm", ""},
      {"sub/new.WebM", dir, dir + "/sub/new.WebM", ""},
      {dir + "/abs.mp4", "/elsewhere", dir + "/abs.mp4", ""},
      {"old.mp4", dir, dir + "/old.mp4", "", true},
      {"trip.avi", dir, "", "Please end the file name with .mp4 or .webm"},
      {"trip.mp4.txt", dir, "", "Please end the file name with .mp4 or .webm"},
      {"trip.2024", dir, "", "Please end the file name with .mp4 or .webm"},
      {".mp4", dir, "", "a name for the video before its extension"},
      {"sub/", dir, "", "name of the video file after its folder"},
      {"sub/..", dir, "", "name of the video file after its folder"},
      {"missing/trip.mp4", dir, "", "does not exist"},
      {"/no/such/folder/trip.mp4", dir, "", "\"/no/such/folder\" does not exist"},
      {"clips.mp4", dir, "", "is a folder"},
      {"trip.mp4", "", "", "full path"},
      {"trip.mp4", "relative/folder", "", "full path"},
  };
  for (const auto& c : cases) {
    const CVideoExportCheck check = Check(c.file, c.folder);
    // The expected path doubles as the verdict: an empty one means that the row must be refused.
    EXPECT_EQ(check.m_bValid, !c.written.empty()) << c.file << ": " << check.m_strError;
    if (c.written.empty()) {
      EXPECT_NE(check.m_strError.find(c.why), std::string::npos) << c.file << ": " << check.m_strError;
      continue;
    }
    EXPECT_EQ(check.m_strFile, c.written) << c.file;
    EXPECT_EQ(check.m_bReplaces, c.replaces) << c.file;
  }
}

TEST_F(VideoExportCheck, ListEntriesBecomeTheOptionsAndOthersAreRefused) {
  // The numbers are list indices. -1 is what a Qt combo box reports with nothing selected, and 3
  // is one past the last entry. Each refused row has a single bad index, so the message must name
  // that list.
  const struct {
    int size, rate, quality;
    int width, height, fps; // 0: refused
    EVideoQuality eQuality;
    const char* why;
  } cases[] = {
      {0, 1, 1, 1280, 720, 30, EVideoQuality::kNormal, ""},
      {1, 0, 0, 1920, 1080, 25, EVideoQuality::kDraft, ""},
      {2, 2, 2, 3840, 2160, 60, EVideoQuality::kHigh, ""},
      {-1, 1, 1, 0, 0, 0, EVideoQuality::kNormal, "size"},
      {3, 1, 1, 0, 0, 0, EVideoQuality::kNormal, "size"},
      {0, 3, 1, 0, 0, 0, EVideoQuality::kNormal, "frame rate"},
      {0, -1, 1, 0, 0, 0, EVideoQuality::kNormal, "frame rate"},
      {0, 1, 3, 0, 0, 0, EVideoQuality::kNormal, "quality"},
  };
  for (const auto& c : cases) {
    CVideoExportChoices choices;
    // No such file is in the folder and the name is acceptable, so only the indices can cause a
    // refusal.
    choices.m_strFile = "trip.mp4";
    choices.m_nSize = c.size;
    choices.m_nFrameRate = c.rate;
    choices.m_nQuality = c.quality;
    const CVideoExportCheck check = CheckVideoExport(choices, m_dir.Path());
    const std::string where =
        std::to_string(c.size) + "/" + std::to_string(c.rate) + "/" + std::to_string(c.quality);
    // An assertion, because a wrong verdict would make the message or option checks below
    // meaningless.
    ASSERT_EQ(check.m_bValid, c.fps != 0) << where << ": " << check.m_strError;
    if (c.fps == 0) {
      EXPECT_NE(check.m_strError.find(c.why), std::string::npos) << where << ": " << check.m_strError;
      continue;
    }
    EXPECT_EQ(check.m_options.m_nWidth, c.width) << where;
    EXPECT_EQ(check.m_options.m_nHeight, c.height) << where;
    EXPECT_EQ(check.m_options.m_nFrameRate, c.fps) << where;
    EXPECT_EQ(check.m_options.m_eQuality, c.eQuality) << where;
  }
}

TEST(VideoExportTexts, TimeLeftRoundedUpToWholeSeconds) {
  // Rounding up comes before the unit is chosen: 59.5 becomes 60 and reads 1 min 00 s, never 60
  // seconds, and 3599.9 becomes an hour. From an hour on the seconds are dropped, so 3725, or 1 h
  // 2 min 5 s, shows 1 h 02 min. Negative, NaN and infinite times count as unknown, while 1e300 is
  // finite but too large for an integer and is held at a million hours.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {-1, "Estimating the time left..."},
      {std::numeric_limits<double>::quiet_NaN(), "Estimating the time left..."},
      {std::numeric_limits<double>::infinity(), "Estimating the time left..."},
      {0, "Almost done"},
      {0.2, "About 1 second left"},
      {1, "About 1 second left"},
      {45, "About 45 seconds left"},
      {59.5, "About 1 min 00 s left"},
      {125, "About 2 min 05 s left"},
      {3599.9, "About 1 h 00 min left"},
      {3725, "About 1 h 02 min left"},
      {1e300, "About 1000000 h 00 min left"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VideoTimeLeftText(c.seconds), c.text) << c.seconds;
}

TEST(VideoExportTexts, FramesAndReplaceQuestion) {
  // Zero is a usable frame number, for the time before the first frame is done.
  EXPECT_EQ(VideoFramesText(0, 900), "Frame 0 of 900");
  EXPECT_EQ(VideoFramesText(120, 900), "Frame 120 of 900");
  EXPECT_EQ(ReplaceVideoQuestion("/v/a.mp4"), "\"/v/a.mp4\" already exists.\nDo you want to replace it?");
}

} // namespace
