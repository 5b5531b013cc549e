// Bitmaps read through CxImage: forms written by ImageMagick's convert from a picture made
// here, forms put together byte by byte (run-length escapes, bit masks, alpha, top-down rows,
// the OS/2 header), and files that are cut short or lie about themselves.
#include "Process.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "platform/CxImage.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using Bytes = TestBytes;

constexpr std::uint32_t K = 0x000000, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, Y = 0xFFFF00;

void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void Patch32(Bytes& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A Windows info header of headerSize bytes (40, 52, 56, 64, 108 or 124); the masks go
// inside it when it has room for them.
Bytes InfoHeader(std::uint32_t headerSize, std::int32_t width, std::int32_t height, int bpp,
                 std::uint32_t compression, std::uint32_t used = 0, std::array<std::uint32_t, 4> masks = {}) {
  Bytes h;
  Put32(h, headerSize);
  Put32(h, static_cast<std::uint32_t>(width));
  Put32(h, static_cast<std::uint32_t>(height));
  Put16(h, 1);
  Put16(h, static_cast<std::uint32_t>(bpp));
  Put32(h, compression);
  for (std::uint32_t v : {0u, 2835u, 2835u, used, 0u}) // image size, resolution, colours
    Put32(h, v);
  for (std::size_t i = 0; i < 4 && h.size() < headerSize; ++i)
    Put32(h, masks[i]);
  h.resize(headerSize, 0);
  return h;
}

// The OS/2 12-byte header.
Bytes CoreHeader(int width, int height, int bpp) {
  Bytes h;
  Put32(h, 12);
  for (int v : {width, height, 1, bpp})
    Put16(h, static_cast<std::uint32_t>(v));
  return h;
}

// Palette entries blue, green, red (and a zero byte in the Windows form).
Bytes Palette(const std::vector<std::uint32_t>& colours, bool core = false) {
  Bytes out;
  for (std::uint32_t c : colours) {
    out.insert(out.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c >> 16)});
    if (!core)
      out.push_back(0);
  }
  return out;
}

// The whole file: its header (the pixels start right after the header, masks and palette).
Bytes BmpFile(const Bytes& header, const Bytes& between, const Bytes& pixels) {
  Bytes out = {'B', 'M'};
  Put32(out, static_cast<std::uint32_t>(14 + header.size() + between.size() + pixels.size()));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(14 + header.size() + between.size()));
  return Concat({out, header, between, pixels});
}

Bytes Masks(std::initializer_list<std::uint32_t> masks) {
  Bytes out;
  for (std::uint32_t m : masks)
    Put32(out, m);
  return out;
}

std::uint32_t PixelAt(const CxImage& image, int x, int y) {
  const std::uint8_t* p = &image.GetPixels()[(static_cast<std::size_t>(y) * image.GetWidth() + x) * 3];
  return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

// Every pixel against the wanted colours (rows top to bottom), each channel within tolerance.
void ExpectPixels(const CxImage& image, int width, int height, const std::vector<std::uint32_t>& want,
                  int tolerance, const std::string& what) {
  ASSERT_EQ(image.GetWidth(), width) << what;
  ASSERT_EQ(image.GetHeight(), height) << what;
  ASSERT_EQ(want.size(), static_cast<std::size_t>(width) * height) << what;
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t got = PixelAt(image, x, y),
                          expected = want[static_cast<std::size_t>(y * width + x)];
      for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>(got >> shift & 0xFF), b = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - b) > tolerance && ++wrong <= 3) {
          char text[80];
          std::snprintf(text, sizeof text, "(%d, %d): got %06X, want %06X", x, y, got, expected);
          ADD_FAILURE() << what << " " << text;
          break;
        }
      }
    }
}

std::uint8_t ChannelOverWhite(std::uint32_t colour, int shift, std::uint32_t alpha) {
  return static_cast<std::uint8_t>(((colour >> shift & 0xFF) * alpha + 255 * (255 - alpha) + 127) / 255);
}

