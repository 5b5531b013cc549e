/*
 * Puts small generated JPEG files through the picture library and checks what it stores, refuses,
 * resizes and writes. The tests use a fixture that holds a temporary folder and a library: a
 * picture is written to disk, added under an id the test picks, and then looked up by id, position
 * or file name. Movie pictures come out as bytes or as a file, and the bytes are decoded again so
 * that the real picture size is checked and not just the stored numbers. Calls that fail are
 * expected to answer -1, or null for a lookup, and to leave the library as it was.
 */
#include "model/ImageLibrary.h"

#include "TestWav.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "platform/CxImage.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// GoogleTest builds a new fixture object for each test, so a test starts with an empty library and
// can reuse ids and file names.
class ImageLibraryTest : public ::testing::Test {
protected:
  // A picture file of the given size in folder (created when missing) under the temp dir.
  std::string MakePicture(const std::string& relative, int width, int height) {
    const std::string path = m_dir.Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteTestFile(path, MakeTestJpeg(width, height, kQuarters));
    return path;
  }

  std::vector<std::uint8_t> MovieJpeg(int id) {
    std::vector<std::uint8_t> bytes;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. After a failure the test goes on with whatever bytes the call
    // left.
    EXPECT_EQ(m_images.GetMovieJpeg(id, bytes), 0);
    return bytes;
  }

  CTempDir m_dir;
  CImageLibrary m_images;
};

CxImage Decode(const std::vector<std::uint8_t>& bytes) {
  CxImage picture;
  EXPECT_TRUE(picture.LoadMemory(bytes));
  return picture;
}

TEST_F(ImageLibraryTest, AddsAPictureAsJpegWithItsNameAndSize) {
  const std::string path = MakePicture("trip/Beach.jpg", 64, 48);
  ASSERT_EQ(m_images.AddPictureFile(path, 7), 7);
  const CImageData* image = m_images.Find(7);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->m_strFolder, m_dir.Path("trip/"));
  EXPECT_EQ(image->m_strFileName, "Beach.jpg");
  EXPECT_EQ(m_images.GetWidth(7), 64);
  EXPECT_EQ(m_images.GetHeight(7), 48);
  const CxImage stored = Decode(image->GetJpegBytes().GetMemory());
  EXPECT_EQ(stored.GetType(), CxImage::kFormatJpeg);
  EXPECT_EQ(stored.GetWidth(), 64);
  EXPECT_EQ(stored.GetHeight(), 48);
  EXPECT_EQ(m_images.GetIdAt(0), 7);
  // With one picture, position 0 is the only one filled; a position past the end gives -1.
  EXPECT_EQ(m_images.GetIdAt(1), -1);
}

TEST_F(ImageLibraryTest, SameFileNameInOtherCaseFromAnotherFolderIsRefused) {
  ASSERT_EQ(m_images.AddPictureFile(MakePicture("a/Beach.jpg", 16, 16), 3), 3);
  // A good picture of another size in another folder, so only its name, equal to Beach.jpg apart
  // from letter case, can be the reason for the refusal.
  const std::string other = MakePicture("b/BEACH.JPG", 32, 32);
  EXPECT_EQ(m_images.AddPictureFile(other, 4), -1);
  EXPECT_EQ(m_images.GetCount(), 1);
  EXPECT_EQ(m_images.FindIdByFileName(other), 3);
  // The folder is cut off at backslashes too, so a Windows path is matched by its last part.
  EXPECT_TRUE(m_images.HasFileName("C:\\Photos\\beach.jpg"));
  EXPECT_EQ(m_images.FindIdByFileName(m_dir.Path("a/Other.jpg")), -1);
}

TEST_F(ImageLibraryTest, FilesThatAreNoPictureAreRefusedWithoutChange) {
  ASSERT_EQ(m_images.AddPictureFile(MakePicture("good.jpg", 8, 8), 1), 1);
  const std::string text = m_dir.Path("notes.jpg");
  WriteTestFile(text, {'h', 'e', 'l', 'l', 'o'});
  auto truncated = MakeTestJpeg(32, 32, kQuarters);
  // Forty bytes still begin like a JPEG, so looking at the first bytes alone is not enough to
  // refuse this file.
  truncated.resize(40);
  const std::string cut = m_dir.Path("cut.jpg");
  WriteTestFile(cut, truncated);
  for (const std::string& path : {text, cut, m_dir.Path("missing.jpg"), m_dir.Path("")}) {
    EXPECT_EQ(m_images.AddPictureFile(path, 2), -1) << path;
    EXPECT_EQ(m_images.GetCount(), 1) << path;
    EXPECT_EQ(m_images.Find(2), nullptr) << path;
  }
}

