/*
 * Builds small pictures in memory and checks what CxImage makes of them: size, bit depth, type,
 * error code and pixels, and then what it saves and resamples. A pixel function gives a colour for
 * each coordinate; RgbPixels packs the results, and Compress, MakePng and MakeBmp encode them.
 * MakeGif, ExifBody, WithApp1 and WithFrameSize write or patch bytes directly, which gives the
 * tests control over headers, metadata and damage. Decoded pixels are read back as 0xRRGGBB
 * through PixelAt and mostly compared by Near, whose tolerance absorbs the loss of JPEG coding.
 */
#include "TempDir.h"
#include "TestJpeg.h"
#include "platform/CxImage.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <turbojpeg.h>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {
using Bytes = std::vector<std::uint8_t>;
using PixelFn = std::function<std::uint32_t(int x, int y)>;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
                        kBlack = 0x000000;

// Rows run from the top without padding, so pixel (x, y) starts at byte (y * width + x) * 3. The
// encoders below are told to expect this packed layout.
std::vector<std::uint8_t> RgbPixels(int width, int height, const PixelFn& colour) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c);
    }
  return rgb;
}

// Compresses packed pixels of the given format (3 bytes RGB, 4 bytes CMYK, 1 byte grey).
Bytes Compress(const std::vector<std::uint8_t>& pixels, int width, int height, int pixelFormat,
               int subsampling, int flags = 0) {
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // The zero pitch means tightly packed rows. With a null buffer and no TJFLAG_NOREALLOC,
  // turbojpeg allocates the output itself, so it has to be released with tjFree after the bytes
  // are copied.
  const int failed = tjCompress2(handle, pixels.data(), width, 0, height, pixelFormat, &jpeg, &size,
                                 subsampling, 95, flags | TJFLAG_ACCURATEDCT);
  Bytes out;
  if (!failed)
    out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(handle);
  // Checked after the cleanup, so a failed encoding still frees the handle and buffer. The caller
  // then gets an empty vector along with the recorded failure.
  EXPECT_FALSE(failed) << "the test picture could not be encoded";
  return out;
}

Bytes MakeJpeg(int width, int height, const PixelFn& colour, int subsampling = TJSAMP_444, int flags = 0) {
  return Compress(RgbPixels(width, height, colour), width, height, TJPF_RGB, subsampling, flags);
}

// Quadrants: red top left, green top right, blue bottom left, white bottom right.
PixelFn Quadrants(int width, int height) {
  // The sizes are captured by value because the returned function outlives this call. For 40 x 20,
  // the right half starts at x = 20 and the bottom half at y = 10.
  return [=](int x, int y) {
    const bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
  };
}

