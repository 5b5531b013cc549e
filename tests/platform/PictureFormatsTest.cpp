// HEIF, WebP, TIFF and icon files read through CxImage, and embedded colour profiles applied.
// The files are written in the test by the tools that make them in the wild (heif-enc, cwebp
// and img2webp, ImageMagick's convert; scripts/setup.sh installs them) from a picture of four
// coloured quarters, and read back quarter by quarter. Colour profiles are found in JPEGs.
#include "Process.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "TestPictures.h"
#include "platform/ColourProfile.h"
#include "platform/CxImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using Bytes = TestBytes;
constexpr int kWidth = 64, kHeight = 48;
constexpr std::uint32_t kQuarters[4] = {0xD02020, 0x20B040, 0x3040C0,
                                        0xF0E0A0}; // top left, top right, bottom left, bottom right

std::uint32_t QuarterAt(int x, int y) {
  return kQuarters[(y >= kHeight / 2 ? 2 : 0) + (x >= kWidth / 2 ? 1 : 0)];
}

// The four quarters as a binary PPM.
Bytes QuartersPpm() {
  const std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  Bytes ppm(header.begin(), header.end());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int shift : {16, 8, 0})
        ppm.push_back(static_cast<std::uint8_t>(QuarterAt(x, y) >> shift));
  return ppm;
}

// The centre of each quarter is within tolerance of its colour.
void ExpectQuarters(const CxImage& image, int tolerance) {
  ASSERT_EQ(image.GetWidth(), kWidth);
  ASSERT_EQ(image.GetHeight(), kHeight);
  for (int y : {kHeight / 4, kHeight * 3 / 4})
    for (int x : {kWidth / 4, kWidth * 3 / 4})
      EXPECT_LE(ColourDistance(PixelAt(image, x, y), QuarterAt(x, y)), tolerance) << "at " << x << "," << y;
}

// The fixtures every test here reads, written once into a folder of their own.
class CFixtures {
public:
  CFixtures() {
    WriteFile(Path("quarters.ppm"), QuartersPpm());
    // Full-colour PNGs: heif-enc misreads palette ones.
    RunTool({"convert", Path("quarters.ppm"), "PNG24:" + Path("quarters.png")});
    // The same picture with its right half half transparent, and a second frame of one colour.
    RunTool({"convert", Path("quarters.png"), "-alpha", "set", "-region", "32x48+32+0", "-channel", "A",
             "-evaluate", "set", "50%", "+channel", "+region", "PNG32:" + Path("alpha.png")});
    RunTool({"convert", "-size", "64x48", "xc:#102030", "PNG24:" + Path("plain.png")});
  }
  std::string Path(const std::string& name) const { return m_dir.Path(name); }

private:
  CTempDir m_dir;
};

const CFixtures& Fixtures() {
  static const CFixtures fixtures;
  return fixtures;
}
} // namespace

TEST(PictureFormats, ToolMadeFilesReadQuarterByQuarter) {
  const CFixtures& f = Fixtures();
  const std::string png = f.Path("quarters.png");
  struct Case {
    const char* name;
    std::vector<std::string> argv; // writes OUT
    int format;
    int tolerance;
  };
  const Case cases[] = {
      {"HEIC", {"heif-enc", "-q", "95", png, "-o", "OUT"}, CxImage::kFormatHeif, 24},
      {"HEIC lossless", {"heif-enc", "-L", png, "-o", "OUT"}, CxImage::kFormatHeif, 2},
      {"AVIF", {"heif-enc", "-A", "-q", "90", png, "-o", "OUT"}, CxImage::kFormatHeif, 24},
      {"WebP lossy", {"cwebp", "-quiet", "-q", "95", png, "-o", "OUT"}, CxImage::kFormatWebp, 24},
      {"WebP lossless", {"cwebp", "-quiet", "-lossless", png, "-o", "OUT"}, CxImage::kFormatWebp, 0},
      // An animation shows its first frame.
      {"WebP animated",
       {"img2webp", "-lossless", png, f.Path("plain.png"), "-o", "OUT"},
       CxImage::kFormatWebp,
       0},
      {"TIFF uncompressed", {"convert", png, "-compress", "none", "TIFF:OUT"}, CxImage::kFormatTiff, 0},
      {"TIFF LZW", {"convert", png, "-compress", "lzw", "TIFF:OUT"}, CxImage::kFormatTiff, 0},
      {"TIFF JPEG",
       {"convert", png, "-compress", "jpeg", "-quality", "95", "TIFF:OUT"},
       CxImage::kFormatTiff,
       24},
      {"TIFF 16-bit", {"convert", png, "-depth", "16", "TIFF:OUT"}, CxImage::kFormatTiff, 1},
      {"TIFF big-endian", {"convert", png, "-endian", "MSB", "TIFF:OUT"}, CxImage::kFormatTiff, 0},
      // A file of several pictures shows its first.
      {"TIFF of two pages", {"convert", png, f.Path("plain.png"), "TIFF:OUT"}, CxImage::kFormatTiff, 0},
      {"ICO", {"convert", png, "ICO:OUT"}, CxImage::kFormatIcon, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = c.argv;
    const std::string out = f.Path("out");
    std::filesystem::remove(out);
    for (std::string& arg : argv) {
      if (arg.ends_with("OUT"))
        arg = arg.substr(0, arg.size() - 3) + out;
    }
    RunTool(argv);
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(ReadFile(out))) << "load error " << image.GetLoadError();
    EXPECT_EQ(image.GetType(), c.format);
    ExpectQuarters(image, c.tolerance);
  }
}

