/*
 * Fills a project with a complete themed slide show. Each public function gives a CAlbumBuilder
 * its title, music and background, clears the pages, then appends pages from first to last.
 * Something that stays on screen over several pages is a separate object on each of them, with one
 * effects word to enter and another to leave. The page on which one group leaves also receives the
 * next group's entrance, so when pictures is empty the closing text lands on the last title page.
 */
#include "model/AlbumBuilder.h"
#include "platform/StringTable.h"

#include <array>

namespace {

// Alignment codes.
constexpr int kLeft = 0, kCentre = 1, kAt = 3;
constexpr int kTop = 0, kMiddle = 1, kBottom = 2;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

constexpr int kFadeInWord = 8192;
constexpr int kFadeOutWord = 16384;

std::string Str(int id) {
  return std::string(ResourceString(id));
}

// Entrances and exits of the photographs of "Graduation" and "Standard Album", in turn.
constexpr std::array<int, 5> kEnter = {2869, 2709, 2053, 2741, 2837};
// Read with the same turn as kEnter, so both arrays must keep one length. The sixth photograph (i
// = 5) starts again at entry 0.
constexpr std::array<int, 5> kLeave = {2354, 2194, 18434, 18737, 18706};

// Each photograph enters on the page before its own, stays on a page with the camera's click,
// and leaves on a page of its own unless it is the last. Returns the last page made.
CSDAFrame* AddPhotoPages(CAlbumBuilder& album, const std::vector<std::string>& pictures, CSDAFrame* previousPage,
                         bool atX170) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::size_t turn = i % kEnter.size();
    // Makes a new object on each call, since pages do not share objects; word 0 is for the page
    // where the photograph stays.
    auto placed = [&](int word) {
      auto object = album.Picture(pictures[i]);
      if (atX170)
        PlaceObject(*object, kAt, 170, kMiddle, 0);
      object->UnpackEffects(word);
      return object;
    };
    // For the first photograph this is the caller's page, later the page on which the one before
    // is leaving. Two pictures give three new pages: the first stays, the first leaves while the
    // second enters, the second stays.
    album.Put(previousPage, placed(kEnter[turn]));
    CSDAFrame* shown = album.AppendPage(2.0);
    album.Put(shown, placed(0));
    album.SetPageSound(shown, "CAMERA1.mp3");
    previousPage = shown;
    if (i + 1 < pictures.size()) {
      CSDAFrame* leaving = album.AppendPage(1.0);
      album.Put(leaving, placed(kLeave[turn]));
      previousPage = leaving;
    }
  }
  return previousPage;
}

} // namespace