// The coordinates must lie inside the picture, so tests check validity or size before sampling.
std::uint32_t PixelAt(const CxImage& image, int x, int y) {
  const std::uint8_t* p = &image.GetPixels()[(static_cast<std::size_t>(y) * image.GetWidth() + x) * 3];
  return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

::testing::AssertionResult Near(std::uint32_t got, std::uint32_t want, int tolerance = 16) {
  // Channels are compared one by one. A difference of the whole numbers would let a large error in
  // blue pass as a tiny one and make a small error in red look huge.
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>(got >> shift & 0xFF), b = static_cast<int>(want >> shift & 0xFF);
    if (std::abs(a - b) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "got %06X, want %06X", got, want);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// The colours a short distance inside each corner: top left, top right, bottom left, bottom right.
std::array<std::uint32_t, 4> Corners(const CxImage& image) {
  // Samples sit three pixels in from the edges, so for a width of 40 they fall at x = 3 and x =
  // 36. The picture must be large enough for these points to stay inside their own quadrants.
  const int r = image.GetWidth() - 4, b = image.GetHeight() - 4;
  return {PixelAt(image, 3, 3), PixelAt(image, r, 3), PixelAt(image, 3, b), PixelAt(image, r, b)};
}

void ExpectCorners(const CxImage& image, const std::array<std::uint32_t, 4>& want, const std::string& what) {
  // Stops before any pixel of an unloaded picture is read. This leaves the helper, and the calling
  // test goes on.
  ASSERT_TRUE(image.IsValid()) << what;
  const auto got = Corners(image);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(Near(got[i], want[i])) << what << " corner " << i;
}

// An APP1 Exif segment's body: a TIFF block whose first directory holds the given entries.
Bytes ExifBody(bool bigEndian, std::vector<std::array<std::uint32_t, 3>> entries /* tag, type, value */) {
  // Byte positions in the result matter to the tests that patch it: the identifier takes 0 to 5,
  // the byte order 6 and 7, the number 42 is at 8, the directory offset at 10 to 13, the entry
  // count at 14 and 15, and the 12-byte entries start at 16.
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  auto put16 = [&](std::uint32_t v) {
    const std::uint8_t hi = static_cast<std::uint8_t>(v >> 8), lo = static_cast<std::uint8_t>(v);
    b.insert(b.end(), bigEndian ? std::initializer_list<std::uint8_t>{hi, lo}
                                : std::initializer_list<std::uint8_t>{lo, hi});
  };
  auto put32 = [&](std::uint32_t v) {
    // The order of the halves has to follow the byte order too: 8 becomes 00 00 00 08 in
    // big-endian and 08 00 00 00 in little-endian.
    bigEndian ? (put16(v >> 16), put16(v & 0xFFFF)) : (put16(v & 0xFFFF), put16(v >> 16));
  };
  b.push_back(bigEndian ? 'M' : 'I'), b.push_back(bigEndian ? 'M' : 'I');
  // The directory offset counts from the byte order mark, not from the identifier, so 8 points to
  // index 14 of the body, right behind the header.
  put16(42), put32(8), put16(static_cast<std::uint32_t>(entries.size()));
  for (const auto& [tag, type, value] : entries) {
    put16(tag), put16(type), put32(1);
    // Type 3 is a 16-bit value. It sits at the front of the four-byte field in either byte order,
    // so the padding follows it: orientation 6 in big-endian is 00 06 00 00.
    type == 3 ? (put16(value), put16(0)) : put32(value);
  }
  // A zero offset says that no further directory follows.
  put32(0);
  return b;
}

// The JPEG with an APP1 segment carrying the body inserted right after SOI.
Bytes WithApp1(const Bytes& jpeg, const Bytes& body) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  // The segment length counts its own two bytes but not the marker. A body with one entry has 32
  // bytes, so the field holds 34. It is 16 bits wide, which limits the body to 65533 bytes.
  const std::size_t length = body.size() + 2;
  out.insert(out.end(),
             {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
  out.insert(out.end(), body.begin(), body.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// A JPEG whose frame header claims another size.
Bytes WithFrameSize(Bytes jpeg, int width, int height) {
  // Looks for a baseline (C0) or progressive (C2) frame marker. The first matching byte pair is
  // taken as the header, so no earlier segment may contain one.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      // Behind the marker come two length bytes and one precision byte, then the height before the
      // width, each with its high byte first. 60000 is written as EA 60.
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8), jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8), jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// The write callback for stb, which may deliver a file in several chunks; each one is appended.
// The context must point to a Bytes object.
void AppendTo(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

Bytes MakePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels) {
  Bytes out;
  // The final zero is the row stride, which stb takes to mean packed rows of width * channels
  // bytes.
  EXPECT_TRUE(stbi_write_png_to_func(AppendTo, &out, width, height, channels, pixels.data(), 0));
  return out;
}

Bytes MakeBmp(int width, int height, const std::vector<std::uint8_t>& rgb) {
  Bytes out;
  EXPECT_TRUE(stbi_write_bmp_to_func(AppendTo, &out, width, height, 3, rgb.data()));
  return out;
}

// A GIF with one solid frame per palette entry given (a clear code before every pair of
// pixels keeps the LZW codes 3 bits wide, so no real compressor is needed).
Bytes MakeGif(int width, int height, const std::vector<std::uint32_t>& frameColours) {
  // In the screen descriptor that follows, 0xF1 announces a global palette, and its low three bits
  // hold 1, meaning 2^(1+1) = 4 entries.
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  b.insert(b.end(), {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                     static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 0xF1, 0, 0});
  for (int i = 0; i < 4; ++i) { // a four-entry global palette
    // Unused palette entries are filled with black. A frame's number is also its palette index,
    // and codes from 4 up have other meanings, so at most four colours can be given.
    const std::uint32_t c = i < static_cast<int>(frameColours.size()) ? frameColours[i] : 0;
    b.insert(b.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                       static_cast<std::uint8_t>(c)});
  }
  for (std::size_t frame = 0; frame < frameColours.size(); ++frame) {
    b.insert(b.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0}); // graphic control: 0.1 s, no transparency
    b.insert(b.end(),
             {0x2C, 0, 0, 0, 0, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
              static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 0});
    std::vector<int> codes;
    // Four pixels of frame 1 become the codes 4 1 1 4 1 1, followed by the 5 that ends the data.
    for (int i = 0; i < width * height; ++i) {
      if (i % 2 == 0)
        codes.push_back(4); // clear
      codes.push_back(static_cast<int>(frame));
    }
    codes.push_back(5); // end of information
    Bytes data;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
      // Codes are packed from the lowest bit up. For 4, 1, 1 the sum is 4 + 8 + 64 = 0x4C with
      // nine bits held; that byte is written out and one bit is carried on to the next.
      bits |= static_cast<std::uint32_t>(code) << count;
      count += 3;
      while (count >= 8) {
        data.push_back(static_cast<std::uint8_t>(bits)), bits >>= 8, count -= 8;
      }
    }
    // The last code may leave part of a byte. It is written with zero bits above it, since
    // otherwise the end code could be lost.
    if (count > 0)
      data.push_back(static_cast<std::uint8_t>(bits));
    b.push_back(2); // minimum code size
    // Image data is stored in blocks of at most 255 bytes, each led by its length. The zero
    // written after the loop ends the chain.
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      b.push_back(static_cast<std::uint8_t>(n));
      b.insert(b.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    b.push_back(0);
  }
  b.push_back(0x3B);
  return b;
}

// The markers of a JPEG up to its first scan.
std::vector<int> MarkersBeforeScan(const Bytes& jpeg) {
  std::vector<int> markers;
  // Skips the two bytes of the start marker.
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const int marker = jpeg[at + 1];
    markers.push_back(marker);
    // The scan marker is recorded before stopping. Compressed data follows its header, so stepping
    // on by segment lengths would no longer work.
    if (marker == 0xDA)
      break;
    // The stored length includes its own two bytes, so only the two marker bytes are added: a
    // length of 67 moves on by 69.
    at += 2 + static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
  }
  return markers;
}
} // namespace

