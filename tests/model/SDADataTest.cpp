/*
 * Checks how a project keeps its pages, page objects, shared resources, font styles and packed
 * effects. The plain tests build bare pages and objects through the small helpers below, whose ids
 * need no library entry. The ProjectTest cases start from a project whose ids all come from the
 * movie's AllocateId and whose pictures, sounds and text are held in its libraries. From there
 * they release, replace or remove a resource, then look both at the pages and at the libraries,
 * since an id lives in both and the two must stay in step.
 */
#include "model/SDAData.h"

#include "TestWav.h"
#include "TempDir.h"
#include "TestJpeg.h"

#include <gtest/gtest.h>

namespace {

// The id is stored as given and looked up nowhere, so the ordering tests can use plain numbers
// while ProjectTest passes ids of real entries.
std::unique_ptr<CSDABitmapObject> Picture(int id) {
  auto object = std::make_unique<CSDABitmapObject>();
  object->m_nResourceId = id;
  return object;
}

std::unique_ptr<CSDATextObject> Text(int id) {
  auto object = std::make_unique<CSDATextObject>();
  object->m_nResourceId = id;
  return object;
}

std::unique_ptr<CSDAFrame> Page(double duration) {
  auto page = std::make_unique<CSDAFrame>();
  page->m_dDuration = duration;
  return page;
}

// Each page in the list test gets its own duration, so this list doubles as the order of the
// pages.
std::vector<double> Durations(const CSDAData& data) {
  std::vector<double> out;
  for (int i = 0; i < data.GetPageCount(); ++i)
    out.push_back(data.GetPage(i)->m_dDuration);
  return out;
}

TEST(SDAData, PageListOperations) {
  CSDAData data;
  // Each call returns the index the page ended up at. The list grows 1; 1, 2; 0, 1, 2; 0, 1, 1.5,
  // 2; then 9 lands at index 4 because four pages were there, and -1 goes in front.
  EXPECT_EQ(data.AddPage(Page(1)), 0);
  EXPECT_EQ(data.AddPage(Page(2)), 1);
  EXPECT_EQ(data.InsertPage(Page(0), 0), 0);
  EXPECT_EQ(data.InsertPage(Page(1.5), 2), 2);
  EXPECT_EQ(data.InsertPage(Page(9), 99), 4);  // beyond the end: appended
  EXPECT_EQ(data.InsertPage(Page(-1), -3), 0); // below 0: first
  EXPECT_EQ(Durations(data), (std::vector<double>{-1, 0, 1, 1.5, 2, 9}));
  // A null page is refused with -1 and takes no place in the list, as the durations compared after
  // the deletions confirm.
  EXPECT_EQ(data.AddPage(nullptr), -1);
  EXPECT_EQ(data.InsertPage(nullptr, 0), -1);

  EXPECT_TRUE(data.DeletePage(0));
  // With the first page gone five remain, so index 4 is the page of duration 9. Deleting it leaves
  // indexes 0 to 3, which is why the same call fails the next time.
  EXPECT_TRUE(data.DeletePage(4));
  EXPECT_FALSE(data.DeletePage(4));
  EXPECT_FALSE(data.DeletePage(-1));
  EXPECT_EQ(Durations(data), (std::vector<double>{0, 1, 1.5, 2}));
  EXPECT_EQ(data.GetPage(4), nullptr);
  EXPECT_EQ(data.GetPage(-1), nullptr);
}

// The resource ids of the page's objects, front to back.
std::vector<int> Order(const CSDAFrame& page) {
  std::vector<int> ids;
  for (int i = 0; i < page.GetObjectCount(); ++i)
    ids.push_back(page.GetObject(i)->m_nResourceId);
  return ids;
}

TEST(SDAFrame, MovingObjectsStopsAtTheEnds) {
  // Up means towards index 0, the front. Moving index 1 up swaps 10 and 11 and gives 11, 10, 12,
  // the same as moving index 0 down. A move past either end, or with an index outside 0 to 2,
  // returns false and leaves the order alone.
  struct {
    bool up;
    int index;
    bool moved;
    std::vector<int> order;
  } const cases[] = {
      {true, 0, false, {10, 11, 12}},   {true, 1, true, {11, 10, 12}},   {true, 2, true, {10, 12, 11}},
      {true, 3, false, {10, 11, 12}},   {true, -1, false, {10, 11, 12}}, {false, 0, true, {11, 10, 12}},
      {false, 1, true, {10, 12, 11}},   {false, 2, false, {10, 11, 12}}, {false, 3, false, {10, 11, 12}},
      {false, -1, false, {10, 11, 12}},
  };
  for (const auto& c : cases) {
    // A new page for each case keeps one move from changing the starting order of the next.
    CSDAFrame page;
    for (int id : {10, 11, 12})
      page.AddObject(Picture(id));
    EXPECT_EQ(c.up ? page.MoveObjectUp(c.index) : page.MoveObjectDown(c.index), c.moved)
        << (c.up ? "up " : "down ") << c.index;
    EXPECT_EQ(Order(page), c.order) << (c.up ? "up " : "down ") << c.index;
  }
}

TEST(SDAFrame, RemoveObjectAtHandsTheObjectBack) {
  CSDAFrame page;
  EXPECT_EQ(page.AddObject(Picture(1)), 0);
  EXPECT_EQ(page.AddObject(Text(2)), 1);
  EXPECT_EQ(page.AddObject(nullptr), -1);
  // The caller owns the object from here on, so it can still be examined after it has left the
  // page.
  std::unique_ptr<CSDAObject> removed = page.RemoveObjectAt(0);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->m_nKind, CSDAObject::kPicture);
  // The text has slid down to index 0, so index 1 is now past the end and gives null.
  EXPECT_EQ(page.RemoveObjectAt(1), nullptr);
  EXPECT_EQ(Order(page), std::vector<int>{2});
  EXPECT_EQ(page.GetObject(0)->m_nKind, CSDAObject::kText);
}