// A 19 x 5 picture (rows of 19 pixels need padding at every depth) in `colours` colours of
// 0, 0x80 and 0xFF, with runs of three and one row of changes at every pixel; with alpha, a
// third of the pixels are transparent and a third half transparent.
struct CSourcePicture {
  static constexpr int kWidth = 19, kHeight = 5;
  std::vector<std::uint32_t> m_colours; // RGB
  std::vector<std::uint32_t> m_alpha;   // 0..255
  std::vector<std::uint32_t> OverWhite() const {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
      const std::uint32_t c = m_colours[i], a = m_alpha[i];
      out.push_back(static_cast<std::uint32_t>(ChannelOverWhite(c, 16, a) << 16 |
                                               ChannelOverWhite(c, 8, a) << 8 | ChannelOverWhite(c, 0, a)));
    }
    return out;
  }
  // As a PAM file, which convert reads.
  Bytes Pam(bool alpha) const {
    const std::string head = "P7\nWIDTH " + std::to_string(kWidth) + "\nHEIGHT " + std::to_string(kHeight) +
                             "\nDEPTH " + (alpha ? "4" : "3") + "\nMAXVAL 255\nTUPLTYPE " +
                             (alpha ? "RGB_ALPHA" : "RGB") + "\nENDHDR\n";
    Bytes out(head.begin(), head.end());
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
      out.insert(out.end(),
                 {static_cast<std::uint8_t>(m_colours[i] >> 16), static_cast<std::uint8_t>(m_colours[i] >> 8),
                  static_cast<std::uint8_t>(m_colours[i])});
      if (alpha)
        out.push_back(static_cast<std::uint8_t>(m_alpha[i]));
    }
    return out;
  }
};

CSourcePicture MakeSource(int colours, bool alpha) {
  static constexpr std::uint32_t kLevels[3] = {0x00, 0x80, 0xFF};
  CSourcePicture picture;
  for (int y = 0; y < CSourcePicture::kHeight; ++y)
    for (int x = 0; x < CSourcePicture::kWidth; ++x) {
      const int n = (x / 3 + y * 5 + (y == 2 ? x : 0)) % colours;
      // Two colours are black and white; more walk through the levels.
      const int m = colours == 2 ? n * 26 : n;
      picture.m_colours.push_back(kLevels[m / 9 % 3] << 16 | kLevels[m / 3 % 3] << 8 | kLevels[m % 3]);
      picture.m_alpha.push_back(alpha ? std::array<std::uint32_t, 3>{255, 0, 0x80}[(x + y) % 3] : 255);
    }
  return picture;
}
} // namespace

TEST(BmpDecoder, FormsWrittenByConvertReadAsTheirSource) {
  struct Case {
    const char* name;
    int colours;
    bool alpha;
    std::vector<std::string> args; // options, then the output with its format prefix
    std::uint32_t headerSize;
    int bpp;
    std::uint32_t compression;
    int tolerance;
  };
  const Case cases[] = {
      {"8-bit run-length", 24, false, {"-type", "Palette", "-compress", "RLE", "BMP3:"}, 40, 8, 1, 0},
      {"8-bit palette", 24, false, {"-type", "Palette", "-compress", "None", "BMP3:"}, 40, 8, 0, 0},
      {"4-bit palette", 6, false, {"-type", "Palette", "-compress", "None", "BMP3:"}, 40, 4, 0, 0},
      {"1-bit palette", 2, false, {"-type", "Palette", "-compress", "None", "BMP3:"}, 40, 1, 0, 0},
      {"24-bit", 24, false, {"-type", "TrueColor", "BMP3:"}, 40, 24, 0, 0},
      {"OS/2 24-bit", 24, false, {"-type", "TrueColor", "BMP2:"}, 12, 24, 0, 0},
      {"OS/2 4-bit palette", 6, false, {"-type", "Palette", "BMP2:"}, 12, 4, 0, 0},
      {"V5 24-bit", 24, false, {"-type", "TrueColor", "BMP:"}, 124, 24, 0, 0},
      // Five or six bits a channel: 0x80 comes back within one step of 8.
      {"V5 16-bit 5-6-5 masks", 24, false, {"-define", "bmp:subtype=RGB565", "BMP:"}, 124, 16, 3, 8},
      {"V5 16-bit 5-5-5 masks", 24, false, {"-define", "bmp:subtype=RGB555", "BMP:"}, 124, 16, 3, 8},
      {"V5 32-bit with alpha", 24, true, {"BMP:"}, 124, 32, 3, 1},
      {"V5 16-bit 4-4-4-4 with alpha", 24, true, {"-define", "bmp:subtype=ARGB4444", "BMP:"}, 124, 16, 3, 24},
  };
  CTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CSourcePicture source = MakeSource(c.colours, c.alpha);
    const std::string in = dir.Path("in.pam"), out = dir.Path("out.bmp");
    WriteFile(in, source.Pam(c.alpha));
    std::vector<std::string> argv = {"convert", in};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.back() += out;
    const CProcessResult run = RunProcess(argv);
    ASSERT_EQ(run.m_nExit, 0) << "convert (ImageMagick, scripts/setup.sh installs it): " << run.m_strErr;
    const Bytes bmp = ReadFile(out);
    // The file is the form this case is about.
    ASSERT_GE(bmp.size(), 34u);
    EXPECT_EQ(bmp[14] | bmp[15] << 8, static_cast<int>(c.headerSize));
    EXPECT_EQ(c.headerSize == 12 ? bmp[24] : bmp[28], c.bpp);
    if (c.headerSize != 12) {
      EXPECT_EQ(static_cast<std::uint32_t>(bmp[30]), c.compression);
    }

    CxImage image;
    ASSERT_TRUE(image.LoadMemory(bmp)) << "load error " << image.GetLoadError();
    EXPECT_EQ(image.GetType(), CxImage::kFormatBmp);
    EXPECT_EQ(image.GetBpp(), c.bpp);
    ExpectPixels(image, CSourcePicture::kWidth, CSourcePicture::kHeight, source.OverWhite(), c.tolerance,
                 c.name);
  }
}