TEST(CxImageJpeg, DecodesAndReencodesWithinATolerance) {
  const std::uint32_t quarters[4] = {kRed, 0x20C040, kBlue, 0xF0E0A0};
  CxImage image;
  // The four colours stand side by side in strips 16 pixels wide, which is why the loop below
  // samples at x = 8, 24, 40 and 56.
  ASSERT_TRUE(image.LoadMemory(MakeTestJpeg(64, 32, quarters)));
  EXPECT_EQ(image.GetWidth(), 64);
  EXPECT_EQ(image.GetHeight(), 32);
  EXPECT_EQ(image.GetSourceWidth(), 64);
  EXPECT_EQ(image.GetBpp(), 24);
  EXPECT_EQ(image.GetType(), CxImage::kFormatJpeg);
  EXPECT_EQ(image.GetLoadError(), CxImage::kLoadOk);
  ASSERT_EQ(image.GetPixels().size(), 64u * 32 * 3);

  CTempDir dir;
  for (int quality : {80, 95}) {
    image.SetJpegQuality(quality);
    const std::string path = dir.Path("q" + std::to_string(quality) + ".jpg");
    ASSERT_TRUE(image.SaveFile(path, CxImage::kFormatJpeg));
    // Reading the file back through the path constructor covers saving and loading from disk
    // together.
    CxImage again(path);
    ASSERT_TRUE(again.IsValid()) << quality;
    ASSERT_EQ(again.GetWidth(), 64);
    for (int q = 0; q < 4; ++q)
      EXPECT_TRUE(Near(PixelAt(again, q * 16 + 8, 16), quarters[q]))
          << "quality " << quality << " quarter " << q;

    // A plain baseline JFIF without metadata, 4:2:0 below quality 90 and 4:4:4 from there.
    Bytes jpeg;
    // Encoding the same picture again must give the same bytes as the saved file, so the header
    // checks below hold for both.
    ASSERT_TRUE(image.EncodeJpeg(jpeg));
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(file), {}), jpeg)
        << "SaveFile writes what EncodeJpeg gives";
    const std::vector<int> markers = MarkersBeforeScan(jpeg);
    ASSERT_FALSE(markers.empty());
    EXPECT_EQ(markers.front(), 0xE0) << "JFIF first";
    // The marker 0xC0 stands for a baseline frame; a progressive one would carry 0xC2.
    EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xC0), 1) << "baseline frame";
    for (int marker : markers)
      EXPECT_TRUE(marker == 0xE0 || marker == 0xDB || marker == 0xC0 || marker == 0xC4 || marker == 0xDA)
          << "unexpected marker " << std::hex << marker;
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, subsampling = -1, colourspace = -1;
    ASSERT_EQ(tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &w, &h, &subsampling, &colourspace), 0);
    tjDestroy(tj);
    EXPECT_EQ(subsampling, quality >= 90 ? TJSAMP_444 : TJSAMP_420);
    EXPECT_EQ(colourspace, TJCS_YCbCr);
  }
}

