// Copies of the album for background work: the same album, sharing only its pictures' and
// sounds' bytes, which are not read to make the copy.

#include "TempDir.h"
#include "TestAlbum.h"
#include "TestWav.h"
#include "model/Archive.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kWarm[4] = {0xFF0000, 0xFF8000, 0xFFFF00, 0x800000};
constexpr std::uint32_t kCool[4] = {0x0000FF, 0x00FFFF, 0x008080, 0x000080};
constexpr std::uint32_t kGrey[4] = {0x202020, 0x606060, 0xA0A0A0, 0xE0E0E0};

// Every picture's bytes, then every sound's, as read now; a read that fails gives its message.
std::vector<std::string> ReadAllMedia(const CSDAData& data) {
  std::vector<std::string> all;
  const auto add = [&](const CMediaBytes& media) {
    Bytes bytes;
    std::string error;
    all.push_back(media.Read(bytes, error) ? std::string(bytes.begin(), bytes.end()) : "failed: " + error);
  };
  for (int i = 0; i < data.m_movie.GetImages().GetCount(); ++i)
    add(data.m_movie.GetImages().GetAt(i)->GetJpegBytes());
  for (int i = 0; i < data.m_movie.GetSounds().GetCount(); ++i)
    add(data.m_movie.GetSounds().GetAt(i)->GetDataBytes());
  return all;
}

class AlbumCopyTest : public ::testing::Test {
protected:
  // Two picture pages, a text page, a sound and a saved font configuration, saved and loaded
  // again so its media lie in the file; then a third picture page added, held in memory.
  void SetUp() override {
    CSDAData album;
    album.m_strAlbumName = "Copied";
    ASSERT_NE(AddPicturePage(album, m_dir.Path("red.jpg"), 40, 30, kWarm), nullptr);
    ASSERT_NE(AddPicturePage(album, m_dir.Path("blue.jpg"), 24, 48, kCool), nullptr);
    auto text = std::make_unique<CTextObject>();
    const int textId = album.m_movie.AllocateId();
    text->SetId(textId);
    text->SetText("Summer by the sea");
    album.m_movie.m_texts.Add(std::move(text));
    auto caption = std::make_unique<CSDATextObject>();
    caption->m_nResourceId = textId;
    caption->m_strText = "Summer by the sea";
    CSDAFrame* textPage = album.GetPage(album.AddPage(std::make_unique<CSDAFrame>()));
    textPage->AddObject(std::move(caption));
    auto sound = std::make_unique<CAudioObject>();
    sound->m_nId = static_cast<std::uint16_t>(album.m_movie.AllocateId());
    sound->m_nFormat = 1;
    sound->m_strFileName = "tone.wav";
    sound->SetData(MakeTestWav(8000, 1, 400));
    textPage->m_nSoundId = sound->m_nId;
    album.m_movie.m_sounds.Adopt(std::move(sound));
    CFontStyle style;
    style.m_strName = "Headline";
    album.AddFontStyle(style);
    ASSERT_EQ(SaveProject(album, Path()), 1);

    ASSERT_EQ(LoadProject(Path(), m_album), 1);
    ASSERT_NE(AddPicturePage(m_album, m_dir.Path("grey.jpg"), 64, 16, kGrey), nullptr);
    ASSERT_FALSE(m_album.m_movie.GetImages().GetAt(0)->GetJpegBytes().IsInMemory());
    ASSERT_TRUE(m_album.m_movie.GetImages().GetAt(2)->GetJpegBytes().IsInMemory());
    m_media = ReadAllMedia(m_album);
  }
  std::string Path() const { return m_dir.Path("album.sdw"); }

  CTempDir m_dir;
  CSDAData m_album;
  std::vector<std::string> m_media;
};

TEST_F(AlbumCopyTest, TheCopyIsTheAlbumAndSharesItsMedia) {
  const std::unique_ptr<CSDAData> copy = CopyAlbum(m_album);
  ASSERT_NE(copy, nullptr);
  const Bytes saved = WriteProjectBytes(m_album);
  EXPECT_EQ(WriteProjectBytes(*copy), saved);
  EXPECT_EQ(copy->GetPageCount(), 4);
  EXPECT_EQ(copy->m_fontStyles.size(), 1u);

  // The media are the album's own: the same open file, the same bytes in memory.
  const CImageLibrary& images = copy->m_movie.GetImages();
  ASSERT_EQ(images.GetCount(), 3);
  for (int i = 0; i < images.GetCount(); ++i) {
    const CMediaBytes& mine = images.GetAt(i)->GetJpegBytes();
    const CMediaBytes& theirs = m_album.m_movie.GetImages().GetAt(i)->GetJpegBytes();
    EXPECT_EQ(mine.GetSource(), theirs.GetSource()) << i;
    EXPECT_EQ(mine.GetOffset(), theirs.GetOffset()) << i;
    if (mine.IsInMemory()) {
      EXPECT_EQ(mine.GetMemory().data(), theirs.GetMemory().data()) << i;
    }
  }
  EXPECT_EQ(ReadAllMedia(*copy), m_media);

  // The copy's pages and objects know the copy as their album.
  for (int i = 0; i < copy->GetPageCount(); ++i)
    EXPECT_EQ(copy->GetPage(i)->GetOwner(), copy.get()) << i;
}

