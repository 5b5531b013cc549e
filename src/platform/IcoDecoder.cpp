/*
 * Decodes an icon or cursor file to packed RGB by picking one picture from its directory.
 * DecodeIco checks the directory, then hands the chosen bytes to DecodePngEntry or
 * DecodeBitmapEntry according to whether they begin with the PNG signature. The bitmap path lays
 * out uncompressed 32-bit pixels itself, passes other kinds to CBmpDecoder, and then applies the
 * entry's mask where the pixels bring no alpha of their own. Transparent areas come out white, and
 * RgbaOverWhite does that blending for HEIF pictures too.
 */
#include "BmpDecoder.h"
#include "PictureDecoders.h"

#include <climits>
#include <cstring>
#include <stb/stb_image.h>

namespace {
constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Widens before shifting and returns 32 bits, so Le32 can shift the upper half by 16 without
// touching a sign bit. The bytes 40 01 read as 0x0140, or 320.
std::uint32_t Le16(const std::uint8_t* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8;
}
std::uint32_t Le32(const std::uint8_t* at) {
  return Le16(at) | Le16(at + 2) << 16;
}
void PutLe32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

EDecodeResult DecodePngEntry(std::span<const std::uint8_t> png, std::int64_t maxPixels,
                             CDecodedPicture& out) {
  if (png.size() > INT_MAX)
    return kDecodeTooLarge;
  const int length = static_cast<int>(png.size());
  int width = 0, height = 0, channels = 0;
  // Reads the header alone, so the pixel limit is applied before stb_image allocates the whole
  // picture.
  if (!stbi_info_from_memory(png.data(), length, &width, &height, &channels) || width <= 0 || height <= 0)
    return kDecodeDamaged;
  if (std::int64_t{width} * height > maxPixels)
    return kDecodeTooLarge;
  // Four channels are asked for whatever the file holds; stb_image fills a missing alpha with 255,
  // which the blend leaves unchanged.
  stbi_uc* rgba = stbi_load_from_memory(png.data(), length, &width, &height, &channels, 4);
  if (!rgba)
    return kDecodeDamaged;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  out.m_pixels.resize(count * 3);
  RgbaOverWhite(rgba, count, out.m_pixels.data());
  stbi_image_free(rgba);
  out.m_nWidth = width;
  out.m_nHeight = height;
  out.m_nBpp = 32;
  return kDecodeOk;
}

// A bitmap entry: a BMP's info header, palette and pixels with the height doubled, followed by
// a 1-bit mask of the transparent pixels (rows bottom-up like the pixels).
EDecodeResult DecodeBitmapEntry(std::span<const std::uint8_t> dib, std::int64_t maxPixels,
                                CDecodedPicture& out) {
  if (dib.size() < 40)
    return kDecodeDamaged;
  const std::uint32_t headerSize = Le32(&dib[0]);
  const auto width = static_cast<std::int32_t>(Le32(&dib[4]));
  const auto doubled = static_cast<std::int32_t>(Le32(&dib[8]));
  const std::uint32_t bpp = Le16(&dib[14]);
  const std::uint32_t compression = Le32(&dib[16]);
  // The doubled height must be even and positive: 64 stands for 32 rows of pixels and 32 of mask.
  // Negative heights, which mark top-down rows in a BMP, are refused.
  if (headerSize < 40 || headerSize > dib.size() || width <= 0 || doubled <= 1 || doubled % 2 != 0)
    return kDecodeDamaged;
  const std::int32_t height = doubled / 2;
  if (width > maxPixels || std::int64_t{width} * height > maxPixels)
    return kDecodeTooLarge;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::size_t paletteBytes = 0;
  if (bpp <= 8) {
    // Four bytes a colour, and a count of zero means the full palette: 16 colours at 4 bits a
    // pixel, so 64 bytes.
    const std::uint32_t used = Le32(&dib[32]);
    paletteBytes = 4 * static_cast<std::size_t>(used ? used : 1u << bpp);
  }
  const std::size_t pixelsAt = headerSize + paletteBytes;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, rounded up to 4 words
  // or 16 bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
  const std::size_t maskRowBytes = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  if (rowBytes == 0) // no bits a pixel
    return kDecodeDamaged;
  // The order of the tests keeps the subtraction from wrapping, and dividing by the row size
  // avoids a product taken from unchecked sizes.
  if (pixelsAt > dib.size() || (dib.size() - pixelsAt) / rowBytes < static_cast<std::size_t>(height))
    return kDecodeDamaged;
  const std::size_t maskAt = pixelsAt + rowBytes * static_cast<std::size_t>(height);
  out.m_pixels.assign(count * 3, 0);

  bool hasAlpha = false;
  if (bpp == 32 && compression == 0) {
    // Blue, green, red and alpha, laid over white unless the alpha is unset everywhere.
    for (std::int32_t y = 0; y < height && !hasAlpha; ++y)
      for (std::int32_t x = 0; x < width && !hasAlpha; ++x)
        hasAlpha = dib[pixelsAt + rowBytes * static_cast<std::size_t>(height - 1 - y) +
                       static_cast<std::size_t>(x) * 4 + 3] != 0;
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint8_t* row = &dib[pixelsAt + rowBytes * static_cast<std::size_t>(height - 1 - y)];
      for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t* from = row + static_cast<std::size_t>(x) * 4;
        const std::uint8_t rgba[4] = {from[2], from[1], from[0], hasAlpha ? from[3] : std::uint8_t{255}};
        RgbaOverWhite(rgba, 1, &out.m_pixels[(static_cast<std::size_t>(y) * width + x) * 3]);
      }
    }
  } else {
    // Everything else is a bitmap of half the height: our bitmap decoder reads it behind a file
    // header of its own.
    std::vector<std::uint8_t> bmp(14 + dib.size());
    // Fourteen bytes of file header go before the entry: the signature, the total size at 2 and
    // the offset of the pixels at 10. The copied info header starts at 14, so its height field
    // lies at 22, where the halved height replaces the doubled one.
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLe32(&bmp[2], static_cast<std::uint32_t>(bmp.size()));
    PutLe32(&bmp[10], static_cast<std::uint32_t>(14 + pixelsAt));
    std::memcpy(&bmp[14], dib.data(), dib.size());
    PutLe32(&bmp[14 + 8], static_cast<std::uint32_t>(height));
    PutLe32(&bmp[14 + 20], 0); // the image size field counted the mask too
    CBmpDecoder decoder;
    const CBmpDecoder::EResult result = decoder.Decode(bmp, maxPixels);
    if (result != CBmpDecoder::kOk)
      return result == CBmpDecoder::kTooLarge ? kDecodeTooLarge : kDecodeDamaged;
    // The mask loop indexes the decoder's pixels by this width and height, so they must agree.
    if (decoder.GetWidth() != width || decoder.GetHeight() != height)
      return kDecodeDamaged;
    out.m_pixels = decoder.TakePixels();
  }
  // The mask makes pixels transparent, so white; an entry without room for it has none.
  if (!hasAlpha && maskAt <= dib.size() &&
      (dib.size() - maskAt) / maskRowBytes >= static_cast<std::size_t>(height)) {
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint8_t* mask = &dib[maskAt + maskRowBytes * static_cast<std::size_t>(height - 1 - y)];
      for (std::int32_t x = 0; x < width; ++x) {
        // The leftmost pixel is the top bit of its byte: x = 10 tests 0x20 in byte 1.
        if (mask[x / 8] & (0x80 >> (x % 8)))
          std::memset(&out.m_pixels[(static_cast<std::size_t>(y) * width + x) * 3], 255, 3);
      }
    }
  }
  out.m_nWidth = width;
  out.m_nHeight = height;
  out.m_nBpp = static_cast<int>(bpp);
  return kDecodeOk;
}
} // namespace

