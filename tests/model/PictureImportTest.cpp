// Pictures as the library takes them in: JPEGs that every reader takes kept byte for byte with
// the size from their header, turned ones turned losslessly where the blocks allow, the rest
// decoded once; and a Display P3 picture of each format keeping its red through the movie path.
#include "Process.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "TestJpeg.h"
#include "TestPictures.h"
#include "model/AlbumBuilder.h"
#include "model/ImageLibrary.h"
#include "platform/CxImage.h"
#include "platform/JpegMarkers.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <string>
#include <vector>

namespace {
using Bytes = TestBytes;
// The strips of the test pictures, left to right.
constexpr std::uint32_t kQuarters[4] = {0xD02020, 0x20B040, 0x3040C0, 0xF0E0A0};

// The JPEG with an Exif segment holding just the orientation, right behind its start marker.
Bytes WithOrientation(const Bytes& jpeg, int orientation) {
  const Bytes body = {'E', 'x',  'i',  'f', 0,
                      0,   'I',  'I',  42,  0,
                      8,   0,    0,    0,   1,
                      0,   0x12, 0x01, 3,   0,
                      1,   0,    0,    0,   static_cast<std::uint8_t>(orientation),
                      0,   0,    0,    0,   0,
                      0,   0};
  const auto length = static_cast<std::uint8_t>(body.size() + 2);
  return Concat({Bytes(jpeg.begin(), jpeg.begin() + 2),
                 {0xFF, 0xE1, 0, length},
                 body,
                 Bytes(jpeg.begin() + 2, jpeg.end())});
}

// A Display P3 profile: its primaries and white, with the sRGB tone curve.
Bytes DisplayP3Profile() {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  const double curve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* tone = cmsBuildParametricToneCurve(nullptr, 4, curve);
  cmsToneCurve* const tones[3] = {tone, tone, tone};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, tones);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  cmsFreeToneCurve(tone);
  return bytes;
}

// sRGB red in the colours of the profile.
std::uint32_t SrgbRedIn(const Bytes& icc) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE p3 = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
  cmsHTRANSFORM transform =
      cmsCreateTransform(srgb, TYPE_RGB_8, p3, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  const std::uint8_t red[3] = {255, 0, 0};
  std::uint8_t out[3] = {};
  cmsDoTransform(transform, red, out, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(p3);
  cmsCloseProfile(srgb);
  return std::uint32_t{out[0]} << 16 | std::uint32_t{out[1]} << 8 | out[2];
}
} // namespace

TEST(PictureImport, PlainJpegsAreKeptByteForByte) {
  CTempDir dir;
  const Bytes baseline = MakeTestJpeg(64, 48, kQuarters);
  WriteFile(dir.Path("baseline.jpg"), baseline);
  RunTool({"convert", dir.Path("baseline.jpg"), "-interlace", "Plane", dir.Path("progressive.jpg")});
  RunTool({"convert", dir.Path("baseline.jpg"), "-colorspace", "Gray", dir.Path("grey.jpg")});
  for (const char* name : {"baseline.jpg", "progressive.jpg", "grey.jpg"}) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFile(dir.Path(name));
    const std::unique_ptr<CImageData> image = ReadPictureFile(dir.Path(name), 7);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->GetJpegBytes().GetMemory() == file);
    EXPECT_EQ(image->m_nWidth, 64);
    EXPECT_EQ(image->m_nHeight, 48);
    int width = 0, height = 0;
    ReadPictureSize(dir.Path(name), width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
  }

  // Decoded once and encoded again: CMYK, a JPEG cut short, other formats.
  RunTool({"convert", dir.Path("baseline.jpg"), "-colorspace", "CMYK", dir.Path("cmyk.jpg")});
  RunTool({"convert", dir.Path("baseline.jpg"), "PNG24:" + dir.Path("picture.png")});
  for (const char* name : {"cmyk.jpg", "picture.png"}) {
    SCOPED_TRACE(name);
    const std::unique_ptr<CImageData> image = ReadPictureFile(dir.Path(name), 7);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->GetJpegBytes().GetMemory() == ReadFile(dir.Path(name)));
    CxImage decoded;
    ASSERT_TRUE(decoded.LoadMemory(image->GetJpegBytes().GetMemory()));
    EXPECT_LE(ColourDistance(PixelAt(decoded, 8, 8), kQuarters[0]), 24);
  }
  WriteFile(dir.Path("cut.jpg"),
            Bytes(baseline.begin(), baseline.begin() + static_cast<long>(baseline.size() / 2)));
  EXPECT_FALSE(ReadPictureFile(dir.Path("cut.jpg"), 7));
}

