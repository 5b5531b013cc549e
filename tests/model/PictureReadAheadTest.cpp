// Photos read ahead on several threads while an album is built: the album is the one built by
// reading each photo in turn.
#include "model/PictureReadAhead.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/AlbumStyles.h"
#include "model/FileBytes.h"
#include "model/ImageLibrary.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Six paths go in and four pictures must come out: notes.jpg holds no picture, and
// other/photo1.jpg brings a file name the library already has.
TEST(PictureReadAhead, AlbumsAreTheSameOnOneOrManyThreadsAsPicturesReadOneByOne) {
  CTempDir dir;
  std::filesystem::create_directories(dir.Path("other"));
  const std::uint32_t colours[4][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                                       {0x102030, 0xA0B0C0, 0x808000, 0x00FFFF},
                                       {0xFFFF00, 0x000000, 0xC08040, 0x4080C0},
                                       {0x400040, 0x40FF40, 0x8080FF, 0x202020}};
  std::vector<std::string> photos;
  for (int i = 0; i < 4; ++i) {
    photos.push_back(dir.Path("photo" + std::to_string(i) + ".jpg"));
    ASSERT_TRUE(WriteFileBytes(photos.back(), MakeTestJpeg(120 + i * 8, 90, colours[i])));
  }
  // A file that is not a picture, and another folder's file of a name already in the album.
  ASSERT_TRUE(WriteFileBytes(dir.Path("notes.jpg"), Bytes{'n', 'o', 't', 'e'}));
  ASSERT_TRUE(WriteFileBytes(dir.Path("other/photo1.jpg"), MakeTestJpeg(64, 48, colours[3])));
  // The list becomes photo0, photo1, notes, photo2, photo3, other/photo1. The unreadable file sits
  // in the middle, where a slip in matching results to paths would shift the pictures after it.
  photos.insert(photos.begin() + 2, dir.Path("notes.jpg"));
  photos.push_back(dir.Path("other/photo1.jpg"));

  CAlbumStyleEnv env;
  // A fixed sequence, 0, 7919, 15838 and so on, takes the place of chance, so whatever the style
  // draws at random comes out alike in each build.
  env.m_random = [n = 0]() mutable { return (n++ * 7919) % 32768; };
  const auto build = [&](const char* threads) {
    const CScopedEnv count("SLIDEWRIGHT_THREADS", threads);
    CSDAData data;
    // The counter lives inside m_random. A build works on its own copy, so it starts again at 0
    // however many numbers an earlier build drew.
    CAlbumStyleEnv own = env;
    BuildAlbum(data, photos, kStyleClassy, own);
    return data;
  };
  const CSDAData one = build("1");
  const CImageLibrary& images = one.m_movie.GetImages();
  ASSERT_EQ(images.GetCount(), 4);
  for (int i = 0; i < images.GetCount(); ++i) {
    const CImageData& image = *images.GetAt(i);
    // Read again apart from the album, under the same id, as the measure for what the one-thread
    // build stored.
    const std::unique_ptr<CImageData> alone =
        ReadPictureFile(image.m_strFolder + image.m_strFileName, image.m_nId);
    ASSERT_TRUE(alone) << i;
    Bytes got, want;
    std::string error;
    ASSERT_TRUE(image.ReadJpeg(got, error));
    ASSERT_TRUE(alone->ReadJpeg(want, error));
    EXPECT_EQ(got, want) << i;
    // photo1.jpg must come from the first folder and not from other/: the file listed first keeps
    // the name.
    EXPECT_EQ(image.m_strFolder, dir.Path("")) << i;
  }
  // The same ids and pictures in the same order, whatever thread read which photo.
  EXPECT_EQ(WriteProjectBytes(build("3")), WriteProjectBytes(one));
}

TEST(PictureReadAhead, OnlyPathsOfTheCurrentReadAheadAreFoundAndOnce) {
  CTempDir dir;
  const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  ASSERT_TRUE(WriteFileBytes(dir.Path("a.jpg"), MakeTestJpeg(32, 24, colours)));
  // Starts as true, so the check below shows that Take itself writes false.
  bool found = true;
  EXPECT_FALSE(CPictureReadAhead::Take(dir.Path("a.jpg"), found));
  EXPECT_FALSE(found);
  {
    const CPictureReadAhead readAhead({dir.Path("a.jpg"), dir.Path("missing.jpg")}, EPictureHold::Memory);
    EXPECT_TRUE(CPictureReadAhead::Take(dir.Path("a.jpg"), found));
    EXPECT_TRUE(found);
    // An empty result has two meanings, told apart by found: here the path was read ahead and gave
    // no picture, so there is no point in reading it again.
    EXPECT_FALSE(CPictureReadAhead::Take(dir.Path("missing.jpg"), found));
    EXPECT_TRUE(found); // read ahead: not a picture
    // The first Take handed the picture over, so the path now counts as not read ahead.
    EXPECT_FALSE(CPictureReadAhead::Take(dir.Path("a.jpg"), found));
    EXPECT_FALSE(found);
  }
  EXPECT_FALSE(CPictureReadAhead::Take(dir.Path("missing.jpg"), found));
  EXPECT_FALSE(found);
}

} // namespace
