// The sample media of the album styles, as the program finds them through its data folder:
// every file is there, the sounds are mono MP3 at a rate a movie can carry and of the expected
// length, the backgrounds decode at full size and are not blank.

#include "platform/ProgramPath.h"
#include "swf/Mp3Frame.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A path that cannot be opened yields an empty vector, because a stream without an open file ends
// at once. The emptiness checks in both tests therefore cover a missing file as well as an empty
// one.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One sound file and the range its playing time must lie in; both bounds are inclusive.
struct SSoundCase {
  const char* path; // below the data folder
  double shortest;  // seconds
  double longest;
};

class SampleSoundTest : public testing::TestWithParam<SSoundCase> {};

TEST_P(SampleSoundTest, IsMonoMp3OfTheExpectedLength) {
  // The skip leaves the test body before any file is opened, so a build without the music reports
  // skipped cases, not missing files. The two sound effects belong to the same suite and are
  // skipped with it.
  if (!SLIDEWRIGHT_SAMPLE_MUSIC)
    GTEST_SKIP() << "built without lame, so without the sample music";
  const SSoundCase& sound = GetParam();
  const std::vector<std::uint8_t> bytes = ReadAll(ProgramDataFile(sound.path));
  ASSERT_FALSE(bytes.empty()) << sound.path;
  CMp3StreamInfo info;
  ASSERT_TRUE(ScanMp3Stream(bytes, info)) << sound.path;
  const int rate = info.m_firstHeader.SampleRate();
  EXPECT_TRUE(rate == 44100 || rate == 22050) << sound.path << ": " << rate << " Hz";
  EXPECT_TRUE(info.m_firstHeader.IsMono()) << sound.path;
  // Length is samples over rate: 663552 samples at 44100 Hz are 15.05 s, inside the music's range.
  // A rate of 0 gives 0.0 seconds instead of a division by zero, and that lies below the shortest
  // bound of each case.
  const double seconds = rate > 0 ? static_cast<double>(info.m_nSampleCount) / rate : 0.0;
  EXPECT_GE(seconds, sound.shortest) << sound.path;
  EXPECT_LE(seconds, sound.longest) << sound.path;
}

// The encoder adds a frame of its own and pads the last one, so a 15-second piece reads a
// little longer than 15 seconds.
constexpr double kMusicShortest = 14.9, kMusicLongest = 15.3;

// The bounds of the effects are wide because only a plausible length matters there. The generator
// makes the camera click 0.32 s and the whoosh 0.9 s long, before the encoder's padding.
INSTANTIATE_TEST_SUITE_P(
    Media, SampleSoundTest,
    testing::Values(SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Classical.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Easy.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Rockin.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Happy.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Beginning.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Rhythm.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Rockin2.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Groove.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Excite.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Strong Beat.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Synth Beat.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Riding Along.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Get Started.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/Mono-HighBandwidth/15sec/Wake Up.mp3", kMusicShortest, kMusicLongest},
                    SSoundCase{"Audio Samples/SoundFX/CAMERA1.mp3", 0.1, 1.0},
                    SSoundCase{"Audio Samples/SoundFX/WHOOSH.mp3", 0.3, 2.0}));

// The parameter is a bare file name below the background folder.
class SampleBackgroundTest : public testing::TestWithParam<const char*> {};

TEST_P(SampleBackgroundTest, DecodesAtFullSizeWithAPicture) {
  const std::string path = ProgramDataFile(std::string("Image Samples/Background/") + GetParam());
  std::vector<std::uint8_t> bytes = ReadAll(path);
  ASSERT_FALSE(bytes.empty()) << path;
  tjhandle handle = tjInitDecompress();
  ASSERT_NE(handle, nullptr);
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  // When the header cannot be read, width and height may still be 0. The buffer below is then
  // empty, and the short-circuit in decoded keeps the decompressor from being called with it.
  const bool header =
      tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace) == 0;
  // Three bytes a pixel, so 800 by 600 needs 1440000. The cast comes first so that the product is
  // computed in size_t and not in int.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  const bool decoded = header && tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data(), width, 0, height,
                                               TJPF_RGB, 0) == 0;
  // Released before the assertion, since a failing ASSERT returns from the test and would leave
  // the handle behind.
  tjDestroy(handle);
  ASSERT_TRUE(decoded) << path;
  EXPECT_EQ(width, 800) << path;
  EXPECT_EQ(height, 600) << path;
  // A drawing that failed would leave a flat canvas: the brightness must vary.
  double sum = 0, squares = 0;
  // Each step of three bytes is one pixel, weighted into a single brightness value. The sum and
  // the sum of squares are all the deviation needs, so no second pass is made.
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    const double luma = 0.3 * pixels[i] + 0.59 * pixels[i + 1] + 0.11 * pixels[i + 2];
    sum += luma;
    squares += luma * luma;
  }
  const double count = static_cast<double>(pixels.size() / 3);
  // Variance as the mean of the squares less the square of the mean. For a flat picture rounding
  // can push that slightly below zero, where sqrt would give NaN and not 0.
  const double deviation = std::sqrt(std::max(0.0, squares / count - (sum / count) * (sum / count)));
  // A flat picture scores 0. Half the pixels at brightness 100 and half at 106 score 3 and fail;
  // 100 and 110 score 5 and pass.
  EXPECT_GT(deviation, 4.0) << path;
}

INSTANTIATE_TEST_SUITE_P(Media, SampleBackgroundTest,
                         testing::Values("Clouds.jpg", "Stream.jpg", "Kaleidoscope.jpg", "album.jpg",
                                         "graduation_still_3caps.jpg", "summer_vacation.jpg", "xmas.jpg",
                                         "Sunset.jpg", "Blue.jpg", "Sunflower.jpg", "Yellow.jpg"));

} // namespace
