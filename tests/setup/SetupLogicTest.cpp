/*
 * Tests the rules behind the album setup step: sizes and names, storing the setup boxes in a
 * document, building an album from photos, and telling which photos were left out. Most tests
 * share a fixture with a temporary folder, an unmodified empty project and scripted dialogs that
 * record what they are shown. A test passes boxes or photo paths to a setup function, then reads
 * the album, the undo history and the recorded messages. Whole albums are compared as project
 * bytes, so a refusal or an Undo has to restore everything and not just the fields a test names.
 * Settings have to be written before the document that uses them is made.
 */
#include "BrokenJpeg.h"
#include "ScopedEnv.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestPictures.h"
#include "TestWav.h"
#include "model/ImageLibrary.h"
#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "model/WizardDoc.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "setup/AlbumSize.h"
#include "setup/DroppedPictures.h"
#include "setup/LeftOutPictures.h"
#include "setup/SetupProject.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Both sides have to match: 461 x 345 is one pixel off Medium and 345 x 460 is Medium turned on
// its side, and each counts as kAlbumDefined.
TEST(AlbumSizeTest, TheComboShowsAPresetOnlyForItsExactSize) {
  const struct {
    int width, height;
    EAlbumSize size;
  } cases[] = {
      {300, 225, kAlbumSmall},   {460, 345, kAlbumMedium},  {640, 480, kAlbumLarge},
      {461, 345, kAlbumDefined}, {345, 460, kAlbumDefined}, {0, 0, kAlbumDefined},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AlbumSizeOf(c.width, c.height), c.size) << c.width << " x " << c.height;
  EXPECT_EQ(AlbumSizePreset(kAlbumLarge), (CCanvasSize{640, 480}));
  // kAlbumDefined has no size of its own, so its preset is a default CCanvasSize.
  EXPECT_EQ(AlbumSizePreset(kAlbumDefined), CCanvasSize{});
  EXPECT_EQ(AlbumSizeName(kAlbumMedium), "Medium");
  EXPECT_EQ(AlbumSizeName(kAlbumDefined), "Defined");
}

// Both limits belong to the range: 1 and 1600 pass, 0 and 1601 do not. Spaces around a number are
// allowed, but the whole text has to be a number, so "12px" is not read as 12 nor "3.5" as 3. The
// last row is too large for a 32-bit int and must be refused rather than wrap round into the
// range.
TEST(AlbumSizeTest, CanvasBoxesTakeWholeNumbersFromOneToTheMaximum) {
  const struct {
    const char* text;
    bool valid;
    int value;
  } cases[] = {
      {"1", true, 1},       {"1600", true, 1600},
      {" 320 ", true, 320}, {"0", false, 0},
      {"1601", false, 0},   {"", false, 0},
      {"-5", false, 0},     {"12px", false, 0},
      {"3.5", false, 0},    {"99999999999", false, 0},
  };
  for (const auto& c : cases) {
    const CCanvasCheck check = CheckCanvasWidth(c.text, 1600);
    EXPECT_EQ(check.m_bValid, c.valid) << '"' << c.text << '"';
    // The number is compared only for valid text; the 0 in the refused rows is not looked at.
    if (c.valid) {
      EXPECT_EQ(check.m_nValue, c.value);
      EXPECT_TRUE(check.m_strMessage.empty());
    } else {
      EXPECT_EQ(check.m_strMessage, "Invalid canvas width, please enter a value between 1 and 1600.");
      EXPECT_EQ(check.m_strCaption, "Slidewright - Invalid Canvas Width");
    }
  }
  const CCanvasCheck height = CheckCanvasHeight("0", 1200);
  EXPECT_EQ(height.m_strMessage, "Invalid canvas height, please enter a value between 1 and 1200.");
  EXPECT_EQ(height.m_strCaption, "Slidewright - Invalid Canvas Height");
}

// The largest size is 1625 x 1079. The side that is further over sets the scale and the other is
// rounded down: for 4000 x 3000 the height decides, and 4000 * 1079 / 3000 = 1438.67 gives 1438.
// 1626 x 10 loses one pixel of width, and its height of 9.99 becomes 9. A picture that already
// fits, such as 800 x 600, is not enlarged.
TEST(AlbumSizeTest, LargeBackgroundsAreBroughtWithinTheLargestKeepingTheirShape) {
  const struct {
    int width, height;
    CCanvasSize fitted;
  } cases[] = {
      {4000, 3000, {1438, 1079}}, {3250, 1000, {1625, 500}}, {1000, 2000, {539, 1079}},
      {1625, 1079, {1625, 1079}}, {800, 600, {800, 600}},    {1626, 10, {1625, 9}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitBackgroundPicture(c.width, c.height), c.fitted) << c.width << " x " << c.height;
}

TEST(AlbumNameTest, TheNameIsTheFileNameWithoutAnyProjectEnding) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"Trip.sdw", "Trip"},
      {"/home/ann/Albums/Trip.sdw", "Trip"},
      {"C:\\Albums\\Trip.sdw", "Trip"},
      {"Trip.SDW", "Trip"},
      {"My.sdw.sdw", "My"},
      {"Trip", "Trip"},
      {"Trip.sdwx", "Tripx"},
      {"/home/ann/", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AlbumNameOf(c.path), c.name) << c.path;
}

// Each test gets a fresh fixture, so documents, files and recorded messages do not carry over from
// one test to the next.
class SetupStoreTest : public ::testing::Test {
protected:
  SetupStoreTest() : m_tmp("TMPDIR", m_dir.Path("")) {
    // A question that a test did not expect is answered with Cancel.
    m_dialogs.m_answer = IUserDialogs::EAnswer::kCancel;
    // Written before the document is made, so that its settings object finds the file with an
    // empty section.
    WriteSettings("");
    m_pDoc = std::make_unique<CWizardDoc>(m_dialogs, nullptr, CRegistrySettings(m_dir.Path("settings.ini")));
    m_pDoc->ResetProject();
    // Cleared after the reset, so that a modified flag seen later was set by what the test did.
    m_pDoc->SetModifiedFlag(false);
  }

