/*
 * Publishes a small album into temporary folders and checks the files on disk, what the publishing
 * step was told and what the album data keeps. The page snippet, the template and the projector
 * are tested alone first; the rest goes through PublishToFolder with a fixture that sets up its
 * own program folder, settings and album. A recording UI supplies the chosen folder, can cancel
 * after a set number of checks, and keeps statuses and progress for comparison. Failures are
 * brought about with real means: a limit on file size, symbolic links, removed files and a FIFO.
 */
#include "FifoGuard.h"
#include "FileSizeLimit.h"
#include "FolderNames.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "VideoReader.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/ProgramPath.h"
#include "platform/UserDialogs.h"
#include "publish/AlbumFolder.h"
#include "publish/HtmlTemplate.h"
#include "publish/LocalPublisher.h"
#include "publish/Projector.h"
#include "publish/ProjectorFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// A failed read marks the test as failed but does not stop it, since ASSERT cannot be used in a
// function that returns a value.
Bytes FileOf(const std::string& path) {
  Bytes bytes;
  EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
  return bytes;
}

std::string TextOf(const std::string& path) {
  const Bytes bytes = FileOf(path);
  return {bytes.begin(), bytes.end()};
}

// The canvas size goes to the OBJECT only, while the EMBED stays at 100 by 100. The text is
// compared as a whole, so attribute order, line breaks and tabs count too.
TEST(HtmlTemplateTest, SnippetEmbedsTheMovieAtTheCanvasSize) {
  const std::string snippet =
      EmbeddingSnippet(640, 480, "Trip.swf", "http://cab.example", "http://dl.example");
  EXPECT_EQ(snippet,
            "<OBJECT codeBase=\"http://cab.example/pub/shockwave/cabs/flash/swflash.cab#version=4,0,2,0\" "
            "classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" width=\"640\" height=\"480\">"
            "\n\t\t\t<PARAM NAME=\"Movie\" VALUE=\"Trip.swf\"></PARAM>"
            "\n\t\t\t<PARAM NAME=\"Play\" VALUE=\"True\"></PARAM>"
            "\n\t\t\t<PARAM NAME=\"Loop\" VALUE=\"True\"></PARAM>"
            "\n\t\t\t<PARAM NAME=\"Quality\" VALUE=\"Best\"></PARAM>"
            "\n\t\t\t<PARAM NAME=\"Scale\" VALUE=\"ShowAll\"></PARAM>"
            "\n\t\t\t<PARAM NAME=\"Align\" VALUE=\"Center\"></PARAM>"
            "\n\t\t\t<EMBED src=\"Trip.swf\" type=\"application/x-shockwave-flash\" "
            "pluginspage=\"http://dl.example/shockwave/download/index.cgi?P1_Prod_Version=ShockwaveFlash\" "
            "width=\"100\" height=\"100\" Quality=\"Best\" Play=\"True\" Loop=\"True\" Align=\"Center\" "
            "Scale=\"ShowAll\" play=\"True\"></EMBED></OBJECT>");
  // A name from outside cannot step out of its attribute.
  EXPECT_NE(EmbeddingSnippet(1, 1, "a\" onload=\"x.swf", "", "").find("VALUE=\"a&quot; onload=&quot;x.swf\""),
            std::string::npos);
}

