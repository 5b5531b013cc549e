// Writes small seed pictures for the picture fuzz target: JPEG (plain, greyscale,
// progressive, with an EXIF orientation), PNG and BMP.
#include <turbojpeg.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

std::vector<unsigned char> Jpeg(const std::vector<unsigned char>& pixels, int w, int h, int format, int sampling,
                                int flags) {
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
    const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                                  0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
    std::vector<unsigned char> turned(plain.begin(), plain.begin() + 2);
    turned.insert(turned.end(), std::begin(exif), std::end(exif));
    turned.insert(turned.end(), plain.begin() + 2, plain.end());
    WriteFile(folder + "/exif6.jpg", turned);
  }
  stbi_write_png((folder + "/plain.png").c_str(), w, h, 3, rgb.data(), w * 3);
  stbi_write_bmp((folder + "/plain.bmp").c_str(), w, h, 3, rgb.data());
  return 0;
}