// A project with a background picture, a background sound, a page sound and page objects, all
// resources real entries of the libraries.
class ProjectTest : public ::testing::Test {
protected:
  // The files are written first because the libraries add pictures and sounds by path. The ids are
  // taken before the pages are built, since the pages refer to resources by id alone.
  void SetUp() override {
    const std::uint32_t quarters[4] = {0x101010, 0x202020, 0x303030, 0x404040};
    for (const char* name : {"bg.jpg", "photo.jpg", "spare.jpg"})
      WriteTestFile(m_dir.Path(name), MakeTestJpeg(8, 8, quarters));
    for (const char* name : {"bg.wav", "page.wav"})
      WriteTestFile(m_dir.Path(name), MakeTestWav(8000, 1, 800));
    CFlashManager& movie = m_data.m_movie;
    m_bgPicture = movie.m_images.AddPictureFile(m_dir.Path("bg.jpg"), movie.AllocateId());
    m_photo = movie.m_images.AddPictureFile(m_dir.Path("photo.jpg"), movie.AllocateId());
    m_spare = movie.m_images.AddPictureFile(m_dir.Path("spare.jpg"), movie.AllocateId());
    m_bgSound = movie.m_sounds.AddSoundFile(m_dir.Path("bg.wav"), movie.AllocateId(), false);
    m_pageSound = movie.m_sounds.AddSoundFile(m_dir.Path("page.wav"), movie.AllocateId(), false);
    auto text = std::make_unique<CTextObject>();
    m_text = movie.AllocateId();
    text->SetId(m_text);
    movie.m_texts.Add(std::move(text));

    m_data.m_nBgPictureId = m_bgPicture;
    m_data.m_nBgSoundId = m_bgSound;
    m_data.m_strBgSoundFile = "bg.wav";
    // Some bytes have to be here so that the removal test can see them emptied.
    m_data.m_strBgSoundData = {1, 2, 3};
    auto first = std::make_unique<CSDAFrame>();
    first->m_nSoundId = m_pageSound;
    first->AddObject(Picture(m_photo));
    first->AddObject(Text(m_text));
    m_data.AddPage(std::move(first));
    auto second = std::make_unique<CSDAFrame>();
    // The photo gets a second user here, while the text stays on the first page alone. The release
    // test depends on that difference.
    second->AddObject(Picture(m_photo));
    m_data.AddPage(std::move(second));
  }

  // Looks in all three libraries without asking what kind of resource the id names, which works as
  // long as no two kinds share an id.
  bool Held(int id) const {
    const CFlashManager& movie = m_data.m_movie;
    return movie.m_images.Find(id) || movie.m_sounds.Find(id) || movie.m_texts.Find(id);
  }

