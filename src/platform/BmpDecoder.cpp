#include "BmpDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {
constexpr std::size_t kFileHeaderSize = 14;

// Compression codes of the Windows headers.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

std::uint32_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t Le32(const std::uint8_t* p) {
  return Le16(p) | Le16(p + 2) << 16;
}

// One channel of a 16- or 32-bit pixel, where its mask puts it, widened to 8 bits.
class CMaskChannel {
public:
  // False when the mask is not one run of bits or reaches past the pixel.
  bool Set(std::uint32_t mask, int pixelBits) {
    m_nMask = mask;
    m_nShift = m_nBits = 0;
    if (mask == 0)
      return true;
    if (pixelBits < 32 && mask >> pixelBits != 0)
      return false;
    m_nShift = std::countr_zero(mask);
    const std::uint32_t run = mask >> m_nShift;
    if ((run & (run + 1)) != 0) // wraps to 0 for a full 32-bit run, which is one run too
      return false;
    m_nBits = std::popcount(run);
    return true;
  }
  bool IsSet() const { return m_nBits > 0; }
  std::uint32_t GetMask() const { return m_nMask; }

  std::uint8_t Extract(std::uint32_t pixel) const {
    if (m_nBits == 0)
      return 0;
    const std::uint32_t value = (pixel & m_nMask) >> m_nShift;
    if (m_nBits >= 8)
      return static_cast<std::uint8_t>(value >> (m_nBits - 8));
    // Fewer bits are spread over the whole range: 5-bit 31 is 255.
    const std::uint32_t top = (1u << m_nBits) - 1;
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
  }

private:
  std::uint32_t m_nMask = 0;
  int m_nShift = 0;
  int m_nBits = 0;
};

// What the headers say, checked against the bytes.
struct CBmpLayout {
  std::int64_t m_nWidth = 0;
  std::int64_t m_nHeight = 0; // rows, whichever way they are stored
  bool m_bTopDown = false;
  int m_nBpp = 0;
  std::uint32_t m_nCompression = kRgb;
  std::size_t m_nDataOffset = 0;
  std::array<std::uint8_t, 256 * 3> m_palette{}; // RGB; black past the entries the file gives
  std::array<CMaskChannel, 4> m_channels;        // red, green, blue, alpha (16 and 32 bits)
};

bool Allowed(const CBmpLayout& layout, bool core, bool os2) {
  const int bpp = layout.m_nBpp;
  switch (layout.m_nCompression) {
  case kRgb:
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || (!core && (bpp == 16 || bpp == 32));
  // Compressed bitmaps are always stored bottom-up.
  case kRle8:
    return bpp == 8 && !layout.m_bTopDown;
  case kRle4:
    return bpp == 4 && !layout.m_bTopDown;
  // The OS/2 header gives these codes to compressions of its own, which we do not read.
  case kBitFields:
  case kAlphaBitFields:
    return !core && !os2 && (bpp == 16 || bpp == 32);
  default:
    return false;
  }
}