// The title is escaped as HTML text, while the snippet goes in as it is, being markup already.
// Without a video its marker becomes nothing, which leaves the empty line seen in one row. In the
// link the file name is percent-encoded, so a quote becomes %22 and a # becomes %23 instead of
// starting a fragment.
TEST(HtmlTemplateTest, MarkersAreReplacedWhereverTheyStand) {
  const struct {
    const char* html;
    const char* name;
    const char* video; // the video's file name, "" for none
    const char* filled;
  } cases[] = {
      {"<title>INSERT_TITLE_HERE</title><h1>INSERT_TITLE_HERE</h1>INSERT_SOURCE_CODE_HERE", "Trip", "",
       "<title>Trip</title><h1>Trip</h1>[snippet]"},
      {"<p>no markers</p>", "Trip", "Trip.mp4", "<p>no markers</p>"},
      {"INSERT_TITLE_HERE", "Tom & Jerry <3", "", "Tom &amp; Jerry &lt;3"},
      {"", "Trip", "", ""},
      {"<div>INSERT_SOURCE_CODE_HERE</div>\nINSERT_VIDEO_LINK_HERE\n<p>", "Trip", "Trip.mp4",
       "<div>[snippet]</div>\n<p id=\"slidewright-video\"><a href=\"Trip.mp4\">Watch as a "
       "video</a></p>\n<p>"},
      {"<div>INSERT_SOURCE_CODE_HERE</div>\nINSERT_VIDEO_LINK_HERE\n<p>", "Trip", "",
       "<div>[snippet]</div>\n\n<p>"},
      // The name is one relative address: nothing in it leaves the attribute or names another place.
      {"INSERT_VIDEO_LINK_HERE", "x", "Our \"Trip\" #1?&<.mp4",
       "<p id=\"slidewright-video\"><a href=\"Our%20%22Trip%22%20%231%3F%26%3C.mp4\">Watch as a "
       "video</a></p>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FillHtmlTemplate(c.html, c.name, "[snippet]", c.video), c.filled) << c.html;
}

TEST(ProjectorTest, TrailerNamesAndLayout) {
  // The payload ends in eight bytes: four fixed ones, then the movie's size with the low byte
  // first. 70000 is 0x00011170, stored as 70 11 01 00; a size beyond 65535 shows that more than
  // two bytes are written.
  const Bytes payload = ProjectorPayload(Bytes(70000, 0x46));
  EXPECT_EQ(Bytes(payload.end() - 8, payload.end()), (Bytes{0x56, 0x34, 0x12, 0xFA, 0x70, 0x11, 0x01, 0x00}));
  // Only the last extension of the file name is replaced: dots earlier in the name or in a
  // folder's name stay, and a name without an extension gets .exe added.
  EXPECT_EQ(ProjectorPath("/out/My.Trip/My.Trip.swf"), "/out/My.Trip/My.Trip.exe");
  EXPECT_EQ(ProjectorPath("/out/Trip/Trip.swf"), "/out/Trip/Trip.exe");
  EXPECT_EQ(ProjectorPath("/out/a.b/movie"), "/out/a.b/movie.exe");

  CTempDir dir;
  // Four bytes do for a player here, because its contents are copied in front of the payload
  // without being run.
  const Bytes player = {'P', 'L', 'A', 'Y'};
  const Bytes movie(70000, 0x46);
  ASSERT_TRUE(WriteFileBytes(dir.Path("player"), player));
  CAlbumFolder folder;
  std::string error;
  ASSERT_TRUE(folder.OpenChosen(dir.Path(), error)) << error;
  ASSERT_TRUE(CreateProjector(folder, "Trip.swf", movie, dir.Path("player"), error)) << error;
  Bytes expected = player;
  expected.insert(expected.end(), payload.begin(), payload.end());
  EXPECT_EQ(FileOf(dir.Path("Trip.exe")), expected);
  struct stat info {};
  ASSERT_EQ(::stat(dir.Path("Trip.exe").c_str(), &info), 0);
  // The result is a program to start, so its owner must be allowed to execute it.
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);

  // Each of these calls must fail without touching what is there: no player given, a player that
  // does not exist, and an empty movie.
  EXPECT_FALSE(CreateProjector(folder, "Trip.swf", movie, "", error));
  EXPECT_NE(error.find("player"), std::string::npos);
  EXPECT_FALSE(CreateProjector(folder, "Trip.swf", movie, dir.Path("missing"), error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  EXPECT_EQ(FileOf(dir.Path("Trip.exe")), expected); // the earlier projector is untouched
  EXPECT_FALSE(CreateProjector(folder, "None.swf", {}, dir.Path("player"), error));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("None.exe")));
  // The two entries are the player and Trip.exe, so a temporary file left by either the successful
  // or the failed calls would show.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2)
      << "no temporary file is left";
}

// Keeps what the publication told its step, and answers the folder picker.
class CRecordingUi : public IPublishUi {
public:
  void SetStatus(std::string_view text) override { m_statuses.emplace_back(text); }
  void SetProgress(int percent) override { m_progress.push_back(percent); }
  // With m_nCancelAt at 1 the first check raises the count to 1 and passes, and the second raises
  // it to 2 and cancels, as does each later one. At -1 the checks are not even counted.
  bool IsCancelRequested() override { return m_nCancelAt >= 0 && ++m_nCancelChecks > m_nCancelAt; }
  // An empty m_strFolder plays the user who closes the picker without choosing.
  bool ChooseFolder(const std::string& initial, std::string_view, std::string& folder) override {
    m_strInitial = initial;
    folder = m_strFolder;
    return !m_strFolder.empty();
  }
  void PublicationEnded() override { ++m_nEnded; }
  void OpenWebPage(const std::string& path) override { m_strOpened = path; }
  void GoToNextStep() override { ++m_nNext; }

  std::string m_strFolder;
  int m_nCancelAt = -1; // cancel from this many checks on
  int m_nCancelChecks = 0;
  std::vector<std::string> m_statuses;
  std::vector<int> m_progress;
  std::string m_strInitial, m_strOpened;
  int m_nEnded = 0, m_nNext = 0;
};

// Keeps each message as "caption: text" so that tests can compare it in one string. Questions are
// answered with cancel and no file is chosen for saving.
class CMessages : public IUserDialogs {
public:
  void ShowMessage(std::string_view caption, std::string_view text, EIcon) override {
    m_messages.push_back(std::string(caption) + ": " + std::string(text));
  }
  EAnswer AskYesNoCancel(std::string_view, std::string_view) override { return EAnswer::kCancel; }
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }
  std::vector<std::string> m_messages;
};

