/*
 * Builds small albums from generated JPEG files and checks what they hold. AddPicturePage writes
 * the photo, registers it in the album's image library and puts an object with the same id on a
 * new page. MakeShowcaseAlbum uses it for a fixed layout, and ShowcaseProbes repeats that layout's
 * positions and colours as numbers, so the two must be changed together.
 */
#include "TestAlbum.h"

#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"

#include <fstream>

CSDAFrame* AddPicturePage(CSDAData& data, const std::string& photo, int width, int height,
                          const std::uint32_t (&quarters)[4]) {
  if (!WriteFileBytes(photo, MakeTestJpeg(width, height, quarters)))
    return nullptr;
  const int id = data.m_movie.AllocateId();
  // The library must take the picture under the id just allocated, because the object below refers
  // to it by that id. The page is added last, so a failure leaves the page count unchanged.
  if (data.m_movie.GetImages().AddPictureFile(photo, id) != id)
    return nullptr;
  auto object = std::make_unique<CSDABitmapObject>();
  object->m_nResourceId = id;
  CSDAFrame* page = data.GetPage(data.AddPage(std::make_unique<CSDAFrame>()));
  page->AddObject(std::move(object));
  return page;
}

std::vector<std::string> PictureObjectsWithoutPicture(const CSDAData& data) {
  std::vector<std::string> missing;
  for (int p = 0; p < data.GetPageCount(); ++p) {
    const CSDAFrame* page = data.GetPage(p);
    for (int o = 0; o < page->GetObjectCount(); ++o) {
      const CSDAObject* object = page->GetObject(o);
      if (dynamic_cast<const CSDABitmapObject*>(object) != nullptr &&
          data.m_movie.GetImages().Find(object->m_nResourceId) == nullptr)
        missing.push_back(std::to_string(p) + "/" + std::to_string(o));
    }
  }
  return missing;
}

void WriteTestSettings(const std::string& path, const std::string& entries) {
  std::ofstream(path) << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\n" << entries;
}

bool MakeShowcaseAlbum(CSDAData& data, const std::string& photo) {
  static constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};
  data.m_strAlbumName = "Our Trip";
  data.m_nCanvasWidth = 320;
  data.m_nCanvasHeight = 240;
  // Red is the lowest byte here (0xD0 = 208), unlike the 0xRRGGBB quarters above.
  data.m_crBackground = 0x00C0F0D0; // (208, 240, 192)
  data.m_bControlPanel = 0;
  CSDAFrame* page = AddPicturePage(data, photo, 200, 150, kQuarters);
  if (page == nullptr)
    return false;
  page->m_dDuration = 30.0;
  return true;
}

// A 200 pixel wide picture centred on 320 starts at x = 60. Its four colours are side-by-side
// strips of 50 pixels, so their middles lie 25, 75, 125 and 175 further right, and y = 120 is half
// the canvas height. The last number of each probe is larger for the picture, whose colours pass
// through JPEG compression.
std::vector<Probe> ShowcaseProbes() {
  return {
      {"background, top left", 20, 20, 208, 240, 192, 8},
      {"first quarter", 60 + 25, 120, 0x20, 0x60, 0xC0, 16},
      {"second quarter", 60 + 75, 120, 0xE0, 0xA0, 0x20, 16},
      {"third quarter", 60 + 125, 120, 0x40, 0xA0, 0x40, 16},
      {"fourth quarter", 60 + 175, 120, 0xC0, 0x30, 0x30, 16},
  };
}