CBmpDecoder::EResult ReadLayout(std::span<const std::uint8_t> b, std::int64_t maxPixels, CBmpLayout& layout) {
  if (b.size() < kFileHeaderSize + 4 || b[0] != 'B' || b[1] != 'M')
    return CBmpDecoder::kDamaged;
  const std::uint32_t headerSize = Le32(&b[14]);
  const bool core = headerSize == 12, os2 = headerSize == 64;
  if (!core && !os2 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    return CBmpDecoder::kDamaged;
  if (b.size() < kFileHeaderSize + headerSize)
    return CBmpDecoder::kDamaged;

  std::uint32_t planes = 0, used = 0;
  if (core) {
    layout.m_nWidth = Le16(&b[18]);
    layout.m_nHeight = Le16(&b[20]);
    planes = Le16(&b[22]);
    layout.m_nBpp = static_cast<int>(Le16(&b[24]));
  } else {
    layout.m_nWidth = static_cast<std::int32_t>(Le32(&b[18]));
    const std::int64_t height = static_cast<std::int32_t>(Le32(&b[22]));
    layout.m_bTopDown = height < 0;
    layout.m_nHeight = height < 0 ? -height : height;
    planes = Le16(&b[26]);
    layout.m_nBpp = static_cast<int>(Le16(&b[28]));
    layout.m_nCompression = Le32(&b[30]);
    used = Le32(&b[46]);
  }
  if (layout.m_nWidth <= 0 || layout.m_nHeight <= 0)
    return CBmpDecoder::kDamaged;
  if (layout.m_nWidth > maxPixels || layout.m_nHeight > maxPixels ||
      layout.m_nWidth * layout.m_nHeight > maxPixels)
    return CBmpDecoder::kTooLarge;
  if (planes != 1 || !Allowed(layout, core, os2))
    return CBmpDecoder::kDamaged;

  // Bit masks: after a 40-byte header, or inside the longer ones.
  std::size_t pos = kFileHeaderSize + headerSize;
  const int bpp = layout.m_nBpp;
  std::array<std::uint32_t, 4> masks{};
  if (layout.m_nCompression == kBitFields || layout.m_nCompression == kAlphaBitFields) {
    if (headerSize == 40) {
      const std::size_t count = layout.m_nCompression == kBitFields ? 3 : 4;
      if (b.size() - pos < count * 4)
        return CBmpDecoder::kDamaged;
      for (std::size_t i = 0; i < count; ++i)
        masks[i] = Le32(&b[pos + i * 4]);
      pos += count * 4;
    } else {
      for (std::size_t i = 0; i < 3; ++i)
        masks[i] = Le32(&b[kFileHeaderSize + 40 + i * 4]);
      if (headerSize >= 56)
        masks[3] = Le32(&b[kFileHeaderSize + 52]);
    }
  } else if (bpp == 16) {
    masks = {0x7C00, 0x03E0, 0x001F, 0}; // 5-5-5, the top bit unused
  } else if (bpp == 32) {
    masks = {0xFF0000, 0xFF00, 0xFF, 0}; // blue, green, red, one byte unused
  }
  if (bpp == 16 || bpp == 32) {
    for (std::size_t i = 0; i < 4; ++i)
      if (!layout.m_channels[i].Set(masks[i], bpp))
        return CBmpDecoder::kDamaged;
    const bool overlap = (masks[0] & masks[1]) != 0 || (masks[0] & masks[2]) != 0 ||
                         (masks[1] & masks[2]) != 0 || (masks[3] & (masks[0] | masks[1] | masks[2])) != 0;
    if (overlap || (masks[0] | masks[1] | masks[2]) == 0)
      return CBmpDecoder::kDamaged;
  }

  const std::uint32_t offset = Le32(&b[10]);
  if (offset < pos || offset > b.size())
    return CBmpDecoder::kDamaged;
  layout.m_nDataOffset = offset;

  // The palette lies between the header (and masks) and the pixels. A count the file gives
  // must fit there; without one, as many entries as the pixels can name, as far as they fit.
  if (bpp <= 8) {
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t most = std::size_t{1} << bpp;
    const std::size_t room = (offset - pos) / entrySize;
    const std::size_t declared = used == 0 ? most : std::min<std::size_t>(used, most);
    if (used != 0 && declared > room)
      return CBmpDecoder::kDamaged;
    const std::size_t count = std::min(declared, room);
    if (count == 0)
      return CBmpDecoder::kDamaged;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = &b[pos + i * entrySize]; // blue, green, red
      layout.m_palette[i * 3] = entry[2];
      layout.m_palette[i * 3 + 1] = entry[1];
      layout.m_palette[i * 3 + 2] = entry[0];
    }
  }
  return CBmpDecoder::kOk;
}