TEST_F(ImageLibraryTest, AbsentIdsAnswerMinusOne) {
  ASSERT_EQ(m_images.AddPictureFile(MakePicture("p.jpg", 20, 10), 1), 1);
  // 65537 is 65536 + 1: cut to 16 bits it would become 1, the id that is present.
  for (int id : {-1, 0, 2, 65537}) {
    EXPECT_EQ(m_images.Find(id), nullptr) << id;
    EXPECT_EQ(m_images.GetWidth(id), -1) << id;
    EXPECT_EQ(m_images.GetHeight(id), -1) << id;
    EXPECT_EQ(m_images.GetTargetWidth(id), -1) << id;
    EXPECT_EQ(m_images.GetTargetHeight(id), -1) << id;
    EXPECT_EQ(m_images.Remove(id), -1) << id;
    // Filled beforehand, so the check below shows that a failed call empties the vector.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(m_images.GetMovieJpeg(id, bytes), -1) << id;
    EXPECT_TRUE(bytes.empty()) << id;
    EXPECT_EQ(m_images.WriteMovieJpeg(id, m_dir.Path("out.jpg")), -1) << id;
    m_images.SetTargetWidth(id, 5); // no effect, no crash
  }
  EXPECT_EQ(m_images.GetCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out.jpg")));
}

TEST_F(ImageLibraryTest, MovieSizeIsTheTargetOrTheNaturalSize) {
  ASSERT_EQ(m_images.AddPictureFile(MakePicture("p.jpg", 80, 60), 1), 1);
  struct {
    int targetWidth, targetHeight, width, height;
  } const cases[] = {
      {-1, -1, 80, 60}, {40, -1, 40, 60}, {-1, 15, 80, 15}, {17, 9, 17, 9}, {160, 120, 160, 120}};
  // A target of -1 leaves that side at its natural size, and the two sides are independent: 40 and
  // -1 on an 80x60 picture give 40x60, with no attempt to keep its shape.
  for (const auto& c : cases) {
    m_images.SetTargetWidth(1, c.targetWidth);
    m_images.SetTargetHeight(1, c.targetHeight);
    EXPECT_EQ(m_images.GetTargetWidth(1), c.width);
    EXPECT_EQ(m_images.GetTargetHeight(1), c.height);
    const CxImage movie = Decode(MovieJpeg(1));
    EXPECT_EQ(movie.GetWidth(), c.width) << c.targetWidth << "x" << c.targetHeight;
    EXPECT_EQ(movie.GetHeight(), c.height) << c.targetWidth << "x" << c.targetHeight;
  }
  // A size that cannot be shown is a failure, not an empty success.
  m_images.SetTargetWidth(1, 0);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(m_images.GetMovieJpeg(1, bytes), -1);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(ImageLibraryTest, MovieQualityIsClampedAndMinusOneMeansEighty) {
  ASSERT_EQ(m_images.AddPictureFile(MakePicture("p.jpg", 96, 64), 1), 1);
  auto at = [&](int quality) {
    m_images.SetQuality(1, quality);
    return MovieJpeg(1);
  };
  const auto q100 = at(100);
  const auto q80 = at(80);
  const auto q0 = at(0);
  ASSERT_NE(q100, q80); // the quality shows in the bytes
  ASSERT_NE(q80, q0);
  // -1 has to be recognised before clamping: 250 becomes 100 and -40 becomes 0, but -1 gives 80
  // where plain clamping would give 0.
  EXPECT_EQ(at(250), q100);
  EXPECT_EQ(at(-1), q80);
  EXPECT_EQ(at(-40), q0);
}

TEST_F(ImageLibraryTest, WriteMovieJpegWritesTheMovieBytes) {
  ASSERT_EQ(m_images.AddPictureFile(MakePicture("p.jpg", 30, 20), 1), 1);
  m_images.SetTargetWidth(1, 15);
  const std::string out = m_dir.Path("movie.jpg");
  ASSERT_EQ(m_images.WriteMovieJpeg(1, out), 0);
  std::vector<std::uint8_t> written;
  ASSERT_TRUE(ReadFileBytes(out, written));
  EXPECT_EQ(written, MovieJpeg(1));
  // Missing folders on the way to the output file are not created; the write fails.
  EXPECT_EQ(m_images.WriteMovieJpeg(1, m_dir.Path("no/such/folder/x.jpg")), -1);
}

TEST_F(ImageLibraryTest, RemoveByIdOrExactFileName) {
  ASSERT_EQ(m_images.AddPictureFile(MakePicture("One.jpg", 8, 8), 1), 1);
  ASSERT_EQ(m_images.AddPictureFile(MakePicture("Two.jpg", 8, 8), 2), 2);
  ASSERT_EQ(m_images.AddPictureFile(MakePicture("Three.jpg", 8, 8), 3), 3);
  // Unlike adding and finding, where Beach.jpg and BEACH.JPG are one name, removal needs the exact
  // spelling.
  EXPECT_EQ(m_images.RemoveByFileName("one.jpg"), -1); // letter case counts here
  EXPECT_EQ(m_images.RemoveByFileName("One.jpg"), 0);
  EXPECT_EQ(m_images.Remove(3), 0);
  EXPECT_EQ(m_images.Remove(3), -1);
  ASSERT_EQ(m_images.GetCount(), 1);
  // The remaining picture moves up to position 0 but keeps its id 2, so positions must not be
  // stored in place of ids.
  EXPECT_EQ(m_images.GetIdAt(0), 2);
}

} // namespace
