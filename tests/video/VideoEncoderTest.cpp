/*
 * Drives the encoder through its whole life, from Open over pictures and sound to Finish, Cancel
 * or destruction, and then judges it by what is left on disk. Files that should be good are read
 * back with the functions of VideoReader.h and compared with what was put in. Runs that should
 * fail are judged by the error text, the names left in the folder and the bytes of a file that was
 * there before. Each case works in a temporary folder of its own, so a stray file from one cannot
 * hide in another.
 */
#include "video/VideoEncoder.h"

#include "FileSizeLimit.h"
#include "FolderNames.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "TestWav.h"
#include "VideoReader.h"
#include "VideoTestFrames.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Stands under a target's name before encoding starts. Comparing these bytes afterwards tells an
// untouched file from one that was truncated or replaced.
const TestBytes kEarlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};

// Whatever is not set here, such as the frame rate, keeps the default of CVideoOptions, so a test
// that depends on another field has to set it itself.
CVideoOptions Options(int width, int height, bool sound) {
  CVideoOptions options;
  options.m_nWidth = width;
  options.m_nHeight = height;
  options.m_bSound = sound;
  return options;
}

// Seconds of a quiet tone, interleaved stereo at the video's rate.
std::vector<float> Tone(double seconds) {
  // The cast cuts to whole sample frames before the channels are multiplied in, so the vector
  // never ends in half a stereo pair. At 48000 Hz and two channels, Tone(1.0) holds 96000 floats.
  std::vector<float> samples(static_cast<std::size_t>(seconds * kVideoSampleRate) * kVideoChannels);
  // The integer division i / 2 gives both samples of a pair the same moment, so left and right are
  // equal and the pitch does not double.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.25f * static_cast<float>(
                             std::sin(2 * M_PI * 440.0 * static_cast<double>(i / 2) / kVideoSampleRate));
  return samples;
}

// Each case encodes two seconds and reads the file's facts back. The upper-case .WEBM must choose
// the same codecs as the lower-case one, and a case without sound expects an empty sound codec
// name.
TEST(VideoEncoder, WritesWhatWasGiven) {
  const struct {
    const char* file;
    int width;
    int height;
    int fps;
    bool sound;
    const char* videoCodec;
    const char* soundCodec;
  } cases[] = {
      {"clip.mp4", 320, 240, 25, true, "h264", "aac"},
      {"clip.mp4", 256, 144, 60, false, "h264", ""},
      {"clip.webm", 320, 180, 30, true, "vp9", "opus"},
      {"clip.WEBM", 192, 108, 25, false, "vp9", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.fps) + (c.sound ? " with sound" : ""));
    CTempDir dir;
    const std::string path = dir.Path(c.file);
    CVideoOptions options = Options(c.width, c.height, c.sound);
    options.m_nFrameRate = c.fps;
    // Two seconds of pictures match the sound added below: at 25 pictures a second the loop runs
    // to 50 and gives one second of tone at i = 0 and another at i = 25.
    const int frames = 2 * c.fps;
    CVideoEncoder encoder;
    ASSERT_TRUE(encoder.Open(path, options)) << encoder.GetError();
    // Half of the pictures as images, a quarter as RGBA bytes, and still ones repeated.
    const QImage bytes = TestPicture(c.width, c.height, 99).convertToFormat(QImage::Format_RGBA8888);
    // Of every four pictures, 0 and 1 go in as images, 2 as raw bytes and 3 as a repeat. Starting
    // with an image matters, because a repeat before the first picture is refused.
    for (int i = 0; i < frames; ++i) {
      bool ok = false;
      if (i % 4 == 3)
        ok = encoder.RepeatFrame();
      else if (i % 4 == 2)
        ok = encoder.AddFrame(bytes.constBits(), static_cast<int>(bytes.bytesPerLine()));
      else
        ok = encoder.AddFrame(TestPicture(c.width, c.height, i));
      ASSERT_TRUE(ok) << encoder.GetError();
      if (c.sound && i % c.fps == 0) {
        ASSERT_TRUE(encoder.AddSound(Tone(1.0))) << encoder.GetError();
      }
    }
    ASSERT_TRUE(encoder.Finish()) << encoder.GetError();
    // The set must hold this one name, so a working file left beside the finished video would fail
    // the test too.
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{c.file});

    CVideoFacts facts;
    std::string error;
    ASSERT_TRUE(ReadVideoFacts(path, facts, error)) << error;
    EXPECT_EQ(facts.m_strVideoCodec, c.videoCodec);
    EXPECT_EQ(facts.m_strPixelFormat, "yuv420p");
    EXPECT_EQ(facts.m_nWidth, c.width);
    EXPECT_EQ(facts.m_nHeight, c.height);
    EXPECT_DOUBLE_EQ(facts.m_dFrameRate, c.fps);
    EXPECT_NEAR(static_cast<double>(facts.m_nFrames), frames, 1);
    // The length in the container may be off by up to one picture, which is 0.04 s at 25 pictures
    // a second.
    EXPECT_NEAR(facts.m_dSeconds, 2.0, 1.0 / c.fps);
    EXPECT_EQ(facts.m_nPrimaries, 1); // BT.709
    EXPECT_EQ(facts.m_nTransfer, 1);
    EXPECT_EQ(facts.m_nMatrix, 1);
    EXPECT_EQ(facts.m_bSound, c.sound);
    EXPECT_EQ(facts.m_strSoundCodec, c.soundCodec);
    if (c.sound) {
      EXPECT_EQ(facts.m_nSampleRate, 48000);
      EXPECT_EQ(facts.m_nChannels, 2);
    }
    if (std::string(c.videoCodec) == "h264") {
      EXPECT_EQ(facts.m_strProfile, "High");
      // The index before the pictures: a browser plays the file before it has all arrived.
      const std::vector<std::string> boxes = TopLevelBoxes(path);
      // Iterators into one vector compare by position, so the smaller one is the earlier box. Both
      // must be found first, since end() would make the comparison say nothing about order.
      const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
      const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
      ASSERT_NE(moov, boxes.end());
      ASSERT_NE(mdat, boxes.end());
      EXPECT_LT(moov, mdat);
    }
  }
}