TEST(BmpDecoder, HandMadeFormsReadPixelForPixel) {
  const Bytes kwrgb = Palette({K, R, G, B});
  // Bottom row: a run of alternating indices, end of line (the last pixel is skipped).
  // Middle: three indices given one by one, then a run. Top: five given one by one (three
  // bytes and a pad byte), then end of bitmap.
  const Bytes rle4 = {0x05, 0x12, 0x00, 0x00,                         //
                      0x00, 0x03, 0x31, 0x20, 0x03, 0x33, 0x00, 0x00, //
                      0x00, 0x05, 0x12, 0x31, 0x20, 0x00, 0x00, 0x01};
  // Bottom row: two red, then a move right one and up one. Next row: a run of nine clipped
  // to the two pixels left. Next: three given one by one (an index past the palette is
  // black) and a pad byte, a run of yellow clipped. Top: seven given one by one, clipped to
  // five, then a move past the top ends the picture.
  const Bytes rle8 = {0x02, 0x01, 0x00, 0x02, 0x01, 0x01, //
                      0x09, 0x02, 0x00, 0x00,             //
                      0x00, 0x03, 0x03, 0x05, 0x09, 0x00, 0x09, 0x05, 0x00, 0x00, 0x00, 0x07,
                      0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x01, 0x00, 0x00, 0x02, 0x00, 0x05};
  // Top-down 3 x 2: red green blue, white black yellow; rows padded to 12 bytes.
  const Bytes topDown = {0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0,
                         255, 255, 255, 0, 0,   0, 0,   255, 255, 0, 0, 0};
  Bytes lastRowUnpadded = BmpFile(InfoHeader(40, 3, 2, 24, 0), {}, topDown);
  lastRowUnpadded.resize(lastRowUnpadded.size() - 3);
  Bytes argb;
  for (std::uint32_t p : {0xFFFF0000u, 0x00000000u, 0x800000FFu, 0xFF00FF00u})
    Put32(argb, p);
  Bytes zeroAlpha;
  for (std::uint32_t p : {0x00FF0000u, 0x0000FF00u})
    Put32(zeroAlpha, p);
  const std::array<std::uint32_t, 4> argbMasks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};

  struct Case {
    const char* name;
    Bytes file;
    int width, height, bpp;
    std::vector<std::uint32_t> want; // top to bottom
  };
  const Case cases[] = {
      {"4-bit run-length",
       BmpFile(InfoHeader(40, 6, 3, 4, 2, 4), kwrgb, rle4),
       6,
       3,
       4,
       {R, G, B, R, G, W, /**/ B, R, G, B, B, B, /**/ R, G, R, G, R, W}},
      {"8-bit run-length: moves, clipping, an early end", //
       BmpFile(InfoHeader(40, 5, 4, 8, 1, 6), Palette({K, R, G, B, W, Y}), rle8),
       5,
       4,
       8,
       {R, G, B, R, G, /**/ B, Y, K, Y, Y, /**/ W, W, W, G, G, /**/ R, R, W, W, W}},
      {"24-bit top-down", BmpFile(InfoHeader(40, 3, -2, 24, 0), {}, topDown), 3, 2, 24, {R, G, B, W, K, Y}},
      {"24-bit, last row without its padding", lastRowUnpadded, 3, 2, 24, {W, K, Y, R, G, B}},
      // 5-6-5 masks after the header; 0x8410 is the middle of each channel.
      {"16-bit with masks after the header",
       BmpFile(InfoHeader(40, 2, 2, 16, 3), Masks({0xF800, 0x07E0, 0x001F}),
               {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0x10, 0x84}),
       2,
       2,
       16,
       {R, 0x848284, B, W}},
      {"16-bit default 5-5-5, top bit unused",
       BmpFile(InfoHeader(40, 2, 1, 16, 0), {}, {0x00, 0x7C, 0x1F, 0x80}),
       2,
       1,
       16,
       {R, B}},
      {"32-bit default, fourth byte unused",
       BmpFile(InfoHeader(40, 2, 1, 32, 0), {}, {0x33, 0x22, 0x11, 0x00, 0x00, 0x00, 0xFF, 0x7F}),
       2,
       1,
       32,
       {0x112233, R}},
      {"32-bit with red in the low byte",
       BmpFile(InfoHeader(40, 1, 1, 32, 3), Masks({0xFF, 0xFF00, 0xFF0000}), {0x11, 0x22, 0x33, 0x00}),
       1,
       1,
       32,
       {0x112233}},
      // Opaque red, transparent black (white), half-transparent blue, opaque green.
      {"V4 32-bit with alpha",
       BmpFile(InfoHeader(108, 2, -2, 32, 3, 0, argbMasks), {}, argb),
       2,
       2,
       32,
       {R, W, 0x7F7FFF, G}},
      {"V4 32-bit alpha all zero is opaque",
       BmpFile(InfoHeader(108, 2, 1, 32, 3, 0, argbMasks), {}, zeroAlpha),
       2,
       1,
       32,
       {R, G}},
      // Opaque red; green at alpha 8/15 over white.
      {"16-bit alpha masks after the header",
       BmpFile(InfoHeader(40, 2, 1, 16, 6), Masks({0x0F00, 0x00F0, 0x000F, 0xF000}),
               {0x00, 0xFF, 0xF0, 0x80}),
       2,
       1,
       16,
       {R, 0x77FF77}},
      // Ten pixels need two bytes; rows padded to four.
      {"OS/2 1-bit",
       BmpFile(CoreHeader(10, 2, 1), Palette({K, W}, true), {0xAA, 0xC0, 0, 0, 0x00, 0x40, 0, 0}),
       10,
       2,
       1,
       {K, K, K, K, K, K, K, K, K, W, /**/ W, K, W, K, W, K, W, K, W, W}},
      {"8-bit, index past a two-colour palette",
       BmpFile(InfoHeader(40, 4, 1, 8, 0, 2), Palette({R, G}), {0, 1, 7, 1}),
       4,
       1,
       8,
       {R, G, K, G}},
      {"V3 4-bit", BmpFile(InfoHeader(56, 3, 1, 4, 0), kwrgb, {0x12, 0x30, 0, 0}), 3, 1, 4, {R, G, B}},
      {"OS/2 2.x header", BmpFile(InfoHeader(64, 3, 1, 4, 0), kwrgb, {0x12, 0x30, 0, 0}), 3, 1, 4, {R, G, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(c.file)) << "load error " << image.GetLoadError();
    EXPECT_EQ(image.GetBpp(), c.bpp);
    ExpectPixels(image, c.width, c.height, c.want, 0, c.name);
    // Any shorter file is read without reaching past its end; the pixels are whole or not at all.
    for (std::size_t size = 0; size < c.file.size(); ++size) {
      CxImage part;
      if (part.LoadMemory(std::span(c.file.data(), size))) {
        EXPECT_EQ(part.GetPixels().size(), static_cast<std::size_t>(c.width) * c.height * 3) << size;
      } else {
        EXPECT_NE(part.GetLoadError(), CxImage::kLoadOk) << size;
      }
    }
  }
}