  // Replaces the whole file, so entries from an earlier call are gone. The stream is a temporary
  // that closes at the end of the statement, and the text is on disk when this returns. A document
  // that already exists is not told; tests that need entries make a new one afterwards.
  void WriteSettings(const std::string& entries) {
    std::ofstream(m_dir.Path("settings.ini")) << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\n" << entries;
  }
  // Writes a real JPEG whatever ending the name has, and returns its full path.
  std::string Photo(const std::string& name, int width, int height) {
    const std::string path = m_dir.Path(name);
    WriteTestFile(path, MakeTestJpeg(width, height, kQuarters));
    return path;
  }
  std::string Sound(const std::string& name) {
    const std::string path = m_dir.Path(name);
    WriteTestFile(path, MakeTestWav(22050, 1, 22050));
    return path;
  }
  // Boxes that store without a complaint.
  CSetupValues Valid() {
    // Starts from what the document holds now, so only the name and the title differ from it. The
    // name is a full path in the test's folder, since a relative folder is refused.
    CSetupValues values = SetupValuesOf(m_pDoc->GetData());
    values.m_strAlbumName = m_dir.Path("Trip.sdw");
    values.m_strAlbumTitle = "Our Trip";
    return values;
  }
  // The whole album as it would be saved; two equal results mean that nothing a project file keeps
  // has changed.
  std::vector<std::uint8_t> Bytes() { return WriteProjectBytes(m_pDoc->GetData()); }

  // The order of these members matters. m_tmp takes its path from m_dir, and m_pDoc is handed
  // m_dialogs, so each is built after what it uses and destroyed before it.
  CTempDir m_dir;
  CScopedEnv m_tmp;
  CScriptedDialogs m_dialogs;
  std::unique_ptr<CWizardDoc> m_pDoc;
};

// Each row spoils valid boxes in one or two ways and names the box that has to be blamed. Rows
// with two faults fix the order of the checks: an empty name comes before the width, the width
// before the height, a missing picture before a malformed name, and an unreadable picture before a
// bad sound.
TEST_F(SetupStoreTest, RefusalsComeInOrderAndChangeNothing) {
  const std::string notes = m_dir.Path("notes.txt");
  std::ofstream(notes) << "not a picture";
  const struct {
    const char* what;
    // Changes the boxes that Valid() gives. Some rows also write the file they point at, which
    // happens only when the row runs.
    std::function<void(CSetupValues&)> fault;
    ESetupField field;
    std::string message;
  } cases[] = {
      {"no name before a bad width",
       [](CSetupValues& v) {
         v.m_strAlbumName.clear();
         v.m_strWidth = "0";
       },
       ESetupField::kAlbumName, std::string(ResourceString(19))},
      {"width before height",
       [](CSetupValues& v) {
         v.m_strWidth = "0";
         v.m_strHeight = "0";
       },
       ESetupField::kWidth, "Invalid canvas width, please enter a value between 1 and 1600."},
      {"height above the maximum", [](CSetupValues& v) { v.m_strHeight = "1201"; }, ESetupField::kHeight,
       "Invalid canvas height, please enter a value between 1 and 1200."},
      {"Image without a picture before a bad name",
       [](CSetupValues& v) {
         v.m_bPicture = true;
         v.m_strAlbumName = "trip:2";
       },
       ESetupField::kPicture, std::string(ResourceString(23))},
      {"a colon in the name", [](CSetupValues& v) { v.m_strAlbumName = "trip:2"; }, ESetupField::kAlbumName,
       std::string(ResourceString(32))},
      {"a folder that is not absolute", [](CSetupValues& v) { v.m_strAlbumName = "Albums/Trip"; },
       ESetupField::kAlbumName, std::string(ResourceString(33))},
      {"a picture that is not there",
       [this](CSetupValues& v) {
         v.m_bPicture = true;
         v.m_strPicture = m_dir.Path("missing.jpg");
       },
       ESetupField::kPicture, std::string(ResourceString(53))},
      {"a picture of another kind",
       [notes](CSetupValues& v) {
         v.m_bPicture = true;
         v.m_strPicture = notes;
       },
       ESetupField::kPicture, std::string(ResourceString(53))},
      {"a picture of a kind we do not read",
       [this](CSetupValues& v) {
         v.m_bPicture = true;
         v.m_strPicture = m_dir.Path("layers.psd");
         // The reverse of the fake.jpg row: good JPEG data under an ending that is not accepted.
         // The ending alone is enough to refuse it.
         WriteTestFile(v.m_strPicture, MakeTestJpeg(40, 30, kQuarters));
       },
       ESetupField::kPicture, std::string(ResourceString(53))},
      {"a file named as a picture that is none, before a bad sound",
       [this](CSetupValues& v) {
         // The ending is accepted here, so the refusal has to come from reading the contents.
         const std::string fake = m_dir.Path("fake.jpg");
         std::ofstream(fake) << "no picture";
         v.m_bPicture = true;
         v.m_strPicture = fake;
         // A second fault, which must not be the one reported.
         v.m_strSound = "song.ogg";
       },
       ESetupField::kPicture, std::string(ResourceString(53))},
      {"a sound of another kind", [notes](CSetupValues& v) { v.m_strSound = notes; }, ESetupField::kSound,
       std::string(ResourceString(54))},
      {"a sound that is not there", [this](CSetupValues& v) { v.m_strSound = m_dir.Path("gone.wav"); },
       ESetupField::kSound, std::string(ResourceString(54))},
  };
  // Taken once for all rows: they share one document, and since each refusal must leave it alone,
  // the same bytes hold to the end.
  const std::vector<std::uint8_t> before = Bytes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each row, so that one row's fault does not reach the next.
    CSetupValues values = Valid();
    c.fault(values);
    const CSetupOutcome outcome = StoreSetup(*m_pDoc, values, m_dialogs);
    EXPECT_EQ(outcome.m_nResult, -1);
    EXPECT_EQ(outcome.m_field, c.field);
    ASSERT_FALSE(m_dialogs.m_messages.empty());
    EXPECT_EQ(m_dialogs.LastText(), c.message);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(m_pDoc->CanUndo());
    EXPECT_FALSE(m_pDoc->IsModified());
  }
  // The first message shown is that of the first row, the album without a name.
  EXPECT_EQ(m_dialogs.m_shown[0].m_strCaption, "Slidewright - - Save Project");
}

