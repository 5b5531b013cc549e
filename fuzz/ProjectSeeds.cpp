// Writes the seed inputs of project_fuzz into the folder given as the only argument: an empty
// album, a two-page album with a picture, a text and a few bytes of media, and an album with a
// saved font configuration.
#include "model/ProjectFile.h"
#include "platform/TextMeasure.h"

#include <fstream>
#include <string>
#include <vector>

// As in the fuzz target: a fixed measure instead of the installed fonts.
bool MeasureTextBox(std::string_view, int, bool, bool, std::string_view text, CTextExtent& extent,
                    bool* fallback) {
  extent = CTextExtent{static_cast<int>(text.size()) * 100, 300};
  if (fallback)
    *fallback = false;
  return true;
}

namespace {
void WriteFile(const std::string& path, const CSDAData& album) {
  const std::vector<std::uint8_t> bytes = WriteProjectBytes(album);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

CSDAData TwoPages() {
  CSDAData d;
  d.m_strAlbumName = "Seed \xCE\xB1"; // the wide text form
  d.m_strAlbumTitle = "Caf\xC3\xA9";  // the narrow form with a byte above 0x7F
  d.m_nBgSoundId = 3;
  d.m_strBgSoundFile = "tone.mp3";
  d.m_strBgPictureData = {1, 2, 3}; // media kept the old way
  auto first = std::make_unique<CSDAFrame>();
  first->m_nSoundId = 3;
  first->m_strSoundFile = "tone.mp3";
  first->m_strSoundData = {9, 8, 7};
  auto picture = std::make_unique<CSDABitmapObject>();
  picture->m_nResourceId = 1;
  picture->m_strFileName = "dot.jpg";
  picture->m_nFade = 1;
  picture->m_strImageData = {0xFF, 0xD8, 0xFF, 0xD9};
  first->AddObject(std::move(picture));
  d.AddPage(std::move(first));
  auto second = std::make_unique<CSDAFrame>();
  second->m_dDuration = 2.5;
  auto text = std::make_unique<CSDATextObject>();
  text->m_nResourceId = 2;
  text->m_strText = "Hi";
  text->m_nMoving = 3;
  second->AddObject(std::move(text));
  d.AddPage(std::move(second));

  CFlashManager& m = d.m_movie;
  auto image = std::make_unique<CImageData>();
  image->m_nId = 1;
  image->m_strFileName = "dot.jpg";
  image->SetJpeg({0xFF, 0xD8, 0xFF, 0xD9});
  image->m_nWidth = image->m_nHeight = 1;
  m.m_images.Adopt(std::move(image));
  auto label = std::make_unique<CTextObject>();
  label->SetId(2);
  label->SetText("Hi");
  m.m_texts.Add(std::move(label));
  auto sound = std::make_unique<CAudioObject>();
  sound->m_nId = 3;
  sound->m_strFileName = "tone.mp3";
  sound->SetData({0xFF, 0xFB, 0x10, 0x00});
  m.m_sounds.Adopt(std::move(sound));
  m.m_tweens.Add(std::make_unique<CTweenObject>());
  m.m_instances.Add(std::make_unique<CFOInstance>());
  m.m_nNextId = 4;
  return d;
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  const std::string folder = argv[1];
  WriteFile(folder + "/empty.sdw", CSDAData());
  WriteFile(folder + "/two-pages.sdw", TwoPages());
  CSDAData styled;
  CFontStyle style;
  style.m_strName = "Titles";
  style.m_bUnderline = 1;
  styled.AddFontStyle(style);
  WriteFile(folder + "/font-style.sdw", styled);
  return 0;
}