  CTempDir m_dir;
  CSDAData m_data;
  int m_bgPicture = -1, m_photo = -1, m_spare = -1, m_bgSound = -1, m_pageSound = -1, m_text = -1;
};

TEST_F(ProjectTest, ReleaseResourceOnlyWhenNothingUsesIt) {
  // One id for each way of being used: background picture, background sound, page sound, picture
  // object and text object. A refused release must also leave the entry in its library.
  for (int id : {m_bgPicture, m_bgSound, m_pageSound, m_photo, m_text}) {
    EXPECT_FALSE(m_data.ReleaseResource(id)) << id;
    EXPECT_TRUE(Held(id)) << id;
  }
  EXPECT_FALSE(m_data.ReleaseResource(m_photo + 65536)); // ids in use compare as 16 bits
  EXPECT_TRUE(Held(m_photo));
  EXPECT_TRUE(m_data.ReleaseResource(m_spare));
  EXPECT_FALSE(Held(m_spare));

  // The text is used by one object only: released once that object is gone.
  m_data.GetPage(0)->RemoveObjectAt(1);
  EXPECT_TRUE(m_data.ReleaseResource(m_text));
  EXPECT_FALSE(Held(m_text));
  // The photo is on two pages: deleting one keeps it in use.
  ASSERT_TRUE(m_data.DeletePage(1));
  EXPECT_FALSE(m_data.ReleaseResource(m_photo));
  // The first page was the last user of both the photo and the page sound, so deleting it frees
  // the two together. Deleting a page does not itself take them out of the libraries: the releases
  // that follow still find them and return true.
  ASSERT_TRUE(m_data.DeletePage(0));
  EXPECT_TRUE(m_data.ReleaseResource(m_photo));
  EXPECT_TRUE(m_data.ReleaseResource(m_pageSound));
  // Of three pictures the spare and the photo are gone, and of two sounds the page's, so what is
  // left is the background's own picture and sound.
  EXPECT_EQ(m_data.m_movie.m_images.GetCount(), 1);
  EXPECT_EQ(m_data.m_movie.m_sounds.GetCount(), 1);
}