TEST_F(SetupStoreTest, FilesOverTheLimitsAreRefusedWithTheImportMessages) {
  WriteSettings("MaxBgImageSize=1\nMaxBgAudioSize=1\n");
  // The fixture's document was made with the empty settings, so a new one is needed for the limits
  // to count.
  m_pDoc = std::make_unique<CWizardDoc>(m_dialogs, nullptr, CRegistrySettings(m_dir.Path("settings.ini")));
  m_pDoc->ResetProject();
  // Files of a megabyte: the size is checked before the file is read.
  const std::vector<std::uint8_t> megabyte(1048576, 0x5A);
  WriteTestFile(m_dir.Path("sky.jpg"), megabyte);
  WriteTestFile(m_dir.Path("song.wav"), megabyte);
  CSetupValues values = Valid();
  values.m_bPicture = true;
  values.m_strPicture = m_dir.Path("sky.jpg");
  EXPECT_EQ(StoreSetup(*m_pDoc, values, m_dialogs).m_field, ESetupField::kPicture);
  EXPECT_EQ(m_dialogs.LastCaption(), "Slidewright - Image Import");
  EXPECT_NE(m_dialogs.m_messages.back().find("Unable to import [sky.jpg]"), std::string::npos);

  // Starts again without the picture; the picture is checked before the sound and would be refused
  // first.
  values = Valid();
  values.m_strSound = m_dir.Path("song.wav");
  EXPECT_EQ(StoreSetup(*m_pDoc, values, m_dialogs).m_field, ESetupField::kSound);
  EXPECT_EQ(m_dialogs.LastCaption(), "Slidewright - Audio Import");
  EXPECT_FALSE(m_pDoc->CanUndo());
}

TEST_F(SetupStoreTest, EverythingIsStoredAsOneCommandThatUndoesExactly) {
  const std::vector<std::uint8_t> before = Bytes();
  CSetupValues values = Valid();
  values.m_strAlbumName = m_dir.Path("Trip.sdw");
  values.m_strWidth = "640";
  values.m_strHeight = "480";
  values.m_bPicture = true;
  // The ending is in capitals to show that case does not matter and that the file name is kept as
  // written.
  values.m_strPicture = Photo("Beach.JPG", 4000, 3000);
  values.m_strSound = Sound("song.wav");
  values.m_bLoopSound = true;
  values.m_bLoopMovie = true;
  values.m_nPanelStyle = 1;

  const CSetupOutcome outcome = StoreSetup(*m_pDoc, values, m_dialogs);
  // When the store is refused, the last message shown says why.
  ASSERT_EQ(outcome.m_nResult, 1) << (m_dialogs.m_messages.empty() ? "" : m_dialogs.m_messages.back());
  // Trip.sdw is only a name so far; no file has been written under it.
  EXPECT_FALSE(outcome.m_bProjectFileExisted);
  const CSDAData& data = m_pDoc->GetData();
  // The album name loses folder and ending, while m_strProjectPath keeps the path as it was typed.
  EXPECT_EQ(data.m_strAlbumName, "Trip");
  EXPECT_EQ(data.m_strProjectPath, m_dir.Path("Trip.sdw"));
  EXPECT_EQ(data.m_strAlbumTitle, "Our Trip");
  EXPECT_EQ(data.m_nCanvasWidth, 640);
  EXPECT_EQ(data.m_nCanvasHeight, 480);
  EXPECT_EQ(data.m_bBgIsPicture, 1);
  EXPECT_EQ(data.m_strBgPictureFile, "Beach.JPG");
  // The size the background is shown at, fitted to 1625 x 1079. The picture in the library keeps
  // its own width of 4000, as checked below.
  EXPECT_EQ(data.m_nBgPictureWidth, 1438);
  EXPECT_EQ(data.m_nBgPictureHeight, 1079);
  EXPECT_EQ(data.m_strBgSoundFile, "song.wav");
  EXPECT_EQ(data.m_bLoopBgSound, 1);
  EXPECT_EQ(data.m_bLoopMovie, 1);
  EXPECT_EQ(data.m_nPanelStyle, 1);
  // The picture and the sound were imported in one command, each under an id of its own.
  ASSERT_NE(data.m_nBgPictureId, -1);
  ASSERT_NE(data.m_nBgSoundId, -1);
  // Both imports are part of the same command, so the second has to take account of the id already
  // given to the first.
  EXPECT_NE(data.m_nBgPictureId, data.m_nBgSoundId);
  EXPECT_EQ(data.m_movie.GetImages().GetWidth(data.m_nBgPictureId), 4000);
  EXPECT_EQ(m_pDoc->UndoName(), "Album Setup");
  EXPECT_TRUE(m_pDoc->IsModified());

  const std::vector<std::uint8_t> after = Bytes();
  m_pDoc->Undo();
  // One Undo empties the history, which proves that the picture, the sound and the other boxes
  // went in as a single command.
  EXPECT_FALSE(m_pDoc->CanUndo());
  EXPECT_EQ(Bytes(), before);
  m_pDoc->Redo();
  EXPECT_EQ(Bytes(), after);

  // Stored again as the boxes now show it: no command.
  EXPECT_EQ(StoreSetup(*m_pDoc, SetupValuesOf(m_pDoc->GetData()), m_dialogs).m_nResult, 1);
  // The name alone would look the same if a second "Album Setup" had been added. The Undo that
  // follows settles it: after one step there is nothing left to undo.
  EXPECT_EQ(m_pDoc->UndoName(), "Album Setup");
  m_pDoc->Undo();
  EXPECT_FALSE(m_pDoc->CanUndo());

  // An emptied sound box takes the sound out; Color takes the picture out of the library.
  m_pDoc->Redo();
  // Read from the document after the Redo, so that the boxes show the stored picture and sound
  // before they are emptied.
  values = SetupValuesOf(m_pDoc->GetData());
  values.m_strSound.clear();
  values.m_bPicture = false;
  ASSERT_EQ(StoreSetup(*m_pDoc, values, m_dialogs).m_nResult, 1);
  // An id of -1 means that there is none.
  EXPECT_EQ(m_pDoc->GetData().m_nBgSoundId, -1);
  EXPECT_EQ(m_pDoc->GetData().m_nBgPictureId, -1);
  EXPECT_EQ(m_pDoc->GetData().m_bBgIsPicture, 0);
  EXPECT_EQ(m_pDoc->GetData().m_movie.GetImages().GetCount(), 0);
}