// An installation of the test's own: the page template and a player program.
class PublishToFolderTest : public ::testing::Test {
protected:
  // Everything lies under m_dir, which is why it is declared first: m_config and the body of the
  // constructor build their paths from it.
  PublishToFolderTest() : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")) {
    std::filesystem::create_directories(m_dir.Path("program"));
    // A copy of the real template, so that a test can remove or rewrite it without harm to the
    // program's data.
    std::filesystem::copy_file(ProgramDataFile("FLTemp.htm"), m_dir.Path("program/FLTemp.htm"));
    // These ten bytes are what the projector test expects in front of the payload; change them and
    // its offset has to follow.
    std::ofstream(m_dir.Path("program/slidewright-player")) << "#!/bin/sh\n";
    std::filesystem::permissions(m_dir.Path("program/slidewright-player"), std::filesystem::perms::owner_all);
    // The video is the slow part of a publication: only the tests about it make one.
    WriteSettings("PublishVideo=0\n");
    m_data.m_strAlbumName = "Trip";
    m_data.m_nCanvasWidth = 320;
    m_data.m_nCanvasHeight = 240;
    const std::string photo = m_dir.Path("photo.jpg");
    // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor does not
    // allow that.
    EXPECT_TRUE(AddPicturePage(m_data, photo, 64, 48, kQuarters) != nullptr);
    // Only named here, not created: publishing has to make the folder itself, and one test relies
    // on its absence.
    m_ui.m_strFolder = m_dir.Path("out");
  }

  // The installation's settings, with more lines after them.
  void WriteSettings(const std::string& more) {
    // Each call writes the settings anew, so lines given to an earlier call are gone. MakeVideos
    // uses that to drop PublishVideo=0.
    WriteTestSettings(m_dir.Path("settings.ini"), "ProgramPath=" + m_dir.Path("program") +
                                                      "\nWorkingFolder=" + m_dir.Path("work") +
                                                      "\nPlayerCabinetHost=http://cab.example\n" + more);
  }

  // The video on (settings as they are at first) and an album of two short pages, which the
  // video is quick to make of.
  void MakeVideos() {
    WriteSettings("");
    // Two pages of half a second each make the one second that the video's length is checked
    // against.
    m_data.GetPage(0)->m_dDuration = 0.5;
    CSDAFrame* second = AddPicturePage(m_data, m_dir.Path("second.jpg"), 64, 48, kQuarters);
    // A failure here returns from this helper only; the test that called it goes on.
    ASSERT_NE(second, nullptr);
    second->m_dDuration = 0.5;
  }

  // Publishing puts its files in a folder named after the album inside the chosen one, so this
  // path holds only while the album is called Trip.
  std::string Out(const std::string& name) const { return m_dir.Path("out/Trip/" + name); }

  // Player files of the installation's own, a script small enough for every file to be quick.
  void UseSmallPlayerScripts() {
    std::filesystem::create_directories(m_dir.Path("program/ruffle"));
    std::ofstream(m_dir.Path("program/ruffle/ruffle.js")) << "// player\n";
  }

  CTempDir m_dir;
  CScopedEnv m_config;
  CSDAData m_data;
  CRecordingUi m_ui;
  CMessages m_dialogs;
};