// A JPEG cut short anywhere before its end (a half-copied memory card) is no picture: neither
// its size is given nor is it taken in, left in its file or read into memory. A whole one is,
// even with zero padding or more data behind its end marker.
TEST(PictureImport, AJpegCutShortAnywhereIsNoPicture) {
  CTempDir dir;
  const Bytes baseline = MakeTestJpeg(320, 240, kQuarters);
  WriteFile(dir.Path("baseline.jpg"), baseline);
  RunTool({"convert", dir.Path("baseline.jpg"), "-interlace", "Plane", dir.Path("progressive.jpg")});
  const Bytes progressive = ReadFile(dir.Path("progressive.jpg"));
  const auto cut = [](const Bytes& jpeg, double part) {
    return Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(static_cast<double>(jpeg.size()) * part));
  };
  const auto less = [](const Bytes& jpeg, std::size_t bytes) {
    return Bytes(jpeg.begin(), jpeg.end() - static_cast<long>(bytes));
  };
  const struct {
    const char* what;
    Bytes file;
    bool picture;
  } cases[] = {
      {"whole", baseline, true},
      {"with zero padding behind its end", Concat({baseline, Bytes(100, 0)}), true},
      {"with more data behind its end", Concat({baseline, Bytes(5000, 0x5A)}), true},
      {"cut in its header", Bytes(baseline.begin(), baseline.begin() + 300), false},
      {"cut at a tenth", cut(baseline, 0.1), false},
      {"cut at half", cut(baseline, 0.5), false},
      {"cut at nine tenths", cut(baseline, 0.9), false},
      {"its end marker missing", less(baseline, 2), false},
      {"one byte short", less(baseline, 1), false},
      {"progressive, whole", progressive, true},
      {"progressive, cut at half", cut(progressive, 0.5), false},
      {"progressive, its end marker missing", less(progressive, 2), false},
  };
  const std::string path = dir.Path("photo.jpg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.file);
    int width = -1, height = -1;
    ReadPictureSize(path, width, height);
    EXPECT_EQ(width, c.picture ? 320 : 0);
    EXPECT_EQ(height, c.picture ? 240 : 0);
    for (EPictureHold hold : {EPictureHold::Memory, EPictureHold::PictureFile})
      EXPECT_EQ(ReadPictureFile(path, 7, hold) != nullptr, c.picture);
  }
}

TEST(PictureImport, TurnedJpegsComeInUpright) {
  CTempDir dir;
  // 64 x 48 is whole blocks, turned without loss; 60 x 44 is not, decoded and encoded again.
  for (const auto& [width, height] : {std::pair{64, 48}, std::pair{60, 44}}) {
    const Bytes plain = MakeTestJpeg(width, height, kQuarters);
    for (int orientation = 2; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", orientation " +
                   std::to_string(orientation));
      const Bytes turned = WithOrientation(plain, orientation);
      const std::string path = dir.Path("turned.jpg");
      WriteFile(path, turned);
      const std::unique_ptr<CImageData> image = ReadPictureFile(path, 1);
      ASSERT_TRUE(image);
      const bool sideways = orientation >= 5;
      EXPECT_EQ(image->m_nWidth, sideways ? height : width);
      EXPECT_EQ(image->m_nHeight, sideways ? width : height);
      int sizeWidth = 0, sizeHeight = 0;
      ReadPictureSize(path, sizeWidth, sizeHeight);
      EXPECT_EQ(sizeWidth, image->m_nWidth);
      EXPECT_EQ(sizeHeight, image->m_nHeight);
      // Stored upright: it reads with no further turn, and shows what the turned file shows.
      // Whole blocks are turned in the file itself, which keeps its Exif segment.
      EXPECT_EQ(ScanJpegMarkers(image->GetJpegBytes().GetMemory()).m_nOrientation, 1);
      const Bytes exif = {0xFF, 0xE1};
      const bool kept =
          std::search(image->GetJpegBytes().GetMemory().begin(), image->GetJpegBytes().GetMemory().end(),
                      exif.begin(), exif.end()) != image->GetJpegBytes().GetMemory().end();
      EXPECT_EQ(kept, width == 64 || orientation == 5);
      CxImage want, got;
      ASSERT_TRUE(want.LoadMemory(turned));
      ASSERT_TRUE(got.LoadMemory(image->GetJpegBytes().GetMemory()));
      ASSERT_EQ(got.GetWidth(), want.GetWidth());
      ASSERT_EQ(got.GetHeight(), want.GetHeight());
      // The test picture is four strips; the middle of each strip, wherever the turn put it.
      for (int j = 1; j < 8; j += 2)
        for (int i = 1; i < 8; i += 2) {
          const int x = got.GetWidth() * i / 8, y = got.GetHeight() * j / 8;
          EXPECT_LE(ColourDistance(PixelAt(got, x, y), PixelAt(want, x, y)), 16) << x << "," << y;
        }
    }
  }
}

TEST(PictureImport, DisplayP3RedStaysRedInTheMovie) {
  CTempDir dir;
  const Bytes icc = DisplayP3Profile();
  WriteFile(dir.Path("p3.icc"), icc);
  const std::uint32_t red = SrgbRedIn(icc);
  ASSERT_GT(ColourDistance(red, 0xFF0000), 20); // what the picture would show without its profile
  char colour[32];
  std::snprintf(colour, sizeof colour, "xc:rgb(%u,%u,%u)", red >> 16, (red >> 8) & 0xFF, red & 0xFF);
  const std::string png = dir.Path("p3.png");
  RunTool({"convert", "-size", "48x32", colour, "-profile", dir.Path("p3.icc"), "PNG24:" + png});
  const std::vector<std::vector<std::string>> writers = {
      {"cp", png, dir.Path("p3-png.png")},
      {"convert", png, "-quality", "95", dir.Path("p3-jpeg.jpg")},
      {"convert", png, dir.Path("p3-tiff.tiff")},
      {"cwebp", "-quiet", "-q", "95", "-metadata", "icc", png, "-o", dir.Path("p3-webp.webp")},
      {"heif-enc", "-q", "95", png, "-o", dir.Path("p3-heic.heic")},
  };
  CImageLibrary library;
  int id = 1;
  for (const auto& argv : writers) {
    const std::string& path = argv.back();
    SCOPED_TRACE(path);
    RunTool(argv);
    ASSERT_EQ(library.AddPictureFile(path, id), id);
    library.SetTargetWidth(id, 24);
    library.SetTargetHeight(id, 16);
    std::vector<std::uint8_t> movie;
    ASSERT_EQ(library.GetMovieJpeg(id, 95, movie), 0);
    CxImage shown;
    ASSERT_TRUE(shown.LoadMemory(movie));
    EXPECT_LE(ColourDistance(PixelAt(shown, 12, 8), 0xFF0000), 12);
    ++id;
  }
}