void BuildSummerVacationAlbum(CSDAData& data, const std::vector<std::string>& pictures, const CAlbumStyleEnv& env) {
  CAlbumBuilder album(data, env, kStyleSummerVacation, Str(61682), 0xFCFD02, 1.0f);
  album.SetMusic(StyleMusicPath(env, "Rhythm.mp3"), false);
  album.SetBackground(StyleBackgroundPath(env, "summer_vacation.jpg"), false);
  album.DeleteAllPages();

  CSDAFrame* t0 = album.AppendPage(2.0);
  std::array<CSDAObject*, 4> title = {
      album.Put(t0, album.Text(Str(61683), 24, 25)), album.Put(t0, album.Text(Str(61684), 26, 50)),
      album.Put(t0, album.Text(Str(61685), 26, 50)), album.Put(t0, album.Text(Str(61686), 26, 50))};
  // Positions are set once on these originals; the next two pages only copy them.
  PlaceObject(*title[0], kCentre, 0, kAt, 60);
  PlaceObject(*title[1], kAt, 100, kMiddle, 0);
  PlaceObject(*title[2], kAt, 220, kMiddle, 0);
  PlaceObject(*title[3], kCentre, 0, kAt, 230);
  // enter and leave run parallel to title: title[1] comes in with 8848 and goes out with 16528.
  const std::array<int, 4> enter = {8896, 8848, 8864, 8880};
  const std::array<int, 4> leave = {16576, 16528, 16544, 16560};
  for (std::size_t i = 0; i < title.size(); ++i)
    title[i]->UnpackEffects(enter[i]);
  CSDAFrame* t1 = album.AppendPage(2.0);
  CSDAFrame* t2 = album.AppendPage(2.0);
  for (CSDAObject* text : title)
    t1->AddObject(album.Copy(*text));
  for (std::size_t i = 0; i < title.size(); ++i)
    t2->AddObject(album.Copy(*title[i], leave[i]));

  CSDAFrame* last = t2;
  if (!pictures.empty()) {
    // Each photograph is shown whole, then shrinks away in two steps while the next one
    // grows in from small in the same two steps.
    CSDAFrame* previousHalf = album.AppendPage(0.5);
    CSDAFrame* previousQuarter = album.AppendPage(0.5);
    for (const std::string& path : pictures) {
      auto scaled = [&](float scale) {
        auto object = album.Picture(path);
        object->UnpackEffects(0);
        object->m_fScaleX = object->m_fScaleY = scale;
        return object;
      };
      // previousHalf holds the leaving photograph at 0.5 while the new one arrives at 0.25; on
      // previousQuarter the sizes are swapped. For the first photograph both pages are still
      // empty. Two pictures make eight pages: two of lead-in, then three for each.
      CSDAObject* arriving = album.PutInFront(previousHalf, scaled(0.25f));
      arriving->UnpackEffects(kFadeInWord);
      auto closer = album.Copy(*arriving);
      closer->m_fScaleX = closer->m_fScaleY = 0.5f;
      album.PutInFront(previousQuarter, std::move(closer));
      album.Put(album.AppendPage(2.0), scaled(1.0f));
      previousHalf = album.AppendPage(0.5);
      album.Put(previousHalf, scaled(0.5f));
      previousQuarter = album.AppendPage(0.5);
      album.Put(previousQuarter, scaled(0.25f));
    }
    last = previousQuarter;
  }

  CSDATextObject* bye = album.Put(last, album.Text(Str(61687), 26, 50));
  PlaceObject(*bye, kCentre, 0, kBottom, 0);
  bye->UnpackEffects(kFadeInWord);
  // The goodbye stays here and leaves on e2 while the next text enters there; that one then gets a
  // page to stay and a page to leave.
  album.AppendPage(1.0)->AddObject(album.Copy(*bye));
  CSDAFrame* e2 = album.AppendPage(1.0);
  e2->AddObject(album.Copy(*bye, 16560));
  CSDATextObject* nextYear = album.Put(e2, album.Text(Str(61688), 26, 50));
  PlaceObject(*nextYear, kCentre, 0, kTop, 0);
  nextYear->UnpackEffects(8896);
  album.AppendPage(1.0)->AddObject(album.Copy(*nextYear));
  album.AppendPage(1.0)->AddObject(album.Copy(*nextYear, 16576));
}

void BuildGraduationAlbum(CSDAData& data, const std::vector<std::string>& pictures, const CAlbumStyleEnv& env) {
  CAlbumBuilder album(data, env, kStyleGraduation, Str(61680), kWhite, 0.5f);
  album.SetMusic(StyleMusicPath(env, "Beginning.mp3"), false);
  const std::string background = StyleBackgroundPath(env, "graduation_still_3caps.jpg");
  album.SetBackground(background, false);
  album.DeleteAllPages();

  CSDAFrame* t0 = album.AppendPage(1.0);
  CSDATextObject* title = album.Put(t0, album.Text(Str(61689), 36, 25));
  title->UnpackEffects(10245);
  album.Put(t0, album.PictureSized(background, data.m_nBgPictureWidth, data.m_nBgPictureHeight))->UnpackEffects(6);
  album.AppendPage(2.0)->AddObject(album.Copy(*title));
  CSDAFrame* t2 = album.AppendPage(2.0);
  t2->AddObject(album.Copy(*title, 16385));
  // t2 carries the same string four times: the leaving copy of title and three black ones, each
  // with its own effects word.
  CSDATextObject* dark = album.Put(t2, album.Text(Str(61689), 36, 50, false, kBlack));
  dark->UnpackEffects(16386);
  t2->AddObject(album.Copy(*dark, 16690));
  t2->AddObject(album.Copy(*dark, 16706));
  album.SetPageSound(t2, "WHOOSH.mp3");

  CSDAFrame* last = AddPhotoPages(album, pictures, t2, false);
  CSDATextObject* closing = album.Put(last, album.Text(Str(61690), 36, 50));
  PlaceObject(*closing, kCentre, 0, kTop, 0);
  closing->UnpackEffects(8198);
  // With pictures, last was given the camera sound in AddPhotoPages, so the closing sound has to
  // be set after that call.
  album.SetPageSound(last, "WHOOSH.mp3");
  album.AppendCopyOfPage(last, 1.0);
  // Both copies are taken from last once the closing text is on it, so that text is on all three
  // pages, while the second line is added to r2 alone.
  CSDAFrame* r2 = album.AppendCopyOfPage(last, 0.5);
  CSDATextObject* complete = album.Put(r2, album.Text(Str(61691), 36, 50));
  PlaceObject(*complete, kCentre, 0, kBottom, 0);
  complete->UnpackEffects(8198);
}