TEST_F(PublishToFolderTest, WritesPageMovieProjectorAndPlayerFiles) {
  ASSERT_EQ(PublishToFolder(m_data, m_ui, m_dialogs), EPublishResult::kComplete);
  // The picker starts at the working folder from the settings, with a slash added that the setting
  // does not have.
  EXPECT_EQ(m_ui.m_strInitial, m_dir.Path("work/"));
  const std::string page = TextOf(Out("Trip.htm"));
  EXPECT_NE(page.find("<title>Trip</title>"), std::string::npos);
  EXPECT_NE(page.find("width=\"320\" height=\"240\""), std::string::npos);
  EXPECT_NE(page.find("VALUE=\"Trip.swf\""), std::string::npos);
  // A marker left in the page would mean that the template was not filled completely.
  EXPECT_EQ(page.find("INSERT_"), std::string::npos);
  const Bytes movie = FileOf(Out("Trip.swf"));
  ASSERT_GT(movie.size(), 8u);
  const Bytes projector = FileOf(Out("Trip.exe"));
  const Bytes payload = ProjectorPayload(movie);
  // The ten bytes are the player script from the fixture; after them comes the payload made from
  // the movie just published.
  ASSERT_EQ(projector.size(), 10 + payload.size());
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), projector.begin() + 10));
  EXPECT_TRUE(std::filesystem::exists(Out("Trip.swf.js")));
  EXPECT_TRUE(std::filesystem::exists(Out("ruffle/ruffle.js")));

  EXPECT_EQ(m_data.m_strPublishStatus, "0");
  EXPECT_EQ(m_data.m_strPresentationUrl, Out("Trip.htm"));
  EXPECT_EQ(m_data.m_strHtmlCode.rfind("<OBJECT codeBase=\"http://cab.example/", 0), 0u);
  // With the video turned off its status does not appear, and progress goes from 60 straight to
  // 100.
  EXPECT_EQ(m_ui.m_statuses,
            (std::vector<std::string>{"Beginning Publication Process...", "Preparing publication data...",
                                      "Create folders and files...", "Preparing HTML content...",
                                      "Prepare flash content...", "Publication Complete!"}));
  EXPECT_EQ(m_ui.m_progress, (std::vector<int>{10, 50, 60, 100}));
  EXPECT_EQ(m_ui.m_strOpened, Out("Trip.htm"));
  EXPECT_EQ(m_ui.m_nNext, 1);
  EXPECT_EQ(m_ui.m_nEnded, 1);
}

TEST_F(PublishToFolderTest, EndsEarlyWithoutFolderTemplateOrWhenCancelled) {
  // Without a chosen folder nothing has begun: the status goes back to ready and PublicationEnded
  // is not called, unlike the failure further down.
  m_ui.m_strFolder.clear();
  EXPECT_EQ(PublishToFolder(m_data, m_ui, m_dialogs), EPublishResult::kNoFolder);
  EXPECT_EQ(m_ui.m_statuses.back(), "Ready to Publish.");
  EXPECT_EQ(m_ui.m_nEnded, 0);

  CRecordingUi cancelling;
  cancelling.m_strFolder = m_dir.Path("out");
  cancelling.m_nCancelAt = 1; // after the first check, before the page is written
  EXPECT_EQ(PublishToFolder(m_data, cancelling, m_dialogs), EPublishResult::kCancelled);
  EXPECT_EQ(cancelling.m_statuses.back(), "Publication Cancelled.");
  EXPECT_FALSE(std::filesystem::exists(Out("Trip.htm")));

  // Comes last, since the runs before it need the template to get as far as they do.
  std::filesystem::remove(m_dir.Path("program/FLTemp.htm"));
  CRecordingUi noTemplate;
  noTemplate.m_strFolder = m_dir.Path("out");
  EXPECT_EQ(PublishToFolder(m_data, noTemplate, m_dialogs), EPublishResult::kFailed);
  EXPECT_EQ(noTemplate.m_statuses.back(), "Publication Failed!");
  EXPECT_EQ(noTemplate.m_progress.back(), 0);
  EXPECT_EQ(noTemplate.m_nEnded, 1);
  // The dialogs are shared by all three runs, so the single message also shows that neither
  // closing the picker nor cancelling brings one up.
  ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
  EXPECT_EQ(m_dialogs.m_messages[0], "Slidewright - Publication Error: Unable to load publication html "
                                     "template, please re-install software");
}

TEST_F(PublishToFolderTest, AnAlbumNameThatLeadsOutOfTheFolderIsRefused) {
  for (const std::string name : {"../escape", "a/b", "..", ""}) {
    SCOPED_TRACE(name);
    m_data.m_strAlbumName = name;
    std::string why;
    CRecordingUi ui;
    // The chosen folder lies one level deeper than the one checked at the end. A name such as
    // "../escape" would land beside inner, still within out, and so be noticed.
    ui.m_strFolder = m_dir.Path("out/inner");
    EXPECT_EQ(PublishToFolder(m_data, ui, m_dialogs, &why), EPublishResult::kFailed);
    EXPECT_NE(why.find("cannot name a folder"), std::string::npos) << why;
    EXPECT_EQ(ui.m_statuses.back(), "Publication Failed!");
  }
  // Not even the chosen folder may be created, so the name has to be checked before the first
  // write.
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out"))) << "nothing is written anywhere";
}