TEST(CxImageJpeg, GreyCmykAndProgressiveDecodeToRgb) {
  const int w = 32, h = 16;
  const PixelFn halves = [](int x, int) { return x < 16 ? kRed : kBlue; };
  // Inks stored inverted (255 = no ink), as files with an APP14 colour segment have them. Red is full magenta
  // and yellow.
  std::vector<std::uint8_t> cmyk;
  // The order is cyan, magenta, yellow, black. With 0 as full ink, {255, 0, 0, 255} prints magenta
  // and yellow, which is red, and {0, 0, 255, 255} prints cyan and magenta, which is blue.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      x < 16 ? cmyk.insert(cmyk.end(), {255, 0, 0, 255}) : cmyk.insert(cmyk.end(), {0, 0, 255, 255});
  std::vector<std::uint8_t> grey;
  for (int i = 0; i < w * h; ++i)
    grey.push_back(i % w < 16 ? 0x40 : 0xC0);

  struct Case {
    const char* name;
    Bytes jpeg;
    int bpp;
    std::uint32_t left, right;
  };
  // The bit depth describes the file, 8, 32 or 24 here, while the decoded pixels have three bytes
  // each in all three cases.
  const Case cases[] = {
      {"grey", Compress(grey, w, h, TJPF_GRAY, TJSAMP_GRAY), 8, 0x404040, 0xC0C0C0},
      {"cmyk", Compress(cmyk, w, h, TJPF_CMYK, TJSAMP_444), 32, kRed, kBlue},
      {"progressive", MakeJpeg(w, h, halves, TJSAMP_420, TJFLAG_PROGRESSIVE), 24, kRed, kBlue},
  };
  for (const Case& c : cases) {
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(c.jpeg)) << c.name;
    EXPECT_EQ(image.GetWidth(), w) << c.name;
    EXPECT_EQ(image.GetHeight(), h) << c.name;
    EXPECT_EQ(image.GetBpp(), c.bpp) << c.name;
    ASSERT_EQ(image.GetPixels().size(), std::size_t{w} * h * 3) << c.name;
    // Sampling at x = 4 and x = 28 stays clear of the border at 16, where the progressive
    // picture's halved colour resolution can mix the two sides.
    EXPECT_TRUE(Near(PixelAt(image, 4, 8), c.left)) << c.name;
    EXPECT_TRUE(Near(PixelAt(image, 28, 8), c.right)) << c.name;
  }
}

TEST(CxImageJpeg, ExifOrientationTurnsThePictureUpright) {
  const Bytes stored = MakeJpeg(40, 20, Quadrants(40, 20));
  struct Case {
    int orientation;
    std::array<std::uint32_t, 4> corners; // as shown: top left, top right, bottom left, bottom right
  };
  // The stored picture has red and green above blue and white. Orientation 6 needs a quarter turn
  // clockwise, so the left column read upwards, blue then red, becomes the top row, with white and
  // green below.
  const Case cases[] = {
      {1, {kRed, kGreen, kBlue, kWhite}}, {2, {kGreen, kRed, kWhite, kBlue}},
      {3, {kWhite, kBlue, kGreen, kRed}}, {4, {kBlue, kWhite, kRed, kGreen}},
      {5, {kRed, kBlue, kGreen, kWhite}}, {6, {kBlue, kRed, kWhite, kGreen}},
      {7, {kWhite, kGreen, kBlue, kRed}}, {8, {kGreen, kWhite, kRed, kBlue}},
  };
  for (const Case& c : cases)
    for (bool bigEndian : {false, true}) {
      const std::string what = "orientation " + std::to_string(c.orientation) + (bigEndian ? " MM" : " II");
      // Another tag first, so the reader has to walk the directory.
      CxImage image;
      ASSERT_TRUE(image.LoadMemory(WithApp1(
          stored,
          ExifBody(bigEndian, {{0x010F, 2, 0}, {0x0112, 3, static_cast<std::uint32_t>(c.orientation)}}))))
          << what;
      // Orientations 5 to 8 swap the axes, so the stored 40 x 20 is shown as 20 x 40, and the
      // source size follows the turned picture.
      const bool turned = c.orientation >= 5;
      EXPECT_EQ(image.GetWidth(), turned ? 20 : 40) << what;
      EXPECT_EQ(image.GetHeight(), turned ? 40 : 20) << what;
      EXPECT_EQ(image.GetSourceWidth(), image.GetWidth()) << what;
      ExpectCorners(image, c.corners, what);
    }
}