TEST(PictureFormats, TransparentPartsLieOverWhite) {
  const CFixtures& f = Fixtures();
  const std::string alpha = f.Path("alpha.png"), out = f.Path("alpha-out");
  const std::vector<std::vector<std::string>> writers = {
      {"cwebp", "-quiet", "-lossless", alpha, "-o", out},
      {"convert", alpha, "TIFF:" + out},
      {"convert", alpha, "ICO:" + out},
  };
  for (const auto& argv : writers) {
    SCOPED_TRACE(argv[0] + " " + argv.back());
    RunTool(argv);
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(ReadFile(out)));
    // Left: opaque as it was. Right: half of each colour and half white.
    EXPECT_LE(ColourDistance(PixelAt(image, 16, 12), kQuarters[0]), 1);
    EXPECT_LE(ColourDistance(PixelAt(image, 48, 12), 0x90D8A0), 2); // (0x20B040 + 0xFFFFFF) / 2
    EXPECT_LE(ColourDistance(PixelAt(image, 48, 36), 0xF8F0D0), 2); // (0xF0E0A0 + 0xFFFFFF) / 2
  }
}

TEST(PictureFormats, HandMadeIconWithPaletteAndMask) {
  // One 4 x 2 entry of 4 bits a pixel: red and blue in the palette, the mask making the
  // bottom row's first pixel transparent. Rows are stored bottom-up, each padded to 4 bytes.
  Bytes dib = {40, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 4, 0, 0, 0, 0, 0,
               0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
  const Bytes palette = {0, 0, 255, 0, 255, 0, 0, 0}; // blue, green, red, unused: red then blue
  const Bytes pixels = {0x01, 0x01, 0, 0,             // bottom row: red blue red blue
                        0x11, 0x11, 0, 0};            // top row: all blue
  const Bytes mask = {0x80, 0, 0, 0, 0, 0, 0, 0};
  dib = Concat({dib, palette, pixels, mask});
  Bytes ico = {0, 0, 1, 0, 1, 0, 4, 2, 2, 0, 1, 0, 4, 0};
  const auto size = static_cast<std::uint32_t>(dib.size());
  ico.insert(ico.end(),
             {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8), 0, 0, 22, 0, 0, 0});
  ico = Concat({ico, dib});

  CxImage image;
  ASSERT_TRUE(image.LoadMemory(ico)) << image.GetLoadError();
  EXPECT_EQ(image.GetType(), CxImage::kFormatIcon);
  ASSERT_EQ(image.GetWidth(), 4);
  ASSERT_EQ(image.GetHeight(), 2);
  EXPECT_EQ(image.GetBpp(), 4);
  const std::uint32_t want[2][4] = {{0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},
                                    {0xFFFFFF, 0x0000FF, 0xFF0000, 0x0000FF}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(PixelAt(image, x, y), want[y][x]) << x << "," << y;

  // The entry must lie inside the file.
  Bytes outside = ico;
  outside[18] = 0xF0;
  EXPECT_FALSE(image.LoadMemory(outside));
  EXPECT_EQ(image.GetLoadError(), CxImage::kLoadDamaged);

  // An entry of no bits a pixel has rows of no bytes.
  Bytes noBits = ico;
  noBits[22 + 14] = 0;
  EXPECT_FALSE(image.LoadMemory(noBits));
  EXPECT_EQ(image.GetLoadError(), CxImage::kLoadDamaged);
}

TEST(PictureFormats, DamagedAndCutFilesAreRefused) {
  const CFixtures& f = Fixtures();
  const std::string png = f.Path("quarters.png");
  RunTool({"heif-enc", "-q", "80", png, "-o", f.Path("bad.heic")});
  RunTool({"cwebp", "-quiet", "-q", "80", png, "-o", f.Path("bad.webp")});
  RunTool({"convert", png, "-compress", "lzw", f.Path("bad.tiff")});
  RunTool({"convert", png, f.Path("bad.ico")});
  for (const char* name : {"bad.heic", "bad.webp", "bad.tiff", "bad.ico"}) {
    SCOPED_TRACE(name);
    const Bytes whole = ReadFile(f.Path(name));
    ASSERT_GT(whole.size(), 100u);
    Bytes scrambled = whole;
    for (std::size_t i = 12; i < scrambled.size(); i += 3)
      scrambled[i] ^= 0x5A;
    const std::vector<Bytes> bad = {
        Bytes(whole.begin(), whole.begin() + 16),
        Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)),
        Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 3 / 4)),
        scrambled,
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
      CxImage image;
      EXPECT_FALSE(image.LoadMemory(bad[i])) << "case " << i;
      EXPECT_FALSE(image.IsValid()) << "case " << i;
      EXPECT_TRUE(image.GetPixels().empty()) << "case " << i;
      EXPECT_NE(image.GetLoadError(), CxImage::kLoadOk) << "case " << i;
    }
  }
  // Kinds of picture known but not read are named as such.
  const Bytes jpegXl = {0xFF, 0x0A, 0xFA, 0x7F, 0x01, 0x90};
  const Bytes layered = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0};
  for (const Bytes& bytes : {jpegXl, layered}) {
    CxImage image;
    EXPECT_FALSE(image.LoadMemory(bytes));
    EXPECT_EQ(image.GetLoadError(), CxImage::kLoadUnsupported);
  }
  // A PNG whose first data chunk is empty reads as the same picture (the decoder copied its
  // nothing into a buffer not yet made).
  const Bytes pngBytes = ReadFile(png);
  const Bytes data = {'I', 'D', 'A', 'T'};
  const auto at = std::search(pngBytes.begin(), pngBytes.end(), data.begin(), data.end());
  ASSERT_NE(at, pngBytes.end());
  Bytes emptyFirst(pngBytes.begin(), at - 4);
  const Bytes emptyChunk = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  emptyFirst.insert(emptyFirst.end(), emptyChunk.begin(), emptyChunk.end());
  emptyFirst.insert(emptyFirst.end(), at - 4, pngBytes.end());
  CxImage whole, withEmpty;
  ASSERT_TRUE(whole.LoadMemory(pngBytes));
  ASSERT_TRUE(withEmpty.LoadMemory(emptyFirst));
  EXPECT_EQ(withEmpty.GetPixels(), whole.GetPixels());
}