TEST_F(PublishToFolderTest, AMovieThatCannotBeWrittenFailsAndLeavesTheEarlierPublication) {
  // A small page template and player script, and an earlier publication whose files are all
  // smaller than the limit; only the new movie is larger.
  constexpr rlim_t kLimit = 4096;
  // The real template is replaced so that the page stays under the limit and the movie is the
  // first thing to hit it.
  std::ofstream(m_dir.Path("program/FLTemp.htm")) << "<p>INSERT_SOURCE_CODE_HERE";
  UseSmallPlayerScripts();
  std::filesystem::create_directories(Out(""));
  // Short made-up contents that no publication would produce, so any overwriting shows in the
  // comparison below.
  const Bytes oldMovie = {'F', 'W', 'S', 5, 'o', 'l', 'd'};
  const Bytes oldPage = {'o', 'l', 'd'};
  ASSERT_TRUE(WriteFileBytes(Out("Trip.swf"), oldMovie));
  ASSERT_TRUE(WriteFileBytes(Out("Trip.htm"), oldPage));
  // The larger picture is what carries the movie past 4096 bytes.
  EXPECT_TRUE(AddPicturePage(m_data, m_dir.Path("large.jpg"), 320, 240, kQuarters) != nullptr);

  std::string why;
  EPublishResult result;
  {
    // The limit holds for this block only. Ending it before the checks gives the second
    // publication the room it needs.
    const CFileSizeLimit limit(kLimit);
    EXPECT_TRUE(limit.IsSet());
    result = PublishToFolder(m_data, m_ui, m_dialogs, &why);
  }
  EXPECT_EQ(result, EPublishResult::kFailed);
  EXPECT_NE(why.find("the movie could not be made"), std::string::npos) << why;
  EXPECT_EQ(m_ui.m_statuses.back(), "Publication Failed!");
  // After a failure the step does not move on, no page is opened and the album data does not
  // record a publication.
  EXPECT_EQ(m_ui.m_nNext, 0);
  EXPECT_EQ(m_ui.m_strOpened, "");
  EXPECT_EQ(m_data.m_strPublishStatus, "");
  EXPECT_EQ(m_data.m_strPresentationUrl, "");
  EXPECT_EQ(FileOf(Out("Trip.swf")), oldMovie);
  EXPECT_EQ(FileOf(Out("Trip.htm")), oldPage);
  // The exact set of names matters: a new projector or player beside the old movie would leave a
  // mixture of two publications.
  EXPECT_EQ(Names(Out("")), (std::set<std::string>{"Trip.htm", "Trip.swf"}))
      << "no projector or player files around the earlier movie, no temporary files";

  // With room on the disk the same album publishes, and its movie is indeed beyond the limit.
  ASSERT_EQ(PublishToFolder(m_data, m_ui, m_dialogs, &why), EPublishResult::kComplete) << why;
  // Shows that it was the limit that stopped the first attempt, and not some other trouble with
  // the album.
  EXPECT_GT(FileOf(Out("Trip.swf")).size(), kLimit);
}

TEST_F(PublishToFolderTest, TheVideoGoesBesideTheMovieAndThePageLinksItWhileTheSettingIsOn) {
  MakeVideos();
  const struct {
    const char* what;
    const char* settings;
    bool video;
  } cases[] = {
      {"on as the settings start", "", true},
      {"turned off: the earlier publication's video goes", "PublishVideo=0\n", false},
  };
  // The order of the rows matters: both publish into the same folder, so the second run finds the
  // first one's video there and has to remove it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSettings(c.settings);
    // A fresh recorder for each row, so statuses and progress of the first run do not count in the
    // second.
    CRecordingUi ui;
    ui.m_strFolder = m_dir.Path("out");
    std::string why;
    ASSERT_EQ(PublishToFolder(m_data, ui, m_dialogs, &why), EPublishResult::kComplete) << why;
    const std::string page = TextOf(Out("Trip.htm"));
    EXPECT_EQ(page.find("INSERT_"), std::string::npos);
    // Compared with c.video instead of simply expected, so the same line checks that the link is
    // there in one row and absent in the other.
    EXPECT_EQ(page.find("<a href=\"Trip.mp4\">Watch as a video</a>") != std::string::npos, c.video);
    EXPECT_EQ(page.find("<p id=\"slidewright-video\">") != std::string::npos, c.video)
        << "no paragraph without a link";
    EXPECT_TRUE(std::filesystem::exists(Out("Trip.swf")));
    EXPECT_EQ(std::filesystem::exists(Out("Trip.mp4")), c.video);
    EXPECT_EQ(std::count(ui.m_statuses.begin(), ui.m_statuses.end(), "Preparing the video..."),
              c.video ? 1 : 0);
    EXPECT_EQ(ui.m_statuses.back(), "Publication Complete!");
    // Making the video adds many steps of progress; none may move the bar backwards.
    EXPECT_TRUE(std::is_sorted(ui.m_progress.begin(), ui.m_progress.end()));
    EXPECT_EQ(ui.m_progress.back(), 100);
    // The bar moves while the video is made.
    EXPECT_EQ(std::count_if(ui.m_progress.begin(), ui.m_progress.end(),
                            [](int p) { return p > 70 && p < 100; }) > 1,
              c.video);
    if (c.video) {
      CVideoFacts facts;
      std::string error;
      ASSERT_TRUE(ReadVideoFacts(Out("Trip.mp4"), facts, error)) << error;
      EXPECT_EQ(facts.m_strVideoCodec, "h264");
      // The video has its own fixed size, whatever the canvas: the album here is 320 by 240.
      EXPECT_EQ(facts.m_nWidth, 1280);
      EXPECT_EQ(facts.m_nHeight, 720);
      EXPECT_NEAR(facts.m_dFrameRate, 30, 0.01);
      // Two pages of 0.5 s; the tolerance leaves room for a few frames at either end.
      EXPECT_NEAR(facts.m_dSeconds, 1, 0.2);
    }
  }
  EXPECT_TRUE(m_dialogs.m_messages.empty());
  // This is the folder after the second row, which is why Trip.mp4 is not among the names.
  EXPECT_EQ(Names(Out("")),
            (std::set<std::string>{"Trip.htm", "Trip.swf", "Trip.swf.js", "Trip.exe", "ruffle"}))
      << "no temporary files";
}

