#include "videoexport/VideoExport.h"

#include "TempDir.h"
#include "TestAlbum.h"
#include "TestWav.h"
#include "VideoReader.h"
#include "generate/MovieTimeline.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

#include <QImage>
#include <cmath>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};
constexpr std::uint32_t kOtherQuarters[4] = {0xC03030, 0x40A040, 0xE0A020, 0x2060C0};

class VideoExport : public ::testing::Test {
protected:
  VideoExport() : m_settings(m_dir.Path("settings.ini")) {
    std::filesystem::create_directory(m_dir.Path("videos"));
    m_album.m_nCanvasWidth = 160;
    m_album.m_nCanvasHeight = 120;
    m_album.m_nFrameRate = 12;
    m_album.m_bControlPanel = 0;
  }

  // A page of that length showing a still picture of its own.
  void AddStillPage(double seconds, const std::uint32_t (&quarters)[4] = kQuarters) {
    const std::string photo = m_dir.Path("photo" + std::to_string(m_album.GetPageCount()) + ".jpg");
    CSDAFrame* page = AddPicturePage(m_album, photo, 80, 60, quarters);
    ASSERT_NE(page, nullptr);
    page->m_dDuration = seconds;
  }

  void AddBackgroundSound() {
    WriteTestFile(m_dir.Path("music.wav"), MakeTestWav(22050, 1, 22050));
    m_album.m_nBgSoundId = m_album.m_movie.AllocateId();
    m_album.m_strBgSoundFile = "music.wav";
    ASSERT_NE(m_album.m_movie.GetSounds().AddSoundFile(m_dir.Path("music.wav"), m_album.m_nBgSoundId, false),
              -1);
  }

  // The frames of the album's movie.
  std::int64_t MovieFrames() const { return BuildTimeline(m_album, -1, -1, m_settings).LastFrame() + 1; }

  CVideoExportRequest Request(const std::string& name, int frameRate = 30) const {
    CVideoExportRequest request;
    request.m_strOutput = m_dir.Path("videos/" + name);
    request.m_options.m_nWidth = 160;
    request.m_options.m_nHeight = 120;
    request.m_options.m_nFrameRate = frameRate;
    request.m_options.m_eQuality = EVideoQuality::kDraft;
    return request;
  }

  // Exports; the last progress told is kept in m_last.
  bool Export(const CVideoExportRequest& request, std::string& error, bool* cancelled = nullptr,
              std::int64_t cancelAtFrame = -1) {
    std::atomic<bool> cancel{false};
    bool stopped = false;
    m_last = {};
    const bool done = ExportVideo(
        m_album, m_settings, request,
        [&](const CVideoExportProgress& progress) {
          EXPECT_GE(progress.m_nFrame, m_last.m_nFrame); // never backwards
          m_last = progress;
          if (cancelAtFrame >= 0 && progress.m_nFrame >= cancelAtFrame)
            cancel = true;
        },
        cancel, stopped, error);
    if (cancelled != nullptr)
      *cancelled = stopped;
    return done;
  }

  // The files in the folder of the videos.
  std::vector<std::string> VideoFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path("videos")))
      names.push_back(entry.path().filename().string());
    return names;
  }

  CTempDir m_dir;
  CRegistrySettings m_settings;
  CSDAData m_album;
  CVideoExportProgress m_last;
};

