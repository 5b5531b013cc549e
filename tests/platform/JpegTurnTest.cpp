// Turning a JPEG upright through its colour planes (for pictures whose size is not whole blocks
// in the turned direction), and the plane turn it uses.
#include "ExifFixture.h"
#include "platform/ColourProfile.h"
#include "platform/CxImage.h"
#include "platform/ImageResample.h"
#include "platform/JpegImport.h"
#include "platform/JpegMarkers.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <turbojpeg.h>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Four quadrants of different colours with a soft gradient across, so a turn, a mirror or a
// shifted colour plane shows.
Bytes Picture(int width, int height) {
  static constexpr std::uint8_t kColours[4][3] = {
      {220, 40, 40}, {40, 200, 60}, {40, 60, 220}, {240, 240, 240}};
  Bytes rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int quadrant = (y * 2 / height) * 2 + x * 2 / width;
      for (int c = 0; c < 3; ++c)
        rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
            static_cast<std::uint8_t>(kColours[quadrant][c] * 7 / 8 + (x + y) % 32);
    }
  return rgb;
}

Bytes Encode(const Bytes& rgb, int width, int height, int sampling) {
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  Bytes out;
  if (tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, sampling, 95, 0) == 0)
    out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(tj);
  return out;
}

// The JPEG with a segment right behind its start marker.
Bytes WithSegment(const Bytes& jpeg, std::uint8_t marker, const Bytes& body) {
  const std::size_t length = body.size() + 2;
  Bytes out = {
      0xFF, 0xD8, 0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  out.reserve(jpeg.size() + length + 2);
  for (std::uint8_t b : body)
    out.push_back(b);
  for (std::size_t i = 2; i < jpeg.size(); ++i)
    out.push_back(jpeg[i]);
  return out;
}

// Mean differences of two pictures of one size: of their brightness, and of their channels.
std::pair<double, double> MeanDifferences(const CxImage& a, const CxImage& b) {
  const Bytes& pa = a.GetPixels();
  const Bytes& pb = b.GetPixels();
  if (pa.size() != pb.size() || pa.empty())
    return {1e9, 1e9};
  double brightness = 0, channels = 0;
  for (std::size_t i = 0; i < pa.size(); i += 3) {
    const auto luma = [](const std::uint8_t* p) { return (77 * p[0] + 150 * p[1] + 29 * p[2]) / 256.0; };
    brightness += std::abs(luma(&pa[i]) - luma(&pb[i]));
    for (std::size_t c = 0; c < 3; ++c)
      channels += std::abs(int{pa[i + c]} - int{pb[i + c]});
  }
  const double pixels = static_cast<double>(pa.size() / 3);
  return {brightness / pixels, channels / (pixels * 3)};
}

TEST(OrientPlane, TurnsAPlaneAsTheRgbTurnTurnsItsPixels) {
  const int width = 7, height = 5, stride = 10;
  Bytes rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<std::uint8_t>(i * 11 + 3);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    Bytes want = rgb;
    int wantWidth = width, wantHeight = height;
    OrientRgb(want, wantWidth, wantHeight, orientation);
    for (int c = 0; c < 3; ++c) {
      Bytes plane(static_cast<std::size_t>(stride) * height, 0xEE); // padding that must not show
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          plane[static_cast<std::size_t>(y) * stride + x] =
              rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c];
      Bytes turned;
      int turnedWidth = 0, turnedHeight = 0;
      OrientPlane(plane.data(), width, height, stride, orientation, turned, turnedWidth, turnedHeight);
      ASSERT_EQ(turnedWidth, wantWidth);
      ASSERT_EQ(turnedHeight, wantHeight);
      ASSERT_EQ(turned.size(), static_cast<std::size_t>(width) * height);
      for (std::size_t i = 0; i < turned.size(); ++i)
        ASSERT_EQ(turned[i], want[i * 3 + c]) << "channel " << c << " at " << i;
    }
  }
}

TEST(JpegTurn, ThroughThePlanesShowsWhatTheMarkedFileShows) {
  struct SSampling {
    const char* m_name;
    int m_nSampling;
  };
  const SSampling samplings[] = {
      {"4:4:4", TJSAMP_444}, {"4:2:0", TJSAMP_420}, {"4:2:2", TJSAMP_422},
      {"4:4:0", TJSAMP_440}, {"grey", TJSAMP_GRAY},
  };
  for (const SSampling& s : samplings)
    for (const auto& [width, height] : {std::pair{61, 45}, std::pair{64, 48}}) {
      const Bytes stored = Encode(Picture(width, height), width, height, s.m_nSampling);
      ASSERT_FALSE(stored.empty());
      for (int orientation = 2; orientation <= 8; ++orientation) {
        SCOPED_TRACE(std::string(s.m_name) + " " + std::to_string(width) + "x" + std::to_string(height) +
                     " orientation " + std::to_string(orientation));
        const Bytes marked = WithExif(stored, orientation, {});
        Bytes turned;
        ASSERT_TRUE(TurnJpegUpright(marked, orientation, 90, turned));
        EXPECT_EQ(ScanJpegMarkers(turned).m_nOrientation, 1);
        CxImage want, got;
        ASSERT_TRUE(want.LoadMemory(marked));
        ASSERT_TRUE(got.LoadMemory(turned));
        ASSERT_EQ(got.GetWidth(), want.GetWidth());
        ASSERT_EQ(got.GetHeight(), want.GetHeight());
        // The brightness lands where it should; the colour of a picture of an odd size may
        // move by half a colour sample where it is mirrored, as the colour planes are kept.
        const auto [brightness, channels] = MeanDifferences(got, want);
        EXPECT_LT(brightness, 2.0);
        EXPECT_LT(channels, 6.0);
      }
    }
}

TEST(JpegTurn, ThePlanesTurnLeavesPicturesWithAColourProfileAndBadInput) {
  const Bytes stored = Encode(Picture(61, 45), 61, 45, TJSAMP_420);
  Bytes icc = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
  icc.resize(icc.size() + 200, 0x20);
  const Bytes profiled = WithSegment(stored, 0xE2, icc);
  ASSERT_FALSE(ReadJpegIccProfile(profiled).empty());
  Bytes turned;
  EXPECT_FALSE(TurnJpegUpright(profiled, 6, 75, turned));
  EXPECT_FALSE(TurnJpegUpright(stored, 1, 75, turned));
  EXPECT_FALSE(TurnJpegUpright(stored, 9, 75, turned));
  EXPECT_FALSE(TurnJpegUpright(Bytes(stored.begin(), stored.begin() + stored.size() / 2), 6, 75, turned));
  EXPECT_TRUE(turned.empty());
  // Without the profile the same picture turns.
  EXPECT_TRUE(TurnJpegUpright(stored, 6, 75, turned));
}

} // namespace