// Colours are converted with the BT.709 coefficients the file's tags name, into studio range.
TEST(VideoEncoder, ColoursAreBt709) {
  // The expected values follow from the BT.709 weights. Red has luma 16 + 219 * 0.2126, about 63,
  // and its Cr is at the top of the range, 240. With the BT.601 weight of 0.299 the luma would be
  // about 81, far outside the tolerance of 3, so a mix-up of the two is caught.
  const struct {
    const char* name;
    QColor colour;
    CYuv expected;
  } cases[] = {
      {"red", QColor(255, 0, 0), {63, 102, 240}},        {"green", QColor(0, 255, 0), {173, 42, 26}},
      {"blue", QColor(0, 0, 255), {32, 240, 118}},       {"grey", QColor(128, 128, 128), {126, 128, 128}},
      {"white", QColor(255, 255, 255), {235, 128, 128}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempDir dir;
    const CVideoOptions options = Options(64, 64, false);
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(c.colour);
    CVideoEncoder encoder;
    ASSERT_TRUE(encoder.Open(dir.Path("clip.mp4"), options)) << encoder.GetError();
    ASSERT_TRUE(encoder.AddFrame(picture) && encoder.Finish()) << encoder.GetError();
    CYuv yuv;
    std::string error;
    ASSERT_TRUE(DecodeMiddleOfFirstPicture(dir.Path("clip.mp4"), yuv, error)) << error;
    // The tolerance leaves room for rounding and for the lossy codec.
    EXPECT_NEAR(yuv.m_nY, c.expected.m_nY, 3);
    EXPECT_NEAR(yuv.m_nCb, c.expected.m_nCb, 3);
    EXPECT_NEAR(yuv.m_nCr, c.expected.m_nCr, 3);
  }
}

// Whatever stops a video, nothing is left of it and what had the target's name stays as it was.
TEST(VideoEncoder, FailuresLeaveNothing) {
  // Tells whether a case must already be refused by Open, or must open well and fail at some later
  // call.
  enum class EStep { kOpen, kEncode };
  const struct {
    const char* name;
    const char* file;
    bool folder; // the target's name is a folder's, else an earlier file's
    int width;
    int height;
    rlim_t fileSizeLimit; // 0: none
    EStep failsAt;
    const char* error;
  } cases[] = {
      {"unknown extension", "clip.avi", false, 320, 240, 0, EStep::kOpen, ".mp4 or a .webm"},
      {"odd size", "clip.mp4", false, 321, 240, 0, EStep::kOpen, "must be even"},
      {"zero size", "clip.webm", false, 320, 0, 0, EStep::kOpen, "between 2 and"},
      {"a folder as the target", "clip.mp4", true, 320, 240, 0, EStep::kOpen, "is a folder"},
      {"full disk, mp4", "clip.mp4", false, 320, 240, 20000, EStep::kEncode, "File too large"},
      {"full disk, webm", "clip.webm", false, 320, 240, 20000, EStep::kEncode, "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempDir dir;
    const std::string path = dir.Path(c.file);
    if (c.folder)
      std::filesystem::create_directory(path);
    else
      WriteTestFile(path, kEarlier);
    const CVideoOptions options = Options(c.width, c.height, true);
    CVideoEncoder encoder;
    bool ok = true;
    {
      // The inner block ends the life of the limit object before the folder is examined and the
      // next case writes its files.
      std::optional<CFileSizeLimit> limit;
      if (c.fileSizeLimit != 0) {
        limit.emplace(c.fileSizeLimit);
        // If the limit did not take hold, the encoder would have nothing to fail on and the case
        // would prove nothing.
        ASSERT_TRUE(limit->IsSet());
      }
      ok = encoder.Open(path, options);
      EXPECT_EQ(ok, c.failsAt != EStep::kOpen);
      // Noise compresses badly, so 50 such pictures soon pass the limit of 20000 bytes. The loop
      // stops at the first refusal, and after a failed Open it does not run at all.
      for (int i = 0; ok && i < 50; ++i)
        ok = encoder.AddFrame(NoisePicture(c.width, c.height, static_cast<unsigned>(i)));
      // Output may be buffered, so the write error can show up in a picture, in the sound or only
      // in Finish. The chain accepts each of these and calls nothing after the first failure.
      ok = ok && encoder.AddSound(Tone(2.0)) && encoder.Finish();
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(encoder.GetError().find(c.error), std::string::npos) << encoder.GetError();
    // Once failed, the encoder takes nothing more.
    EXPECT_FALSE(encoder.AddFrame(TestPicture(320, 240, 0)));
    EXPECT_FALSE(encoder.Finish());
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{c.file});
    // A folder must still be a folder and must also be empty, so nothing may have been written
    // inside it.
    if (c.folder)
      EXPECT_TRUE(std::filesystem::is_directory(path) && std::filesystem::is_empty(path));
    else
      EXPECT_EQ(ReadFile(path), kEarlier);
  }
}

// A video stopped part-way, by Cancel or by dropping the encoder, leaves nothing of itself.
TEST(VideoEncoder, StoppedPartWayLeavesNothing) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "dropped");
    CTempDir dir;
    const std::string earlier = dir.Path("earlier.webm");
    WriteTestFile(earlier, kEarlier);
    // Both targets share the folder: the new name must not appear at all, and the name already
    // taken must keep its old bytes.
    for (const std::string& path : {dir.Path("new.mp4"), earlier}) {
      const CVideoOptions options = Options(320, 240, true);
      // Held by pointer so that reset() runs the destructor at a known point, before the folder is
      // checked.
      auto encoder = std::make_unique<CVideoEncoder>();
      ASSERT_TRUE(encoder->Open(path, options)) << encoder->GetError();
      for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(encoder->AddFrame(TestPicture(320, 240, i))) << encoder->GetError();
      ASSERT_TRUE(encoder->AddSound(Tone(1.0))) << encoder->GetError();
      // After Cancel, Finish must refuse to produce a file. In the other round neither is called,
      // so the destructor alone has to clean up.
      if (cancel) {
        encoder->Cancel();
        EXPECT_FALSE(encoder->Finish());
      }
      encoder.reset();
    }
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"earlier.webm"});
    EXPECT_EQ(ReadFile(earlier), kEarlier);
  }
}

