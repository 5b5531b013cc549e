#include "video/SoundDecoder.h"

#include "TestWav.h"
#include "video/VideoEncoder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Sound files of any rate and layout come out as stereo at the video's rate, as loud as the
// movie plays them: a mono sound at full level on both sides.
TEST(SoundDecoder, AnySoundBecomesStereoAtTheVideoRate) {
  const struct {
    int rate;
    int channels;
  } cases[] = {{22050, 1}, {44100, 2}, {48000, 1}, {11025, 2}};
  const float tonePeak = 8000.0f / 32768.0f; // the test tone's level
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    std::vector<float> samples;
    std::string error;
    ASSERT_TRUE(DecodeSoundForVideo(MakeTestWav(c.rate, c.channels, c.rate / 2), samples, error)) << error;
    EXPECT_NEAR(static_cast<double>(samples.size()) / kVideoChannels, kVideoSampleRate / 2,
                0.01 * kVideoSampleRate);
    for (int side = 0; side < kVideoChannels; ++side) {
      float peak = 0;
      for (std::size_t i = static_cast<std::size_t>(side); i < samples.size(); i += kVideoChannels)
        peak = std::max(peak, std::fabs(samples[i]));
      EXPECT_NEAR(peak, tonePeak, 0.02 * tonePeak) << "side " << side;
    }
  }
}

TEST(SoundDecoder, StopsWhereTheVideoNeedsNoMore) {
  std::vector<float> samples;
  std::string error;
  ASSERT_TRUE(DecodeSoundForVideo(MakeTestWav(48000, 2, 48000), samples, error, 1000)) << error;
  EXPECT_EQ(samples.size(), 1000u * kVideoChannels);
}

TEST(SoundDecoder, BytesWithoutSoundAreRefused) {
  for (const std::vector<std::uint8_t>& bytes :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(3000, 0x5A)}) {
    std::vector<float> samples{1.0f};
    std::string error;
    EXPECT_FALSE(DecodeSoundForVideo(bytes, samples, error));
    EXPECT_TRUE(samples.empty());
    EXPECT_NE(error.find("could not be decoded"), std::string::npos) << error;
  }
}

} // namespace
