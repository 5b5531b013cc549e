// A loaded project keeps its pictures and sounds in its file and reads them when needed.

#include "FileChanges.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestWav.h"
#include "model/FileBytes.h"
#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "model/WizardDoc.h"
#include "platform/UserDialogs.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kWarm[4] = {0xFF0000, 0xFF8000, 0xFFFF00, 0x800000};
constexpr std::uint32_t kCool[4] = {0x0000FF, 0x00FFFF, 0x008080, 0x000080};
constexpr std::uint32_t kGrey[4] = {0x202020, 0x606060, 0xA0A0A0, 0xE0E0E0};

Bytes FileOf(const std::string& path) {
  Bytes bytes;
  EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
  return bytes;
}

Bytes JpegAt(const CSDAData& data, int index) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(data.m_movie.GetImages().GetAt(index)->ReadJpeg(bytes, error)) << error;
  return bytes;
}

std::vector<Bytes> AllJpegs(const CSDAData& data) {
  std::vector<Bytes> all;
  for (int i = 0; i < data.m_movie.GetImages().GetCount(); ++i)
    all.push_back(JpegAt(data, i));
  return all;
}

// Three pages of a picture each (photos of different sizes and colours), a fourth picture of
// 300 KB, and one sound, saved at path. The pictures' bytes as the album holds them.
std::vector<Bytes> SaveThreePictureAlbum(const CTempDir& dir, const std::string& path) {
  CSDAData album;
  EXPECT_NE(AddPicturePage(album, dir.Path("red.jpg"), 40, 30, kWarm), nullptr);
  EXPECT_NE(AddPicturePage(album, dir.Path("blue.jpg"), 24, 48, kCool), nullptr);
  EXPECT_NE(AddPicturePage(album, dir.Path("grey.jpg"), 64, 16, kGrey), nullptr);
  // And bytes larger than the reader's buffers, which are passed over in pieces.
  auto large = std::make_unique<CImageData>();
  large->m_nId = 80;
  large->m_strFileName = "large.jpg";
  Bytes noise(300 * 1024 + 17);
  std::uint32_t seed = 12345;
  for (std::uint8_t& b : noise) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  large->SetJpeg(std::move(noise));
  album.m_movie.m_images.Adopt(std::move(large));
  auto sound = std::make_unique<CAudioObject>();
  sound->m_nId = 90;
  sound->m_nFormat = 1;
  sound->m_strFileName = "tone.wav";
  sound->SetData(MakeTestWav(8000, 1, 400));
  album.m_movie.m_sounds.Adopt(std::move(sound));
  EXPECT_EQ(SaveProject(album, path), 1);
  return AllJpegs(album);
}

class ProjectOnDemandTest : public ::testing::Test {
protected:
  void SetUp() override { m_pictures = SaveThreePictureAlbum(m_dir, Path()); }
  std::string Path() const { return m_dir.Path("album.sdw"); }

  CTempDir m_dir;
  std::vector<Bytes> m_pictures;
};

TEST_F(ProjectOnDemandTest, LoadedMediaStayInTheFileAndAreCopiedAcrossExactly) {
  const Bytes original = FileOf(Path());
  CSDAData loaded;
  ASSERT_EQ(LoadProject(Path(), loaded), 1);
  const CImageLibrary& images = loaded.m_movie.GetImages();
  ASSERT_EQ(images.GetCount(), 4);
  for (int i = 0; i < images.GetCount(); ++i) {
    EXPECT_FALSE(images.GetAt(i)->GetJpegBytes().IsInMemory()) << i;
    EXPECT_EQ(images.GetAt(i)->GetJpegBytes().GetSize(), m_pictures[static_cast<std::size_t>(i)].size());
  }
  EXPECT_FALSE(loaded.m_movie.GetSounds().GetAt(0)->GetDataBytes().IsInMemory());
  EXPECT_EQ(AllJpegs(loaded), m_pictures);

  // The movie's pictures are made from the bytes read back.
  Bytes movieJpeg;
  EXPECT_EQ(images.GetMovieJpeg(images.GetIdAt(1), movieJpeg), 0);
  EXPECT_FALSE(movieJpeg.empty());

  // Saved elsewhere and written to memory: the same bytes as the file it came from.
  ASSERT_EQ(SaveProject(loaded, m_dir.Path("copy.sdw")), 1);
  EXPECT_EQ(FileOf(m_dir.Path("copy.sdw")), original);
  EXPECT_EQ(WriteProjectBytes(loaded), original);
}