TEST(BmpDecoder, TruncatedOrLyingFilesAreRefused) {
  const Bytes rgb24 = BmpFile(InfoHeader(40, 3, 2, 24, 0), {}, Bytes(24, 0x40));
  const Bytes rle8 = BmpFile(InfoHeader(40, 4, 2, 8, 1, 2), Palette({R, G}),
                             {0x04, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01});
  const Bytes masks16 = BmpFile(InfoHeader(40, 2, 1, 16, 3), Masks({0xF800, 0x07E0, 0x001F}), Bytes(4, 0x55));
  const auto with = [](Bytes bytes, std::size_t at, std::uint32_t value) {
    Patch32(bytes, at, value);
    return bytes;
  };
  const auto cut = [](const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + size);
  };
  // Offsets: 10 data offset, 14 header size, 18 width, 22 height, 26 planes and bits,
  // 30 compression, 46 colours used, 54 first mask or palette entry.
  struct Case {
    const char* name;
    Bytes file;
    int error;
  };
  const Case cases[] = {
      {"signature only", {'B', 'M'}, CxImage::kLoadDamaged},
      {"header cut short", cut(rgb24, 40), CxImage::kLoadDamaged},
      {"unknown header size", with(rgb24, 14, 20), CxImage::kLoadDamaged},
      {"header size past the end", with(rgb24, 14, 124), CxImage::kLoadDamaged},
      {"width 0", with(rgb24, 18, 0), CxImage::kLoadDamaged},
      {"negative width", with(rgb24, 18, 0xFFFFFFFD), CxImage::kLoadDamaged},
      {"height 0", with(rgb24, 22, 0), CxImage::kLoadDamaged},
      {"60000 x 60000", with(with(rgb24, 18, 60000), 22, 60000), CxImage::kLoadTooLarge},
      {"widest sides", with(with(rgb24, 18, 0x7FFFFFFF), 22, 0x80000000), CxImage::kLoadTooLarge},
      {"two planes", with(rgb24, 26, 2 | 24 << 16), CxImage::kLoadDamaged},
      {"7 bits a pixel", with(rgb24, 26, 1 | 7 << 16), CxImage::kLoadDamaged},
      {"embedded JPEG", with(rgb24, 30, 4), CxImage::kLoadDamaged},
      {"run-length at 24 bits", with(rgb24, 30, 1), CxImage::kLoadDamaged},
      {"run-length top-down", with(rle8, 22, 0xFFFFFFFE), CxImage::kLoadDamaged},
      {"OS/2 2.x header with its own compression",
       BmpFile(InfoHeader(64, 2, 1, 16, 3, 0, {0xF800, 0x07E0, 0x001F}), {}, Bytes(4, 0x55)),
       CxImage::kLoadDamaged},
      {"data offset past the end", with(rgb24, 10, 1000), CxImage::kLoadDamaged},
      {"data offset inside the header", with(rgb24, 10, 30), CxImage::kLoadDamaged},
      {"pixels cut short", cut(rgb24, rgb24.size() - 4), CxImage::kLoadDamaged},
      {"more colours than fit", with(rle8, 46, 3), CxImage::kLoadDamaged},
      {"no room for a palette", with(rle8, 10, 54), CxImage::kLoadDamaged},
      {"run-length data stops mid-picture", cut(rle8, rle8.size() - 8), CxImage::kLoadDamaged},
      {"run given one by one cut short", cut(rle8, rle8.size() - 5), CxImage::kLoadDamaged},
      {"move cut short", Concat({cut(rle8, rle8.size() - 8), {0x00, 0x02, 0x01}}), CxImage::kLoadDamaged},
      {"bytes after the end of bitmap", Concat({rle8, {0x00, 0x02, 0x01}}), CxImage::kLoadOk},
      {"run-length without data", with(rle8, 10, static_cast<std::uint32_t>(rle8.size())),
       CxImage::kLoadDamaged},
      {"masks cut off", cut(masks16, 60), CxImage::kLoadDamaged},
      {"mask with a gap", with(masks16, 54, 0xF00F), CxImage::kLoadDamaged},
      {"masks overlap", with(masks16, 58, 0xFFE0), CxImage::kLoadDamaged},
      {"mask past 16 bits", with(masks16, 54, 0x1F0000), CxImage::kLoadDamaged},
      {"no colour masks", with(with(with(masks16, 54, 0), 58, 0), 62, 0), CxImage::kLoadDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CxImage image;
    EXPECT_EQ(image.LoadMemory(c.file), c.error == CxImage::kLoadOk);
    EXPECT_EQ(image.GetLoadError(), c.error);
    if (c.error != CxImage::kLoadOk) {
      EXPECT_EQ(image.GetWidth(), 0);
      EXPECT_TRUE(image.GetPixels().empty());
    }
  }
}