TEST_F(SetupStoreTest, PicturesOfEveryKindWeReadAreTakenAsTheBackground) {
  // Written by the tools that make them in the wild (scripts/setup.sh installs them).
  const std::string png = m_dir.Path("Sky.png");
  // The PNG is made first because the other two files are converted from it.
  RunTool({"convert", "-size", "1200x900", "gradient:#3060C0-#F0F0FF", "PNG24:" + png});
  RunTool({"heif-enc", "-q", "60", png, "-o", m_dir.Path("Sky.HEIC")});
  RunTool({"convert", png, "-compress", "lzw", "TIFF:" + m_dir.Path("Sky.tif")});
  // 1200 x 900 is within 1625 x 1079 and stays as it is, so the fitted size here equals the
  // picture's own.
  const CCanvasSize fitted = FitBackgroundPicture(1200, 900);
  // The files go into the same document one after another, each taking the place of the one
  // before.
  for (const char* name : {"Sky.png", "Sky.HEIC", "Sky.tif"}) {
    SCOPED_TRACE(name);
    CSetupValues values = Valid();
    values.m_bPicture = true;
    values.m_strPicture = m_dir.Path(name);
    ASSERT_EQ(StoreSetup(*m_pDoc, values, m_dialogs).m_nResult, 1)
        << (m_dialogs.m_messages.empty() ? "" : m_dialogs.m_messages.back());
    const CSDAData& data = m_pDoc->GetData();
    EXPECT_EQ(data.m_strBgPictureFile, name);
    EXPECT_EQ(data.m_nBgPictureWidth, fitted.m_nWidth);
    EXPECT_EQ(data.m_nBgPictureHeight, fitted.m_nHeight);
    EXPECT_EQ(data.m_movie.GetImages().GetWidth(data.m_nBgPictureId), 1200);
  }
}

TEST_F(SetupStoreTest, UnchangedBoxesMakeNoCommand) {
  CSetupValues values = SetupValuesOf(m_pDoc->GetData());
  values.m_strAlbumName = "Trip";
  ASSERT_EQ(StoreSetup(*m_pDoc, values, m_dialogs).m_nResult, 1);
  // Makes sure the first store was a command; otherwise the Undo and Redo below would test
  // nothing.
  ASSERT_TRUE(m_pDoc->CanUndo());
  m_pDoc->SetModifiedFlag(false);
  m_pDoc->Undo();
  m_pDoc->Redo();
  // Cleared once more, since Undo and Redo may touch the flag. From here only a store that changes
  // something could set it.
  m_pDoc->SetModifiedFlag(false);
  ASSERT_EQ(StoreSetup(*m_pDoc, SetupValuesOf(m_pDoc->GetData()), m_dialogs).m_nResult, 1);
  EXPECT_FALSE(m_pDoc->IsModified());
  EXPECT_EQ(m_dialogs.m_messages.size(), 0u);
}

TEST_F(SetupStoreTest, ASaveStoresThePageOfAnAlbumWithoutAName) {
  // Taken from the document and not from Valid(), so the album name stays empty.
  CSetupValues values = SetupValuesOf(m_pDoc->GetData());
  values.m_strAlbumTitle = "Our Trip";
  // With kNameOptional an empty name is no fault, and the title is stored without any message.
  ASSERT_EQ(StoreSetup(*m_pDoc, values, m_dialogs, ESetupName::kNameOptional).m_nResult, 1);
  EXPECT_EQ(m_pDoc->GetData().m_strAlbumTitle, "Our Trip");
  EXPECT_TRUE(m_dialogs.m_messages.empty());
  // Other faults still refuse.
  values.m_strWidth = "0";
  EXPECT_EQ(StoreSetup(*m_pDoc, values, m_dialogs, ESetupName::kNameOptional).m_field, ESetupField::kWidth);
}