// Each case opens a valid 320x240 encoder and makes a single call that must be refused with a
// fitting message. Three floats, for example, are one and a half stereo pairs.
TEST(VideoEncoder, RefusesPicturesAndSoundItCannotTake) {
  const struct {
    const char* name;
    bool sound;
    // Lambdas without captures convert to a plain function pointer, so a new case added here
    // cannot capture anything and must work through its encoder argument.
    bool (*give)(CVideoEncoder&);
    const char* error;
  } cases[] = {
      {"picture of another size", false, [](CVideoEncoder& e) { return e.AddFrame(TestPicture(64, 48, 0)); },
       "was given for a video of 320x240"},
      {"repeat before the first", false, [](CVideoEncoder& e) { return e.RepeatFrame(); },
       "before the first"},
      {"sound without a sound stream", false,
       [](CVideoEncoder& e) { return e.AddSound(std::vector<float>(960, 0.0f)); }, "without sound"},
      {"half a stereo sample", true, [](CVideoEncoder& e) { return e.AddSound(std::vector<float>(3, 0.0f)); },
       "stereo sample"},
      {"no pictures at all", false, [](CVideoEncoder& e) { return e.Finish(); }, "at least one picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempDir dir;
    const CVideoOptions options = Options(320, 240, c.sound);
    CVideoEncoder encoder;
    ASSERT_TRUE(encoder.Open(dir.Path("clip.mp4"), options)) << encoder.GetError();
    EXPECT_FALSE(c.give(encoder));
    EXPECT_NE(encoder.GetError().find(c.error), std::string::npos) << encoder.GetError();
    // The encoder is still alive here, so the refusal itself must have removed the unfinished
    // file, not the destructor.
    EXPECT_TRUE(Names(dir.Path()).empty());
  }
}

} // namespace