TEST(CxImageJpeg, DamagedExifIsIgnored) {
  const Bytes stored = MakeJpeg(40, 20, Quadrants(40, 20));
  Bytes truncated = ExifBody(false, {{0x0112, 3, 6}});
  // The body shrinks from 32 to 22 bytes, which cuts the only entry in the middle of its count
  // field and removes the value.
  truncated.resize(truncated.size() - 10);
  Bytes badOrder = ExifBody(false, {{0x0112, 3, 6}});
  badOrder[6] = badOrder[7] = 'X';
  Bytes farDirectory = ExifBody(false, {{0x0112, 3, 6}});
  // In little-endian order these two bytes turn the offset from 8 into 0x7F0000F0.
  farDirectory[10] = 0xF0, farDirectory[13] = 0x7F; // directory offset far past the end
  Bytes hugeCount = ExifBody(true, {{0x0100, 3, 1}});
  // Claims 65535 entries where one exists. That one is not the orientation tag, so a reader
  // looking for the tag has reason to go on past the data.
  hugeCount[14] = hugeCount[15] = 0xFF;
  const std::pair<const char*, Bytes> cases[] = {
      {"truncated", truncated},
      {"bad byte order", badOrder},
      {"directory past the end", farDirectory},
      {"count past the end", hugeCount},
      {"orientation 0", ExifBody(false, {{0x0112, 3, 0}})},
      {"orientation 9", ExifBody(true, {{0x0112, 3, 9}})},
      {"wrong type", ExifBody(false, {{0x0112, 2, 6}})},
      {"only the identifier", Bytes{'E', 'x', 'i', 'f', 0, 0}},
  };
  // Each damaged block must leave the picture loadable and in its stored position, just as if it
  // had no orientation.
  for (const auto& [name, body] : cases) {
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(WithApp1(stored, body))) << name;
    EXPECT_EQ(image.GetWidth(), 40) << name;
    ExpectCorners(image, {kRed, kGreen, kBlue, kWhite}, name);
  }
  // A segment length that runs past the end of the file: the decoder refuses it, no crash.
  Bytes overlong = WithApp1(stored, ExifBody(false, {{0x0112, 3, 6}}));
  // This is the high byte of the segment length, which turns 34 into 0xFF22 = 65314. The load
  // result is left open, so this part only requires that the call returns.
  overlong[4] = 0xFF;
  CxImage image;
  image.LoadMemory(overlong);
  SUCCEED();
}

TEST(CxImageJpeg, ScaledDecodeKeepsAtLeastTheBox) {
  const Bytes large = MakeJpeg(
      4000, 3000, [](int x, int y) { return static_cast<std::uint32_t>(x / 16 << 8 | y / 12); }, TJSAMP_420);
  struct Case {
    int fitWidth, fitHeight, width, height;
  };
  // The decoded size is the smallest of 1/8, 1/4, 1/2 and full size that covers the box on both
  // sides. 500 x 375 still covers 460 x 345, but a width of 501 needs 1000 x 750. A zero on either
  // side turns scaling off, and a box larger than the picture does not enlarge it.
  const Case cases[] = {
      {460, 345, 500, 375},  {500, 375, 500, 375},     {501, 375, 1000, 750}, {600, 400, 1000, 750},
      {1000, 10, 1000, 750}, {1200, 900, 2000, 1500},  {2001, 1, 4000, 3000}, {0, 0, 4000, 3000},
      {460, 0, 4000, 3000},  {5000, 4000, 4000, 3000},
  };
  for (const Case& c : cases) {
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(large, c.fitWidth, c.fitHeight)) << c.fitWidth << "x" << c.fitHeight;
    EXPECT_EQ(image.GetWidth(), c.width) << c.fitWidth << "x" << c.fitHeight;
    EXPECT_EQ(image.GetHeight(), c.height) << c.fitWidth << "x" << c.fitHeight;
    EXPECT_EQ(image.GetSourceWidth(), 4000);
    EXPECT_EQ(image.GetSourceHeight(), 3000);
  }
  // The box is upright: a picture turned by its EXIF orientation is measured after turning.
  CxImage turned;
  // Upright, the picture is 3000 x 4000, so an eighth is 375 x 500 and covers 345 x 460. The wider
  // box of 460 x 345 then needs a quarter, 750 x 1000.
  ASSERT_TRUE(turned.LoadMemory(WithApp1(large, ExifBody(false, {{0x0112, 3, 6}})), 345, 460));
  EXPECT_EQ(turned.GetWidth(), 375);
  EXPECT_EQ(turned.GetHeight(), 500);
  EXPECT_EQ(turned.GetSourceWidth(), 3000);
  ASSERT_TRUE(turned.LoadMemory(WithApp1(large, ExifBody(false, {{0x0112, 3, 6}})), 460, 345));
  EXPECT_EQ(turned.GetWidth(), 750) << "375 wide would be narrower than the box";
}

