// The one place that compiles the PNG and GIF decoders (JPEG goes through TurboJPEG, BMP
// through our own decoder). Decoding only from memory; the callers check the size with
// stbi_info_from_memory first.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>