TEST_F(SetupStoreTest, ABrowsedPictureTakesTheAdjustedSizeOrItsFittedOne) {
  const std::string beach = Photo("beach.jpg", 4000, 3000);
  // Both are filled by the callback, to show what the user would be offered: the file name without
  // its folder and the size already fitted.
  std::string askedName;
  CCanvasSize askedSize;
  ASSERT_TRUE(
      ImportBackgroundPicture(*m_pDoc, beach, m_dialogs, [&](const std::string& name, CCanvasSize size) {
        askedName = name;
        askedSize = size;
        // An empty optional means that no size was chosen, and the fitted one is used.
        return std::optional<CCanvasSize>();
      }));
  EXPECT_EQ(askedName, "beach.jpg");
  EXPECT_EQ(askedSize, (CCanvasSize{1438, 1079}));
  EXPECT_EQ(m_pDoc->GetData().m_nBgPictureWidth, 1438);
  EXPECT_EQ(m_pDoc->UndoName(), "Background Picture");

  // Another picture in its place: the first one leaves the library, the adjusted size is kept.
  const std::string small = Photo("small.jpg", 200, 100);
  // A size that is returned is used as it is: 200 x 100 would fit unchanged, yet 100 x 50 is
  // stored.
  ASSERT_TRUE(ImportBackgroundPicture(*m_pDoc, small, m_dialogs, [](const std::string&, CCanvasSize) {
    return CCanvasSize{100, 50};
  }));
  const CSDAData& data = m_pDoc->GetData();
  EXPECT_EQ(data.m_strBgPictureFile, "small.jpg");
  EXPECT_EQ(data.m_nBgPictureWidth, 100);
  EXPECT_EQ(data.m_nBgPictureHeight, 50);
  // Still one picture: the replaced background was shown nowhere else and left the library with
  // the change.
  EXPECT_EQ(data.m_movie.GetImages().GetCount(), 1);

  // A file that is no picture changes nothing and asks nothing.
  const std::string fake = m_dir.Path("fake.jpg");
  std::ofstream(fake) << "no picture";
  // Stays false only if the file is read before the size is asked for, so that nobody is asked
  // about a picture that cannot be used.
  bool asked = false;
  EXPECT_FALSE(ImportBackgroundPicture(*m_pDoc, fake, m_dialogs, [&](const std::string&, CCanvasSize) {
    asked = true;
    return std::optional<CCanvasSize>();
  }));
  EXPECT_FALSE(asked);
  EXPECT_EQ(m_pDoc->GetData().m_strBgPictureFile, "small.jpg");
}

TEST_F(SetupStoreTest, ColourReleasesThePictureUnlessAPageShowsIt) {
  const std::string beach = Photo("beach.jpg", 320, 240);
  // Without a callback nothing is asked.
  ASSERT_TRUE(ImportBackgroundPicture(*m_pDoc, beach, m_dialogs, nullptr));
  // Puts the same file on the first page, so that the picture now has two uses.
  m_pDoc->Execute(AddPictureObject(m_pDoc->GetData(), 0, beach), "Add Picture");
  UseBackgroundColour(*m_pDoc, 0x00FF00);
  EXPECT_EQ(m_pDoc->GetData().m_nBgPictureId, -1);
  EXPECT_EQ(m_pDoc->GetData().m_crBackground, 0x00FF00u);
  // The background let go of the picture, but the page still shows it, so it stays in the library.
  // The count of 1 also shows that the two uses shared one entry.
  EXPECT_EQ(m_pDoc->GetData().m_movie.GetImages().GetCount(), 1);

  // The first Undo takes back the colour and the second the picture on the page, which leaves the
  // imported background as the picture's only use.
  m_pDoc->Undo();
  m_pDoc->Undo();
  ASSERT_EQ(m_pDoc->GetData().m_nBgPictureId, 0);
  // The colour is the one already set, yet this is still a command, because it takes the picture
  // away.
  UseBackgroundColour(*m_pDoc, m_pDoc->GetData().m_crBackground);
  EXPECT_EQ(m_pDoc->UndoName(), "Background Colour");
  EXPECT_EQ(m_pDoc->GetData().m_movie.GetImages().GetCount(), 0);
  // Already the colour without a picture: nothing more to undo.
  UseBackgroundColour(*m_pDoc, m_pDoc->GetData().m_crBackground);
  // One Undo has to lead straight to the import; had the repeated call above added a command,
  // "Background Colour" would still be on top.
  m_pDoc->Undo();
  EXPECT_EQ(m_pDoc->UndoName(), "Background Picture");
}

TEST_F(SetupStoreTest, LoopingTheBackgroundAudioNeedsASound) {
  // With no sound in the album there is nothing to loop, so the call makes no command.
  SetLoopBackgroundSound(*m_pDoc, true);
  EXPECT_FALSE(m_pDoc->CanUndo());
  CSetupValues values = Valid();
  values.m_strSound = Sound("song.wav");
  ASSERT_EQ(StoreSetup(*m_pDoc, values, m_dialogs).m_nResult, 1);
  SetLoopBackgroundSound(*m_pDoc, true);
  EXPECT_EQ(m_pDoc->UndoName(), "Loop Background Audio");
  EXPECT_EQ(m_pDoc->GetData().m_bLoopBgSound, 1);
}

// Builds the album twice, into the document as an undoable command and into a bare CSDAData as the
// preview does, and expects the same title and number of pages.
TEST_F(SetupStoreTest, TheQuickAlbumBecomesTheNewProject) {
  std::vector<std::string> photos;
  for (int i = 0; i < 3; ++i)
    photos.push_back(Photo("photo" + std::to_string(i) + ".jpg", 320, 240));
  CQuickAlbum album;
  album.m_strAlbumName = "Holiday";
  album.m_nStyle = 0; // Classy
  album.m_pictures = photos;
  const std::vector<std::uint8_t> before = Bytes();
  ApplyQuickAlbum(*m_pDoc, album, m_dialogs);
  const CSDAData& data = m_pDoc->GetData();
  EXPECT_EQ(data.m_strAlbumTitle, "Holiday");
  EXPECT_EQ(data.m_strProjectPath, "Holiday");
  // Taken from the photos, which all lie in the test's folder.
  EXPECT_EQ(data.m_strImageFolder, m_dir.Path(""));
  EXPECT_EQ(m_pDoc->GetPictureList(), photos);
  EXPECT_TRUE(m_pDoc->IsModified());
  EXPECT_EQ(m_pDoc->UndoName(), "New Album");
  int pictures = 0;
  for (int i = 0; i < data.GetPageCount(); ++i)
    pictures += static_cast<int>(data.GetPage(i)->m_objects.size());
  // At least one object for each photo; the count takes in whatever else the style puts on the
  // pages.
  EXPECT_GE(pictures, 3);

  // The preview's album is built the same way apart from the document.
  CSDAData preview;
  EXPECT_TRUE(BuildQuickAlbum(preview, album, m_pDoc->GetSettings(), m_dialogs));
  EXPECT_EQ(preview.m_strAlbumTitle, "Holiday");
  EXPECT_EQ(preview.GetPageCount(), data.GetPageCount());
  EXPECT_EQ(QuickAlbumStyles().size(), 8u);
  // The place in the list is not the style's code: place 7 has code 12. Code that needs one must
  // not be given the other.
  EXPECT_EQ(QuickAlbumStyleCode(7), 12);

  // The whole build is taken back at once, and made again.
  const std::vector<std::uint8_t> built = Bytes();
  m_pDoc->Undo();
  EXPECT_EQ(Bytes(), before);
  m_pDoc->Redo();
  EXPECT_EQ(Bytes(), built);
}

