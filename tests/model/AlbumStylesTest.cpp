/*
 * Builds albums from lists of photo paths with BuildAlbum, one style code after another, and
 * compares pages, objects, effects and media with fixed numbers. The sizing and naming functions
 * are tested first, on their own. The fixture keeps generated photos in a temporary folder and an
 * environment that points to sample folders which do not exist until InstallSamples fills them, so
 * a test that expects music, sounds or a background must call it before building. Random draws
 * come from a fixed sequence, which makes even the random style repeatable.
 */
#include "model/AlbumStyles.h"

#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "model/SDAData.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The side that limits the picture is found by comparing proportions, and results are cut to whole
// pixels. 3000x2000 is wider than 460x345, so the height is 2000 x 460 / 3000 = 306. With code 0
// the width is 437 and the height 291, not the 290 that 5 % off an already rounded 306 would give.
// The reduction does not touch pictures that fit anyway: 300x200 stays whole.
TEST(AlbumFitTest, PicturesShrinkToFitTheCanvasAndNeverGrow) {
  const struct {
    int iw, ih, cw, ch, code;
    float factor;
    int width, height;
  } cases[] = {
      {3000, 2000, 460, 345, 0, 1.0f, 437, 291}, // wider than the canvas: its width decides, less 5 %
      {3000, 2000, 460, 345, 5, 1.0f, 460, 306},
      {2000, 3000, 460, 345, 5, 1.0f, 230, 345}, // taller: its height decides
      {300, 200, 460, 345, 0, 1.0f, 300, 200},   // smaller pictures keep their size
      {460, 345, 460, 345, 10, 0.5f, 230, 172},  // half the canvas for some styles
      {400, 300, 300, 225, 11, 2.0f, 400, 300},  // twice the canvas for others
      {0, 0, 460, 345, 0, 1.0f, 0, 0},           // a picture that could not be read
  };
  for (const auto& c : cases) {
    // -1 is in none of the expected results, so a size left unset fails, also for the 0x0 picture,
    // which must give 0x0 without a division by zero.
    int w = -1, h = -1;
    FitPicture(c.iw, c.ih, c.cw, c.ch, c.code, c.factor, w, h);
    EXPECT_EQ(w, c.width) << c.iw << "x" << c.ih << " code " << c.code;
    EXPECT_EQ(h, c.height) << c.iw << "x" << c.ih << " code " << c.code;
  }
}

// The whole background stays in view and keeps its proportions: 1000x500 becomes 460x230 and
// leaves 115 rows of the canvas uncovered, and 200x400 becomes 172x345, from 172.5.
TEST(AlbumFitTest, BackgroundsFillTheCanvasInOneDirection) {
  const struct {
    int iw, ih, width, height;
  } cases[] = {{800, 600, 460, 345}, {1000, 500, 460, 230}, {200, 400, 172, 345}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    int w = -1, h = -1;
    FitBackground(c.iw, c.ih, 460, 345, w, h);
    EXPECT_EQ(w, c.width) << c.iw << "x" << c.ih;
    EXPECT_EQ(h, c.height) << c.iw << "x" << c.ih;
  }
}

