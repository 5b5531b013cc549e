/*
 * Recognises HEIF and AVIF pictures by their file type box and decodes the primary one through
 * libheif into packed 8-bit RGB, with transparency laid over white. IsHeifFile looks at the
 * leading bytes alone, while DecodeHeif goes from context to image handle to decoded image and
 * applies the pixel limit before the costly decode. CHeifDecode holds these three objects so that
 * an early return releases what was obtained. The output is first written once the decode and its
 * checks have passed, so a failed call leaves it as it was.
 */
#include "ColourProfile.h"
#include "PictureDecoders.h"

#include <cstring>
#include <libheif/heif.h>

namespace {
// Owns what one decode of libheif holds.
class CHeifDecode {
public:
  CHeifDecode() : m_context(heif_context_alloc()) {}
  // The pointers are filled as the decode proceeds, so the tests release just what a partly
  // finished decode reached, the newest object first.
  ~CHeifDecode() {
    if (m_image)
      heif_image_release(m_image);
    if (m_handle)
      heif_image_handle_release(m_handle);
    if (m_context)
      heif_context_free(m_context);
  }
  CHeifDecode(const CHeifDecode&) = delete;
  CHeifDecode& operator=(const CHeifDecode&) = delete;

  heif_context* m_context;
  heif_image_handle* m_handle = nullptr;
  heif_image* m_image = nullptr;
};

// The brands of the file type box that name still pictures of HEIF (HEVC or AV1 coded).
bool IsStillBrand(const std::uint8_t* brand) {
  static constexpr const char* kBrands[] = {"heic", "heix", "heim", "heis", "mif1",
                                            "msf1", "hevc", "hevx", "avif", "avis"};
  for (const char* known : kBrands) {
    if (std::memcmp(brand, known, 4) == 0)
      return true;
  }
  return false;
}
} // namespace

bool IsHeifFile(std::span<const std::uint8_t> bytes) {
  // Sixteen bytes cover the box size, the type, the major brand and its version, so the fixed
  // offsets below stay in range.
  if (bytes.size() < 16 || std::memcmp(&bytes[4], "ftyp", 4) != 0)
    return false;
  // Big-endian, and counted from the start of the file: 00 00 00 18 is 24, so the loop tests the
  // brands at 16 and 20 and stops. The real length bounds the loop too, as the stated size may be
  // larger.
  const std::size_t boxSize =
      std::size_t{bytes[0]} << 24 | std::size_t{bytes[1]} << 16 | std::size_t{bytes[2]} << 8 | bytes[3];
  if (IsStillBrand(&bytes[8]))
    return true;
  // The compatible brands follow the major brand and its version.
  for (std::size_t at = 16; at + 4 <= boxSize && at + 4 <= bytes.size(); at += 4) {
    if (IsStillBrand(&bytes[at]))
      return true;
  }
  return false;
}

EDecodeResult DecodeHeif(std::span<const std::uint8_t> bytes, std::int64_t maxPixels, CDecodedPicture& out) {
  CHeifDecode heif;
  if (!heif.m_context)
    return kDecodeDamaged;
  heif_context_set_max_decoding_threads(heif.m_context, 1);
  // libheif reads straight from the caller's bytes, which must therefore stay unchanged until the
  // context is freed at return.
  if (heif_context_read_from_memory_without_copy(heif.m_context, bytes.data(), bytes.size(), nullptr).code !=
      heif_error_Ok)
    return kDecodeDamaged;
  if (heif_context_get_primary_image_handle(heif.m_context, &heif.m_handle).code != heif_error_Ok)
    return kDecodeDamaged;
  // The size with the file's turns and mirrors applied, as the decode gives it.
  const int width = heif_image_handle_get_width(heif.m_handle);
  const int height = heif_image_handle_get_height(heif.m_handle);
  if (width <= 0 || height <= 0)
    return kDecodeDamaged;
  if (width > maxPixels || height > maxPixels || std::int64_t{width} * height > maxPixels)
    return kDecodeTooLarge;
  const bool alpha = heif_image_handle_has_alpha_channel(heif.m_handle) != 0;
  const heif_error decoded =
      heif_decode_image(heif.m_handle, &heif.m_image, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
  if (decoded.code != heif_error_Ok)
    return decoded.code == heif_error_Unsupported_feature || decoded.code == heif_error_Unsupported_filetype
               ? kDecodeUnsupported
               : kDecodeDamaged;
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(heif.m_image, heif_channel_interleaved, &stride);
  // The copy below relies on the size from the handle and on one byte a channel, so an image that
  // differs in either is refused.
  if (!plane || heif_image_get_width(heif.m_image, heif_channel_interleaved) != width ||
      heif_image_get_height(heif.m_image, heif_channel_interleaved) != height ||
      heif_image_get_bits_per_pixel_range(heif.m_image, heif_channel_interleaved) != 8)
    return kDecodeUnsupported;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  out.m_pixels.resize(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // libheif may pad its rows, so the source moves by stride and the packed output by rowBytes.
    const std::uint8_t* row = plane + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* to = &out.m_pixels[rowBytes * static_cast<std::size_t>(y)];
    if (alpha)
      RgbaOverWhite(row, static_cast<std::size_t>(width), to);
    else
      std::memcpy(to, row, rowBytes);
  }
  out.m_nWidth = width;
  out.m_nHeight = height;
  // The depth of the source, not of the 8-bit output: 10 bits of luma give 30.
  out.m_nBpp = heif_image_handle_get_luma_bits_per_pixel(heif.m_handle) * 3;
  const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(heif.m_handle);
  if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
    out.m_icc.resize(heif_image_handle_get_raw_color_profile_size(heif.m_handle));
    // A profile that cannot be read is dropped, and the picture still counts as decoded.
    if (!out.m_icc.empty() &&
        heif_image_handle_get_raw_color_profile(heif.m_handle, out.m_icc.data()).code != heif_error_Ok)
      out.m_icc.clear();
  } else {
    // Colours described by code numbers instead of a profile: a profile made from them.
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(heif.m_handle, &nclx).code == heif_error_Ok && nclx) {
      out.m_icc = ProfileOfColourCodes(nclx->color_primaries, nclx->transfer_characteristics);
      heif_nclx_color_profile_free(nclx);
    }
  }
  return kDecodeOk;
}
