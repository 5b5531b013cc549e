// Feeds arbitrary bytes to the project file reader. A rejected file must leave a new empty
// album; an accepted one must write out, read back and write out again to the same bytes, and
// so must its copy.
#include "FuzzCheck.h"
#include "model/ProjectFile.h"
#include "platform/TextMeasure.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Every text resource measures its initial text when it is made, and the reader then takes the
// bounds stored in the file; a fixed measure keeps the installed fonts out of this target.
bool MeasureTextBox(std::string_view, int, bool, bool, std::string_view text, CTextExtent& extent,
                    bool* fallback) {
  extent = CTextExtent{static_cast<int>(text.size()) * 100, 300};
  if (fallback)
    *fallback = false;
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  CSDAData album;
  if (!ReadProjectBytes(input, album)) {
    const CSDAData empty;
    Check(album.m_pages.empty() && album.m_fontStyles.empty());
    Check(album.m_movie.m_images.GetCount() == 0 && album.m_movie.m_sounds.GetCount() == 0 &&
          album.m_movie.m_texts.GetCount() == 0 && album.m_movie.m_tweens.GetCount() == 0 &&
          album.m_movie.m_instances.GetCount() == 0);
    Check(WriteProjectBytes(album) == WriteProjectBytes(empty));
    return 0;
  }
  // What the reader accepts may be normalised on the way in (folders dropped from file names,
  // old schemas filled with defaults, texts re-encoded), but only once.
  const std::vector<std::uint8_t> first = WriteProjectBytes(album);
  CSDAData again;
  Check(ReadProjectBytes(first, again));
  Check(again.GetPageCount() == album.GetPageCount());
  Check(WriteProjectBytes(again) == first);
  // A copy made for work on another thread is the same album, sharing only its media.
  const std::unique_ptr<CSDAData> copy = CopyAlbum(album);
  Check(copy != nullptr && WriteProjectBytes(*copy) == first);
  return 0;
}