// Case is ignored, and a space, an underscore and a hyphen are equal in names. A number counts as
// a code up to 12; 13 gives -1, the same as an unknown name or an empty text. The other way round,
// an unknown code gives an empty name.
TEST(AlbumStyleNamesTest, NamesAndNumbersGiveCodes) {
  const struct {
    const char* text;
    int code;
  } cases[] = {{"Classy", 5},
               {"summer vacation", 9},
               {"SUMMER_VACATION", 9},
               {"standard-album", 12},
               {"12", 12},
               {"0", 0},
               {"13", -1},
               {"-1", -1},
               {"Baroque", -1},
               {"", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(AlbumStyleCode(c.text), c.code) << c.text;
  EXPECT_EQ(AlbumStyleName(11), "Holidays");
  EXPECT_EQ(AlbumStyleName(99), "");
}

// Photographs and the sample media in a folder of the test's own.
class AlbumStylesTest : public ::testing::Test {
protected:
  // Only paths are set here, no folder is made. The draws run 0, 7919, 15838 and on, from a
  // counter kept inside the function object, so they depend on how many were taken before.
  AlbumStylesTest() {
    m_env.m_strAudioFolder = m_dir.Path("audio");
    m_env.m_strProgramPath = m_dir.Path("program");
    // A fixed sequence, so "Random" builds the same album every time.
    m_env.m_random = [n = 0]() mutable { return (n++ * 7919) % 32768; };
  }

  // The paths depend only on the index, so repeated calls in one test name the same files, and
  // each is written once. At 920x690 a photo is twice the default canvas of 460x345 in both
  // directions, which keeps the expected sizes simple. endWithEmpty adds an empty path as the last
  // entry, which the builder answers with a page count of its own.
  std::vector<std::string> Photos(int count, bool endWithEmpty = false) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) {
      const std::string path = m_dir.Path("photo" + std::to_string(i) + ".jpg");
      if (!std::filesystem::exists(path))
        Write(path, MakeTestJpeg(920, 690, kQuarters));
      list.push_back(path);
    }
    if (endWithEmpty)
      list.emplace_back();
    return list;
  }

  // The places are asked of the style functions, so no folder layout is repeated here. All the
  // sounds get WAV bytes, even those named .mp3; the tests look at names and ids, not at what is
  // heard.
  void InstallSamples() {
    for (const std::string& name : StyleMusicNames())
      Write(StyleMusicPath(m_env, name), MakeTestWav(11025, 1, 1000));
    for (const char* name : {"CAMERA1.mp3", "WHOOSH.mp3"})
      Write(StyleSoundEffectPath(m_env, name), MakeTestWav(11025, 1, 500));
    for (const std::string& name : StyleBackgroundNames())
      Write(StyleBackgroundPath(m_env, name), MakeTestJpeg(800, 600, kQuarters));
  }

  static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The sample folders are first made here, as the files are written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteTestFile(path, bytes);
  }

  // Reads m_data only; an album built into a local variable is not seen.
  std::vector<double> Durations() const {
    std::vector<double> out;
    for (int i = 0; i < m_data.GetPageCount(); ++i)
      out.push_back(m_data.GetPage(i)->m_dDuration);
    return out;
  }

  // The object's effects packed into one number, so a single comparison covers them all; 0 is an
  // object at rest. The index must exist on the page.
  static int Word(const CSDAFrame* page, int index) { return page->GetObject(index)->PackEffects(); }

  CTempDir m_dir;
  CAlbumStyleEnv m_env;
  CSDAData m_data;
};

// With the empty entry, each picture after the first adds two pages: 1, 2 and 3 pictures give 7, 9
// and 11. Without it, three pictures give 10.
TEST_F(AlbumStylesTest, GenericPageCountsFollowTheList) {
  const struct {
    int pictures;
    bool endWithEmpty;
    int pages;
  } cases[] = {{3, true, 11}, {3, false, 10}, {0, true, 4}, {1, true, 7}};
  for (const auto& c : cases) {
    CSDAData data;
    BuildAlbum(data, Photos(c.pictures, c.endWithEmpty), 0, m_env);
    EXPECT_EQ(data.GetPageCount(), c.pages) << c.pictures << (c.endWithEmpty ? " + empty" : "");
  }
  // No list at all leaves the pages alone.
  CSDAData untouched;
  // An empty list differs from a list holding one empty path: the first changes nothing, the
  // second builds four pages.
  untouched.AddPage(std::make_unique<CSDAFrame>());
  BuildAlbum(untouched, {}, 0, m_env);
  EXPECT_EQ(untouched.GetPageCount(), 1);
}

