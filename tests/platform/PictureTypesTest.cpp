// The one list of picture endings the windows offer and take: names are judged by their last
// ending whatever its letter case, and the picker's filter names every ending in both cases.
#include "platform/PictureTypes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <string>

TEST(PictureTypes, NamesAreJudgedByTheirLastEnding) {
  struct Case {
    const char* path;
    bool picture;
  };
  // A name needs something before its dot, so ".jpg" is no picture, and neither is a bare "jpg".
  // Dots in folder names do not count.
  const Case cases[] = {
      {"/photos/a.jpg", true},
      {"/photos/a.JPEG", true},
      {"b.Png", true},
      {"c.gif", true},
      {"scan.TIF", true},
      {"scan.tiff", true},
      {"d.webp", true},
      {"favicon.ico", true},
      {"/phone/IMG_0001.HEIC", true},
      {"e.heif", true},
      {"f.bmp", true},
      {"/a.folder.jpg/notes.txt", false},
      {"layers.psd", false},
      {"notes.txt", false},
      {"photo.jpg.txt", false},
      {"photo.txt.jpg", true},
      {"jpg", false},
      {".jpg", false},
      {"/photos/.png", false},
      {"photo.", false},
      {"photo", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPictureExtension(c.path), c.picture) << c.path;
}

TEST(PictureTypes, AvifIsOfferedOnlyWhereItCanBeRead) {
  // AV1 decoding is optional in libheif, so the expected answer is asked of the library at run
  // time instead of being fixed.
  const bool av1 = heif_have_decoder_for_format(heif_compression_AV1) != 0;
  EXPECT_EQ(IsPictureExtension("g.avif"), av1);
  EXPECT_EQ(IsPictureExtension("g.AVIF"), av1);
}

TEST(PictureTypes, FilterNamesEveryEndingInBothCases) {
  const std::string filter = PictureFileFilter("Pictures");
  ASSERT_TRUE(filter.starts_with("Pictures (*.jpg *.JPG *.jpeg *.JPEG ")) << filter;
  ASSERT_TRUE(filter.ends_with(")")) << filter;
  for (const std::string& ending : PictureExtensions()) {
    std::string upper = ending;
    // Taking an unsigned char keeps toupper defined, as it must not be given a negative value.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    // Searching for the pair, such as "*.png *.PNG", also checks that the two spellings stand side
    // by side, lower case first.
    EXPECT_NE(filter.find("*." + ending + " *." + upper), std::string::npos) << ending;
    EXPECT_EQ(PictureExtensionIndex("x." + upper), PictureExtensionIndex("x." + ending));
  }
  // rfind from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(PictureFileFilter("Images").rfind("Images (", 0), 0u);
}