TEST_F(PublishToFolderTest, AVideoThatCannotBeWrittenIsToldAndLeavesNoneButThePageAndMovie) {
  // Every file of the publication is smaller than the limit but the video, whose sound takes
  // far more room than the movie's at the lowest bit rate.
  constexpr rlim_t kLimit = 12288;
  // Comes before WriteSettings below, which replaces the settings written here; the video stays on
  // because the new ones do not turn it off.
  MakeVideos();
  WriteSettings("BitRate=16\n");
  WriteTestFile(m_dir.Path("music.wav"), MakeTestWav(22050, 1, 22050));
  // The album and the movie's sound list must hold the same id, or the album's background sound
  // would not lead to the file added below.
  m_data.m_nBgSoundId = m_data.m_movie.AllocateId();
  m_data.m_strBgSoundFile = "music.wav";
  ASSERT_NE(m_data.m_movie.GetSounds().AddSoundFile(m_dir.Path("music.wav"), m_data.m_nBgSoundId, false), -1);
  std::ofstream(m_dir.Path("program/FLTemp.htm"))
      << "<p>INSERT_SOURCE_CODE_HERE</p>\nINSERT_VIDEO_LINK_HERE\n";
  UseSmallPlayerScripts();
  std::filesystem::create_directories(Out(""));
  // A video of an earlier publication. It must go even though no new one takes its place, since it
  // would show the earlier album.
  ASSERT_TRUE(WriteFileBytes(Out("Trip.mp4"), Bytes{'o', 'l', 'd'}));

  std::string why;
  EPublishResult result;
  {
    const CFileSizeLimit limit(kLimit);
    EXPECT_TRUE(limit.IsSet());
    result = PublishToFolder(m_data, m_ui, m_dialogs, &why);
  }
  // Page and movie are already good by then, so a failed video is told as a warning and the
  // publication still counts as complete.
  EXPECT_EQ(result, EPublishResult::kComplete) << why;
  ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
  EXPECT_EQ(m_dialogs.m_messages[0].rfind("Slidewright - Publication Warning: The movie and its page were "
                                          "published, but the video could not be made (",
                                          0),
            0u)
      << m_dialogs.m_messages[0];
  // The message names the final path and not that of a temporary file, which the user could not
  // find.
  EXPECT_NE(m_dialogs.m_messages[0].find("(The video " + Out("Trip.mp4") + " could not be written: "),
            std::string::npos)
      << "the video named by its place in the album's folder";
  // The reason is set in parentheses inside a sentence, so its own full stop has to be dropped.
  EXPECT_EQ(m_dialogs.m_messages[0].find(".)"), std::string::npos);
  EXPECT_EQ(m_ui.m_statuses.back(), "Publication Complete!");
  EXPECT_EQ(m_ui.m_strOpened, Out("Trip.htm"));
  // The page must not link to a video that is not there.
  EXPECT_EQ(TextOf(Out("Trip.htm")).find("Trip.mp4"), std::string::npos);
  EXPECT_GT(FileOf(Out("Trip.swf")).size(), 8u);
  EXPECT_EQ(Names(Out("")),
            (std::set<std::string>{"Trip.htm", "Trip.swf", "Trip.swf.js", "Trip.exe", "ruffle"}))
      << "neither a part of the video, nor the earlier one, nor temporary files";

  // With room on the disk the same album publishes its video, and the video is indeed beyond
  // the limit.
  m_dialogs.m_messages.clear();
  ASSERT_EQ(PublishToFolder(m_data, m_ui, m_dialogs, &why), EPublishResult::kComplete) << why;
  EXPECT_TRUE(m_dialogs.m_messages.empty());
  // Confirms that the video was too large for the limit, so the warning above had the cause this
  // test means it to have.
  EXPECT_GT(FileOf(Out("Trip.mp4")).size(), kLimit);
  EXPECT_NE(TextOf(Out("Trip.htm")).find("<a href=\"Trip.mp4\">"), std::string::npos);
}

