#include "video/VideoSoundTrack.h"

#include "TempDir.h"
#include "TestWav.h"
#include "VideoReader.h"
#include "VideoTestFrames.h"
#include "generate/MovieTimeline.h"
#include "generate/Mp3Encoder.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"
#include "video/VideoEncoder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int kAlbumFrameRate = 12;

// Seconds of the first sample of a stereo track (at rate) louder than a whisper; -1 when none.
double Onset(const std::vector<float>& samples, int rate) {
  const auto loud =
      std::find_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > 0.05f; });
  return loud == samples.end() ? -1.0 : static_cast<double>((loud - samples.begin()) / 2) / rate;
}

// Seconds of the last sample of a stereo track louder than a whisper; -1 when none.
double LastSound(const std::vector<float>& samples) {
  const auto loud =
      std::find_if(samples.rbegin(), samples.rend(), [](float s) { return std::fabs(s) > 0.05f; });
  return loud == samples.rend() ? -1.0
                                : static_cast<double>((samples.rend() - loud - 1) / 2) / kVideoSampleRate;
}

// The shortest stretch of silence in a track, in seconds: the longest run without a loud sample.
double LongestSilence(const std::vector<float>& samples) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < samples.size(); i += 2) {
    run = std::fabs(samples[i]) > 0.05f ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return static_cast<double>(longest) / kVideoSampleRate;
}

class VideoSoundTrack : public ::testing::Test {
protected:
  CSDAFrame* AddPage(double seconds) {
    auto page = std::make_unique<CSDAFrame>();
    page->m_dDuration = seconds;
    CSDAFrame* added = page.get();
    m_data.AddPage(std::move(page));
    return added;
  }

  // Gives the page a sound file of these bytes.
  void SetPageSound(CSDAFrame* page, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteTestFile(m_dir.Path(name), bytes);
    page->m_nSoundId = m_data.m_movie.AllocateId();
    page->m_strSoundFile = name;
    ASSERT_NE(m_data.m_movie.GetSounds().AddSoundFile(m_dir.Path(name), page->m_nSoundId, false), -1);
  }

  void SetBackgroundSound(const std::vector<std::uint8_t>& bytes, bool loop) {
    WriteTestFile(m_dir.Path("music.wav"), bytes);
    m_data.m_nBgSoundId = m_data.m_movie.AllocateId();
    m_data.m_strBgSoundFile = "music.wav";
    ASSERT_NE(m_data.m_movie.GetSounds().AddSoundFile(m_dir.Path("music.wav"), m_data.m_nBgSoundId, loop),
              -1);
  }

  CVideoSoundTrack Track() const {
    const CMovieTimeline timeline =
        BuildTimeline(m_data, -1, -1, CRegistrySettings(m_dir.Path("settings.ini")));
    return CVideoSoundTrack::FromTimeline(timeline, m_data.m_movie.GetSounds(), m_data.m_nFrameRate);
  }

  std::vector<float> Mix(double seconds, std::vector<std::string>* leftOut = nullptr) const {
    std::vector<float> samples;
    std::string error;
    EXPECT_TRUE(Track().Mix(static_cast<std::int64_t>(seconds * kVideoSampleRate), samples, error, leftOut))
        << error;
    return samples;
  }

  CTempDir m_dir;
  CSDAData m_data;

  void SetUp() override { m_data.m_nFrameRate = kAlbumFrameRate; }
};

TEST_F(VideoSoundTrack, AnAlbumWithoutSoundHasNone) {
  AddPage(2.0);
  EXPECT_TRUE(Track().IsEmpty());
}

