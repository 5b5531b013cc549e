/*
 * Checks how albums in the older form are turned into the present one. One group of tests builds
 * an album in memory with its sounds, pictures and texts embedded, calls ConvertLegacyProject, and
 * looks at the libraries, the ids that now refer to them and the embedded bytes, which should be
 * gone. Another writes the older archive layouts byte by byte and reads them back, to see how WAV
 * sounds are handled on reading. File name rules are tested on their own with a table of paths.
 */
#include "model/LegacyProject.h"

#include "TestWav.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/Archive.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Conversions write their media under $TMPDIR; each test gives them a folder of its own so it
// can see that nothing is left there and nothing lands beside it.
class LegacyProjectTest : public ::testing::Test {
protected:
  // Members are initialised in the order they are declared, not the order written here: m_tmp
  // needs m_dir, and m_env needs m_tmp. Keep m_dir, m_tmp and m_env in that order below.
  LegacyProjectTest() : m_tmp(m_dir.Path("tmp")), m_env("TMPDIR", m_tmp) {
    std::filesystem::create_directory(m_tmp);
  }

  // Everything under the test's folder apart from the temporary folder itself.
  std::vector<std::string> Leftovers() const {
    // The walk is recursive and leaves out only the entry for m_tmp itself, so a file forgotten
    // inside the temporary folder is reported as well.
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir.Path()))
      if (e.path() != m_tmp)
        found.push_back(e.path().string());
    return found;
  }

  // A width and height of -1 stand for a picture without a display size; the conversion then fills
  // in the natural size.
  static std::unique_ptr<CSDABitmapObject> Picture(std::string name, Bytes data, int width = -1,
                                                   int height = -1) {
    auto p = std::make_unique<CSDABitmapObject>();
    p->m_strFileName = std::move(name);
    p->m_strImageData = std::move(data);
    p->m_nDisplayWidth = width;
    p->m_nDisplayHeight = height;
    return p;
  }

  static std::unique_ptr<CSDATextObject> Text(std::string text, COLORREF colour) {
    auto t = std::make_unique<CSDATextObject>();
    t->m_strText = std::move(text);
    t->m_strFont = "Arial";
    t->m_nPointSize = 24;
    t->m_crColor = colour;
    t->m_bBold = 1;
    return t;
  }

  // The album takes over the page; the pointer returned is borrowed and is used only while the
  // album lives.
  static CSDAFrame* AddPage(CSDAData& d) { return d.GetPage(d.AddPage(std::make_unique<CSDAFrame>())); }

  CTempDir m_dir;
  std::string m_tmp;
  CScopedEnv m_env;
  // WAV bytes are good enough as embedded sound data here, since ConvertLegacyProject moves them
  // unchanged and alters only the file name's extension to .mp3.
  const Bytes m_sound = MakeTestWav(11025, 1, 2000);
  const Bytes m_jpeg = MakeTestJpeg(64, 48, kQuarters);
};