TEST_F(ProjectOnDemandTest, SavingOverTheOpenFileMovesTheMediaIntoTheNewOne) {
  const Bytes original = FileOf(Path());
  CSDAData loaded;
  ASSERT_EQ(LoadProject(Path(), loaded), 1);
  const CMediaSource* opened = loaded.m_movie.GetImages().GetAt(0)->GetJpegBytes().GetSource().get();

  ASSERT_EQ(SaveProjectAndReopen(loaded, Path()), 1);
  EXPECT_EQ(FileOf(Path()), original);
  for (int i = 0; i < 4; ++i) {
    const CMediaBytes& bytes = loaded.m_movie.GetImages().GetAt(i)->GetJpegBytes();
    ASSERT_FALSE(bytes.IsInMemory());
    EXPECT_NE(bytes.GetSource().get(), opened) << i;
  }
  EXPECT_EQ(AllJpegs(loaded), m_pictures);

  // An edit: one picture out, a new one in (held in memory until the save moves it across).
  CImageLibrary& images = loaded.m_movie.m_images;
  ASSERT_EQ(images.Remove(images.GetIdAt(1)), 0);
  auto added = std::make_unique<CImageData>();
  added->m_nId = 77;
  added->m_strFileName = "new.jpg";
  added->SetJpeg(m_pictures[1]);
  images.Adopt(std::move(added));
  ASSERT_TRUE(images.GetAt(3)->GetJpegBytes().IsInMemory());
  ASSERT_EQ(SaveProjectAndReopen(loaded, Path()), 1);
  EXPECT_FALSE(images.GetAt(3)->GetJpegBytes().IsInMemory());

  const std::vector<Bytes> expected = {m_pictures[0], m_pictures[2], m_pictures[3], m_pictures[1]};
  EXPECT_EQ(AllJpegs(loaded), expected);
  CSDAData reread;
  ASSERT_EQ(LoadProject(Path(), reread), 1);
  EXPECT_EQ(AllJpegs(reread), expected);
  EXPECT_EQ(FileOf(Path()), WriteProjectBytes(reread));
}

// Changes made to the album file by someone else while it is open.
enum class EChange { kTruncated, kRewrittenSameLength, kGrown, kRenamedOver };

TEST_F(ProjectOnDemandTest, AFileChangedBehindTheProgramsBackGivesAClearErrorNeverOtherPictures) {
  struct CCase {
    const char* what;
    EChange change;
    bool readable; // reads still give the pictures as loaded
  };
  const CCase cases[] = {
      {"truncated", EChange::kTruncated, false},
      // Other pictures of the same lengths at the same places, with the old modification time
      // put back: only the bytes tell.
      {"rewritten in place, same length and time", EChange::kRewrittenSameLength, false},
      {"grown", EChange::kGrown, false},
      // Another album renamed over the path: the file opened is still the one parsed.
      {"another file renamed over it", EChange::kRenamedOver, true},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.what);
    SaveThreePictureAlbum(m_dir, Path());
    CSDAData loaded;
    ASSERT_EQ(LoadProject(Path(), loaded), 1);
    const CImageLibrary& images = loaded.m_movie.GetImages();

    switch (c.change) {
    case EChange::kTruncated:
      ASSERT_EQ(
          ::truncate(Path().c_str(), static_cast<off_t>(images.GetAt(0)->GetJpegBytes().GetOffset() + 10)),
          0);
      break;
    case EChange::kRewrittenSameLength: {
      std::vector<const CMediaBytes*> media = {&loaded.m_movie.GetSounds().GetAt(0)->GetDataBytes()};
      for (int i = 0; i < images.GetCount(); ++i)
        media.push_back(&images.GetAt(i)->GetJpegBytes());
      std::vector<std::pair<std::uint64_t, Bytes>> pieces;
      for (const CMediaBytes* bytes : media)
        pieces.emplace_back(bytes->GetOffset() + 8,
                            Bytes(static_cast<std::size_t>(bytes->GetSize() / 2), 0x5A));
      ASSERT_TRUE(OverwriteKeepingTimes(Path(), pieces));
      break;
    }
    case EChange::kGrown:
      std::ofstream(Path(), std::ios::binary | std::ios::app) << "more";
      break;
    case EChange::kRenamedOver: {
      CSDAData other;
      ASSERT_NE(AddPicturePage(other, m_dir.Path("other.jpg"), 40, 30, kGrey), nullptr);
      ASSERT_EQ(SaveProject(other, m_dir.Path("other.sdw")), 1);
      ASSERT_EQ(std::rename(m_dir.Path("other.sdw").c_str(), Path().c_str()), 0);
      break;
    }
    }

    for (int i = 0; i < images.GetCount(); ++i) {
      Bytes bytes;
      std::string error;
      const bool read = images.GetAt(i)->ReadJpeg(bytes, error);
      EXPECT_EQ(read, c.readable) << i;
      if (c.readable) {
        EXPECT_EQ(bytes, m_pictures[static_cast<std::size_t>(i)]) << i;
        continue;
      }
      EXPECT_TRUE(bytes.empty()) << i;
      EXPECT_NE(error.find("The album file \"" + Path() + "\" changed since it was opened"),
                std::string::npos)
          << error;
      Bytes movieJpeg;
      EXPECT_EQ(images.GetMovieJpeg(images.GetIdAt(i), movieJpeg), -1) << i;
    }
    Bytes sound;
    std::string soundError;
    EXPECT_EQ(loaded.m_movie.GetSounds().GetAt(0)->ReadData(sound, soundError), c.readable);

    // A save refuses, says why, and leaves the file it would have replaced as it was.
    const Bytes kept = {'k', 'e', 'e', 'p'};
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("target.sdw"), kept));
    std::string error;
    EXPECT_EQ(SaveProjectAndReopen(loaded, m_dir.Path("target.sdw"), &error), c.readable ? 1 : -1);
    if (!c.readable) {
      EXPECT_EQ(FileOf(m_dir.Path("target.sdw")), kept);
      EXPECT_NE(error.find("changed since it was opened"), std::string::npos) << error;
    }
  }
}