// A name typed into Album Name and left names the album and the file it is kept in, as one
// command; Undo and Redo take the file along.
TEST_F(SetupStoreTest, ANameGivenInStepOneNamesTheAlbumAndItsFile) {
  // The folder where a new album with a bare name has its file. It is not created here: naming an
  // album only works out the path.
  WriteSettings("WorkingFolder=" + m_dir.Path("work") + "\n");
  std::filesystem::create_directories(m_dir.Path("Albums"));
  std::ofstream(m_dir.Path("Albums/Taken.sdw")) << "another album";
  // What the album had, what is typed, and what has to come of it. named is the result expected
  // from NameAlbum; the last three are the album name, the project path and the document's file
  // afterwards.
  struct Case {
    const char* what;
    std::string saved; // the album's file before ("" for a new album)
    std::string typed;
    bool named;
    std::string name, projectPath, file;
  };
  // A bare name goes to the working folder for a new album, but to its own folder for a saved one:
  // Trip.sdw in Albums, renamed Walk, becomes Albums/Walk.sdw. The project path keeps the text as
  // typed, ending included, while the album name drops it. When the file already exists the album
  // still gets its name, but no file, so it does not take over the other album's. The same name,
  // an empty one and one with a colon change nothing.
  const Case cases[] = {
      {"a bare name", "", "Walk", true, "Walk", "Walk", m_dir.Path("work/Walk.sdw")},
      {"a full path", "", m_dir.Path("Albums/Walk"), true, "Walk", m_dir.Path("Albums/Walk"),
       m_dir.Path("Albums/Walk.sdw")},
      {"a name with its ending", "", "Walk.SDW", true, "Walk", "Walk.SDW", m_dir.Path("work/Walk.SDW")},
      {"a saved album renamed in its folder", m_dir.Path("Albums/Trip.sdw"), "Walk", true, "Walk", "Walk",
       m_dir.Path("Albums/Walk.sdw")},
      {"the name of a file already there", "", m_dir.Path("Albums/Taken"), true, "Taken",
       m_dir.Path("Albums/Taken"), ""},
      {"the same name again", m_dir.Path("Albums/Trip.sdw"), "Trip.sdw", false, "",
       m_dir.Path("Albums/Trip.sdw"), m_dir.Path("Albums/Trip.sdw")},
      {"empty", "", "", false, "", "", ""},
      {"a name a file cannot have", "", "trip:2", false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each row, so the history is empty and the path is the row's own.
    m_pDoc = std::make_unique<CWizardDoc>(m_dialogs, nullptr, CRegistrySettings(m_dir.Path("settings.ini")));
    if (!c.saved.empty()) {
      // Saving writes the file, and SetPathName then tells the document where it is kept; the row
      // needs both to count as a saved album.
      ASSERT_TRUE(m_pDoc->OnSaveDocument(c.saved));
      m_pDoc->SetPathName(c.saved);
    }
    const std::vector<std::uint8_t> before = Bytes();
    const std::string fileBefore = m_pDoc->GetPathName();
    EXPECT_EQ(NameAlbum(*m_pDoc, c.typed), c.named);
    const CSDAData& data = m_pDoc->GetData();
    EXPECT_EQ(data.m_strAlbumName, c.name);
    EXPECT_EQ(data.m_strProjectPath, c.projectPath);
    EXPECT_EQ(m_pDoc->GetPathName(), c.file);
    EXPECT_EQ(m_pDoc->IsModified(), c.named);
    // Nothing was named, so there is no command to undo, and the rest of the loop does not apply.
    if (!c.named) {
      EXPECT_FALSE(m_pDoc->CanUndo());
      continue;
    }
    EXPECT_EQ(m_pDoc->UndoName(), "Album Name");
    // Called instead of the document's own Undo because the path has to move with the name; the
    // flag is false for Undo and true for Redo.
    UndoOrRedo(*m_pDoc, false);
    EXPECT_EQ(Bytes(), before);
    // The file follows back unless the name had to leave the album without one.
    EXPECT_EQ(m_pDoc->GetPathName(), c.file.empty() ? std::string() : fileBefore);
    UndoOrRedo(*m_pDoc, true);
    EXPECT_EQ(data.m_strAlbumName, c.name);
    EXPECT_EQ(m_pDoc->GetPathName(), c.file);
  }
  EXPECT_TRUE(m_dialogs.m_messages.empty());
}

// A name typed and stored by Next or a save (the box not left first) names the file too.
TEST_F(SetupStoreTest, TheStoreOfANewNameNamesTheFile) {
  // Valid() names Trip.sdw in the test's folder, where no such file exists yet, so the path is
  // free to be taken.
  CSetupValues values = Valid();
  ASSERT_EQ(StoreSetup(*m_pDoc, values, m_dialogs).m_nResult, 1);
  EXPECT_EQ(m_pDoc->GetData().m_strAlbumName, "Trip");
  EXPECT_EQ(m_pDoc->GetPathName(), m_dir.Path("Trip.sdw"));
}

TEST_F(SetupStoreTest, TheOrganizersPicturesRebuildTheAlbumAsOneCommand) {
  const std::vector<std::uint8_t> before = Bytes();
  // Two lists that are turned down without a command: an empty one, and one that begins with an
  // empty path.
  EXPECT_FALSE(AddAlbumPictures(*m_pDoc, {}, 5, m_dir.Path(""), m_dialogs));
  EXPECT_FALSE(AddAlbumPictures(*m_pDoc, {"", Photo("a.jpg", 64, 48)}, 5, m_dir.Path(""), m_dialogs));
  EXPECT_FALSE(m_pDoc->CanUndo());
  const std::vector<std::string> photos = {Photo("a.jpg", 64, 48), Photo("b.jpg", 48, 64)};
  ASSERT_TRUE(AddAlbumPictures(*m_pDoc, photos, 12, m_dir.Path(""), m_dialogs));
  EXPECT_EQ(m_pDoc->UndoName(), "Add Pictures");
  EXPECT_EQ(m_pDoc->GetData().m_strImageFolder, m_dir.Path(""));
  // At least the two photos; a style may bring pictures of its own into the library.
  EXPECT_GE(m_pDoc->GetData().m_movie.GetImages().GetCount(), 2);
  // Title, pages, pictures and folder all go back in a single step.
  m_pDoc->Undo();
  EXPECT_EQ(Bytes(), before);
}

// A photo the album cannot take is looked at again to say why.
TEST_F(SetupStoreTest, APhotoLeftOutIsToldWithWhy) {
  // The two broken files are made from these bytes, so what is found wrong with them comes from
  // the damage alone.
  const std::vector<std::uint8_t> good = MakeTestJpeg(64, 48, kQuarters);
  // A folder with a picture's name: it exists, but cannot be opened as a file, which tells it from
  // gone.jpg, which is never created.
  std::filesystem::create_directories(m_dir.Path("folder.jpg"));
  std::ofstream(m_dir.Path("notes.jpg")) << "not a picture";
  WriteTestFile(m_dir.Path("short.jpg"), CutShortJpeg(good));
  WriteTestFile(m_dir.Path("broken.jpg"), UndecodableJpeg(good));
  WriteTestFile(m_dir.Path("good.jpg"), good);
  // good.jpg has nothing wrong with it, and a second look finds no cause. kUnreadable is what
  // remains then, so a photo that was left out still gets a reason.
  const struct {
    const char* name;
    ELeftOut why;
  } cases[] = {
      {"gone.jpg", ELeftOut::kMissing},      {"folder.jpg", ELeftOut::kCannotOpen},
      {"notes.jpg", ELeftOut::kNotAPicture}, {"short.jpg", ELeftOut::kCutShort},
      {"broken.jpg", ELeftOut::kDamaged},    {"good.jpg", ELeftOut::kUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeftOutReasonOf(m_dir.Path(c.name)), c.why);
    EXPECT_FALSE(LeftOutReasonText(c.why).empty());
  }
}

TEST(LeftOutMessageTest, NamesEachPhotoWithWhyAndShortensALongList) {
  // No such files exist: the message is made from the path and the reason alone, and shows only
  // the file name.
  const CLeftOutPicture cut{"/media/card/DCIM/IMG_0002.JPG", ELeftOut::kCutShort};
  const CLeftOutPicture text{"/media/card/notes.jpg", ELeftOut::kNotAPicture};
  const std::string cutLine = "IMG_0002.JPG: " + LeftOutReasonText(ELeftOut::kCutShort);
  const std::string textLine = "notes.jpg: " + LeftOutReasonText(ELeftOut::kNotAPicture);
  std::vector<CLeftOutPicture> twelve;
  std::string firstTen;
  for (int i = 1; i <= 12; ++i) {
    twelve.push_back({"/p/" + std::to_string(i) + ".jpg", ELeftOut::kDamaged});
    // The message lists ten photos and counts the others, so 12 give ten lines and "... and 2
    // more.". Each line here starts with its own line break, which is why the text expected below
    // has one break before the list where the shorter rows have two.
    if (i <= 10)
      firstTen += "\n" + std::to_string(i) + ".jpg: " + LeftOutReasonText(ELeftOut::kDamaged);
  }
  const struct {
    const char* what;
    std::vector<CLeftOutPicture> leftOut;
    // Changes the opening sentence and drops the closing one, since no album was made from other
    // photos.
    bool noneTaken;
    std::string text;
  } cases[] = {
      {"none", {}, false, ""},
      {"one",
       {cut},
       false,
       "One photo could not be read and was left out of the album:\n\n" + cutLine +
           "\n\nThe album was made from the other photos."},
      {"two",
       {cut, text},
       false,
       "2 photos could not be read and were left out of the album:\n\n" + cutLine + "\n" + textLine +
           "\n\nThe album was made from the other photos."},
      {"all",
       {cut, text},
       true,
       "None of the photos could be read, so the album was not changed:\n\n" + cutLine + "\n" + textLine},
      {"twelve", twelve, false,
       "12 photos could not be read and were left out of the album:\n" + firstTen +
           "\n... and 2 more.\n\nThe album was made from the other photos."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LeftOutMessage(c.leftOut, c.noneTaken), c.text);
  }
}

// Each way the desktop builds an album from photos tells once which were left out, and builds
// from the rest; when none is left nothing changes.
TEST_F(SetupStoreTest, EveryAlbumBuildTellsThePhotosLeftOut) {
  const std::string good = Photo("good.jpg", 64, 48);
  const std::string cut = m_dir.Path("cut.jpg");
  WriteTestFile(cut, CutShortJpeg(MakeTestJpeg(64, 48, kQuarters)));
  const std::string caption = "Slidewright - Photos Left Out";
  // Leaves the style at its default; only the name and the photos matter here.
  const auto quick = [](std::vector<std::string> pictures) {
    CQuickAlbum album;
    album.m_strAlbumName = "Card";
    album.m_pictures = std::move(pictures);
    return album;
  };
  const struct {
    const char* what;
    // One signature for the three ways to build, so that the same steps run on each. The result
    // says whether an album was built.
    std::function<bool(CWizardDoc&, const std::vector<std::string>&, IUserDialogs&)> build;
  } builds[] = {
      {"quick album", [&](CWizardDoc& doc, const std::vector<std::string>& pictures,
                          IUserDialogs& dialogs) { return ApplyQuickAlbum(doc, quick(pictures), dialogs); }},
      {"add pictures",
       [&](CWizardDoc& doc, const std::vector<std::string>& pictures, IUserDialogs& dialogs) {
         return AddAlbumPictures(doc, pictures, 12, m_dir.Path(""), dialogs);
       }},
      {"preview",
       [&](CWizardDoc&, const std::vector<std::string>& pictures, IUserDialogs& dialogs) {
         // The preview goes into an album of its own and leaves the document alone. Its pictures
         // are therefore checked here, while those of the other two builders are checked in the
         // document below.
         CSDAData preview;
         const bool built = BuildQuickAlbum(preview, quick(pictures), m_pDoc->GetSettings(), dialogs);
         // The good photo is in the library exactly when the build succeeds: not with cut.jpg
         // alone, but in both later runs.
         EXPECT_EQ(preview.m_movie.GetImages().HasFileName(good), built);
         EXPECT_FALSE(preview.m_movie.GetImages().HasFileName(cut));
         return built;
       }},
  };
  for (const auto& b : builds) {
    SCOPED_TRACE(b.what);
    // Emptied for each builder, so that the counts of 1 and 2 below are its own.
    m_dialogs.m_messages.clear();
    m_dialogs.m_icons.clear();
    m_dialogs.m_shown.clear();
    const std::vector<std::uint8_t> before = Bytes();
    // Only the cut-short photo: told, and nothing changes.
    EXPECT_FALSE(b.build(*m_pDoc, {cut}, m_dialogs));
    ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
    EXPECT_EQ(m_dialogs.LastCaption(), caption);
    EXPECT_EQ(m_dialogs.LastText(),
              "None of the photos could be read, so the album was not changed:\n\ncut.jpg: " +
                  LeftOutReasonText(ELeftOut::kCutShort));
    // Building nothing is shown as an error; leaving out some photos is only a warning.
    EXPECT_EQ(m_dialogs.m_icons.back(), IUserDialogs::EIcon::kError);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(m_pDoc->CanUndo());
    // With a good one beside it: told once, and the album has the good one.
    EXPECT_TRUE(b.build(*m_pDoc, {cut, good}, m_dialogs));
    // One from the first build and one from this, so the photo was told once and not again for
    // each step that met it.
    ASSERT_EQ(m_dialogs.m_messages.size(), 2u);
    EXPECT_EQ(m_dialogs.LastText(),
              "One photo could not be read and was left out of the album:\n\ncut.jpg: " +
                  LeftOutReasonText(ELeftOut::kCutShort) + "\n\nThe album was made from the other photos.");
    EXPECT_EQ(m_dialogs.m_icons.back(), IUserDialogs::EIcon::kWarning);
    // False for the preview, which makes no command; for the other two, one Undo has to bring back
    // the bytes from before.
    if (m_pDoc->CanUndo()) {
      EXPECT_TRUE(m_pDoc->GetData().m_movie.GetImages().HasFileName(good));
      EXPECT_FALSE(m_pDoc->GetData().m_movie.GetImages().HasFileName(cut));
      m_pDoc->Undo();
      EXPECT_EQ(Bytes(), before);
    }
    // Nothing left out: nothing told.
    EXPECT_TRUE(b.build(*m_pDoc, {good}, m_dialogs));
    EXPECT_EQ(m_dialogs.m_messages.size(), 2u);
    // Takes back the last build too, because the next builder expects a document with nothing to
    // undo.
    while (m_pDoc->CanUndo())
      m_pDoc->Undo();
  }
}

} // namespace