TEST_F(ProjectTest, ReplaceResourceRepointsObjectsAndPicturesTakeTheNewLook) {
  // The result tells whether a page uses the old id. Both pages show the photo, so both objects
  // must change, and each picture also takes the new display size and file name.
  EXPECT_TRUE(m_data.ReplaceResource(m_photo, m_spare, 120, 90, "spare.jpg"));
  for (int page = 0; page < 2; ++page) {
    auto* picture = dynamic_cast<CSDABitmapObject*>(m_data.GetPage(page)->GetObject(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_nResourceId, m_spare);
    EXPECT_EQ(picture->m_nDisplayWidth, 120);
    EXPECT_EQ(picture->m_nDisplayHeight, 90);
    EXPECT_EQ(picture->m_strFileName, "spare.jpg");
  }
  // No entry was added for 99: the call repoints the object without needing the new resource to
  // exist.
  EXPECT_TRUE(m_data.ReplaceResource(m_text, 99, 1, 1, "x"));
  EXPECT_EQ(m_data.GetPage(0)->GetObject(1)->m_nResourceId, 99);

  // Used only as a page sound: reported, nothing changed.
  EXPECT_TRUE(m_data.ReplaceResource(m_pageSound, 77, 1, 1, "x"));
  EXPECT_EQ(m_data.GetPage(0)->m_nSoundId, m_pageSound);
  // Use as the background picture does not count here, unlike in ReleaseResource, so the answer is
  // false and the background keeps its id.
  EXPECT_FALSE(m_data.ReplaceResource(m_bgPicture, 77, 1, 1, "x"));
  EXPECT_EQ(m_data.m_nBgPictureId, m_bgPicture);
}

TEST_F(ProjectTest, BackgroundSoundLoopAndRemoval) {
  // The flag is kept twice, in the project and on the sound's library entry, and both must follow.
  // The page sound's own loop flag stays at 0.
  m_data.SetLoopBgSound(true);
  EXPECT_EQ(m_data.m_bLoopBgSound, 1);
  EXPECT_EQ(m_data.m_movie.m_sounds.GetLoop(m_bgSound), 1);
  EXPECT_EQ(m_data.m_movie.m_sounds.GetLoop(m_pageSound), 0);
  m_data.SetLoopBgSound(false);
  EXPECT_EQ(m_data.m_movie.m_sounds.GetLoop(m_bgSound), 0);

  m_data.RemoveBgSound();
  // -1 stands for no background sound. The id, file name and data are cleared together, and the
  // library entry goes as well because nothing else used it.
  EXPECT_EQ(m_data.m_nBgSoundId, -1);
  EXPECT_TRUE(m_data.m_strBgSoundFile.empty());
  EXPECT_TRUE(m_data.m_strBgSoundData.empty());
  EXPECT_FALSE(Held(m_bgSound));
  m_data.SetLoopBgSound(true); // no sound: only the flag
  EXPECT_EQ(m_data.m_bLoopBgSound, 1);

  // A background sound that is also a page's sound stays in the library.
  m_data.m_nBgSoundId = m_pageSound;
  m_data.RemoveBgSound();
  EXPECT_TRUE(Held(m_pageSound));
}

TEST(SDAData, FontConfigurationList) {
  CSDAData data;
  CFontStyle bold;
  bold.m_strName = "Headline";
  bold.m_strStyle = "Bold";
  data.AddFontStyle(bold);
  data.AddFontStyle(CFontStyle());
  bold.m_strName = "Changed after adding";
  EXPECT_EQ(data.m_fontStyles[0]->m_strName, "Headline"); // a copy was kept

  // The probe differs from the stored style in its name alone, so a match shows that names are
  // left out of the comparison. The pointer returned is the list's own entry, not a copy.
  CFontStyle probe = bold;
  probe.m_strName = "Another name";
  EXPECT_EQ(data.FindEqualFontStyle(probe), data.m_fontStyles[0].get());
  CFontStyle other = probe;
  other.m_bUnderline = 1;
  EXPECT_EQ(data.FindEqualFontStyle(other), nullptr);
  // Starting again from the probe drops the underline, so the size is the one difference left to
  // be noticed.
  other = probe;
  other.m_strSize = "14";
  EXPECT_EQ(data.FindEqualFontStyle(other), nullptr);

  EXPECT_TRUE(data.FontStyleNameExists("Headline"));
  EXPECT_FALSE(data.FontStyleNameExists("headline"));
  // Two styles were added, so index 2 is just past the end. Removing index 0 then leaves the
  // default-made style, whose name is "Default".
  EXPECT_FALSE(data.RemoveFontStyleAt(2));
  EXPECT_TRUE(data.RemoveFontStyleAt(0));
  EXPECT_FALSE(data.FontStyleNameExists("Headline"));
  EXPECT_TRUE(data.FontStyleNameExists("Default"));
}

TEST(SDAObject, EffectsPackIntoOneWordAndBack) {
  CSDABitmapObject fresh;
  // 516 is 512 + 4, so a fresh object already has bits 9 and 2 set and does not pack to 0.
  EXPECT_EQ(fresh.PackEffects(), 516);
  CSDATextObject object;
  // The same object takes every word in turn, so unpacking must overwrite each field. After 0x7FFF
  // has filled all fifteen bits, any field left untouched would show up in the result for 0x1234.
  for (int word : {0, 516, 0x7FFF, 0x1234, 2 | 1 << 2 | 4 << 4 | 2 << 7 | 2 << 13}) {
    object.UnpackEffects(word);
    EXPECT_EQ(object.PackEffects(), word) << word;
  }
  // With every bit set each field holds its largest value: 7 for the three bits of m_nMoving, 3
  // for the two bits of m_nFade.
  object.UnpackEffects(0x7FFF);
  EXPECT_EQ(object.m_nMoving, 7);
  EXPECT_EQ(object.m_nFade, 3);
}

TEST(SDAObject, PictureSizeIsTheDisplaySizeInTwips) {
  CSDABitmapObject picture;
  picture.m_nDisplayWidth = 120;
  picture.m_nDisplayHeight = 90;
  // The box is not kept up to date by assigning the display size, so it is computed after both are
  // set. At 20 twips to a pixel, 120 by 90 becomes 2400 by 1800.
  picture.ComputeSize();
  EXPECT_EQ(picture.m_nBoxWidth, 2400);
  EXPECT_EQ(picture.m_nBoxHeight, 1800);
}

} // namespace
