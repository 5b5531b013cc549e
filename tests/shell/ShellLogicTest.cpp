// The desktop program's logic below its windows: the preview's layout and scrolling, the
// preference pages' values and repairs, the window placement and recent files, the Edit
// menu's album commands, and preview movies made in memory.
#include "ScopedEnv.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestBytes.h"
#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "model/WizardDoc.h"
#include "platform/IniFile.h"
#include "platform/RegistrySettings.h"
#include "platform/UserDialogs.h"
#include "setup/SetupProject.h"
#include "shell/AppProfile.h"
#include "shell/PreferenceValues.h"
#include "shell/PreviewFollow.h"
#include "shell/PreviewLayout.h"
#include "shell/PreviewMovie.h"
#include "shell/ProjectCommands.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using EScroll = CPreviewLayout::EScroll;
using EKey = CPreviewLayout::EKey;
// The cases pass it as both bar sizes, so a bar that is needed takes 16 pixels from the other
// direction: 400 wide leaves 384 beside a vertical bar.
constexpr int kBar = 16; // the scroll bars' width and height in these cases

// Lets a document be built without a window: no call waits for a person, and each answer is the
// same on every run.
class CSilentDialogs : public IUserDialogs {
public:
  void ShowMessage(std::string_view, std::string_view, EIcon) override {}
  EAnswer AskYesNoCancel(std::string_view, std::string_view) override { return EAnswer::kNo; }
  // False means that no file was chosen; the path argument stays as the caller passed it.
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }
};
} // namespace