TEST_F(PublishToFolderTest, ACancelWhileTheVideoIsMadeLeavesNoVideoAndKeepsThePageAndMovie) {
  MakeVideos();
  UseSmallPlayerScripts();
  std::filesystem::create_directories(Out(""));
  // An earlier video again, to show that cancelling removes it rather than leaving it beside the
  // new movie.
  ASSERT_TRUE(WriteFileBytes(Out("Trip.mp4"), Bytes{'o', 'l', 'd'}));
  m_ui.m_nCancelAt = 2; // the two checks before the files are written pass; the video's first one cancels
  EXPECT_EQ(PublishToFolder(m_data, m_ui, m_dialogs), EPublishResult::kCancelled);
  EXPECT_EQ(m_ui.m_statuses.back(), "Publication Cancelled.");
  // Cancelling sets the bar back to 0 although the page and the movie stay on disk.
  EXPECT_EQ(m_ui.m_progress.back(), 0);
  EXPECT_EQ(m_ui.m_nNext, 0);
  // The page on disk carries no link, whether the cancel comes before or during the making of the
  // video.
  EXPECT_EQ(TextOf(Out("Trip.htm")).find("Trip.mp4"), std::string::npos);
  EXPECT_GT(FileOf(Out("Trip.swf")).size(), 8u);
  EXPECT_EQ(Names(Out("")),
            (std::set<std::string>{"Trip.htm", "Trip.swf", "Trip.swf.js", "Trip.exe", "ruffle"}));
  EXPECT_TRUE(m_dialogs.m_messages.empty());
}

TEST_F(PublishToFolderTest, LinksInsideTheAlbumFolderAreNotFollowed) {
  UseSmallPlayerScripts();
  // A link in place of a folder fails the publication, as writing through it would put files
  // elsewhere. A link in place of a file is no obstacle: the new file takes the link's place and
  // the target is left alone.
  const struct {
    const char* what;
    const char* link;   // made in the test's folder, to target
    const char* target; // outside the folder published into
    EPublishResult result;
  } cases[] = {
      {"the player files' folder", "out/Trip/ruffle", "outside", EPublishResult::kFailed},
      {"the album's folder", "out/Trip", "outside", EPublishResult::kFailed},
      {"the movie", "out/Trip/Trip.swf", "outside/keep", EPublishResult::kComplete},
      {"the page", "out/Trip/Trip.htm", "outside/keep", EPublishResult::kComplete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row starts from nothing; otherwise the files or the link of the row before would get
    // in the way.
    std::filesystem::remove_all(m_dir.Path("out"));
    std::filesystem::remove_all(m_dir.Path("outside"));
    std::filesystem::create_directories(m_dir.Path("outside"));
    // Only the folder above the link is made. For the album's folder that is out itself, so that
    // Trip can be the link.
    std::filesystem::create_directories(std::filesystem::path(m_dir.Path(c.link)).parent_path());
    // The witness: its contents show whether anything was written through the link, and the list
    // of names whether anything was added.
    std::ofstream(m_dir.Path("outside/keep")) << "mine";
    std::filesystem::create_symlink(m_dir.Path(c.target), m_dir.Path(c.link));

    CRecordingUi ui;
    ui.m_strFolder = m_dir.Path("out");
    std::string why;
    EXPECT_EQ(PublishToFolder(m_data, ui, m_dialogs, &why), c.result) << why;
    EXPECT_EQ(Names(m_dir.Path("outside")), std::set<std::string>{"keep"});
    EXPECT_EQ(TextOf(m_dir.Path("outside/keep")), "mine");
    if (c.result == EPublishResult::kFailed) {
      EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
      EXPECT_EQ(ui.m_statuses.back(), "Publication Failed!");
    } else {
      EXPECT_FALSE(std::filesystem::is_symlink(m_dir.Path(c.link))) << "the link is replaced by the file";
      EXPECT_TRUE(std::filesystem::is_regular_file(m_dir.Path(c.link)));
    }
  }
}

// The refusal of links starts below the folder the user picked. The picked path itself is
// followed, as choosing it was the user's own decision.
TEST_F(PublishToFolderTest, TheChosenFolderMayBeALink) {
  UseSmallPlayerScripts();
  std::filesystem::create_directories(m_dir.Path("sites/real"));
  std::filesystem::create_symlink(m_dir.Path("sites/real"), m_dir.Path("sites/chosen"));
  m_ui.m_strFolder = m_dir.Path("sites/chosen");
  std::string why;
  ASSERT_EQ(PublishToFolder(m_data, m_ui, m_dialogs, &why), EPublishResult::kComplete) << why;
  // Looked up through the real folder, which shows that the files arrived behind the link and did
  // not replace it.
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path("sites/real/Trip/Trip.htm")));
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path("sites/real/Trip/ruffle/ruffle.js")));
}