TEST_F(LegacyProjectTest, MovesEmbeddedSoundsIntoTheLibrarySharingEqualNames) {
  CSDAData d;
  // Ids are handed out from this counter: the background sound takes 7, the song shared by two
  // pages takes 8, and the counter ends at 9.
  d.m_movie.m_nNextId = 7;
  d.m_strBgSoundFile = "Theme.WAV";
  d.m_strBgSoundData = m_sound;
  d.m_bLoopBgSound = 1;
  for (int i = 0; i < 2; ++i) {
    CSDAFrame* page = AddPage(d);
    page->m_strSoundFile = "song.wav";
    page->m_strSoundData = m_sound;
  }
  AddPage(d)->m_strSoundFile = "kept.wav"; // named but without bytes: left alone

  EXPECT_EQ(ConvertLegacyProject(&d), 1);

  const CAudioLibrary& sounds = d.m_movie.GetSounds();
  ASSERT_EQ(sounds.GetCount(), 2);
  EXPECT_EQ(d.m_strBgSoundFile, "Theme.mp3");
  EXPECT_EQ(d.m_nBgSoundId, 7);
  EXPECT_TRUE(d.m_strBgSoundData.empty());
  EXPECT_EQ(sounds.GetLoop(7), 1);
  EXPECT_EQ(sounds.Find(7)->m_strFileName, "Theme.mp3");
  // The same bytes as before: the new .mp3 name does not come from recoding the sound here.
  EXPECT_EQ(sounds.Find(7)->GetDataBytes().GetMemory(), m_sound);

  EXPECT_EQ(d.GetPage(0)->m_nSoundId, 8);
  EXPECT_EQ(d.GetPage(1)->m_nSoundId, 8);
  EXPECT_EQ(d.GetPage(1)->m_strSoundFile, "song.mp3");
  EXPECT_TRUE(d.GetPage(1)->m_strSoundData.empty());
  EXPECT_EQ(sounds.GetLoop(8), 0);
  // A page whose sound has a name but no bytes keeps its name and gets no id, so it does not use
  // up a number either.
  EXPECT_EQ(d.GetPage(2)->m_nSoundId, -1);
  EXPECT_EQ(d.GetPage(2)->m_strSoundFile, "kept.wav");
  EXPECT_EQ(d.m_movie.m_nNextId, 9);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(LegacyProjectTest, MovesPicturesIntoTheLibraryAndDropsEmptyPictureObjects) {
  CSDAData d;
  d.m_strBgPictureFile = "back.jpg";
  d.m_strBgPictureData = m_jpeg;
  CSDAFrame* first = AddPage(d);
  first->AddObject(Picture("", {}));                  // nothing at all: removed
  first->AddObject(Picture("Beach.JPG", m_jpeg));     // natural size taken
  first->AddObject(Picture("back.jpg", {}, 30, 20));  // same name as the background: shared
  CSDAFrame* second = AddPage(d);
  second->AddObject(Picture("beach.jpg", m_jpeg, 100, 75)); // shared, own size kept
  second->AddObject(Picture("broken.jpg", {1, 2, 3}));      // unreadable: an id no library holds

  ConvertLegacyProject(&d);

  const CImageLibrary& images = d.m_movie.GetImages();
  // Five pictures with a name, counting the background, end as two entries: back.jpg has id 0 and
  // Beach.JPG id 1, each used twice, and broken.jpg is not stored.
  ASSERT_EQ(images.GetCount(), 2);
  EXPECT_EQ(d.m_nBgPictureId, 0);
  EXPECT_EQ(d.m_nBgPictureWidth, 64);
  EXPECT_EQ(d.m_nBgPictureHeight, 48);
  EXPECT_TRUE(d.m_strBgPictureData.empty());

  // Three objects were added and the empty one is gone, so the later ones have moved down:
  // position 0 is now Beach.JPG.
  ASSERT_EQ(first->GetObjectCount(), 2);
  const auto* beach = dynamic_cast<const CSDABitmapObject*>(first->GetObject(0));
  EXPECT_EQ(beach->m_nResourceId, 1);
  EXPECT_EQ(beach->m_nDisplayWidth, 64);
  EXPECT_EQ(beach->m_nDisplayHeight, 48);
  EXPECT_TRUE(beach->m_strImageData.empty());
  const auto* back = dynamic_cast<const CSDABitmapObject*>(first->GetObject(1));
  EXPECT_EQ(back->m_nResourceId, 0);
  EXPECT_EQ(back->m_nDisplayWidth, 30);

  const auto* shared = dynamic_cast<const CSDABitmapObject*>(second->GetObject(0));
  EXPECT_EQ(shared->m_nResourceId, 1);
  EXPECT_EQ(shared->m_nDisplayWidth, 100);
  const auto* broken = dynamic_cast<const CSDABitmapObject*>(second->GetObject(1));
  // The unreadable picture still uses up id 2. The object stays on its page, and whoever looks the
  // id up must be ready for null.
  EXPECT_EQ(broken->m_nResourceId, 2);
  EXPECT_EQ(images.Find(2), nullptr);
  EXPECT_TRUE(broken->m_strImageData.empty());
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(LegacyProjectTest, TextObjectsGetTextResourcesSharedWhenEqual) {
  CSDAData d;
  CSDAFrame* page = AddPage(d);
  page->AddObject(Text("Hello", 0x00332211));
  page->AddObject(Text("Hello", 0x00332211));
  page->AddObject(Text("Hello", 0x00000000));

  ConvertLegacyProject(&d);

  const CTextLibrary& texts = d.m_movie.GetTexts();
  // Sharing needs equal formatting as well as equal text: the third "Hello" differs only in colour
  // and gets a resource of its own.
  ASSERT_EQ(texts.GetCount(), 2);
  EXPECT_EQ(page->GetObject(0)->m_nResourceId, 0);
  EXPECT_EQ(page->GetObject(1)->m_nResourceId, 0);
  EXPECT_EQ(page->GetObject(2)->m_nResourceId, 1);
  const CTextObject* text = texts.Find(0);
  EXPECT_EQ(text->m_strText, "Hello");
  EXPECT_EQ(text->m_nPointSize, 24);
  EXPECT_EQ(text->m_bBold, 1);
  // A COLORREF keeps red in its lowest byte, so 0x00332211 gives red 0x11, green 0x22 and blue
  // 0x33. The single old colour is used for both ends of the fill and for the outline, fully
  // opaque.
  const CRgba expected{0x11, 0x22, 0x33, 255};
  EXPECT_EQ(text->m_rgbaFillFrom, expected);
  EXPECT_EQ(text->m_rgbaFillTo, expected);
  EXPECT_EQ(text->m_rgbaOutline, expected);
}

// Stored names come from the file; whatever they say, the media go into the private folder by
// their last name part only, and names that mean a folder get a name of their own.
TEST_F(LegacyProjectTest, StoredNamesCannotLeaveThePrivateFolder) {
  // Two steps up from a folder directly inside m_tmp is m_dir, which is where the first stored
  // name would land if it were used as a path.
  const std::string outside = m_dir.Path("outside.jpg");
  CSDAData d;
  CSDAFrame* page = AddPage(d);
  for (const char* name : {"..\\..\\outside.jpg", "../outside.jpg", "..", "/etc/passwd", "a\\..\\.."})
    page->AddObject(Picture(name, m_jpeg));
  page->m_strSoundFile = "..";
  page->m_strSoundData = m_sound;

  ConvertLegacyProject(&d);

  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(std::filesystem::is_empty(m_tmp));
  const CImageLibrary& images = d.m_movie.GetImages();
  std::vector<std::string> names;
  for (int i = 0; i < images.GetCount(); ++i)
    names.push_back(images.GetAt(i)->m_strFileName);
  // Five objects give four pictures, because the first two both end in outside.jpg. The third and
  // fifth have ".." as their last part, which names a folder, so they receive made-up names.
  EXPECT_EQ(names, (std::vector<std::string>{"outside.jpg", "Picture2.jpg", "passwd", "Picture4.jpg"}));
  EXPECT_EQ(page->GetObject(1)->m_nResourceId, page->GetObject(0)->m_nResourceId); // one "outside.jpg"
  EXPECT_EQ(d.m_movie.GetSounds().Find(page->m_nSoundId)->m_strFileName,
            "Sound" + std::to_string(page->m_nSoundId) + ".mp3");
}

TEST_F(LegacyProjectTest, ConvertedProjectPathChangesOnlyTheFilesOwnExtension) {
  // Only the end of the last path part counts, in whatever letter case. The folder "old.sda files"
  // must stay untouched, and a file named just ".sda" is still converted, although std::filesystem
  // would say that it has no extension.
  const struct {
    const char* path;
    bool legacy;
    const char* converted;
  } cases[] = {
      {"Trip.SDA", true, "Trip.sdw"},
      {"/home/ann/old.sda files/trip.sda", true, "/home/ann/old.sda files/trip.sdw"},
      {"C:\\Albums\\Trip.Sda", true, "C:\\Albums\\Trip.sdw"},
      {"/home/ann/old.sda files/trip", false, "/home/ann/old.sda files/trip"},
      {"trip.sda.bak", false, "trip.sda.bak"},
      {"trip.sdw", false, "trip.sdw"},
      {".sda", true, ".sdw"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsLegacyProjectPath(c.path), c.legacy) << c.path;
    EXPECT_EQ(ConvertedProjectPath(c.path), c.converted) << c.path;
  }
  CSDAData d;
  d.m_strProjectPath = "C:\\Albums\\Trip.SDA";
  // Converting an album also renames its stored project path, even when the album has no pages.
  ConvertLegacyProject(&d);
  EXPECT_EQ(d.m_strProjectPath, "C:\\Albums\\Trip.sdw");
}

// An album in an older layout: one page per entry of pageSounds, each with that sound data,
// and the background sound data.
Bytes OldAlbum(std::uint16_t dataSchema, std::uint16_t frameSchema, const Bytes& bgSound,
               const std::vector<Bytes>& pageSounds) {
  Bytes bytes;
  CArchiveWriter ar(bytes);
  // The schema number goes into the object's head and the fields depend on it. The archive is
  // written by position, so changing the order of the calls below changes the meaning of the
  // bytes.
  ar.WriteNewObjectHead("CSDAData", dataSchema);
  ar.WriteCount(static_cast<std::uint32_t>(pageSounds.size()));
  for (const Bytes& sound : pageSounds) {
    ar.WriteNewObjectHead("CSDAFrame", frameSchema);
    ar.WriteDword(1);
    ar.WriteByteString(sound);
    for (const char* text : {"page.wav", "", ""})
      ar.WriteText(text);
    ar.WriteDouble(5.0);
    // Schema 0 has neither of these two numbers, 1 and 2 have the first, and 3 onwards has both.
    if (frameSchema >= 1)
      ar.WriteInt(0);
    if (frameSchema >= 3)
      ar.WriteInt(-1);
    ar.WriteCount(0);
  }
  ar.WriteDword(1);
  for (std::int32_t v : {12, 460, 345})
    ar.WriteInt(v);
  ar.WriteText("Old");
  ar.WriteInt(1);
  ar.WriteDword(0xFFFFFF);
  ar.WriteText("bg.wav");
  ar.WriteByteString(bgSound);
  ar.WriteText("");
  ar.WriteByteString(Bytes{});
  ar.WriteInt(0);
  for (int i = 0; i < 6; ++i)
    ar.WriteText("");
  // Albums of schema 1 end before the title, which is why the last read in the test below expects
  // an empty one.
  if (dataSchema >= 2)
    ar.WriteText("Title");
  EXPECT_TRUE(ar.Flush());
  return bytes;
}

// Older layouts kept sounds as WAV: reading turns them into MP3 through the installed
// converter, and drops them when it fails. The background turned MP3 with schema 3 of the
// album, the pages with schema 2 of the page.
TEST_F(LegacyProjectTest, ReadingOldSchemasConvertsTheirWavSounds) {
  // Static, so that the lambda can count without a capture. It is set to 0 on its own line because
  // a static is initialised only once, even when the test is repeated in one process.
  static int calls;
  calls = 0;
  // The encoders are set by a free function and not on the album, so the setting outlasts the
  // album; the earlier one is kept to be put back at the end.
  const CSoundEncoders previous = SetSoundEncoders(
      {nullptr, nullptr, [](std::span<const std::uint8_t> wav, std::vector<std::uint8_t>& mp3) {
         ++calls;
         // The third byte is the length of the WAV, which lets the checks tell whose sound was
         // converted. Output is filled in even when the result is false, so the reader must go by
         // the result and not by the bytes.
         mp3.assign({0xFF, 0xFB, static_cast<std::uint8_t>(wav.size())});
         return wav.size() != 1; // a one-byte "WAV" fails
       }});
  CSDAData d;
  ASSERT_TRUE(ReadProjectBytes(OldAlbum(2, 1, {1, 2}, {{1, 2, 3}, {9}, {}}), d));
  // The background and the first two pages make three calls; the third page has no bytes. The
  // one-byte sound counts as a call but fails, so its page ends up without sound.
  EXPECT_EQ(calls, 3); // empty data is not sent
  EXPECT_EQ(d.m_strBgSoundData, (Bytes{0xFF, 0xFB, 2}));
  EXPECT_EQ(d.GetPage(0)->m_strSoundData, (Bytes{0xFF, 0xFB, 3}));
  EXPECT_TRUE(d.GetPage(1)->m_strSoundData.empty());
  EXPECT_TRUE(d.GetPage(2)->m_strSoundData.empty());
  EXPECT_EQ(d.m_strAlbumTitle, "Title");

  calls = 0;
  // The first schemas that already hold MP3: the bytes must come through as they are. Reading into
  // the same album again also shows that the earlier contents are replaced.
  ASSERT_TRUE(ReadProjectBytes(OldAlbum(3, 2, {1, 2}, {{1, 2, 3}}), d));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(d.m_strBgSoundData, (Bytes{1, 2}));
  EXPECT_EQ(d.GetPage(0)->m_strSoundData, (Bytes{1, 2, 3}));

  // Without a converter the old sounds are dropped.
  SetSoundEncoders({});
  ASSERT_TRUE(ReadProjectBytes(OldAlbum(1, 0, {1, 2}, {{1, 2, 3}}), d));
  EXPECT_TRUE(d.m_strBgSoundData.empty());
  EXPECT_TRUE(d.GetPage(0)->m_strSoundData.empty());
  EXPECT_TRUE(d.m_strAlbumTitle.empty());
  SetSoundEncoders(previous);
}

} // namespace
