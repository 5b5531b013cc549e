// Colours given by code numbers instead of an ICC profile (HEIF's nclx description): the
// profile made from the codes, applied to pixels, and a HEIC of Display P3 colours read back
// as sRGB. The HEIC is written in the test through libheif's own encoder, which lets the
// colour description be chosen.
#include "TestPictures.h"
#include "platform/ColourProfile.h"
#include "platform/CxImage.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <string>
#include <vector>

// Under the leak checker: the HEVC encoder libheif uses to make the fixtures keeps a few
// buffers of its own until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libx265.so\n";
}

namespace {
using Rgb = std::uint32_t; // 0xRRGGBB

std::vector<std::uint8_t> PixelsOf(const std::vector<Rgb>& colours) {
  std::vector<std::uint8_t> pixels;
  for (Rgb colour : colours)
    for (int shift : {16, 8, 0})
      pixels.push_back(static_cast<std::uint8_t>(colour >> shift));
  return pixels;
}

// A lossless HEIC of colour bands of 16 x 16 pixels, coded as RGB, with the colour codes
// given in its nclx description.
std::vector<std::uint8_t> BandsHeic(const std::vector<Rgb>& bands, int primaries, int transfer) {
  std::vector<std::uint8_t> file;
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
  heif_encoding_options* options = heif_encoding_options_alloc();
  const int width = 16 * static_cast<int>(bands.size()), height = 16;
  if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
      heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
          heif_error_Ok &&
      heif_image_add_plane(image, heif_channel_interleaved, width, height, 8).code == heif_error_Ok) {
    heif_encoder_set_lossless(encoder, 1);
    heif_encoder_set_parameter_string(encoder, "chroma", "444");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          plane[y * stride + x * 3 + c] =
              static_cast<std::uint8_t>(bands[static_cast<std::size_t>(x / 16)] >> (16 - 8 * c));
    nclx->color_primaries = static_cast<heif_color_primaries>(primaries);
    nclx->transfer_characteristics = static_cast<heif_transfer_characteristics>(transfer);
    nclx->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(image, nclx);
    options->output_nclx_profile = nclx;
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    heif_writer writer = {1, [](heif_context*, const void* data, size_t size, void* userdata) {
                            auto* out = static_cast<std::vector<std::uint8_t>*>(userdata);
                            const auto* bytes = static_cast<const std::uint8_t*>(data);
                            out->insert(out->end(), bytes, bytes + size);
                            return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                          }};
    if (heif_context_encode_image(context, image, encoder, options, nullptr).code != heif_error_Ok ||
        heif_context_write(context, &writer, &file).code != heif_error_Ok)
      file.clear();
  }
  heif_encoding_options_free(options);
  heif_nclx_color_profile_free(nclx);
  if (image)
    heif_image_release(image);
  if (encoder)
    heif_encoder_release(encoder);
  heif_context_free(context);
  return file;
}
} // namespace

TEST(ColourCodes, CodedColoursAreConvertedToSrgb) {
  // Expected values worked out from the published chromaticities and curves, not by the
  // colour engine; colours outside sRGB are clipped to its edge.
  struct Case {
    const char* name;
    int primaries, transfer;
    Rgb in, out;
  };
  const Case cases[] = {
      {"Display P3 red", 12, 13, 0xDC2828, 0xF00015},
      {"Display P3 green", 12, 13, 0x3CB43C, 0x00B71E},
      {"Display P3 grey", 12, 13, 0x808080, 0x808080},
      {"Display P3 white", 12, 13, 0xFFFFFF, 0xFFFFFF},
      {"BT.2020 red", 9, 13, 0xDC2828, 0xFF0017},
      {"sRGB primaries, linear light", 1, 8, 0x808080, 0xBCBCBC},
      {"Display P3 primaries, HDTV curve", 12, 1, 0x808080, 0x8C8C8C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> profile = ProfileOfColourCodes(c.primaries, c.transfer);
    ASSERT_FALSE(profile.empty());
    std::vector<std::uint8_t> pixels = PixelsOf({c.in});
    ASSERT_TRUE(ConvertToSrgb(pixels, profile));
    const Rgb got = Rgb{pixels[0]} << 16 | Rgb{pixels[1]} << 8 | pixels[2];
    EXPECT_LE(ColourDistance(got, c.out), 2) << std::hex << got;
  }
}

TEST(ColourCodes, SrgbAndCodesWeDoNotModelGiveNoProfile) {
  struct Case {
    const char* name;
    int primaries, transfer;
  };
  const Case cases[] = {
      {"sRGB", 1, 13},
      {"unspecified", 2, 2},
      {"sRGB curve unspecified", 1, 2},
      {"PQ curve", 9, 16},
      {"HLG curve", 9, 18},
      {"unknown primaries", 99, 13},
      {"reserved primaries", 3, 13},
      {"unknown curve", 12, 99},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(ProfileOfColourCodes(c.primaries, c.transfer).empty()) << c.name;
}

TEST(ColourCodes, HeicOfDisplayP3ColoursIsReadAsSrgb) {
  const std::vector<Rgb> bands = {0xDC2828, 0x3CB43C, 0x808080};
  struct Case {
    const char* name;
    int primaries, transfer;
    std::vector<Rgb> expected;
  };
  const Case cases[] = {
      {"Display P3", 12, 13, {0xF00015, 0x00B71E, 0x808080}},
      {"sRGB, left as it is", 1, 13, bands},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> heic = BandsHeic(bands, c.primaries, c.transfer);
    ASSERT_FALSE(heic.empty()) << "libheif could not write the HEIC";
    CxImage image;
    ASSERT_TRUE(image.LoadMemory(heic)) << "load error " << image.GetLoadError();
    ASSERT_EQ(image.GetWidth(), 48);
    for (std::size_t band = 0; band < bands.size(); ++band)
      EXPECT_LE(ColourDistance(PixelAt(image, static_cast<int>(band) * 16 + 8, 8), c.expected[band]), 2)
          << "band " << band << ": " << std::hex << PixelAt(image, static_cast<int>(band) * 16 + 8, 8);
  }
}