TEST_F(PublishToFolderTest, AMissingPlayerFailsAfterThePageAndMovie) {
  // The projector is made after the page and the movie, so taking away the player lets those two
  // succeed and only the last part fail.
  std::filesystem::remove(m_dir.Path("program/slidewright-player"));
  // A projector of an earlier publication, which would play the earlier movie.
  std::filesystem::create_directories(Out(""));
  ASSERT_TRUE(WriteFileBytes(Out("Trip.exe"), Bytes{'o', 'l', 'd'}));
  std::string why;
  // The player may still be found beside the test program's build; only a missing one fails.
  const EPublishResult result = PublishToFolder(m_data, m_ui, m_dialogs, &why);
  // Where another player turns up the condition for this test is not met, so it is skipped rather
  // than failed.
  if (result == EPublishResult::kComplete)
    GTEST_SKIP() << "a built player was found";
  EXPECT_EQ(result, EPublishResult::kFailed);
  EXPECT_NE(why.find("player"), std::string::npos);
  EXPECT_EQ(m_ui.m_statuses.back(), "Publication Failed!");
  EXPECT_TRUE(std::filesystem::exists(Out("Trip.htm")));
  EXPECT_TRUE(std::filesystem::exists(Out("Trip.swf")));
  // The old projector is gone even though no new one could be made: it would not match the movie
  // now beside it.
  EXPECT_FALSE(std::filesystem::exists(Out("Trip.exe")));
  EXPECT_EQ(m_data.m_strPublishStatus, "0"); // stored before the projector, as the page and movie are there
}

// Files an installation or a user hands to publishing are read only when they are regular
// files: a FIFO in place of one is refused at once instead of waiting for a writer.
TEST_F(PublishToFolderTest, AFifoInPlaceOfAnInputFileIsRefusedWithoutWaiting) {
  // The same FIFO serves all readers. Nobody opens it for writing, so an ordinary blocking open
  // for reading would wait without end.
  const std::string fifo = m_dir.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Each entry calls one reader and tells whether it refused in its own way, be it a message, a
  // state or an error number.
  struct Reader {
    const char* name;
    std::function<bool()> refused;
  };
  const Reader readers[] = {
      {"page template",
       [&] {
         std::filesystem::remove(m_dir.Path("program/FLTemp.htm"));
         // The loader finds the template by its place in the program folder and takes no path, so
         // a link to the FIFO is put there.
         std::filesystem::create_symlink(fifo, m_dir.Path("program/FLTemp.htm"));
         std::string html;
         return !LoadHtmlTemplate(html, m_dialogs) && html.empty();
       }},
      {"projector's movie", [&] { return ReadProjectorMovie(fifo).m_eState == EProjectorMovie::Unreadable; }},
      {"projector's player",
       [&] {
         std::string why;
         // The reason is checked as well: a failure for some other cause, such as the output path,
         // would not show that the FIFO was recognised.
         return !WriteProjector(fifo, Bytes{'F', 'W', 'S'}, m_dir.Path("out.exe"), why) &&
                why.find("not a regular file") != std::string::npos;
       }},
      {"settings file",
       [&] {
         std::string text;
         // errno is read directly after the call, before anything else can change it.
         return ReadTextFile(fifo, text) < 0 && errno == kErrorNotRegularFile;
       }},
  };
  for (const Reader& r : readers) {
    // Two separate facts are checked: that the call came back without a writer, and that it came
    // back with a refusal. Starting from false, a call that did not finish cannot pass the second
    // check.
    bool refused = false;
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] { refused = r.refused(); })) << r.name;
    EXPECT_TRUE(refused) << r.name;
  }
  // The player is checked before any output is made, or the output is taken away again; either way
  // nothing remains.
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out.exe")));
}

} // namespace