TEST(CxImageFormats, PngBmpAndGifLoad) {
  const int w = 8, h = 6;
  const std::vector<std::uint8_t> rgb = RgbPixels(w, h, Quadrants(w, h));
  std::vector<std::uint8_t> rgba; // left half opaque red, right half fully transparent black
  std::vector<std::uint8_t> grey;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The transparent pixels are black underneath, so a loader that merely dropped the alpha
      // channel would show black where white is expected.
      x < w / 2 ? rgba.insert(rgba.end(), {255, 0, 0, 255}) : rgba.insert(rgba.end(), {0, 0, 0, 0});
      grey.push_back(x < w / 2 ? 0x30 : 0xD0);
    }
  struct Case {
    const char* name;
    Bytes bytes;
    int type, bpp;
    std::array<std::uint32_t, 4> corners;
  };
  const std::array<std::uint32_t, 4> quadrants = {kRed, kGreen, kBlue, kWhite};
  // The bit depth again follows the file: 32 with alpha, 8 for grey and for a GIF palette. The GIF
  // has a blue second frame, which would show if the wrong frame were taken.
  const Case cases[] = {
      {"png rgb", MakePng(w, h, 3, rgb), CxImage::kFormatPng, 24, quadrants},
      {"png rgba over white", MakePng(w, h, 4, rgba), CxImage::kFormatPng, 32, {kRed, kWhite, kRed, kWhite}},
      {"png grey", MakePng(w, h, 1, grey), CxImage::kFormatPng, 8, {0x303030, 0xD0D0D0, 0x303030, 0xD0D0D0}},
      {"bmp", MakeBmp(w, h, rgb), CxImage::kFormatBmp, 24, quadrants},
      {"gif first frame",
       MakeGif(w, h, {kGreen, kBlue}),
       CxImage::kFormatGif,
       8,
       {kGreen, kGreen, kGreen, kGreen}},
  };
  for (const Case& c : cases) {
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(c.bytes)) << c.name;
    EXPECT_EQ(image.GetType(), c.type) << c.name;
    EXPECT_EQ(image.GetBpp(), c.bpp) << c.name;
    EXPECT_EQ(image.GetWidth(), w) << c.name;
    EXPECT_EQ(image.GetHeight(), h) << c.name;
    // Reads the outermost pixels instead of using Corners: at a height of 6 its lower samples
    // would fall on y = 2, still in the top half. No lossy coding is involved, so a tolerance of 1
    // is enough.
    const std::array<std::uint32_t, 4> got = {PixelAt(image, 0, 0), PixelAt(image, w - 1, 0),
                                              PixelAt(image, 0, h - 1), PixelAt(image, w - 1, h - 1)};
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(got[i], c.corners[i], 1)) << c.name << " corner " << i;
    // The fit box only shrinks JPEGs; other formats come at their full size.
    ASSERT_TRUE(image.LoadMemory(c.bytes, 1, 1)) << c.name;
    EXPECT_EQ(image.GetWidth(), w) << c.name;
  }
}