// A photo that cannot be taken in (a JPEG cut short, a file that is gone) is left out as though
// it had not been given: no object points at a picture the album does not have, and the files
// left out are named.
TEST_F(AlbumStylesTest, PhotosThatCannotBeReadAreLeftOut) {
  const std::vector<std::string> photos = Photos(2);
  const std::vector<std::uint8_t> whole = MakeTestJpeg(920, 690, kQuarters);
  const std::string cut = m_dir.Path("cut.jpg");
  // Half of a valid JPEG: the file exists and begins correctly, so only reading it further shows
  // that it is incomplete.
  Write(cut, std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
  const std::string gone = m_dir.Path("gone.jpg");
  // One unreadable file lies between the good ones and one at the end, so leaving out must work in
  // both places. The result names them in the order given.
  const std::vector<std::string> given = {photos[0], cut, photos[1], gone};
  const struct {
    int code;
    EPictureHold hold;
  } cases[] = {{0, EPictureHold::Memory},
               {kStyleClassy, EPictureHold::PictureFile},
               {kStyleSummerVacation, EPictureHold::Memory},
               {kStyleStandardAlbum, EPictureHold::PictureFile}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    CAlbumStyleEnv env = m_env;
    env.m_pictureHold = c.hold;
    // The second album is built from the good photos alone and serves as the measure: the first
    // must have just as many pages.
    CSDAData data, readable;
    EXPECT_EQ(BuildAlbum(data, given, c.code, env), (std::vector<std::string>{cut, gone}));
    EXPECT_TRUE(BuildAlbum(readable, photos, c.code, env).empty());
    EXPECT_EQ(data.GetPageCount(), readable.GetPageCount());
    EXPECT_EQ(data.m_movie.GetImages().GetCount(), 2);
    EXPECT_TRUE(PictureObjectsWithoutPicture(data).empty());
  }
}

TEST_F(AlbumStylesTest, GenericPagesCarryTitlePicturesAndTheEnd) {
  m_data.m_strAlbumTitle = "Trip";
  BuildAlbum(m_data, Photos(2, true), 0, m_env);
  ASSERT_EQ(m_data.GetPageCount(), 9);
  // Moving pages of 0.75 seconds alternate with still ones of 2. Both values are exact in binary,
  // so comparing for equality is sound.
  EXPECT_EQ(Durations(), (std::vector<double>{0.75, 2.0, 0.75, 2.0, 0.75, 2.0, 0.75, 2.0, 0.75}));
  const auto* title = dynamic_cast<const CSDATextObject*>(m_data.GetPage(0)->GetObject(0));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->m_strText, "Trip");
  EXPECT_EQ(title->m_strFont, "Arial Black");
  EXPECT_EQ(title->m_nPointSize, 24);
  EXPECT_EQ(title->m_crColor, 0x808080u);
  EXPECT_EQ(Word(m_data.GetPage(0), 0), 8197);
  EXPECT_EQ(Word(m_data.GetPage(1), 0), 0);
  // The second picture enters in front while the first leaves.
  const CSDAFrame* enter = m_data.GetPage(4);
  // Object 0 lies in front, so this style puts the entering picture before the leaving one.
  ASSERT_EQ(enter->GetObjectCount(), 2);
  const auto* entering = dynamic_cast<const CSDABitmapObject*>(enter->GetObject(0));
  const auto* leaving = dynamic_cast<const CSDABitmapObject*>(enter->GetObject(1));
  EXPECT_EQ(entering->m_strFileName, "photo1.jpg");
  EXPECT_EQ(leaving->m_strFileName, "photo0.jpg");
  EXPECT_EQ(entering->m_nFade, 1);
  EXPECT_EQ(leaving->m_nFade, 2);
  // 920 x 690 is twice the canvas: fitted, less 5 % for this style, and one picture each.
  EXPECT_EQ(entering->m_nDisplayWidth, 437);
  EXPECT_EQ(m_data.m_movie.GetImages().GetCount(), 2);
  // The picture library is told the size at which the picture is shown, not its 920 pixels.
  EXPECT_EQ(m_data.m_movie.GetImages().GetTargetWidth(entering->m_nResourceId), 437);
  EXPECT_EQ(m_data.GetPage(6)->GetObjectCount(), 1); // the last picture leaves alone
  const auto* end = dynamic_cast<const CSDATextObject*>(m_data.GetPage(8)->GetObject(0));
  EXPECT_EQ(end->m_strText, "The End");
  EXPECT_EQ(end->PackEffects(), 16386);
  // Codes 0-4 have no music and no background.
  EXPECT_EQ(m_data.m_nBgSoundId, -1);
  EXPECT_EQ(m_data.m_nBgPictureId, -1);
}

// Missing samples are no failure: the album is built without music and background, and the ids
// stay at -1. The same style is then built again with the samples in place.
TEST_F(AlbumStylesTest, GenericMusicAndBackgroundOnlyWhenTheSamplesExist) {
  BuildAlbum(m_data, Photos(1), kStyleClassy, m_env);
  EXPECT_EQ(m_data.m_nBgSoundId, -1);
  EXPECT_EQ(m_data.m_nBgPictureId, -1);
  EXPECT_EQ(m_data.m_movie.GetSounds().GetCount(), 0);

  InstallSamples();
  CSDAData classy;
  BuildAlbum(classy, Photos(1), kStyleClassy, m_env);
  ASSERT_NE(classy.m_nBgSoundId, -1);
  EXPECT_EQ(classy.m_strBgSoundFile, "Classical.mp3");
  EXPECT_EQ(classy.m_movie.GetSounds().GetLoop(classy.m_nBgSoundId), 1);
  EXPECT_EQ(classy.m_bLoopBgSound, 1);
  EXPECT_EQ(classy.m_strBgPictureFile, "Clouds.jpg");
  // The 800x600 sample has the canvas's proportions and so fills it in both directions.
  EXPECT_EQ(classy.m_nBgPictureWidth, 460);
  EXPECT_EQ(classy.m_nBgPictureHeight, 345);
  EXPECT_EQ(classy.m_bBgIsPicture, 1);
  const auto* picture = dynamic_cast<const CSDABitmapObject*>(classy.GetPage(2)->GetObject(0));
  EXPECT_EQ(picture->m_nDisplayWidth, 460); // no 5 % less for this style
}