namespace {

// Works on paths alone and needs no document. Each file holds just "x", so a picture is known here
// by its ending, in either case, and not by its contents. The result leaves out trip/inner/d.jpg,
// since folders inside a dropped folder are not entered, and f.psd, whose kind is not accepted.
TEST(DroppedPicturesTest, FoldersGiveTheirPicturesByNameAndFilesStayInTheirPlace) {
  CTempDir dir;
  std::filesystem::create_directories(dir.Path("trip/inner"));
  for (const char* name : {"trip/b.JPG", "trip/a.jpeg", "trip/notes.txt", "trip/c.png", "trip/inner/d.jpg",
                           "trip/e.HEIC", "trip/f.psd", "loose.bmp", "readme.md"})
    std::ofstream(dir.Path(name)) << "x";
  // Only a folder's own pictures are sorted; what is dropped keeps its order, so loose.bmp stays
  // ahead of the folder after it. gone.jpg has a picture's ending but is passed over because it
  // does not exist. A picture met twice keeps its first place: c.png comes first, and the folder
  // then adds a, b and e.
  const struct {
    const char* what;
    std::vector<std::string> dropped;
    std::vector<std::string> pictures;
  } cases[] = {
      {"a folder",
       {dir.Path("trip")},
       {dir.Path("trip/a.jpeg"), dir.Path("trip/b.JPG"), dir.Path("trip/c.png"), dir.Path("trip/e.HEIC")}},
      {"a file before a folder",
       {dir.Path("loose.bmp"), dir.Path("trip")},
       {dir.Path("loose.bmp"), dir.Path("trip/a.jpeg"), dir.Path("trip/b.JPG"), dir.Path("trip/c.png"),
        dir.Path("trip/e.HEIC")}},
      {"other files and missing ones", {dir.Path("readme.md"), dir.Path("gone.jpg")}, {}},
      {"a picture twice",
       {dir.Path("trip/c.png"), dir.Path("trip")},
       {dir.Path("trip/c.png"), dir.Path("trip/a.jpeg"), dir.Path("trip/b.JPG"), dir.Path("trip/e.HEIC")}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DroppedPictures(c.dropped), c.pictures) << c.what;
}

} // namespace