TEST_F(AlbumCopyTest, EditingEitherLeavesTheOtherAsItWas) {
  const Bytes saved = WriteProjectBytes(m_album);
  std::unique_ptr<CSDAData> copy = CopyAlbum(m_album);
  ASSERT_NE(copy, nullptr);

  // The copy edited: a page gone, a picture's size in the movie, an object moved, a text.
  ASSERT_TRUE(copy->DeletePage(0));
  copy->m_movie.m_images.SetTargetWidth(copy->m_movie.GetImages().GetIdAt(1), 12);
  copy->GetPage(0)->GetObject(0)->m_nX = 99;
  copy->m_movie.m_texts.GetAt(0)->SetText("Winter");
  copy->m_fontStyles[0]->m_strName = "Changed";
  const Bytes editedCopy = WriteProjectBytes(*copy);
  EXPECT_NE(editedCopy, saved);
  EXPECT_EQ(WriteProjectBytes(m_album), saved);

  // And back: the album edited, the copy stays as it was left.
  m_album.m_movie.m_images.SetTargetHeight(m_album.m_movie.GetImages().GetIdAt(0), 7);
  ASSERT_TRUE(m_album.DeletePage(3));
  m_album.m_strAlbumName = "Renamed";
  EXPECT_EQ(WriteProjectBytes(*copy), editedCopy);
  EXPECT_EQ(ReadAllMedia(*copy), m_media);
}

TEST_F(AlbumCopyTest, TheCopysMediaOutliveTheAlbum) {
  auto album = std::make_unique<CSDAData>(std::move(m_album));
  std::unique_ptr<CSDAData> copy = CopyAlbum(*album);
  ASSERT_NE(copy, nullptr);
  const Bytes saved = WriteProjectBytes(*album);
  album.reset();
  EXPECT_EQ(ReadAllMedia(*copy), m_media);
  EXPECT_EQ(WriteProjectBytes(*copy), saved);
}

TEST_F(AlbumCopyTest, CopyingReadsNoMedia) {
  // The album file changed behind the program's back: its media can no longer be read, yet the
  // copy is made; only reading them from the copy fails, and says why.
  ASSERT_EQ(::truncate(Path().c_str(), 16), 0);
  const std::unique_ptr<CSDAData> copy = CopyAlbum(m_album);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetPageCount(), 4);
  const std::vector<std::string> media = ReadAllMedia(*copy);
  ASSERT_EQ(media.size(), m_media.size());
  const std::string changed = "The album file \"" + Path() + "\" changed since it was opened";
  for (std::size_t i : {0u, 1u, 3u}) { // the two pictures and the sound in the file
    EXPECT_NE(media[i].find("failed: "), std::string::npos) << i;
    EXPECT_NE(media[i].find(changed), std::string::npos) << media[i];
  }
  EXPECT_EQ(media[2], m_media[2]) << "the picture held in memory still reads";
}

TEST(AlbumCopyArchive, GivenMediaMustMatchWhatWasLeftOut) {
  const CMediaBytes first(Bytes{1, 2, 3});
  const CMediaBytes second(Bytes{4, 5});
  Bytes bytes;
  std::vector<CMediaBytes> leftOut;
  {
    CArchiveWriter ar(bytes);
    ar.LeaveMediaOut(leftOut);
    ar.WriteMedia(first);
    ar.WriteMedia(second);
    ASSERT_TRUE(ar.Flush());
  }
  EXPECT_EQ(bytes, (Bytes{0, 0})) << "an empty byte string in place of each";
  ASSERT_EQ(leftOut.size(), 2u);

  CMediaBytes out;
  {
    CArchiveReader ar(bytes);
    ar.GiveMedia(leftOut);
    ASSERT_TRUE(ar.ReadMedia(out));
    EXPECT_EQ(out.GetMemory().data(), first.GetMemory().data());
    ASSERT_TRUE(ar.ReadMedia(out));
    EXPECT_EQ(out.GetMemory().data(), second.GetMemory().data());
    EXPECT_EQ(ar.GetMediaGiven(), 2u);
  }
  {
    CArchiveReader ar(bytes);
    ar.GiveMedia(std::span(leftOut).first(1));
    EXPECT_TRUE(ar.ReadMedia(out));
    EXPECT_FALSE(ar.ReadMedia(out)) << "no medium left";
  }
  {
    const Bytes withBytes = {3, 7, 7, 7};
    CArchiveReader ar(withBytes);
    ar.GiveMedia(leftOut);
    EXPECT_FALSE(ar.ReadMedia(out)) << "bytes where none were left";
  }
}

} // namespace
