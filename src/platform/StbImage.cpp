// The one place that compiles the PNG and GIF decoders (JPEG goes through TurboJPEG, BMP
// through our own decoder). Decoding only from memory; the callers check the size with
// stbi_info_from_memory first.
#include <cstring>

namespace {
// The decoders copy zero bytes out of an empty PNG data chunk into a buffer not yet allocated
// (null), which memcpy does not allow; a copy of nothing is skipped here instead.
void* CopyBytes(void* to, const void* from, std::size_t size) {
  return size == 0 ? to : std::memcpy(to, from, size);
}
} // namespace

#define memcpy CopyBytes
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>
#undef memcpy