// Pictures a command took out, or copied elsewhere, outlive the file they were read from.
// The page whose first object shows the picture of that id; -1 when none.
int PageShowing(const CSDAData& data, int id) {
  for (int page = 0; page < data.GetPageCount(); ++page) {
    const CSDAFrame* frame = data.GetPage(page);
    if (frame->GetObjectCount() > 0 && frame->GetObject(0)->m_nResourceId == id)
      return page;
  }
  return -1;
}

class CQuietDialogs : public IUserDialogs {
public:
  void ShowMessage(std::string_view, std::string_view text, EIcon) override { m_messages.emplace_back(text); }
  EAnswer AskYesNoCancel(std::string_view, std::string_view) override { return EAnswer::kNo; }
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }
  std::vector<std::string> m_messages;
};

class ProjectOnDemandDocTest : public ProjectOnDemandTest {
protected:
  ProjectOnDemandDocTest()
      : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")), m_tmp("TMPDIR", m_dir.Path("")) {}

  CScopedEnv m_config;
  CScopedEnv m_tmp;
  CQuietDialogs m_dialogs;
};

TEST_F(ProjectOnDemandDocTest, UndoOfADeleteAfterASaveBringsThePictureBack) {
  CWizardDoc doc(m_dialogs);
  ASSERT_TRUE(doc.OpenProject(Path()));
  const int id = doc.GetData().m_movie.GetImages().GetIdAt(1);
  const int page = PageShowing(doc.GetData(), id);
  ASSERT_NE(page, -1);
  doc.Execute(RemoveObject(doc.GetData(), page, 0), "Delete");
  ASSERT_EQ(doc.GetData().m_movie.GetImages().Find(id), nullptr);

  ASSERT_TRUE(doc.Save()); // the file the picture was read from is replaced
  doc.Undo();
  const CImageData* back = doc.GetData().m_movie.GetImages().Find(id);
  ASSERT_NE(back, nullptr);
  Bytes bytes;
  std::string error;
  ASSERT_TRUE(back->ReadJpeg(bytes, error)) << error;
  EXPECT_EQ(bytes, m_pictures[1]);

  ASSERT_TRUE(doc.Save());
  EXPECT_TRUE(m_dialogs.m_messages.empty());
  CSDAData reread;
  ASSERT_EQ(LoadProject(Path(), reread), 1);
  EXPECT_EQ(AllJpegs(reread), m_pictures);
}

TEST_F(ProjectOnDemandDocTest, APictureCopiedToAnotherOpenProjectIsSavedWithIt) {
  const std::string otherPath = m_dir.Path("other.sdw");
  {
    CSDAData other;
    ASSERT_NE(AddPicturePage(other, m_dir.Path("own.jpg"), 16, 16, kGrey), nullptr);
    ASSERT_EQ(SaveProject(other, otherPath), 1);
  }
  CWizardDoc target(m_dialogs);
  ASSERT_TRUE(target.OpenProject(otherPath));
  const Bytes own = JpegAt(target.GetData(), 0);
  {
    CWizardDoc source(m_dialogs);
    ASSERT_TRUE(source.OpenProject(Path()));
    const CImageData& copied = *source.GetData().m_movie.GetImages().GetAt(3);
    target.Execute(AddImage(target.GetData(), std::make_unique<CImageData>(copied)), "Paste");
  } // the source project is closed, and its file goes too
  ASSERT_EQ(std::remove(Path().c_str()), 0);

  ASSERT_TRUE(target.Save());
  CSDAData reread;
  ASSERT_EQ(LoadProject(otherPath, reread), 1);
  EXPECT_EQ(AllJpegs(reread), (std::vector<Bytes>{own, m_pictures[3]}));
}

} // namespace