TEST(ColourProfiles, JpegProfileSegmentsArePutTogetherInTheirOrder) {
  Bytes profile(300);
  for (std::size_t i = 0; i < profile.size(); ++i)
    profile[i] = static_cast<std::uint8_t>(i * 7);
  // An APP2 segment holding part `sequence` of `count`.
  const auto segment = [](int sequence, int count, const Bytes& part) {
    const std::size_t length = 2 + 12 + 2 + part.size();
    const std::string head = std::string("\xFF\xE2") + static_cast<char>(length >> 8) +
                             static_cast<char>(length & 0xFF) + std::string("ICC_PROFILE", 12) +
                             static_cast<char>(sequence) + static_cast<char>(count);
    Bytes out(head.begin(), head.end());
    out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  const Bytes first(profile.begin(), profile.begin() + 120), second(profile.begin() + 120, profile.end());
  const Bytes start = {0xFF, 0xD8}, rest = {0xFF, 0xDA, 0, 2, 0xFF, 0xD9};
  struct Case {
    const char* name;
    Bytes jpeg;
    bool whole;
  };
  const Case cases[] = {
      {"in order", Concat({start, segment(1, 2, first), segment(2, 2, second), rest}), true},
      {"out of order", Concat({start, segment(2, 2, second), segment(1, 2, first), rest}), true},
      {"a part missing", Concat({start, segment(1, 2, first), rest}), false},
      {"a part twice", Concat({start, segment(1, 2, first), segment(1, 2, first), rest}), false},
      {"counts differ", Concat({start, segment(1, 2, first), segment(2, 3, second), rest}), false},
      {"part 0", Concat({start, segment(0, 2, first), segment(2, 2, second), rest}), false},
      {"after the scan", Concat({start, rest, segment(1, 1, profile)}), false},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> read = ReadJpegIccProfile(c.jpeg);
    if (c.whole)
      EXPECT_TRUE(read == profile) << c.name;
    else
      EXPECT_TRUE(read.empty()) << c.name;
  }
  // A profile that does not read leaves the pixels alone and says so.
  std::vector<std::uint8_t> pixels = {10, 20, 30};
  EXPECT_FALSE(ConvertToSrgb(pixels, profile));
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{10, 20, 30}));
  EXPECT_TRUE(ConvertToSrgb(pixels, {}));
}