TEST(CxImageFormats, BadInputLeavesAnInvalidObject) {
  const std::uint32_t quarters[4] = {kRed, kGreen, kBlue, kWhite};
  const Bytes jpeg = MakeTestJpeg(64, 48, quarters);
  const Bytes png = MakePng(4, 4, 3, std::vector<std::uint8_t>(48, 0x80));
  Bytes hugePng = png; // IHDR claiming 60000 x 60000
  // The PNG header stores the width at bytes 16 to 19 and the height at 20 to 23, high byte first,
  // so 00 00 EA 60 reads as 60000.
  hugePng[16] = hugePng[20] = 0, hugePng[17] = hugePng[21] = 0, hugePng[18] = hugePng[22] = 0xEA,
  hugePng[19] = hugePng[23] = 0x60;
  Bytes widestPng = png; // IHDR claiming 4294967295 x 4294967295: the area overflows 64 bits
  for (int i = 16; i < 24; ++i)
    widestPng[static_cast<std::size_t>(i)] = 0xFF;
  Bytes random(4096);
  // A fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  for (auto& b : random)
    b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  const Bytes gif = MakeGif(8, 8, {kRed});

  struct Case {
    const char* name;
    Bytes bytes;
    int error;
  };
  // The error tells three situations apart: no known signature, a known signature whose content
  // cannot be decoded, and a claimed size that is too large. 65000 x 1600 is 104 million pixels,
  // so a picture can be refused for its area although one side is modest.
  const Case cases[] = {
      {"empty", {}, CxImage::kLoadNotPicture},
      {"random bytes", random, CxImage::kLoadNotPicture},
      {"text", {'h', 'e', 'l', 'l', 'o'}, CxImage::kLoadNotPicture},
      {"jpeg signature only", {0xFF, 0xD8, 0xFF}, CxImage::kLoadDamaged},
      {"jpeg cut in half", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)),
       CxImage::kLoadDamaged},
      {"jpeg 0 x 0", WithFrameSize(jpeg, 0, 0), CxImage::kLoadDamaged},
      {"jpeg 60000 x 60000", WithFrameSize(jpeg, 60000, 60000), CxImage::kLoadTooLarge},
      {"jpeg 65000 x 1600", WithFrameSize(jpeg, 65000, 1600), CxImage::kLoadTooLarge},
      {"png 60000 x 60000", hugePng, CxImage::kLoadTooLarge},
      {"png with the widest sides", widestPng, CxImage::kLoadTooLarge},
      {"png cut short", Bytes(png.begin(), png.begin() + 40), CxImage::kLoadDamaged},
      {"gif cut short", Bytes(gif.begin(), gif.begin() + 30), CxImage::kLoadDamaged},
      {"bmp header only", Bytes{'B', 'M', 0, 0, 0, 0}, CxImage::kLoadDamaged},
      {"tiff header only", {'I', 'I', 42, 0, 8, 0, 0, 0}, CxImage::kLoadDamaged},
      {"icon directory only", {0, 0, 1, 0, 1, 0, 16, 16}, CxImage::kLoadDamaged},
  };
  for (const Case& c : cases) {
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(jpeg)); // a failed load also forgets the picture before
    EXPECT_FALSE(image.LoadMemory(c.bytes)) << c.name;
    EXPECT_FALSE(image.IsValid()) << c.name;
    EXPECT_EQ(image.GetWidth(), 0) << c.name;
    EXPECT_TRUE(image.GetPixels().empty()) << c.name;
    EXPECT_EQ(image.GetLoadError(), c.error) << c.name;
    Bytes out;
    // Encoding and resampling must report failure on an object without a picture.
    EXPECT_FALSE(image.EncodeJpeg(out)) << c.name;
    EXPECT_FALSE(image.Resample(10, 10)) << c.name;
  }

  CTempDir dir;
  std::filesystem::create_directory(dir.Path("folder"));
  // A missing file and a folder both count as a file that cannot be opened, not as a damaged
  // picture.
  for (const std::string& path : {dir.Path("missing.jpg"), dir.Path("folder"), std::string()}) {
    CxImage image(path);
    EXPECT_FALSE(image.IsValid()) << path;
    EXPECT_EQ(image.GetLoadError(), CxImage::kLoadCannotOpen) << path;
  }
}

TEST(CxImageSave, FailsCleanly) {
  const std::uint32_t quarters[4] = {kRed, kGreen, kBlue, kWhite};
  CxImage image;
  ASSERT_TRUE(image.LoadMemory(MakeTestJpeg(16, 16, quarters)));
  CTempDir dir;
  EXPECT_FALSE(image.SaveFile(dir.Path("no-folder/x.jpg"), CxImage::kFormatJpeg));
  // Saving as PNG is refused, and the next check makes sure that no file is left behind.
  EXPECT_FALSE(image.SaveFile(dir.Path("x.png"), CxImage::kFormatPng));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("x.png")));
  // On Linux this device opens normally but fails writes with a full-disk error, so the failure
  // has to be noticed while writing or closing.
  EXPECT_FALSE(image.SaveFile("/dev/full", CxImage::kFormatJpeg));
  EXPECT_FALSE(CxImage().SaveFile(dir.Path("empty.jpg"), CxImage::kFormatJpeg));
  // Out-of-range qualities still encode (the callers clamp; the encoder does not fail).
  for (int quality : {-5, 0, 101}) {
    image.SetJpegQuality(quality);
    // The setter keeps the value as given; it is not clamped on the way in.
    EXPECT_EQ(image.GetJpegQuality(), quality);
    Bytes out;
    EXPECT_TRUE(image.EncodeJpeg(out)) << quality;
  }
}

