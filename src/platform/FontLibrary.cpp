#include "FontLibrary.h"

#include <fontconfig/fontconfig.h>

#if defined(__SANITIZE_ADDRESS__)
#define SLIDEWRIGHT_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLIDEWRIGHT_LSAN 1
#endif
#endif
#ifdef SLIDEWRIGHT_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {
class CFreeTypeLibrary {
public:
  CFreeTypeLibrary() {
    if (FT_Init_FreeType(&m_library) != 0)
      m_library = nullptr;
  }
  ~CFreeTypeLibrary() {
    if (m_library)
      FT_Done_FreeType(m_library);
  }
  CFreeTypeLibrary(const CFreeTypeLibrary&) = delete;
  CFreeTypeLibrary& operator=(const CFreeTypeLibrary&) = delete;

  FT_Library m_library = nullptr;
};
} // namespace

std::mutex& FontLibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

FT_Library FontLibrary() {
  static CFreeTypeLibrary library;
  return library.m_library;
}

bool InitFontConfig() {
  static bool initialised = false;
  if (!initialised) {
    // fontconfig loses a block while it parses its configuration files, once per process; the
    // leak checker of sanitizer builds is told to pass over what this one call allocates.
#ifdef SLIDEWRIGHT_LSAN
    __lsan_disable();
#endif
    initialised = FcInit() != FcFalse;
#ifdef SLIDEWRIGHT_LSAN
    __lsan_enable();
#endif
  }
  return initialised;
}
