#pragma once

// Internal to the font layer: the process-wide font library handles.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

// Serialises fontconfig queries and the creation and destruction of FreeType faces, which
// share one library handle. Work on an open face needs no lock: a face belongs to one thread
// at a time.
std::mutex& FontLibraryMutex();

// The FreeType library, initialised on first use; null if that failed. Call with the mutex held.
FT_Library FontLibrary();

// Loads fontconfig's configuration and the list of installed fonts on first use; false if that
// failed. Call with the mutex held.
bool InitFontConfig();