std::uint8_t OverWhite(std::uint8_t colour, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

std::uint32_t MaskedPixel(const std::uint8_t* row, std::uint64_t x, int bpp) {
  return bpp == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
}

// Uncompressed rows, each padded to four bytes; the last row's padding may be missing.
bool DecodeRows(std::span<const std::uint8_t> b, const CBmpLayout& layout, std::vector<std::uint8_t>& out) {
  const auto width = static_cast<std::uint64_t>(layout.m_nWidth);
  const auto height = static_cast<std::uint64_t>(layout.m_nHeight);
  const int bpp = layout.m_nBpp;
  const std::uint64_t rowBits = width * static_cast<std::uint64_t>(bpp);
  const std::uint64_t stride = (rowBits + 31) / 32 * 4;
  if (stride * (height - 1) + (rowBits + 7) / 8 > b.size() - layout.m_nDataOffset)
    return false;
  const std::uint8_t* data = b.data() + layout.m_nDataOffset;

  // The alpha channel counts only when some pixel uses it.
  const CMaskChannel& alpha = layout.m_channels[3];
  bool useAlpha = false;
  if ((bpp == 16 || bpp == 32) && alpha.IsSet()) {
    for (std::uint64_t row = 0; row < height && !useAlpha; ++row)
      for (std::uint64_t x = 0; x < width && !useAlpha; ++x)
        useAlpha = (MaskedPixel(data + row * stride, x, bpp) & alpha.GetMask()) != 0;
  }

  out.assign(width * height * 3, 0);
  for (std::uint64_t row = 0; row < height; ++row) {
    const std::uint8_t* src = data + row * stride;
    std::uint8_t* dst = out.data() + (layout.m_bTopDown ? row : height - 1 - row) * width * 3;
    if (bpp <= 8) {
      const std::uint64_t perByte = 8 / static_cast<std::uint64_t>(bpp);
      const unsigned indexMask = (1u << bpp) - 1;
      for (std::uint64_t x = 0; x < width; ++x) {
        const auto shift = static_cast<unsigned>(8 - bpp * static_cast<int>(x % perByte + 1));
        const unsigned index = (src[x / perByte] >> shift) & indexMask;
        std::memcpy(dst + x * 3, &layout.m_palette[index * 3], 3);
      }
    } else if (bpp == 24) {
      for (std::uint64_t x = 0; x < width; ++x) {
        dst[x * 3] = src[x * 3 + 2];
        dst[x * 3 + 1] = src[x * 3 + 1];
        dst[x * 3 + 2] = src[x * 3];
      }
    } else {
      for (std::uint64_t x = 0; x < width; ++x) {
        const std::uint32_t pixel = MaskedPixel(src, x, bpp);
        const std::uint8_t a = useAlpha ? alpha.Extract(pixel) : 255;
        for (std::size_t c = 0; c < 3; ++c)
          dst[x * 3 + c] = OverWhite(layout.m_channels[c].Extract(pixel), a);
      }
    }
  }
  return true;
}

// Run-length compressed rows, bottom-up: runs of one index (two alternating ones in 4-bit
// bitmaps), escapes for end of line, end of bitmap, a move right and up, and runs of
// indices given one by one (padded to two bytes). Whatever lies outside the picture is
// dropped. The data may stop without an end-of-bitmap once every row is done.
bool DecodeRle(std::span<const std::uint8_t> b, const CBmpLayout& layout, std::vector<std::uint8_t>& out) {
  const std::int64_t width = layout.m_nWidth, height = layout.m_nHeight;
  const bool four = layout.m_nCompression == kRle4;
  out.assign(static_cast<std::size_t>(width * height * 3), 0xFF);
  std::size_t pos = layout.m_nDataOffset;
  const std::size_t end = b.size();
  std::int64_t x = 0, y = 0; // x never passes width; y counts rows from the bottom
  const auto put = [&](std::int64_t at, unsigned index) {
    const auto pixel = static_cast<std::size_t>((height - 1 - y) * width + at);
    std::memcpy(&out[pixel * 3], &layout.m_palette[index * 3], 3);
  };
  while (y < height) {
    if (end - pos < 2)
      return y == height - 1 && x == width;
    const unsigned count = b[pos], value = b[pos + 1];
    pos += 2;
    if (count > 0) {
      const std::int64_t stop = std::min<std::int64_t>(x + count, width);
      for (std::int64_t at = x; at < stop; ++at)
        put(at, !four ? value : (at - x) % 2 == 0 ? value >> 4 : value & 0x0F);
      x = stop;
    } else if (value == 0) { // end of line
      x = 0;
      ++y;
    } else if (value == 1) { // end of bitmap
      return true;
    } else if (value == 2) { // move right and up
      if (end - pos < 2)
        return false;
      x = std::min<std::int64_t>(x + b[pos], width);
      y += b[pos + 1];
      pos += 2;
    } else {
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (end - pos < bytes)
        return false;
      const std::int64_t stop = std::min<std::int64_t>(x + value, width);
      for (std::int64_t at = x; at < stop; ++at) {
        const auto i = static_cast<std::size_t>(at - x);
        put(at, !four ? b[pos + i] : i % 2 == 0 ? b[pos + i / 2] >> 4 : b[pos + i / 2] & 0x0F);
      }
      x = stop;
      pos += std::min(bytes + (bytes & 1), end - pos);
    }
  }
  return true;
}
} // namespace

CBmpDecoder::EResult CBmpDecoder::Decode(std::span<const std::uint8_t> bytes, std::int64_t maxPixels) {
  m_pixels.clear();
  m_nWidth = m_nHeight = m_nBpp = 0;
  CBmpLayout layout;
  const EResult result = ReadLayout(bytes, maxPixels, layout);
  if (result != kOk)
    return result;
  const bool rle = layout.m_nCompression == kRle8 || layout.m_nCompression == kRle4;
  std::vector<std::uint8_t> pixels;
  if (!(rle ? DecodeRle(bytes, layout, pixels) : DecodeRows(bytes, layout, pixels)))
    return kDamaged;
  m_pixels = std::move(pixels);
  m_nWidth = static_cast<int>(layout.m_nWidth);
  m_nHeight = static_cast<int>(layout.m_nHeight);
  m_nBpp = layout.m_nBpp;
  return kOk;
}
