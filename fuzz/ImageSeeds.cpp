// Writes small seed pictures for the picture fuzz target: JPEG (plain, greyscale,
// progressive, with an EXIF orientation), PNG, and BMP in its many forms (run-length 8 and 4
// bits with every escape, bit masks with alpha, the OS/2 header, top-down rows).
#include <turbojpeg.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <cstdio>
#include <stb/stb_image_write.h>
#include <string>
#include <vector>

namespace {
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

void Put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A bitmap file: the header (a Windows one of headerSize bytes, masks inside it when it has
// room, or the OS/2 one for 12), then masks or palette, then the pixels.
std::vector<unsigned char> Bmp(unsigned headerSize, int width, int height, unsigned bpp, unsigned compression,
                               const std::vector<unsigned>& masks, const std::vector<unsigned char>& between,
                               const std::vector<unsigned char>& pixels) {
  std::vector<unsigned char> header;
  Put32(header, headerSize);
  if (headerSize == 12) {
    for (unsigned v : {static_cast<unsigned>(width), static_cast<unsigned>(height), 1u, bpp})
      Put16(header, v);
  } else {
    Put32(header, static_cast<unsigned>(width));
    Put32(header, static_cast<unsigned>(height));
    Put16(header, 1);
    Put16(header, bpp);
    Put32(header, compression);
    header.resize(40, 0);
    for (std::size_t i = 0; i < masks.size() && header.size() < headerSize; ++i)
      Put32(header, masks[i]);
    header.resize(headerSize, 0);
  }
  std::vector<unsigned char> out = {'B', 'M'};
  Put32(out, static_cast<unsigned>(14 + header.size() + between.size() + pixels.size()));
  Put32(out, 0);
  Put32(out, static_cast<unsigned>(14 + header.size() + between.size()));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), between.begin(), between.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

std::vector<unsigned char> Jpeg(const std::vector<unsigned char>& pixels, int w, int h, int format,
                                int sampling, int flags) {
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> bytes;
  if (tjCompress2(handle, pixels.data(), w, 0, h, format, &out, &size, sampling, 85, flags) == 0)
    bytes.assign(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  return bytes;
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  const std::string folder = argv[1];
  const int w = 24, h = 16;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3), grey(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = static_cast<unsigned char>(x * 10), p[1] = static_cast<unsigned char>(y * 15), p[2] = 128;
      grey[static_cast<std::size_t>(y) * w + x] = static_cast<unsigned char>(x * 10 + y);
    }
  const auto plain = Jpeg(rgb, w, h, TJPF_RGB, TJSAMP_420, 0);
  WriteFile(folder + "/plain.jpg", plain);
  WriteFile(folder + "/grey.jpg", Jpeg(grey, w, h, TJPF_GRAY, TJSAMP_GRAY, 0));
  WriteFile(folder + "/progressive.jpg", Jpeg(rgb, w, h, TJPF_RGB, TJSAMP_444, TJFLAG_PROGRESSIVE));
  // The same picture with an Exif segment that turns it a quarter (orientation 6).
  if (plain.size() > 2) {
    const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0,    0,    'M', 'M',
                                  0,    42,   0,    0,    0,   8,   0,   1,   0x01, 0x12, 0,   3,
                                  0,    0,    0,    1,    0,   6,   0,   0,   0,    0,    0,   0};
    std::vector<unsigned char> turned(plain.begin(), plain.begin() + 2);
    turned.insert(turned.end(), std::begin(exif), std::end(exif));
    turned.insert(turned.end(), plain.begin() + 2, plain.end());
    WriteFile(folder + "/exif6.jpg", turned);
  }
  stbi_write_png((folder + "/plain.png").c_str(), w, h, 3, rgb.data(), w * 3);
  stbi_write_bmp((folder + "/plain.bmp").c_str(), w, h, 3, rgb.data());

  // Bitmaps by hand. Palettes: black, red, green, blue (blue, green, red, 0 each).
  const std::vector<unsigned char> palette = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  // 8-bit runs, indices given one by one (odd count, pad byte), a move, end of line, end of bitmap.
  WriteFile(folder + "/rle8.bmp", Bmp(40, 6, 4, 8, 1, {}, palette,
                                      {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 1, 2, 2, 0, 0, 6, 3, 0, 1}));
  // 4-bit runs of two alternating indices, six given one by one, end of line, end of bitmap.
  WriteFile(folder + "/rle4.bmp", Bmp(40, 7, 3, 4, 2, {}, palette,
                                      {7, 0x12, 0, 0, 0, 6, 0x31, 0x23, 0x10, 0, 0, 0, 3, 0x33, 0, 1}));
  // 16 bits with 5-6-5 masks after the header, 2 x 2.
  WriteFile(folder + "/masks565.bmp",
            Bmp(40, 2, 2, 16, 3, {}, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
                {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0x10, 0x84}));
  // 32 bits in a V5 header with an alpha mask, top-down, 2 x 2.
  std::vector<unsigned char> argb;
  for (unsigned p : {0xFFFF0000u, 0x00000000u, 0x800000FFu, 0xFF00FF00u})
    Put32(argb, p);
  WriteFile(folder + "/v5-alpha.bmp", Bmp(124, 2, -2, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, argb));
  // The OS/2 header: 1 bit, 10 x 2, a palette of three-byte entries.
  WriteFile(folder + "/os2-1bit.bmp",
            Bmp(12, 10, 2, 1, 0, {}, {0, 0, 0, 255, 255, 255}, {0xAA, 0xC0, 0, 0, 0x00, 0x40, 0, 0}));
  return 0;
}