// A page's sound starts with the page, in the mixed track and in the video made from it.
TEST_F(VideoSoundTrack, PageSoundStartsWithItsPage) {
  const std::vector<std::uint8_t> wav = MakeTestWav(22050, 1, 4410);
  std::vector<std::uint8_t> mp3;
  ASSERT_TRUE(EncodeWav(wav, mp3, 64, false)) << "the MP3 encoder is missing";
  const struct {
    const char* sound;
    const std::vector<std::uint8_t>* bytes;
    const char* video;
  } cases[] = {
      {"click.wav", &wav, "clip.mp4"},
      {"click.mp3", &mp3, "clip.webm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sound) + " in " + c.video);
    m_data = CSDAData();
    m_data.m_nFrameRate = kAlbumFrameRate;
    AddPage(1.5); // 18 frames: the second page starts at 1.5 s
    SetPageSound(AddPage(2.0), c.sound, *c.bytes);
    const double pageStart = 18.0 / kAlbumFrameRate;

    const std::vector<float> mixed = Mix(3.5);
    EXPECT_NEAR(Onset(mixed, kVideoSampleRate), pageStart, 0.05);

    CVideoOptions options;
    options.m_nWidth = 160;
    options.m_nHeight = 120;
    options.m_nFrameRate = 25;
    options.m_bSound = true;
    CVideoEncoder encoder;
    const std::string path = m_dir.Path(c.video);
    ASSERT_TRUE(encoder.Open(path, options)) << encoder.GetError();
    ASSERT_TRUE(encoder.AddSound(mixed)) << encoder.GetError();
    ASSERT_TRUE(encoder.AddFrame(TestPicture(160, 120, 0))) << encoder.GetError();
    for (int i = 1; i < 3.5 * 25; ++i)
      ASSERT_TRUE(encoder.RepeatFrame()) << encoder.GetError();
    ASSERT_TRUE(encoder.Finish()) << encoder.GetError();
    std::vector<float> decoded;
    std::string error;
    ASSERT_TRUE(DecodeVideoSound(path, decoded, error)) << error;
    EXPECT_NEAR(Onset(decoded, kVideoSampleRate), pageStart, 0.05);
  }
}

// A background sound that loops plays to the end of the video; one that does not stops at its end.
TEST_F(VideoSoundTrack, BackgroundSoundLoopsAsTheAlbumSays) {
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    m_data = CSDAData();
    m_data.m_nFrameRate = kAlbumFrameRate;
    SetBackgroundSound(MakeTestWav(22050, 2, 11025), loop); // half a second
    AddPage(3.0);
    const std::vector<float> mixed = Mix(3.0);
    ASSERT_EQ(mixed.size(), 3u * kVideoSampleRate * 2);
    EXPECT_NEAR(Onset(mixed, kVideoSampleRate), 0.0, 0.01);
    if (loop) {
      EXPECT_NEAR(LastSound(mixed), 3.0, 0.01);
      EXPECT_LT(LongestSilence(mixed), 0.01);
    } else {
      EXPECT_NEAR(LastSound(mixed), 0.5, 0.01);
    }
  }
}

// A looping sound placed again while it plays (the background music as a page's sound too) is
// not started a second time: the movie plays it once, so the video is no louder there.
TEST_F(VideoSoundTrack, LoopingSoundPlacedAgainPlaysOnce) {
  SetBackgroundSound(MakeTestWav(22050, 2, 11025), true);
  AddPage(1.0);
  CSDAFrame* second = AddPage(1.0);
  second->m_nSoundId = m_data.m_nBgSoundId;
  second->m_strSoundFile = "music.wav";
  const std::vector<float> mixed = Mix(2.0);
  const auto half = static_cast<std::ptrdiff_t>(mixed.size() / 2);
  const float first = *std::max_element(mixed.begin(), mixed.begin() + half);
  const float later = *std::max_element(mixed.begin() + half, mixed.end());
  EXPECT_NEAR(later, first, 0.01f);
}

// Handed over piece by piece, as a video takes it with its pictures, the track is the same as
// in one piece, whatever the pieces' length against the sounds' loops.
TEST_F(VideoSoundTrack, PiecesJoinIntoTheWholeTrack) {
  SetBackgroundSound(MakeTestWav(22050, 2, 5000), true);
  AddPage(1.5);
  SetPageSound(AddPage(1.5), "page.wav", MakeTestWav(11025, 1, 8000));
  CVideoSoundTrack track = Track();
  const std::int64_t frames = 3 * kVideoSampleRate;
  std::string error;
  ASSERT_TRUE(track.Decode(frames, error)) << error;
  std::vector<float> whole;
  track.MixPart(0, frames, whole);
  for (const std::int64_t piece : {std::int64_t{1}, std::int64_t{1601}, std::int64_t{1920}, frames / 3 + 7}) {
    SCOPED_TRACE(piece);
    std::vector<float> joined;
    std::vector<float> part;
    for (std::int64_t first = 0; first < frames; first += piece) {
      track.MixPart(first, std::min(piece, frames - first), part);
      joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(joined == whole);
  }
}

// Sounds that play together add up, and the sum stays within the range a sample can have.
TEST_F(VideoSoundTrack, LoudSoundsTogetherAreClipped) {
  CVideoSoundTrack track;
  const CMediaBytes tone(MakeTestWav(48000, 1, 48000)); // a quarter of full scale
  for (int i = 0; i < 6; ++i)
    track.Add(tone, 0, false, "tone.wav");
  std::vector<float> samples;
  std::string error;
  ASSERT_TRUE(track.Mix(kVideoSampleRate, samples, error)) << error;
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  EXPECT_FLOAT_EQ(*high, 1.0f);
  EXPECT_FLOAT_EQ(*low, -1.0f);
}

// A sound whose bytes are no sound is left out and named; the others still play.
TEST_F(VideoSoundTrack, UndecodableSoundIsLeftOutAndNamed) {
  CVideoSoundTrack track;
  track.Add(CMediaBytes(std::vector<std::uint8_t>(4000, 0x5A)), 0, true, "broken.mp3");
  track.Add(CMediaBytes(MakeTestWav(22050, 1, 22050)), kVideoSampleRate / 2, false, "good.wav");
  std::vector<float> samples;
  std::string error;
  std::vector<std::string> leftOut;
  ASSERT_TRUE(track.Mix(2 * kVideoSampleRate, samples, error, &leftOut)) << error;
  EXPECT_EQ(leftOut, std::vector<std::string>{"broken.mp3"});
  EXPECT_NEAR(Onset(samples, kVideoSampleRate), 0.5, 0.01);
}

} // namespace