void RgbaOverWhite(const std::uint8_t* rgba, std::size_t count, std::uint8_t* rgb) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* from = rgba + i * 4;
    const int a = from[3];
    // Rounded to nearest: black at alpha 128 gives (0 + 32385 + 127) / 255 = 127. Alpha 255 keeps
    // the colour and alpha 0 gives 255.
    for (int c = 0; c < 3; ++c)
      rgb[i * 3 + c] = static_cast<std::uint8_t>((from[c] * a + 255 * (255 - a) + 127) / 255);
  }
}

EDecodeResult DecodeIco(std::span<const std::uint8_t> bytes, std::int64_t maxPixels, CDecodedPicture& out) {
  if (bytes.size() < kDirectoryBytes || Le16(&bytes[0]) != 0 ||
      (Le16(&bytes[2]) != 1 && Le16(&bytes[2]) != 2))
    return kDecodeDamaged;
  const std::size_t entries = Le16(&bytes[4]);
  if (entries == 0 || (bytes.size() - kDirectoryBytes) / kEntryBytes < entries)
    return kDecodeDamaged;
  // The largest picture, of the most colours among those of one size.
  std::span<const std::uint8_t> best;
  std::uint32_t bestArea = 0, bestBpp = 0;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* entry = &bytes[kDirectoryBytes + i * kEntryBytes];
    // A byte cannot hold 256, so zero stands for it.
    const std::uint32_t width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
    const std::uint32_t bpp = Le16(entry + 6), size = Le32(entry + 8), offset = Le32(entry + 12);
    // Testing the offset first keeps the subtraction from wrapping. One entry out of range rejects
    // the whole file, even if it would not be picked.
    if (offset > bytes.size() || size > bytes.size() - offset || size == 0)
      return kDecodeDamaged;
    // bestArea starts at 0 and an entry's area is at least 1, so the first entry is taken and best
    // is not empty after the loop. On a full tie the earlier entry stays.
    if (width * height > bestArea || (width * height == bestArea && bpp > bestBpp)) {
      best = bytes.subspan(offset, size);
      bestArea = width * height;
      bestBpp = bpp;
    }
  }
  if (best.size() >= sizeof kPngSignature &&
      std::memcmp(best.data(), kPngSignature, sizeof kPngSignature) == 0)
    return DecodePngEntry(best, maxPixels, out);
  return DecodeBitmapEntry(best, maxPixels, out);
}