// The video lasts as long as the movie at any frame rate, in either kind of file, and has a
// sound stream exactly when the album has sound.
TEST_F(VideoExport, TheVideoLastsAsLongAsTheMovieWithSoundOnlyWhenTheAlbumHasSome) {
  struct CCase {
    const char* m_pszName;
    int m_nFrameRate;
    bool m_bSound;
    const char* m_pszCodec;
  };
  const CCase cases[] = {
      {"a.mp4", 25, false, "h264"}, // the rows without sound first: the sound is added once
      {"b.webm", 60, false, "vp9"},
      {"c.webm", 30, true, "vp9"},
      {"d.mp4", 60, true, "h264"},
  };
  bool withSound = false;
  AddStillPage(1.0);
  AddStillPage(0.75, kOtherQuarters);
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    if (c.m_bSound && !withSound) {
      AddBackgroundSound();
      withSound = true;
    }
    const CVideoExportRequest request = Request(c.m_pszName, c.m_nFrameRate);
    std::string error;
    ASSERT_TRUE(Export(request, error)) << error;

    const double movieSeconds = static_cast<double>(MovieFrames()) / m_album.m_nFrameRate;
    CVideoFacts facts;
    ASSERT_TRUE(ReadVideoFacts(request.m_strOutput, facts, error)) << error;
    EXPECT_EQ(facts.m_strVideoCodec, c.m_pszCodec);
    EXPECT_EQ(facts.m_nWidth, 160);
    EXPECT_EQ(facts.m_nHeight, 120);
    EXPECT_DOUBLE_EQ(facts.m_dFrameRate, c.m_nFrameRate);
    EXPECT_EQ(facts.m_nFrames, static_cast<std::int64_t>(std::ceil(movieSeconds * c.m_nFrameRate - 1e-9)));
    EXPECT_NEAR(static_cast<double>(facts.m_nFrames) / c.m_nFrameRate, movieSeconds, 1.0 / c.m_nFrameRate);
    EXPECT_NEAR(facts.m_dSeconds, movieSeconds, 1.0 / c.m_nFrameRate + 0.03); // plus the sound's last packet
    EXPECT_EQ(facts.m_bSound, c.m_bSound);
    EXPECT_EQ(m_last.m_nFrame, facts.m_nFrames);
    EXPECT_EQ(m_last.m_nFrames, facts.m_nFrames);
  }
}

// A still page is drawn once; the video's other frames of it repeat that picture.
TEST_F(VideoExport, AStillPageIsDrawnOnceAndRepeated) {
  struct CCase {
    const char* m_pszName;
    std::vector<double> m_pages;
    std::int64_t m_nDrawn;
  };
  const CCase cases[] = {
      {"one page", {2.0}, 1},
      {"two pages", {1.0, 1.5}, 2},
      {"three pages", {0.5, 0.5, 1.0}, 3},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    m_album = CSDAData();
    m_album.m_nCanvasWidth = 160;
    m_album.m_nCanvasHeight = 120;
    m_album.m_nFrameRate = 12;
    m_album.m_bControlPanel = 0;
    bool other = false;
    for (const double seconds : c.m_pages) {
      AddStillPage(seconds, other ? kOtherQuarters : kQuarters);
      other = !other;
    }
    std::string error;
    ASSERT_TRUE(Export(Request("still.mp4", 60), error)) << error;
    EXPECT_EQ(m_last.m_nDrawn, c.m_nDrawn);
    EXPECT_GT(m_last.m_nFrames, 60 * 1.9);
  }
}

// Two render threads draw alternate runs of frames; the encoder gets the same pictures in the
// same order as from one, and as many of them drawn (a moving page, a still one, a fading one).
TEST_F(VideoExport, TwoRenderThreadsGiveTheSameFramesAsOne) {
  AddStillPage(1.5);
  m_album.GetPage(0)->GetObject(0)->m_nMoving = kMovingRight;
  AddStillPage(2.0, kOtherQuarters);
  AddStillPage(1.0);
  m_album.GetPage(2)->GetObject(0)->m_nFade = kFadeOut;
  std::vector<std::size_t> hashes[2];
  std::int64_t drawn[2] = {};
  for (const int threads : {1, 2}) {
    CVideoExportRequest request = Request("threads" + std::to_string(threads) + ".mp4", 60);
    request.m_nRenderThreads = threads;
    std::vector<std::size_t>& seen = hashes[threads - 1];
    request.m_onPicture = [&seen](const QImage& picture) {
      seen.push_back(
          std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(picture.constBits()),
                                                         static_cast<std::size_t>(picture.sizeInBytes()))));
    };
    std::string error;
    ASSERT_TRUE(Export(request, error)) << error;
    drawn[threads - 1] = m_last.m_nDrawn;
    EXPECT_EQ(static_cast<std::int64_t>(seen.size()), m_last.m_nFrames);
  }
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(drawn[0], drawn[1]);
  // The moving and the fading pages are drawn frame by frame, the still one once.
  EXPECT_GT(drawn[0], 20);
  EXPECT_LT(drawn[0], hashes[0].size() - 100);
}