TEST_F(AlbumStylesTest, RandomStyleIsTheSameForTheSameDraws) {
  InstallSamples();
  BuildAlbum(m_data, Photos(3, true), kStyleRandom, m_env);
  CSDAData again;
  CAlbumStyleEnv env = m_env;
  // A new counter starts from the first draw again; one that had served the first build would go
  // on from where that stopped, and the albums would differ.
  env.m_random = [n = 0]() mutable { return (n++ * 7919) % 32768; };
  BuildAlbum(again, Photos(3, true), kStyleRandom, env);
  // Chance decides durations and effects but not the number of pages, which is the 11 of any
  // generic style with three pictures and the empty entry.
  ASSERT_EQ(m_data.GetPageCount(), 11);
  EXPECT_EQ(Durations().size(), 11u);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(m_data.GetPage(i)->m_dDuration, again.GetPage(i)->m_dDuration) << i;
    EXPECT_EQ(Word(m_data.GetPage(i), 0), Word(again.GetPage(i), 0)) << i;
  }
  for (const double d : Durations()) {
    EXPECT_GE(d, 0.2);
    EXPECT_LE(d, 3.0);
  }
  EXPECT_EQ(m_data.m_strBgSoundFile, again.m_strBgSoundFile);
}

// The step per picture differs by style: from one picture to three, summer vacation grows by 6
// pages and the others by 4. No picture at all is a case of its own, as in the standard album,
// where 0 gives 7 and 1 gives 8. Photos(0, true) still holds the empty path, without which nothing
// would be built.
TEST_F(AlbumStylesTest, ThemedStylesPageCounts) {
  InstallSamples();
  const struct {
    int code, pictures, pages;
  } cases[] = {
      {kStyleSummerVacation, 0, 7}, {kStyleSummerVacation, 1, 12}, {kStyleSummerVacation, 3, 18},
      {kStyleGraduation, 0, 5},     {kStyleGraduation, 1, 6},      {kStyleGraduation, 3, 10},
      {kStyleHolidays, 0, 2},       {kStyleHolidays, 1, 5},        {kStyleHolidays, 3, 9},
      {kStyleStandardAlbum, 0, 7},  {kStyleStandardAlbum, 1, 8},   {kStyleStandardAlbum, 3, 12},
  };
  for (const auto& c : cases) {
    CSDAData data;
    BuildAlbum(data, Photos(c.pictures, true), c.code, m_env);
    EXPECT_EQ(data.GetPageCount(), c.pages) << AlbumStyleName(c.code) << " with " << c.pictures;
  }
}