// The expected line step is an eighth of the client length, rounded down, and the maximum is the
// hidden length divided by that step, plus one. A 460-pixel movie in 300 has a step of 37 and
// hides 160, so the maximum is 160 / 37 + 1 = 5.
TEST(PreviewLayout, ScrollBarsAppearOnlyWhereTheMovieDoesNotFit) {
  struct Case {
    const char* what;
    int movieWidth, movieHeight, innerWidth, innerHeight;
    bool horizontal, vertical;
    int horizontalMaximum, verticalMaximum; // when needed
  };
  // The two directions depend on each other through the bars. In the chained case 300 is less than
  // 460, the horizontal bar leaves 350 - 16 = 334 of the height, which is less than 345, and the
  // vertical bar then cuts the width to 284. In the low window the chain stops early: beside the
  // vertical bar 484 pixels remain, enough for 460.
  const Case cases[] = {
      {"the window is the canvas", 460, 345, 460, 345, false, false, 0, 0},
      {"a larger window", 460, 345, 800, 600, false, false, 0, 0},
      {"too narrow", 460, 345, 300, 400, true, false, (460 - 300) / 37 + 1, 0},
      {"too low", 460, 345, 500, 200, false, true, 0, (345 - 200) / 25 + 1},
      // The client areas are what the bars leave: 384 x 284.
      {"both", 1600, 1200, 400, 300, true, true, (1600 - 384) / 48 + 1, (1200 - 284) / 35 + 1},
      // The width needs a bar; its height then makes a vertical bar necessary although the
      // height alone would fit.
      {"a horizontal bar brings a vertical one", 460, 345, 300, 350, true, true, (460 - 284) / 35 + 1,
       (345 - 334) / 41 + 1},
      // Only a little narrower than a bar's width more: no scrolling while everything fits.
      {"fits beside a bar's room", 460, 345, 470, 345, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new layout for each case, so that no bar or offset carries over from the size before.
    CPreviewLayout layout;
    layout.SetMovieSize(c.movieWidth, c.movieHeight);
    layout.Layout(c.innerWidth, c.innerHeight, kBar, kBar);
    EXPECT_EQ(layout.Horizontal().m_bNeeded, c.horizontal);
    EXPECT_EQ(layout.Vertical().m_bNeeded, c.vertical);
    // A maximum counts only for a bar that is needed; the zeros in the other rows are not
    // compared.
    if (c.horizontal) {
      EXPECT_EQ(layout.Horizontal().m_nMaximum, c.horizontalMaximum);
    }
    if (c.vertical) {
      EXPECT_EQ(layout.Vertical().m_nMaximum, c.verticalMaximum);
    }
    EXPECT_EQ(layout.Horizontal().m_nOffset, 0);
    EXPECT_EQ(layout.Vertical().m_nOffset, 0);
  }
}

// One layout takes both sizes in turn, so the bars of the first call must not count in the second.
// If they did, the 1600-pixel movie would be measured against 1600 - 16 = 1584 and the bars would
// keep each other alive.
TEST(PreviewLayout, TheSameWindowSizeAlwaysGivesTheSameBars) {
  // 1600 x 1200 in a window of 400 x 300: both bars, the client area is what they leave.
  CPreviewLayout layout;
  layout.SetMovieSize(1600, 1200);
  layout.Layout(400, 300, kBar, kBar);
  EXPECT_TRUE(layout.Horizontal().m_bNeeded);
  EXPECT_TRUE(layout.Vertical().m_bNeeded);
  EXPECT_EQ(layout.Horizontal().m_nClient, 400 - kBar);
  EXPECT_EQ(layout.Vertical().m_nClient, 300 - kBar);
  // Grown back to the canvas: the bars go again.
  layout.Layout(1600, 1200, kBar, kBar);
  EXPECT_FALSE(layout.Horizontal().m_bNeeded);
  EXPECT_FALSE(layout.Vertical().m_bNeeded);
  // The vertical bar's 16 pixels are given back to the client area along with the bar.
  EXPECT_EQ(layout.Horizontal().m_nClient, 1600);
}

// Offsets are pixels and grow negative as the movie moves up, while positions are scroll bar units
// counted from 0. Both stop at the edges: the lowest offset is 200 - 1000 = -800.
TEST(PreviewLayout, ScrollingMovesTheMovieWithinItsEdges) {
  // A 1000-pixel-high movie in a client area 200 high: line step 25, maximum 33.
  struct Case {
    const char* what;
    std::vector<EScroll> steps;
    int offset, position;
  };
  // A page is the client height, 200 pixels or 8 line steps. The bottom puts the position at the
  // maximum of 33, although 800 / 25 is only 32. A page up from there therefore gives position 33
  // - 8 = 25 and offset -800 + 200 = -600.
  const Case cases[] = {
      {"line down", {EScroll::kLineDown}, -25, 1},
      {"line down and up", {EScroll::kLineDown, EScroll::kLineUp}, 0, 0},
      {"line up at the top", {EScroll::kLineUp}, 0, 0},
      {"page down", {EScroll::kPageDown}, -200, 8},
      {"bottom", {EScroll::kBottom}, -800, 33},
      {"page down at the bottom", {EScroll::kBottom, EScroll::kPageDown}, -800, 33},
      {"top after bottom", {EScroll::kBottom, EScroll::kTop}, 0, 0},
      {"the thumb moves nothing", {EScroll::kLineDown, EScroll::kThumb}, -25, 1},
      {"page up from the bottom", {EScroll::kBottom, EScroll::kPageUp}, -600, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPreviewLayout layout;
    layout.SetMovieSize(300, 1000);
    layout.Layout(400, 200, kBar, kBar);
    // The table's numbers rest on this geometry. The assertions end the test here if it differs,
    // so that a wrong step is not reported as wrong scrolling.
    ASSERT_TRUE(layout.Vertical().m_bNeeded);
    ASSERT_EQ(layout.Vertical().m_nStep, 25);
    ASSERT_EQ(layout.Vertical().m_nMaximum, 33);
    for (const EScroll step : c.steps)
      layout.Scroll(true, step);
    EXPECT_EQ(layout.Vertical().m_nOffset, c.offset);
    EXPECT_EQ(layout.Vertical().m_nPosition, c.position);
  }
}

// Key moves the same m_nOffset that Scroll does and stops at the same edges, but does not touch
// m_nPosition. Code that reads the position after a key press gets the value from before it.
TEST(PreviewLayout, KeysScrollTheMovieButLeaveTheBars) {
  struct Case {
    const char* what;
    std::vector<EKey> keys;
    int horizontalOffset, verticalOffset;
  };
  // A page key moves by the client height of 184, so two of them give -368, and End stops at 184 -
  // 1000 = -816. Down followed by page up would reach -23 + 184 = 161 and is held at 0.
  const Case cases[] = {
      // Both bars: the client area is 384 x 184, the vertical line step 23.
      {"down", {EKey::kDown}, 0, -23},
      {"page down twice", {EKey::kPageDown, EKey::kPageDown}, 0, -368},
      {"end", {EKey::kEnd}, 0, 184 - 1000},
      {"page up past the top", {EKey::kDown, EKey::kPageUp}, 0, 0},
      {"left and right do nothing", {EKey::kDown, EKey::kLeft, EKey::kRight}, 0, -23},
      {"home after end", {EKey::kEnd, EKey::kHome}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPreviewLayout layout;
    layout.SetMovieSize(600, 1000);
    layout.Layout(400, 200, kBar, kBar);
    layout.Scroll(false, EScroll::kLineDown); // the horizontal offset Home takes back
    // Read back instead of written as a number, since it serves only as the value that the keys
    // other than Home must keep.
    const int horizontalBefore = layout.Horizontal().m_nOffset;
    for (const EKey key : c.keys)
      layout.Key(key);
    EXPECT_EQ(layout.Vertical().m_nOffset, c.verticalOffset);
    EXPECT_EQ(layout.Vertical().m_nPosition, 0) << "keys leave the scroll bar";
    // Home is the one key of the table that resets both directions; End moves only the vertical
    // one.
    const bool home = std::find(c.keys.begin(), c.keys.end(), EKey::kHome) != c.keys.end();
    EXPECT_EQ(layout.Horizontal().m_nOffset, home ? 0 : horizontalBefore);
  }
}

// Layout is called again on a layout that has already been scrolled, as when a window is resized.
// With 600 of 1000 pixels visible the lowest offset is -400, so the old -800 no longer fits and is
// pulled up to it.
TEST(PreviewLayout, ALargerClientKeepsTheMovieInView) {
  CPreviewLayout layout;
  layout.SetMovieSize(300, 1000);
  layout.Layout(400, 200, kBar, kBar);
  layout.Scroll(true, EScroll::kBottom);
  ASSERT_EQ(layout.Vertical().m_nOffset, -800);
  // Taller: the offset comes up so no empty band shows under the movie.
  layout.Layout(400, 600, kBar, kBar);
  EXPECT_EQ(layout.Vertical().m_nOffset, -400);
  // The step follows the new client height, 600 / 8 = 75, so the maximum falls from 33 to 400 / 75
  // + 1 = 6.
  EXPECT_EQ(layout.Vertical().m_nMaximum, (1000 - 600) / 75 + 1);
}

// The two functions undo each other for positions 1 to 6. Outside that they fail with different
// values: SliderBitRate returns -1 for a position off the slider, BitRateSliderPosition returns 0
// for a rate without a position. That -1 fed back gives 0 again, so a failure is not mistaken for
// a position.
TEST(PreferenceValues, BitRateSliderPositions) {
  for (int position = 1; position <= 6; ++position)
    EXPECT_EQ(BitRateSliderPosition(SliderBitRate(position)), position);
  EXPECT_EQ(SliderBitRate(1), 16);
  EXPECT_EQ(SliderBitRate(6), 128);
  EXPECT_EQ(SliderBitRate(0), -1);
  EXPECT_EQ(SliderBitRate(7), -1);
  EXPECT_EQ(BitRateSliderPosition(20), 0);
  EXPECT_EQ(BitRateSliderPosition(-1), 0);
}

// Opening the values also writes: a setting that had to be replaced is stored at once, so the file
// agrees with the page even if the user changes nothing. The two are repaired separately, as
// BitRate=20 becomes 24 while JpgQuality=55 stays.
TEST(PreferenceValues, CompressionPageRepairsWhatItCannotShowAtOnce) {
  struct Case {
    const char* what;
    const char* stored; // settings lines
    int bitRate, quality;
    const char* bitRateAfter; // the stored text once the page has opened
    const char* qualityAfter;
  };
  // A quality of 0 is usable and must not be taken for a missing one. Read as an unsigned 32-bit
  // number, -5 is 4294967291, so the upper limit of 100 catches it as well.
  const Case cases[] = {
      {"both missing", "", 24, 80, "24", "80"},
      {"a bit rate the slider lacks", "BitRate=20\nJpgQuality=55\n", 24, 55, "24", "55"},
      {"a quality above 100", "BitRate=96\nJpgQuality=101\n", 96, 80, "96", "80"},
      {"both usable", "BitRate=128\nJpgQuality=0\n", 128, 0, "128", "0"},
      {"a negative quality is above 100 unsigned", "BitRate=16\nJpgQuality=-5\n", 16, 80, "16", "80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTempDir dir;
    const std::string file = dir.Path("settings.ini");
    WriteTestSettings(file, c.stored);
    CRegistrySettings settings(file, false);
    const CCompressionValues values = OpenCompressionValues(settings);
    EXPECT_EQ(values.m_nBitRate, c.bitRate);
    EXPECT_EQ(values.m_nJpgQuality, c.quality);
    // Compared as stored text, after the opening call, so that the write itself is checked and not
    // only the values returned.
    EXPECT_EQ(settings.ReadString("BitRate"), c.bitRateAfter);
    EXPECT_EQ(settings.ReadString("JpgQuality"), c.qualityAfter);
  }
}

TEST(PreferenceValues, CompressionWritesTheSlidersKbitPerSecond) {
  CTempDir dir;
  CRegistrySettings settings(dir.Path("settings.ini"), false);
  // Position 5 is stored as its rate, 96, and not as the number 5.
  WriteCompressionValues(settings, 5, 65, true);
  EXPECT_EQ(settings.GetBitRate(), 96);
  EXPECT_EQ(settings.GetJpgQuality(), 65);
  EXPECT_EQ(settings.GetResizeImages(), 1);
  WriteCompressionValues(settings, 0, 70, false); // no bit rate for a position off the slider
  // The 96 of the first call survives, while the quality and the resize flag passed with the bad
  // position are still written.
  EXPECT_EQ(settings.GetBitRate(), 96);
  EXPECT_EQ(settings.GetJpgQuality(), 70);
  EXPECT_EQ(settings.GetResizeImages(), 0);
}

TEST(PreferenceValues, LimitsAcceptIntegersWithinEachFieldsRange) {
  struct Case {
    const char* label;
    const char* text;
    int expected; // -1000: refused
  };
  // Zero tells the fields apart: a page duration or background audio size may be 0, a canvas width
  // or image size may not. Blanks around the number are dropped, but what remains must be a whole
  // number, so "640px" and "6.5" are refused, not cut to 640 and 6. 99999999999 does not fit a
  // 32-bit int and must not wrap into the range.
  const Case cases[] = {
      {"Canvas Width:", "1600", 1600},
      {"Canvas Width:", "1601", -1000},
      {"Canvas Width:", "0", -1000},
      {"Canvas Height:", "1200", 1200},
      {"Canvas Height:", "1201", -1000},
      {"Background Audio Size:", "0", 0},
      {"Page Duration:", "0", 0},
      {"Page Duration:", "2000", 2000},
      {"Page Recording Time:", "0", -1000},
      {"Page Recording Time:", "600", 600},
      {"Background Image Size:", "0", -1000},
      {"Page Audio Size:", "0", -1000},
      {"Page Image Size:", "50", 50},
      {"Page Image Size:", "-1", -1000},
      {"Canvas Width:", " 640 ", 640},
      {"Canvas Width:", "640px", -1000},
      {"Canvas Width:", "", -1000},
      {"Canvas Width:", "6.5", -1000},
      {"Canvas Width:", "99999999999", -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " \"" + c.text + "\"");
    const CLimitField* field = nullptr;
    // Looked up by label, so these cases do not depend on the order of kLimitFields. Only the
    // message check after the loop does, which expects the field with the range 1 to 1600 first.
    for (const CLimitField& f : kLimitFields) {
      if (f.m_strLabel == c.label)
        field = &f;
    }
    ASSERT_NE(field, nullptr);
    const auto value = ParseLimit(*field, c.text);
    if (c.expected == -1000) {
      EXPECT_FALSE(value.has_value());
    } else {
      // The optional is compared as a whole: an empty one is unequal to the number and fails the
      // check, where dereferencing it would be undefined.
      EXPECT_EQ(value, c.expected);
    }
  }
  EXPECT_EQ(LimitRangeMessage(kLimitFields[0]), "Please enter an integer between 1 and 1600.");
  // Every limit is a setting of the table, with the same range.
  for (const CLimitField& field : kLimitFields) {
    // The ranges are held in two places, so a limit changed in one has to be changed in the other,
    // or the page and the setting would disagree on what is allowed.
    const CRegistrySettings::SValue* value = CRegistrySettings::FindValue(field.m_strValueName);
    ASSERT_NE(value, nullptr) << field.m_strValueName;
    EXPECT_EQ(value->m_nMin, field.m_nMinimum) << field.m_strValueName;
    EXPECT_EQ(value->m_nMax, field.m_nMaximum) << field.m_strValueName;
  }
}

// The two boxes read their number in opposite ways: 0 clears the wizard box but ticks the warning
// box. The stored -1 and 7 act like 1 for both, while writing gives just 0 or 1.
TEST(PreferenceValues, ProgramSettingsBoxes) {
  struct Case {
    int stored;
    bool showWizard, warning;
  };
  const Case cases[] = {{-1, true, false}, {0, false, true}, {1, true, false}, {7, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(ShowWizardChecked(c.stored), c.showWizard);
    EXPECT_EQ(ThumbnailWarningChecked(c.stored), c.warning);
  }
  EXPECT_EQ(ShowWizardValue(true), 1);
  EXPECT_EQ(ShowWizardValue(false), 0);
  EXPECT_EQ(ThumbnailWarningValue(true), 0);
  EXPECT_EQ(ThumbnailWarningValue(false), 1);
}

TEST(AppProfile, KeepsTheWindowPlacementBesideThePreferences) {
  CTempDir dir;
  const std::string file = dir.Path("settings.ini");
  WriteTestSettings(file, "BitRate=64\n");
  CAppProfile profile(file);
  // The file exists but holds no placement yet, and -1 reports that.
  EXPECT_EQ(profile.MainLeft(), -1);
  EXPECT_EQ(profile.MainTop(), -1);
  // The order is maximized, left, top, right, bottom. The last two are edges and not a size: 40 to
  // 700 is a window 660 wide.
  profile.WritePlacement({false, 40, 30, 700, 560});
  EXPECT_EQ(profile.MainLeft(), 40);
  EXPECT_EQ(profile.MainTop(), 30);
  EXPECT_EQ(profile.GetInt("Settings", "main_right", -1), 700);
  EXPECT_EQ(profile.GetInt("Settings", "main_bottom", -1), 560);
  EXPECT_EQ(profile.GetInt("Settings", "window maximized", -1), 0);
  // The preferences' section is untouched.
  EXPECT_EQ(CRegistrySettings(file, false).GetBitRate(), 64);
  // A value that is not a number reads as missing.
  UpdateIniFile(file, [](CIniFile& ini) {
    ini.Set("Settings", "main_left", "left");
    return true;
  });
  // The same profile object sees the change made to the file, so it does not answer with the 40 it
  // wrote earlier.
  EXPECT_EQ(profile.MainLeft(), -1);
}

TEST(AppProfile, RecentFilesAreSixNewestFirstWithoutRepeats) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::string opened;
    std::vector<std::string> after;
  };
  // An opened path has to leave its old place before it goes first. Otherwise the third row would
  // list /c.sdw twice, and in a full list a repeat would push out another file.
  const Case cases[] = {
      {"the first", {}, "/a.sdw", {"/a.sdw"}},
      {"a new one goes first", {"/a.sdw", "/b.sdw"}, "/c.sdw", {"/c.sdw", "/a.sdw", "/b.sdw"}},
      {"one again moves up", {"/a.sdw", "/b.sdw", "/c.sdw"}, "/c.sdw", {"/c.sdw", "/a.sdw", "/b.sdw"}},
      {"the oldest falls off",
       {"/1", "/2", "/3", "/4", "/5", "/6"},
       "/7",
       {"/7", "/1", "/2", "/3", "/4", "/5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithRecentFile(c.before, c.opened, CAppProfile::kRecentFileCount), c.after);
  }
  CTempDir dir;
  CAppProfile profile(dir.Path("settings.ini"));
  for (const char* path :
       {"/p/1.sdw", "/p/2.sdw", "/p/3.sdw", "/p/4.sdw", "/p/5.sdw", "/p/6.sdw", "/p/7.sdw"})
    profile.AddRecentFile(path);
  // After seven files the first has dropped out and the list runs 7, 6, 5, 4, 3, 2. Opening 3
  // again moves it to the front and costs no other entry.
  profile.AddRecentFile("/p/3.sdw");
  EXPECT_EQ(profile.RecentFiles(), (std::vector<std::string>{"/p/3.sdw", "/p/7.sdw", "/p/6.sdw", "/p/5.sdw",
                                                             "/p/4.sdw", "/p/2.sdw"}));
  profile.RemoveRecentFile("/p/5.sdw");
  EXPECT_EQ(profile.RecentFiles().size(), 5u);
  // The gap closes: without 5 the order is 3, 7, 6, 4, 2, so index 3 holds 4.
  EXPECT_EQ(profile.RecentFiles()[3], "/p/4.sdw");
}

// Each of the Edit menu's album values is a command that marks the album modified and that
// Undo takes back by itself, after an unrelated step 1 change and before it.
TEST(ProjectCommands, EditMenuAlbumValuesAreCommandsOfTheirOwn) {
  CSilentDialogs dialogs;
  CTempDir dir;
  CWizardDoc document(dialogs, nullptr, CRegistrySettings(dir.Path("settings.ini")));
  // One reference serves the whole test, which relies on edits, undo and redo changing this album
  // in place.
  const CSDAData& album = document.GetData();
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool()> changed;
  };
  // Each value has to differ from the one a new document starts with, because setting the present
  // value makes no command. The lambdas hold document and album by reference, which is sound as
  // they run only inside this test.
  const Case cases[] = {
      {"Loop Movie", [&] { SetLoopMovie(document, true); }, [&] { return album.m_bLoopMovie == 1; }},
      {"Add Control Panel", [&] { SetControlPanel(document, false); },
       [&] { return album.m_bControlPanel == 0; }},
      {"Control Panel Style", [&] { SetPanelStyle(document, 2); }, [&] { return album.m_nPanelStyle == 2; }},
      {"Movie Redirector",
       [&] { SetMovieRedirect(document, "https://slidewright.example.org/next/", "_blank"); },
       [&] { return album.m_bRedirect == 1 && album.m_strRedirectTarget == "_blank"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document.SetModifiedFlag(false);
    // Goes first so that the history holds two commands and undoing the menu's value can be told
    // from undoing the title.
    ChangeAlbum(document, "Album Title", [](CAlbumSettings& s) { s.m_strAlbumTitle = "Walk"; });
    c.change();
    EXPECT_TRUE(c.changed());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(UndoStateOf(document).m_strUndo, std::string("&Undo ") + c.name);
    // The same value again is no command.
    c.change();
    // The text alone would not reveal a second command, as it would bear the same name. The next
    // undo does: it would take back only the repeat, and c.changed() would stay true.
    EXPECT_EQ(UndoStateOf(document).m_strUndo, std::string("&Undo ") + c.name);
    UndoLastEdit(document);
    EXPECT_FALSE(c.changed());
    EXPECT_EQ(album.m_strAlbumTitle, "Walk");
    UndoLastEdit(document);
    EXPECT_FALSE(c.changed());
    EXPECT_EQ(album.m_strAlbumTitle, "");
    // Undoing to the point where the flag was cleared makes the document unmodified again by
    // itself.
    EXPECT_FALSE(document.IsModified());
    RedoLastEdit(document);
    RedoLastEdit(document);
    EXPECT_TRUE(c.changed());
    EXPECT_EQ(album.m_strAlbumTitle, "Walk");
    // Returns the album to its first state, which the next case needs for its own value to be a
    // change.
    UndoLastEdit(document);
    UndoLastEdit(document);
  }

  // The redirect is on exactly when there is an address.
  struct Redirect {
    const char* url;
    const char* target;
    int redirect;
  };
  // An address is judged only by being empty or not, so "x" turns the redirect on. The target is
  // stored even when the redirect is off.
  const Redirect redirects[] = {
      {"https://slidewright.example.org/next/", "_blank", 1}, {"", "_self", 0}, {"x", "", 1}};
  for (const Redirect& c : redirects) {
    SCOPED_TRACE(c.url);
    SetMovieRedirect(document, c.url, c.target);
    EXPECT_EQ(album.m_strRedirectUrl, c.url);
    EXPECT_EQ(album.m_strRedirectTarget, c.target);
    EXPECT_EQ(album.m_bRedirect, c.redirect);
  }
  // Takes back the redirects so that the folder checks start with nothing to undo; the label then
  // has no command name after it.
  while (document.CanUndo())
    UndoLastEdit(document);
  document.SetModifiedFlag(false);
  EXPECT_EQ(UndoStateOf(document).m_strUndo, "&Undo");
  EXPECT_FALSE(UndoStateOf(document).m_bCanUndo);

  // The folders of the preferences are one command, taken back and made again.
  SetProjectFolders(document, "/photos", "/sounds");
  EXPECT_EQ(album.GetImageFolder(), "/photos");
  EXPECT_EQ(album.m_strSoundFolder, "/sounds");
  EXPECT_TRUE(document.IsModified());
  // A snapshot that does not follow later edits, which is why it is fetched again after the undo.
  CUndoState state = UndoStateOf(document);
  EXPECT_TRUE(state.m_bCanUndo);
  EXPECT_EQ(state.m_strUndo, "&Undo Directories");
  EXPECT_FALSE(state.m_bCanRedo);
  UndoLastEdit(document);
  EXPECT_EQ(album.GetImageFolder(), "");
  EXPECT_FALSE(document.IsModified());
  state = UndoStateOf(document);
  EXPECT_FALSE(state.m_bCanUndo);
  EXPECT_EQ(state.m_strRedo, "&Redo Directories");
  RedoLastEdit(document);
  EXPECT_EQ(album.m_strSoundFolder, "/sounds");
  EXPECT_TRUE(document.IsModified());
}

TEST(PreviewMovie, MakesTheMovieOfACopyInMemory) {
  CTempDir dir;
  CSDAData album;
  ASSERT_TRUE(MakeShowcaseAlbum(album, dir.Path("photo.jpg")));
  // Taken before the copy is made, so the comparison at the end covers the copying as well as the
  // movie making.
  const std::vector<std::uint8_t> saved = WriteProjectBytes(album);
  const std::unique_ptr<CSDAData> copy = CopyAlbum(album);
  ASSERT_NE(copy, nullptr);
  std::vector<std::uint8_t> movie;
  int progressCalls = 0;
  const CRegistrySettings settings(dir.Path("settings.ini"));
  ASSERT_TRUE(MakePreviewMovie(
      *copy, settings, -1, -1, [&](EMovieStep, int, int) { ++progressCalls; }, movie));
  EXPECT_GT(progressCalls, 0);
  // A SWF file begins with a 3-byte signature, a version byte and a 4-byte length, so a movie has
  // to be longer than 8 bytes. FWS is the signature of an uncompressed one.
  ASSERT_GT(movie.size(), 8u);
  EXPECT_EQ(std::string(movie.begin(), movie.begin() + 3), "FWS");
  // The independent parser reads the movie at the album's canvas.
  WriteFile(dir.Path("preview.swf"), movie);
  const nlohmann::json parsed = ParseMovieIndependently(dir.Path("preview.swf"));
  ASSERT_FALSE(parsed.is_null());
  // SWF measures in twips, 20 to a pixel: 320 pixels are 6400 and 240 are 4800.
  EXPECT_EQ(parsed["header"]["frameSize"]["xMax"], 320 * 20);
  EXPECT_EQ(parsed["header"]["frameSize"]["yMax"], 240 * 20);
  const CPreviewCanvas canvas = PreviewCanvasOf(album);
  EXPECT_EQ(canvas.m_nWidth, 320);
  EXPECT_EQ(canvas.m_nHeight, 240);
  // Nothing is left in the album: the copy made the movie.
  EXPECT_EQ(WriteProjectBytes(album), saved);
}

TEST(PreviewFollow, AnotherPageStopsOnlyAPagesPreviewAndLeavingClosesEvery) {
  // Only a page change depends on wholeAlbum, since a preview of the whole album stays valid
  // whichever page is selected. The other two events close both kinds.
  const struct {
    EPreviewEvent event;
    bool wholeAlbum;
    EPreviewFate fate;
  } cases[] = {
      {EPreviewEvent::kPageChanged, false, EPreviewFate::kStop},
      {EPreviewEvent::kPageChanged, true, EPreviewFate::kKeep},
      {EPreviewEvent::kStepLeft, false, EPreviewFate::kClose},
      {EPreviewEvent::kStepLeft, true, EPreviewFate::kClose},
      {EPreviewEvent::kAlbumReplaced, false, EPreviewFate::kClose},
      {EPreviewEvent::kAlbumReplaced, true, EPreviewFate::kClose},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PreviewFateOn(c.event, c.wholeAlbum), c.fate)
        << static_cast<int>(c.event) << (c.wholeAlbum ? " album" : " page");
}