void BuildHolidaysAlbum(CSDAData& data, const std::vector<std::string>& pictures, const CAlbumStyleEnv& env) {
  // The canvas size goes into data before the builder is made, so the pages are built with 300 by
  // 225 already set.
  data.m_nCanvasWidth = 300;
  data.m_nCanvasHeight = 225;
  CAlbumBuilder album(data, env, kStyleHolidays, Str(61692), 0x0000FF, 2.0f);
  album.SetMusic(StyleMusicPath(env, "Easy.mp3"), false);
  album.SetBackground(StyleBackgroundPath(env, "xmas.jpg"), false);
  album.DeleteAllPages();

  CSDAFrame* t0 = album.AppendPage(3.0);
  CSDATextObject* season = album.Put(t0, album.Text(Str(61693), 28, 25, true));
  PlaceObject(*season, kCentre, 0, kAt, 60);
  season->UnpackEffects(8197);
  CSDATextObject* greetings = album.Put(t0, album.Text(Str(61694), 28, 50, true));
  PlaceObject(*greetings, kCentre, 0, kAt, 130);
  greetings->UnpackEffects(8197);
  CSDAFrame* last = album.AppendPage(3.0);
  last->AddObject(album.Copy(*season, 16416));
  last->AddObject(album.Copy(*greetings, 16400));

  if (!pictures.empty())
    last = album.AppendPage(7.0);
  // last is the page where one photograph leaves and the next enters. Two pictures give pages of
  // 7, 3, 7, 3 and 7, and the closing text goes on the final one.
  for (const std::string& path : pictures) {
    album.Put(last, album.Picture(path))->UnpackEffects(8848);
    album.Put(album.AppendPage(3.0), album.Picture(path))->UnpackEffects(0);
    last = album.AppendPage(7.0);
    album.Put(last, album.Picture(path))->UnpackEffects(16528);
  }
  album.Put(last, album.Text(Str(61695), 20, 50, true))->UnpackEffects(11024);
}

void BuildStandardAlbum(CSDAData& data, const std::vector<std::string>& pictures, const CAlbumStyleEnv& env) {
  CAlbumBuilder album(data, env, kStyleStandardAlbum, Str(61682), 0x000099, 0.5f);
  album.SetMusic(StyleMusicPath(env, "Happy.mp3"), false);
  album.SetBackground(StyleBackgroundPath(env, "album.jpg"), false);
  album.DeleteAllPages();

  // The title's words come in one by one from the right, each staying as the next arrives.
  const std::array<std::pair<int, std::array<int, 2>>, 4> words = {
      {{61696, {150, 75}}, {61697, {170, 120}}, {61698, {190, 165}}, {61700, {210, 210}}}};
  // Points to each word on the page where it first appeared, as the source for copies. The third
  // page gets copies of the first two words, then the third itself.
  std::vector<CSDAObject*> shown;
  for (const auto& [text, at] : words) {
    CSDAFrame* page = album.AppendPage(0.5);
    for (const CSDAObject* earlier : shown)
      page->AddObject(album.Copy(*earlier));
    CSDATextObject* word = album.Put(page, album.Text(Str(text), 26, 25, true));
    PlaceObject(*word, kAt, at[0], kAt, at[1]);
    word->UnpackEffects(800);
    shown.push_back(word);
  }
  CSDAFrame* t4 = album.AppendPage(2.0);
  for (const CSDAObject* word : shown)
    t4->AddObject(album.Copy(*word, kFadeOutWord));

  // Passing true puts the photographs at x 170. As in the graduation album, the closing text must
  // be on last before that page is copied.
  CSDAFrame* last = AddPhotoPages(album, pictures, t4, true);
  CSDATextObject* seeYou = album.Put(last, album.Text(Str(61701), 28, 50));
  PlaceObject(*seeYou, kAt, 150, kAt, 30);
  seeYou->UnpackEffects(8198);
  album.AppendCopyOfPage(last, 1.0);
  CSDAFrame* r2 = album.AppendCopyOfPage(last, 0.5);
  CSDATextObject* nextYear = album.Put(r2, album.Text(Str(61702), 28, 50));
  PlaceObject(*nextYear, kAt, 230, kAt, 260);
  nextYear->UnpackEffects(8198);
}