// Cancelled part-way, the job leaves no file and an earlier video of the name as it was.
TEST_F(VideoExport, CancelledPartWayLeavesNothingAndKeepsTheEarlierFile) {
  AddStillPage(3.0);
  AddBackgroundSound();
  for (const char* name : {"new.mp4", "earlier.webm"}) {
    SCOPED_TRACE(name);
    const CVideoExportRequest request = Request(name);
    const bool earlier = std::string(name) == "earlier.webm";
    const std::vector<std::uint8_t> before = {'o', 'l', 'd'};
    if (earlier) {
      ASSERT_TRUE(WriteFileBytes(request.m_strOutput, before));
    }
    std::string error;
    bool cancelled = false;
    EXPECT_FALSE(Export(request, error, &cancelled, 45));
    EXPECT_TRUE(cancelled);
    EXPECT_GE(m_last.m_nFrame, 45);
    EXPECT_LT(m_last.m_nFrame, m_last.m_nFrames);
    if (earlier) {
      std::vector<std::uint8_t> after;
      ASSERT_TRUE(ReadFileBytes(request.m_strOutput, after));
      EXPECT_EQ(after, before);
      EXPECT_EQ(VideoFiles(), std::vector<std::string>{name});
    } else {
      EXPECT_TRUE(VideoFiles().empty());
    }
  }
}

// A damaged picture would leave its page empty: the video is not made at all, the message
// names the picture, and an earlier video stays as it was.
TEST_F(VideoExport, ADamagedPictureStopsTheVideoBeforeAnythingIsWritten) {
  AddStillPage(1.0);
  AddStillPage(1.0, kOtherQuarters);
  CImageLibrary& images = m_album.m_movie.GetImages();
  images.Find(images.GetIdAt(1))->SetJpeg(std::vector<std::uint8_t>(64, 0x5A));
  const CVideoExportRequest request = Request("out.mp4");
  const std::vector<std::uint8_t> before = {'o', 'l', 'd'};
  ASSERT_TRUE(WriteFileBytes(request.m_strOutput, before));

  std::string error;
  bool cancelled = true;
  EXPECT_FALSE(Export(request, error, &cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_THAT(error, HasSubstr("The picture \"photo1.jpg\" is damaged"));
  EXPECT_EQ(m_last.m_nFrame, 0);
  std::vector<std::uint8_t> after;
  ASSERT_TRUE(ReadFileBytes(request.m_strOutput, after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(VideoFiles(), std::vector<std::string>{"out.mp4"});
}

// What cannot be written is said before anything is: the kind of file, the size, the rate.
TEST_F(VideoExport, UnusableOptionsAreRefusedWithTheirReason) {
  struct CCase {
    const char* m_pszName;
    int m_nWidth, m_nHeight, m_nFrameRate;
    const char* m_pszMessage;
  };
  const CCase cases[] = {
      {"out.avi", 160, 120, 30, "is neither"},
      {"out.mp4", 161, 120, 30, "must be even"},
      {"out.mp4", 0, 120, 30, "not usable"},
      {"out.webm", 160, 120, 24, "must be 25, 30 or 60"},
  };
  AddStillPage(1.0);
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszMessage);
    CVideoExportRequest request = Request(c.m_pszName, c.m_nFrameRate);
    request.m_options.m_nWidth = c.m_nWidth;
    request.m_options.m_nHeight = c.m_nHeight;
    std::string error;
    bool cancelled = true;
    EXPECT_FALSE(Export(request, error, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_THAT(error, HasSubstr(c.m_pszMessage));
    EXPECT_TRUE(VideoFiles().empty());
  }
}

} // namespace