TEST(CxImageResample, GivesExactlyTheAskedSize) {
  const std::uint32_t quarters[4] = {kRed, kGreen, kBlue, kWhite};
  const Bytes jpeg = MakeTestJpeg(120, 80, quarters);
  // The sizes cover shrinking, enlarging, a single pixel, an unchanged size, and cases where one
  // side grows while the other shrinks. The proportions of the source are not kept.
  const std::pair<int, int> sizes[] = {{60, 40}, {460, 345}, {1, 1}, {121, 7}, {120, 80}, {3, 500}};
  for (const auto& [w, h] : sizes) {
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(jpeg));
    ASSERT_TRUE(image.Resample(w, h)) << w << "x" << h;
    EXPECT_EQ(image.GetWidth(), w);
    EXPECT_EQ(image.GetHeight(), h);
    EXPECT_EQ(image.GetPixels().size(), static_cast<std::size_t>(w) * h * 3);
    EXPECT_EQ(image.GetSourceWidth(), 120) << "the source size stays";
  }
  CxImage image;
  ASSERT_TRUE(image.LoadMemory(jpeg));
  // 100000 x 100000 would need 30 GB at three bytes a pixel, so it must be refused like the zero
  // and negative sizes.
  for (const auto& [w, h] : {std::pair{0, 10}, {10, 0}, {-1, 10}, {100000, 100000}})
    EXPECT_FALSE(image.Resample(w, h)) << w << "x" << h;
  EXPECT_EQ(image.GetWidth(), 120) << "a refused resample leaves the picture";
}

TEST(CxImageResample, ShrinkingFiltersAndEnlargingInterpolates) {
  // A smooth pattern shrunk by 4 stays close to the average of each 4 x 4 block.
  const int w = 256, h = 192, f = 4;
  const PixelFn smooth = [](int x, int y) {
    // Red stays between 7.5 and 247.5, so the conversion to an unsigned byte value cannot wrap.
    const auto r = static_cast<std::uint32_t>(127.5 + 120 * std::sin(x * 0.05) * std::cos(y * 0.04));
    const auto g = static_cast<std::uint32_t>(x * 255 / 255);
    const auto b = static_cast<std::uint32_t>(y * 255 / 191);
    return r << 16 | g << 8 | b;
  };
  const std::vector<std::uint8_t> source = RgbPixels(w, h, smooth);
  CxImage image;
  // PNG is lossless, so the differences measured below come from the resampling alone.
  ASSERT_TRUE(image.LoadMemory(MakePng(w, h, 3, source)));
  ASSERT_TRUE(image.Resample(w / f, h / f));
  double total = 0;
  int worst = 0;
  for (int y = 0; y < h / f; ++y)
    for (int x = 0; x < w / f; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < f; ++dy)
          for (int dx = 0; dx < f; ++dx)
            sum += source[((static_cast<std::size_t>(y * f + dy)) * w + x * f + dx) * 3 + c];
        // Adding half the divisor rounds to nearest: a sum of 24 gives (24 + 8) / 16 = 2, where
        // plain division would give 1.
        const int box = (sum + f * f / 2) / (f * f);
        const int got = image.GetPixels()[(static_cast<std::size_t>(y) * (w / f) + x) * 3 + c];
        total += std::abs(got - box);
        worst = std::max(worst, std::abs(got - box));
      }
  // The limits allow a filter that weighs neighbours differently from a plain block average: under
  // 1.5 levels off on average and at most 8 at any single value.
  EXPECT_LT(total / (w / f * h / f * 3), 1.5);
  EXPECT_LE(worst, 8);

  // A one-pixel checkerboard shrunk by 4 is an even grey: picking pixels would keep black or white.
  CxImage checker;
  ASSERT_TRUE(checker.LoadMemory(
      MakePng(64, 64, 3, RgbPixels(64, 64, [](int x, int y) { return (x + y) % 2 ? kWhite : kBlack; }))));
  ASSERT_TRUE(checker.Resample(16, 16));
  // Each 4 x 4 block holds eight black and eight white pixels, so its average is 127.5.
  for (std::uint8_t v : checker.GetPixels())
    EXPECT_NEAR(v, 128, 12);

  // Enlarging a black-to-white step gives a gradual edge, not a hard one.
  CxImage step;
  ASSERT_TRUE(
      step.LoadMemory(MakePng(4, 1, 3, RgbPixels(4, 1, [](int x, int) { return x < 2 ? kBlack : kWhite; }))));
  ASSERT_TRUE(step.Resample(32, 1));
  std::set<int> levels;
  for (int x = 0; x < 32; ++x)
    levels.insert(step.GetPixels()[static_cast<std::size_t>(x) * 3]);
  // Repeating the nearest pixel would give just two levels across the 32 pixels. Six or more show
  // a ramp, while the two ends must still be pure black and pure white.
  EXPECT_GE(levels.size(), 6u);
  EXPECT_EQ(step.GetPixels()[0], 0);
  EXPECT_EQ(step.GetPixels()[31 * 3], 255);
}