TEST_F(AlbumStylesTest, GraduationAndStandardAlbumPlacements) {
  InstallSamples();
  BuildAlbum(m_data, Photos(2), kStyleStandardAlbum, m_env);
  // Five title pages (0 to 4), three for two photographs (one standing, the change, the other
  // standing) and two to end.
  ASSERT_EQ(m_data.GetPageCount(), 5 + 3 + 2);
  // Title words arrive one by one and stay; the last title page lets them fade out.
  EXPECT_EQ(m_data.GetPage(3)->GetObjectCount(), 4);
  // The newest word is the last object and the only one of the two checked that moves; the words
  // already there are at rest.
  EXPECT_EQ(Word(m_data.GetPage(3), 3), 800);
  EXPECT_EQ(Word(m_data.GetPage(3), 0), 0);
  const CSDAFrame* t4 = m_data.GetPage(4);
  ASSERT_EQ(t4->GetObjectCount(), 5);
  EXPECT_EQ(Word(t4, 0), 16384);
  // The first photograph enters on the last title page, at x 170, fitted to half the canvas.
  const auto* entering = dynamic_cast<const CSDABitmapObject*>(t4->GetObject(4));
  ASSERT_NE(entering, nullptr);
  EXPECT_EQ(entering->PackEffects(), 2869);
  EXPECT_EQ(entering->m_nHAlign, 3);
  EXPECT_EQ(entering->m_nX, 170);
  EXPECT_EQ(entering->m_nVAlign, 1);
  // 920x690 fitted to half of 460x345 gives 230 wide.
  EXPECT_EQ(entering->m_nDisplayWidth, 230);
  const CSDAFrame* shown = m_data.GetPage(5);
  EXPECT_EQ(shown->m_strSoundFile, "CAMERA1.mp3");
  EXPECT_EQ(Word(m_data.GetPage(6), 0), 2354); // leaves, then the second enters
  // Here the leaving picture is object 0 and the entering one object 1, the reverse of the generic
  // styles. Swapping them would change which lies in front.
  EXPECT_EQ(Word(m_data.GetPage(6), 1), 2709);
  const auto* bold = dynamic_cast<const CSDATextObject*>(m_data.GetPage(0)->GetObject(0));
  EXPECT_EQ(bold->m_bBold, 1);
  EXPECT_EQ(bold->m_crColor, 0x000099u);

  CSDAData graduation;
  BuildAlbum(graduation, Photos(1), kStyleGraduation, m_env);
  ASSERT_EQ(graduation.GetPageCount(), 6);
  EXPECT_EQ(graduation.GetPage(2)->m_strSoundFile, "WHOOSH.mp3");
  EXPECT_EQ(graduation.GetPage(2)->GetObjectCount(), 5); // four texts and the entering photograph
  const auto* cap = dynamic_cast<const CSDABitmapObject*>(graduation.GetPage(0)->GetObject(1));
  ASSERT_NE(cap, nullptr);
  // The object shows the album's background picture by its id, so the samples must be installed or
  // there would be nothing to point to.
  EXPECT_EQ(cap->m_nResourceId, graduation.m_nBgPictureId);
  EXPECT_EQ(cap->PackEffects(), 6);
}

TEST_F(AlbumStylesTest, HolidaysChangesTheCanvasAndSummerGrowsPicturesIn) {
  InstallSamples();
  BuildAlbum(m_data, Photos(1), kStyleHolidays, m_env);
  EXPECT_EQ(m_data.m_nCanvasWidth, 300);
  EXPECT_EQ(m_data.m_nCanvasHeight, 225);
  // The background is fitted to the new canvas of 300x225, so the canvas has to change before the
  // background is taken in.
  EXPECT_EQ(m_data.m_nBgPictureWidth, 300);
  EXPECT_EQ(m_data.GetPage(2)->m_dDuration, 7.0);
  EXPECT_EQ(Word(m_data.GetPage(2), 0), 8848);
  const auto* greetings = dynamic_cast<const CSDATextObject*>(m_data.GetPage(4)->GetObject(1));
  ASSERT_NE(greetings, nullptr);
  EXPECT_EQ(greetings->m_strText, "Season Greetings");
  EXPECT_EQ(greetings->m_bBold, 1);

  CSDAData summer;
  BuildAlbum(summer, Photos(2), kStyleSummerVacation, m_env);
  // Three pages for each photograph: 15 here, against 12 for one and 18 for three in the page
  // count test.
  ASSERT_EQ(summer.GetPageCount(), 3 + 2 + 6 + 4);
  // The second photograph grows in on the first one's half-size page, in front of it.
  const CSDAFrame* half = summer.GetPage(6);
  ASSERT_EQ(half->GetObjectCount(), 2);
  const auto* arriving = dynamic_cast<const CSDABitmapObject*>(half->GetObject(0));
  EXPECT_EQ(arriving->m_strFileName, "photo1.jpg");
  // The photograph's growth runs across pages: a quarter of its size here and half on page 7.
  // These scales are exact as floats, so equality holds.
  EXPECT_EQ(arriving->m_fScaleX, 0.25f);
  EXPECT_EQ(arriving->m_nFade, 1);
  EXPECT_EQ(dynamic_cast<const CSDABitmapObject*>(half->GetObject(1))->m_fScaleX, 0.5f);
  const auto* closer = dynamic_cast<const CSDABitmapObject*>(summer.GetPage(7)->GetObject(0));
  EXPECT_EQ(closer->m_strFileName, "photo1.jpg");
  EXPECT_EQ(closer->m_fScaleX, 0.5f);
  const auto* bye = dynamic_cast<const CSDATextObject*>(summer.GetPage(10)->GetObject(1));
  ASSERT_NE(bye, nullptr);
  EXPECT_EQ(bye->m_strText, "That's all for now...");
}

} // namespace
