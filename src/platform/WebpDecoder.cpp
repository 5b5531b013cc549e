/*
 * Decodes a WebP picture, still or animated, into rows of three-byte RGB pixels without padding,
 * and passes on its colour profile. The canvas size is checked against the pixel limit before any
 * pixel memory is taken. Then one of three routes fills the pixels: the first frame of an
 * animation, a still picture with alpha, or an opaque one decoded straight into the result. The
 * first two go through RgbaOverWhite.
 */
#include "PictureDecoders.h"

#include <cstring>
#include <webp/decode.h>
#include <webp/demux.h>

namespace {
// Owns a demuxer and an animation decoder.
class CWebpDecode {
public:
  // Both pointers start null, so an early return frees just what had been made by then.
  ~CWebpDecode() {
    if (m_animation)
      WebPAnimDecoderDelete(m_animation);
    if (m_demux)
      WebPDemuxDelete(m_demux);
  }
  WebPDemuxer* m_demux = nullptr;
  WebPAnimDecoder* m_animation = nullptr;
};
} // namespace

bool IsWebpFile(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(&bytes[8], "WEBP", 4) == 0;
}

EDecodeResult DecodeWebp(std::span<const std::uint8_t> bytes, std::int64_t maxPixels, CDecodedPicture& out) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
    return kDecodeDamaged;
  const WebPData data{bytes.data(), bytes.size()};
  CWebpDecode webp;
  webp.m_demux = WebPDemux(&data);
  if (!webp.m_demux)
    return kDecodeDamaged;
  // The canvas: for an animation the size every frame is laid on.
  const std::int64_t width = WebPDemuxGetI(webp.m_demux, WEBP_FF_CANVAS_WIDTH);
  const std::int64_t height = WebPDemuxGetI(webp.m_demux, WEBP_FF_CANVAS_HEIGHT);
  if (width <= 0 || height <= 0)
    return kDecodeDamaged;
  // With a limit of 1000000, 2000 by 400 passes at 800000 pixels and 2000 by 600 does not.
  if (width > maxPixels || height > maxPixels || width * height > maxPixels)
    return kDecodeTooLarge;
  const std::size_t count = static_cast<std::size_t>(width * height);
  out.m_pixels.assign(count * 3, 0);
  if (features.has_animation) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
      return kDecodeDamaged;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    webp.m_animation = WebPAnimDecoderNew(&data, &options);
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    // The frame buffer belongs to the decoder, so it must be used while the decoder lives.
    if (!webp.m_animation || !WebPAnimDecoderGetNext(webp.m_animation, &frame, &timestamp) || !frame)
      return kDecodeDamaged;
    RgbaOverWhite(frame, count, out.m_pixels.data());
  } else if (features.has_alpha) {
    std::vector<std::uint8_t> rgba(count * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), rgba.data(), rgba.size(),
                            static_cast<int>(width) * 4))
      return kDecodeDamaged;
    RgbaOverWhite(rgba.data(), count, out.m_pixels.data());
  } else if (!WebPDecodeRGBInto(bytes.data(), bytes.size(), out.m_pixels.data(), out.m_pixels.size(),
                                static_cast<int>(width) * 3)) {
    return kDecodeDamaged;
  }
  out.m_nWidth = static_cast<int>(width);
  out.m_nHeight = static_cast<int>(height);
  // Tells whether the source had alpha; the pixels stored above take three bytes either way.
  out.m_nBpp = features.has_alpha ? 32 : 24;
  WebPChunkIterator chunk;
  // Chunk numbers count from 1. The profile is copied out before the iterator is released.
  if ((WebPDemuxGetI(webp.m_demux, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) &&
      WebPDemuxGetChunk(webp.m_demux, "ICCP", 1, &chunk)) {
    out.m_icc.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  return kDecodeOk;
}
