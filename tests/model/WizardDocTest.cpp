/*
 * Drives CWizardDoc through opening, saving, converting, starting over and starting from a
 * template, with dialogs and a view that answer as scripted. The fixture points the settings and
 * the temporary folder into a folder of its own, so proposed names and written files can be
 * compared exactly. A test sets the next answers, calls the document, then reads what was asked or
 * shown and what lies on disk. The modified flag and the path name decide whether a question or a
 * save prompt comes up. The ProjectNameTest cases at the end need no document and check the path
 * functions from tables.
 */
#include "model/WizardDoc.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"
#include "model/ProjectName.h"
#include "platform/UserDialogs.h"
#include "platform/Utf8.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;
using EAnswer = IUserDialogs::EAnswer;

// One colour for each quarter of the generated JPEG.
constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// A failed read is recorded with the path but does not stop the test, because EXPECT goes on where
// ASSERT would return; the caller then compares whatever bytes came back.
Bytes FileOf(const std::string& path) {
  Bytes bytes;
  EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
  return bytes;
}

// Answers as each test scripts it and keeps what was shown.
class CScriptedDialogs : public IUserDialogs {
public:
  // The text arrives as a view, so it is copied into a string of its own that can be compared
  // after the call. The caption is dropped.
  void ShowMessage(std::string_view, std::string_view text, EIcon icon) override {
    m_messages.emplace_back(text);
    m_icons.push_back(icon);
  }
  EAnswer AskYesNoCancel(std::string_view, std::string_view text) override {
    m_questions.emplace_back(text);
    return m_answer;
  }
  // The path comes in holding the proposal and goes out holding the choice, so the prompt is noted
  // before the path is overwritten. On a cancel it keeps the proposal.
  bool ChooseSaveFile(std::string_view title, std::string& path) override {
    m_prompts.push_back(std::string(title) + ": " + path);
    if (m_strChosen.empty())
      return false;
    path = m_strChosen;
    return true;
  }

  // Cancel is the default, so a question no test has scripted makes the document stop rather than
  // save or discard.
  EAnswer m_answer = EAnswer::kCancel;
  std::string m_strChosen; // empty: the save prompt is cancelled
  std::vector<std::string> m_messages;
  std::vector<EIcon> m_icons;
  std::vector<std::string> m_questions;
  std::vector<std::string> m_prompts;
};

// Counts the calls the document makes to its window. Setting m_nUpdateResult to -1 plays a page
// that refuses to hand over its contents, which must stop a save.
class CScriptedView : public IWizardView {
public:
  int UpdateActivePage() override {
    ++m_nUpdates;
    return m_nUpdateResult;
  }
  void ReactivatePage() override { ++m_nReactivations; }
  void ShowFirstStep() override { ++m_nFirstSteps; }

  int m_nUpdateResult = 1;
  int m_nUpdates = 0;
  int m_nReactivations = 0;
  int m_nFirstSteps = 0;
};

class WizardDocTest : public ::testing::Test {
protected:
  WizardDocTest()
      : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")), m_tmp("TMPDIR", m_dir.Path("")),
        m_doc(m_dialogs, &m_view) {
    // The file appears after m_doc is built, so the working folder has to be looked up when a name
    // is proposed. The folder "work" is named here but not created; a test that wants a save there
    // to succeed makes it first.
    std::ofstream(m_dir.Path("settings.ini"))
        << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\nWorkingFolder=" << m_dir.Path("work") << "\n";
  }

  // A project file of the previous version: a picture and a page sound kept inside the page.
  void WriteOldProject(const std::string& path) {
    // The recorded path is a Windows one that differs from where the file is written, so tests can
    // tell the two apart. Writing the bytes directly keeps it; SaveProject would record the path
    // it saves to.
    CSDAData d;
    d.m_strProjectPath = "C:\\Albums\\Trip.sda";
    CSDAFrame* page = d.GetPage(d.AddPage(std::make_unique<CSDAFrame>()));
    auto picture = std::make_unique<CSDABitmapObject>();
    picture->m_strFileName = "beach.jpg";
    // The picture's bytes sit in the page object and the movie's image library stays empty, which
    // is the state a conversion has to change.
    picture->m_strImageData = MakeTestJpeg(32, 24, kQuarters);
    page->AddObject(std::move(picture));
    // ASSERT leaves this helper but not the calling test, so a failed write also shows up later as
    // a failed open.
    ASSERT_TRUE(WriteFileBytes(path, WriteProjectBytes(d)));
  }

  // The order matters: the folder comes first because the others take paths from it, and the
  // document last because it is given the dialogs and the view. Destruction runs backwards, so the
  // document goes before what it uses.
  CTempDir m_dir;
  CScopedEnv m_config;
  CScopedEnv m_tmp;
  CScriptedDialogs m_dialogs;
  CScriptedView m_view;
  CWizardDoc m_doc;
};

TEST_F(WizardDocTest, ANewDocumentHasTenEmptyPagesAndNoName) {
  EXPECT_EQ(m_doc.GetData().GetPageCount(), 10);
  EXPECT_EQ(m_doc.GetData().GetPage(9)->GetObjectCount(), 0);
  EXPECT_EQ(m_doc.GetPathName(), "");
  EXPECT_EQ(m_doc.GetTitle(), "Untitled");
  EXPECT_FALSE(m_doc.IsModified());

  const std::string trip = m_dir.Path("trip.sdw");
  // No such file exists, yet the open gives the document a path and a project name, so the reset
  // below has something to clear.
  ASSERT_TRUE(m_doc.OpenProject(trip));
  EXPECT_EQ(m_doc.GetProjectName().m_strBareName, "trip.sdw");
  m_doc.GetPictureList().push_back("/x/a.jpg");
  m_doc.GetData().DeletePage(0);
  m_doc.ResetProject();
  EXPECT_EQ(m_doc.GetData().GetPageCount(), 10);
  EXPECT_TRUE(m_doc.GetPictureList().empty());
  EXPECT_EQ(m_doc.GetProjectName().m_strBareName, "");
}

TEST_F(WizardDocTest, OpeningAnOldFileConvertsItUnderTheNewName) {
  // The extension is in capitals, so this also shows that letter case does not matter when an old
  // file is recognised.
  const std::string old = m_dir.Path("Trip.SDA");
  WriteOldProject(old);
  const Bytes before = FileOf(old);

  ASSERT_TRUE(m_doc.OpenProject(old));

  EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("Trip.sdw"));
  EXPECT_EQ(m_doc.GetTitle(), "Trip.sdw");
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_EQ(m_dialogs.m_messages,
            (std::vector<std::string>{
                "This is an older file format.  It has been converted to the newer version."}));
  EXPECT_EQ(m_view.m_nFirstSteps, 1);
  const CSDAData& d = m_doc.GetData();
  // The path recorded inside the project gets the new extension but keeps its own folder. The real
  // location replaces it at the save, as checked further down.
  EXPECT_EQ(d.m_strProjectPath, "C:\\Albums\\Trip.sdw");
  ASSERT_EQ(d.m_movie.GetImages().GetCount(), 1);
  const CSDAObject* picture = d.GetPage(0)->GetObject(0);
  // After the conversion the page object refers to its picture by the id under which the movie's
  // library holds it.
  EXPECT_EQ(picture->m_nResourceId, d.m_movie.GetImages().GetIdAt(0));
  EXPECT_EQ(m_doc.GetProjectName().m_strBareName, "Trip.sdw");

  // Saving writes the new file and leaves the old one as it was.
  ASSERT_TRUE(m_doc.Save());
  // No prompt is needed here because nothing exists yet under the new name; the next test covers
  // the other case.
  EXPECT_TRUE(m_dialogs.m_prompts.empty());
  EXPECT_EQ(FileOf(old), before);
  CSDAData saved;
  ASSERT_EQ(LoadProject(m_dir.Path("Trip.sdw"), saved), 1);
  EXPECT_EQ(saved.m_movie.GetImages().GetCount(), 1);
  EXPECT_EQ(saved.m_strProjectPath, m_dir.Path("Trip.sdw"));
  EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(WizardDocTest, AConvertedFileDoesNotReplaceAnExistingNewFileUnasked) {
  WriteOldProject(m_dir.Path("Trip.sda"));
  // Four known bytes take the converted name, so any write to that file would show.
  ASSERT_TRUE(WriteFileBytes(m_dir.Path("Trip.sdw"), Bytes{'k', 'e', 'e', 'p'}));
  ASSERT_TRUE(m_doc.OpenProject(m_dir.Path("Trip.sda")));
  EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("Trip.sdw"));

  EXPECT_FALSE(m_doc.Save()); // the prompt is cancelled
  ASSERT_EQ(m_dialogs.m_prompts.size(), 1u);
  EXPECT_EQ(m_dialogs.m_prompts[0], "Save As: " + m_dir.Path("Trip.sdw"));
  EXPECT_EQ(FileOf(m_dir.Path("Trip.sdw")), (Bytes{'k', 'e', 'e', 'p'}));

  m_dialogs.m_strChosen = m_dir.Path("Trip2.sdw");
  ASSERT_TRUE(m_doc.Save());
  EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("Trip2.sdw"));
  // One cancelled prompt and one answered make two; this save adds none, since the chosen file is
  // now the document's own.
  ASSERT_TRUE(m_doc.Save()); // from now on straight to its file
  EXPECT_EQ(m_dialogs.m_prompts.size(), 2u);
}

TEST_F(WizardDocTest, AnOldFileUnderAnotherNameIsReadButNotConverted) {
  // The content is that of an old file but the name ends in .sdw. Conversion goes by the name, so
  // the document is neither renamed nor marked as modified.
  WriteOldProject(m_dir.Path("trip.sdw"));
  ASSERT_TRUE(m_doc.OpenProject(m_dir.Path("trip.sdw")));
  EXPECT_FALSE(m_doc.IsModified());
  EXPECT_TRUE(m_dialogs.m_messages.empty());
  // The image library stays empty and the bytes remain in the page object, just as they were
  // written.
  EXPECT_EQ(m_doc.GetData().m_movie.GetImages().GetCount(), 0);
  const auto* picture = dynamic_cast<const CSDABitmapObject*>(m_doc.GetData().GetPage(0)->GetObject(0));
  EXPECT_FALSE(picture->m_strImageData.empty());
}

TEST_F(WizardDocTest, OpeningAMissingFileGivesTenEmptyPagesUnderThatPath) {
  // With a page removed first, the count of ten below cannot be left over from the document that
  // was open before.
  m_doc.GetData().DeletePage(0);
  const std::string path = m_dir.Path("New.sdw");
  ASSERT_TRUE(m_doc.OpenProject(path));
  EXPECT_EQ(m_doc.GetData().GetPageCount(), 10);
  EXPECT_EQ(m_doc.GetPathName(), path);
  EXPECT_FALSE(m_doc.IsModified());
  EXPECT_TRUE(m_dialogs.m_messages.empty());
}

TEST_F(WizardDocTest, AFileThatIsNotAProjectOpensEmptyAndIsReported) {
  const std::string path = m_dir.Path("notes.sdw");
  ASSERT_TRUE(WriteFileBytes(path, Bytes{'h', 'e', 'l', 'l', 'o'}));
  ASSERT_TRUE(m_doc.OpenProject(path));
  // Unreadable content gives no pages at all, unlike a missing file, which starts with ten. The
  // open still returns true, so the message is what tells the two apart for the person.
  EXPECT_EQ(m_doc.GetData().GetPageCount(), 0);
  ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
  EXPECT_NE(m_dialogs.m_messages[0].find(path), std::string::npos);
  EXPECT_EQ(m_dialogs.m_icons[0], IUserDialogs::EIcon::kError);
}

TEST_F(WizardDocTest, OpenIsAbandonedForANameAProjectCannotHaveOrACancelledQuestion) {
  // The address is kept so that the checks below can tell that the very same data object is still
  // in place, not one with equal contents.
  CSDAData* before = &m_doc.GetData();
  // The file is there; a name that is not UTF-8 would come back from the window as another one.
  const std::string notText = m_dir.Path("bad\xff\xfename.sdw");
  CSDAData saved;
  saved.m_strAlbumTitle = "Kept";
  // This file really exists and can be read, so a refusal below is due to its name and not to a
  // missing file.
  ASSERT_EQ(SaveProject(saved, notText), 1);
  const Bytes file = FileOf(notText);
  m_doc.SetModifiedFlag();
  for (const std::string& path : {notText, m_dir.Path("bad|name.sdw"), std::string("Albums/Trip?.sdw")}) {
    SCOPED_TRACE(path);
    m_dialogs.m_messages.clear();
    EXPECT_FALSE(m_doc.OpenProject(path));
    EXPECT_EQ(&m_doc.GetData(), before);
    EXPECT_EQ(m_doc.GetPathName(), "");
    ASSERT_EQ(m_dialogs.m_messages.size(), 1u) << "the person is told";
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the path.
    EXPECT_EQ(m_dialogs.m_messages[0].rfind(path + " cannot be opened", 0), 0u) << m_dialogs.m_messages[0];
    EXPECT_TRUE(m_dialogs.m_questions.empty()) << "no question to save before a path that cannot open";
  }
  EXPECT_EQ(FileOf(notText), file);
  // The folder holds settings.ini and the badly named file and nothing more, so the refused opens
  // have created no files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path("")), {}), 2) << "settings.ini too";

  // This name is acceptable, so the open gets as far as asking about the unsaved changes, and the
  // cancel there stops it.
  m_dialogs.m_answer = EAnswer::kCancel;
  EXPECT_FALSE(m_doc.OpenProject(m_dir.Path("Other.sdw")));
  EXPECT_EQ(&m_doc.GetData(), before);
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_EQ(m_doc.GetPathName(), "");
  ASSERT_EQ(m_dialogs.m_questions.size(), 1u);
  // The document has no path yet, so the question names the place where a save would be proposed.
  EXPECT_EQ(m_dialogs.m_questions[0],
            "Do you want to save the changes to " + m_dir.Path("work/untitled.sdw") + "?");
}

TEST_F(WizardDocTest, ARelativePathOpensFromTheCurrentFolder) {
  std::filesystem::create_directories(m_dir.Path("Albums"));
  CSDAData saved;
  saved.m_strAlbumTitle = "Trip";
  ASSERT_EQ(SaveProject(saved, m_dir.Path("Albums/Trip.sdw")), 1);
  // The current folder belongs to the whole process and must be put back. The checks until then
  // are EXPECTs, because an ASSERT would return early and leave later tests in a folder that is
  // about to be removed.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(m_dir.Path(""));
  // Both spellings must end up as one path: the leading "./" and the doubled slash are dropped.
  for (const char* path : {"Albums/Trip.sdw", "./Albums//Trip.sdw"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(m_doc.OpenProject(path));
    EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("Albums/Trip.sdw"));
    EXPECT_EQ(m_doc.GetData().m_strAlbumTitle, "Trip");
    EXPECT_EQ(m_doc.GetProjectName().m_strFolder, m_dir.Path("Albums/"));
  }
  // A bare name is the current folder's too, where a new album of that name starts.
  EXPECT_TRUE(m_doc.OpenProject("Holiday.sdw"));
  EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("Holiday.sdw"));
  std::filesystem::current_path(before);
  EXPECT_TRUE(m_dialogs.m_messages.empty());
}

// The steps go from the weakest source of a name to the strongest: nothing recorded gives
// untitled.sdw, a bare recorded name goes into the working folder and gains the extension if it
// lacks it, a recorded absolute path is taken as it is, and the document's own path name beats
// them all.
TEST_F(WizardDocTest, ProposedNamesComeFromThePathsAndTheWorkingFolder) {
  EXPECT_EQ(m_doc.ProposedSavePath(), m_dir.Path("work/untitled.sdw"));
  m_doc.GetData().m_strProjectPath = "Trip";
  EXPECT_EQ(m_doc.ProposedSavePath(), m_dir.Path("work/Trip.sdw"));
  m_doc.GetData().m_strProjectPath = "Trip.sdw";
  EXPECT_EQ(m_doc.ProposedSavePath(), m_dir.Path("work/Trip.sdw"));
  m_doc.GetData().m_strProjectPath = "/srv/albums/Trip.sdw";
  EXPECT_EQ(m_doc.ProposedSavePath(), "/srv/albums/Trip.sdw");
  m_doc.SetPathName("/home/ann/Kept.sdw");
  EXPECT_EQ(m_doc.ProposedSavePath(), "/home/ann/Kept.sdw");
}

TEST_F(WizardDocTest, FirstSaveOfANewProjectAsksWhereStartingFromUntitled) {
  // Without this folder the write to the chosen name would fail, as nothing in a save is shown to
  // create it.
  std::filesystem::create_directory(m_dir.Path("work"));
  m_doc.SetModifiedFlag();
  // The empty path makes DoSave ask. The second argument says whether the document moves to the
  // saved file: true here, false for the copy further down. The first prompt is cancelled, so the
  // changes stay unsaved.
  EXPECT_FALSE(m_doc.DoSave("", true));
  EXPECT_TRUE(m_doc.IsModified());

  const std::string chosen = m_dir.Path("work/Holiday.sdw");
  m_dialogs.m_strChosen = chosen;
  ASSERT_TRUE(m_doc.DoSave("", true));
  // Both prompts start from the same proposal, so the cancelled one left nothing behind.
  EXPECT_EQ(m_dialogs.m_prompts, (std::vector<std::string>{"Save As: " + m_dir.Path("work/untitled.sdw"),
                                                           "Save As: " + m_dir.Path("work/untitled.sdw")}));
  EXPECT_EQ(m_doc.GetPathName(), chosen);
  EXPECT_EQ(m_doc.GetTitle(), "Holiday.sdw");
  EXPECT_FALSE(m_doc.IsModified());
  // There were two calls but one update: the page is asked for its contents after a file has been
  // chosen, so the cancelled call never reached it.
  EXPECT_EQ(m_view.m_nUpdates, 1);
  EXPECT_EQ(m_view.m_nReactivations, 1);
  CSDAData saved;
  ASSERT_EQ(LoadProject(chosen, saved), 1);
  EXPECT_EQ(saved.m_strProjectPath, chosen);
  EXPECT_EQ(saved.GetPageCount(), 10);

  // A copy keeps the document where it is.
  m_dialogs.m_strChosen = m_dir.Path("work/Copy.sdw");
  ASSERT_TRUE(m_doc.DoSave("", false));
  // A copy is proposed under the document's present path, with a title of its own.
  EXPECT_EQ(m_dialogs.m_prompts.back(), "Save Copy As: " + chosen);
  EXPECT_EQ(m_doc.GetPathName(), chosen);
}

TEST_F(WizardDocTest, ARefusingPageOrAFailedWriteAbandonsTheSave) {
  m_doc.SetModifiedFlag();
  // The page refuses before anything is written, so there is no file and also no message from the
  // document.
  m_view.m_nUpdateResult = -1;
  EXPECT_FALSE(m_doc.OnSaveDocument(m_dir.Path("a.sdw")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("a.sdw")));
  EXPECT_TRUE(m_dialogs.m_messages.empty());

  m_view.m_nUpdateResult = 1;
  // The parent folders do not exist, which makes the write itself fail. That failure is reported
  // with the path, and the changes still count as unsaved.
  const std::string unwritable = m_dir.Path("missing/folder/a.sdw");
  EXPECT_FALSE(m_doc.OnSaveDocument(unwritable));
  ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
  EXPECT_NE(m_dialogs.m_messages[0].find(unwritable), std::string::npos);
  EXPECT_TRUE(m_doc.IsModified());
  // The page is reactivated after a successful save, and neither attempt here got that far.
  EXPECT_EQ(m_view.m_nReactivations, 0);
}

TEST_F(WizardDocTest, SaveChangesAnswersDecideWhatHappens) {
  EXPECT_TRUE(m_doc.SaveModified()); // nothing to save, nothing asked
  EXPECT_TRUE(m_dialogs.m_questions.empty());

  m_doc.SetModifiedFlag();
  // No lets the caller go on but does not clear the modified flag; discarding the changes is left
  // to what the caller does next.
  m_dialogs.m_answer = EAnswer::kNo;
  EXPECT_TRUE(m_doc.SaveModified());
  EXPECT_TRUE(m_doc.IsModified());

  // Yes saves straight to the proposal; when that fails the document keeps its old path.
  m_dialogs.m_answer = EAnswer::kYes;
  EXPECT_FALSE(m_doc.SaveModified()); // the working folder does not exist yet
  EXPECT_EQ(m_doc.GetPathName(), "");
  std::filesystem::create_directory(m_dir.Path("work"));
  EXPECT_TRUE(m_doc.SaveModified());
  EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("work/untitled.sdw"));
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path("work/untitled.sdw")));
  EXPECT_FALSE(m_doc.IsModified());
  // Neither Yes brought up the picker, because nothing lay at the proposed name.
  EXPECT_TRUE(m_dialogs.m_prompts.empty());
}

// Yes for an album without a file of its own saves to the proposed name only while nothing is
// there: a file of that name (an earlier untitled album) is replaced only once chosen again.
TEST_F(WizardDocTest, SaveChangesNeverReplacesAFileAtTheProposedNameUnasked) {
  std::filesystem::create_directory(m_dir.Path("work"));
  const std::string earlier = m_dir.Path("work/untitled.sdw");
  std::ofstream(earlier) << "an earlier album";
  m_doc.SetModifiedFlag();
  m_dialogs.m_answer = EAnswer::kYes;
  // Reads the file anew at each call, so the same check works after each step.
  const auto earlierText = [&earlier] {
    const TestBytes bytes = ReadFile(earlier);
    return std::string(bytes.begin(), bytes.end());
  };

  // The picker is cancelled: nothing is written and the album keeps no file.
  EXPECT_FALSE(m_doc.SaveModified());
  ASSERT_EQ(m_dialogs.m_prompts.size(), 1u);
  // The picker opens at the occupied name, so the person sees which file would be replaced.
  EXPECT_NE(m_dialogs.m_prompts[0].find(earlier), std::string::npos) << m_dialogs.m_prompts[0];
  EXPECT_EQ(m_doc.GetPathName(), "");
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_EQ(earlierText(), "an earlier album");

  // Another name is chosen: the album goes there, the earlier file stays as it was.
  m_dialogs.m_strChosen = m_dir.Path("work/Walk.sdw");
  EXPECT_TRUE(m_doc.SaveModified());
  EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("work/Walk.sdw"));
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path("work/Walk.sdw")));
  EXPECT_EQ(earlierText(), "an earlier album");
  EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(WizardDocTest, NewDocumentAsksFirstAndStartsOver) {
  // The document gets a path, nine pages and unsaved changes, so that each of them can be seen to
  // survive the cancel or to be cleared.
  m_doc.SetPathName(m_dir.Path("Old.sdw"));
  m_doc.GetData().DeletePage(0);
  m_doc.SetModifiedFlag();
  m_dialogs.m_answer = EAnswer::kCancel;
  EXPECT_FALSE(m_doc.NewDocument());
  EXPECT_EQ(m_doc.GetData().GetPageCount(), 9);

  // No discards the changes: ten new pages, no path and nothing left to save.
  m_dialogs.m_answer = EAnswer::kNo;
  EXPECT_TRUE(m_doc.NewDocument());
  EXPECT_EQ(m_doc.GetData().GetPageCount(), 10);
  EXPECT_EQ(m_doc.GetPathName(), "");
  EXPECT_FALSE(m_doc.IsModified());
  // The first step is shown once, for the document that was started and not for the cancelled
  // attempt.
  EXPECT_EQ(m_view.m_nFirstSteps, 1);
}

// A template opens as a new album: its pages and settings, no file of its own, nothing to save
// yet; every first save asks where, starting in the working folder, so the templates' folder
// (which the program installs) is never written, whatever folder the template records.
TEST_F(WizardDocTest, ATemplateStartsANewUntitledAlbumAndIsNeverWritten) {
  std::filesystem::create_directories(m_dir.Path("Templates"));
  const std::string templ = m_dir.Path("Templates/Summer Vacation.sdw");
  CSDAData made;
  made.m_strAlbumTitle = "Summer";
  made.m_nCanvasWidth = 640;
  made.m_nCanvasHeight = 480;
  for (int i = 0; i < 3; ++i)
    made.AddPage(std::make_unique<CSDAFrame>());
  ASSERT_EQ(SaveProject(made, templ), 1); // records its own path
  const Bytes before = FileOf(templ);

  ASSERT_TRUE(m_doc.OpenTemplate(templ));
  EXPECT_EQ(m_doc.GetData().m_strAlbumTitle, "Summer");
  EXPECT_EQ(m_doc.GetData().GetPageCount(), 3);
  EXPECT_EQ(m_doc.GetData().m_nCanvasWidth, 640);
  // The saved template records its full path, but the new album takes over the file name alone.
  // Without a folder the proposal falls back to the working folder.
  EXPECT_EQ(m_doc.GetData().m_strProjectPath, "Summer Vacation.sdw");
  EXPECT_EQ(m_doc.GetPathName(), "");
  EXPECT_EQ(m_doc.GetTitle(), "Untitled");
  EXPECT_FALSE(m_doc.IsModified());
  EXPECT_FALSE(m_doc.CanUndo());
  EXPECT_EQ(m_view.m_nFirstSteps, 1);
  EXPECT_TRUE(m_dialogs.m_messages.empty());
  const std::string proposal = m_dir.Path("work/Summer Vacation.sdw");
  EXPECT_EQ(m_doc.ProposedSavePath(), proposal);

  // Save asks where; Cancel writes nothing.
  EXPECT_FALSE(m_doc.Save());
  // No file has this name yet and still a prompt appears: an album from a template has no file of
  // its own to save to.
  EXPECT_EQ(m_dialogs.m_prompts, std::vector<std::string>{"Save As: " + proposal});
  // Yes to "save the changes?" asks too, rather than replacing a file of that name unseen.
  std::filesystem::create_directory(m_dir.Path("work"));
  // Four known bytes occupy the proposed name, so a save there without asking would show.
  ASSERT_TRUE(WriteFileBytes(proposal, Bytes{'k', 'e', 'e', 'p'}));
  m_doc.SetModifiedFlag();
  m_dialogs.m_answer = EAnswer::kYes;
  EXPECT_FALSE(m_doc.SaveModified());
  // The save prompt is still scripted to cancel, so this second one writes nothing either.
  EXPECT_EQ(m_dialogs.m_prompts.size(), 2u);
  EXPECT_EQ(FileOf(proposal), (Bytes{'k', 'e', 'e', 'p'}));

  const std::string chosen = m_dir.Path("work/Our summer.sdw");
  m_dialogs.m_strChosen = chosen;
  ASSERT_TRUE(m_doc.Save());
  EXPECT_EQ(m_doc.GetPathName(), chosen);
  ASSERT_TRUE(m_doc.Save()); // from now on straight to its file
  // The third prompt took the chosen name, and the save after it needed none.
  EXPECT_EQ(m_dialogs.m_prompts.size(), 3u);
  CSDAData saved;
  ASSERT_EQ(LoadProject(chosen, saved), 1);
  EXPECT_EQ(saved.m_strAlbumTitle, "Summer");
  EXPECT_EQ(FileOf(templ), before);
  // The single entry is the template itself, so no save has left a file beside it. The count is
  // taken before the old template is added below.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path("Templates")), {}), 1);

  // A template of the previous version is converted as it opens, still without a file.
  const std::string old = m_dir.Path("Templates/Trip.sda");
  WriteOldProject(old);
  m_dialogs.m_messages.clear();
  ASSERT_TRUE(m_doc.OpenTemplate(old));
  EXPECT_EQ(m_doc.GetData().m_strProjectPath, "Trip.sdw");
  EXPECT_EQ(m_doc.GetData().m_movie.GetImages().GetCount(), 1);
  EXPECT_EQ(m_doc.GetPathName(), "");
  // Opening an old project marks it as modified, but an album from a converted template starts
  // with nothing to save.
  EXPECT_FALSE(m_doc.IsModified());
  EXPECT_EQ(m_dialogs.m_messages.size(), 1u);
}

// A template that cannot be had, or a cancelled question, leaves the open album as it was.
TEST_F(WizardDocTest, ATemplateThatCannotOpenChangesNothing) {
  ASSERT_TRUE(WriteFileBytes(m_dir.Path("notes.sdw"), Bytes{'h', 'e', 'l', 'l', 'o'}));
  // A readable project, so this row gets past the checks on the template and reaches the question.
  ASSERT_EQ(SaveProject(CSDAData(), m_dir.Path("Good.sdw")), 1);
  m_doc.SetPathName(m_dir.Path("Mine.sdw"));
  m_doc.SetModifiedFlag();
  const CSDAData* before = &m_doc.GetData();
  // The document is modified in each row, yet the first three ask nothing: the template is checked
  // and read before the question about unsaved changes. Unlike an ordinary open, a missing file or
  // one that is no project is refused here.
  const struct {
    std::string path;
    std::size_t messages;  // told why
    std::size_t questions; // asked to save the changes first (and cancelled)
  } cases[] = {
      {m_dir.Path("notes.sdw"), 1, 0},
      {m_dir.Path("Missing.sdw"), 1, 0},
      {m_dir.Path("bad|name.sdw"), 1, 0},
      {m_dir.Path("Good.sdw"), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    m_dialogs.m_messages.clear();
    m_dialogs.m_questions.clear();
    EXPECT_FALSE(m_doc.OpenTemplate(c.path));
    EXPECT_EQ(&m_doc.GetData(), before);
    EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("Mine.sdw"));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_dialogs.m_messages.size(), c.messages);
    EXPECT_EQ(m_dialogs.m_questions.size(), c.questions);
  }
  // No first step is shown, as the open album stays on the page it was on.
  EXPECT_EQ(m_view.m_nFirstSteps, 0);
}

TEST(ProjectNameTest, ChecksNamesAndFoldersAndKeepsTheBareName) {
  // Forbidden characters are looked for in the name after the last separator: "trip:2" fails on
  // its colon, while the colon of "C:" does not count and that path fails as not absolute. A name
  // without a folder is valid. From ".sda" on, in either letter case, the name is cut and what is
  // left is put in lower case, so "My.Sda.sdw" gives "my"; the same letters in a folder are left
  // alone.
  const struct {
    const char* path;
    EProjectPathCheck result;
    const char* folder;
    const char* bare;
  } cases[] = {
      {"/home/ann/trip:2", kProjectPathInvalidName, "", ""},
      {"Trip?.sdw", kProjectPathInvalidName, "", ""},
      {"Albums\\Trip", kProjectPathNotAbsolute, "", ""},
      {"Albums/Trip", kProjectPathNotAbsolute, "", ""},
      {"C:\\Albums\\Trip.sdw", kProjectPathNotAbsolute, "", ""},
      {"Trip", kProjectPathValid, "", "Trip"},
      {"/home/ann/Albums/Trip.sdw", kProjectPathValid, "/home/ann/Albums/", "Trip.sdw"},
      {"/home/ann/Trip.SDA", kProjectPathValid, "/home/ann/", "trip"},
      {"/home/ann/old.sda files/My.Sda.sdw", kProjectPathValid, "/home/ann/old.sda files/", "my"},
  };
  for (const auto& c : cases) {
    // A new object for each row, so that a refused path can be seen to leave both parts empty.
    CProjectName name;
    EXPECT_EQ(CheckProjectPath(c.path, &name), c.result) << c.path;
    EXPECT_EQ(name.m_strFolder, c.folder) << c.path;
    EXPECT_EQ(name.m_strBareName, c.bare) << c.path;
  }
}

TEST(ProjectNameTest, ARelativePathIsTakenFromTheCurrentFolder) {
  // The current folder is passed in, so no row depends on where the tests run. A slash is added
  // only where the folder lacks one, "." and empty parts are dropped, and an absolute path ignores
  // the current folder.
  const struct {
    const char* path;
    const char* current;
    const char* absolute;
  } cases[] = {
      {"Albums/Trip.sdw", "/home/ann", "/home/ann/Albums/Trip.sdw"},
      {"Albums/Trip.sdw", "/home/ann/", "/home/ann/Albums/Trip.sdw"},
      {"./Albums//./Trip.sdw", "/home/ann", "/home/ann/Albums/Trip.sdw"},
      {"../Trip.sdw", "/home/ann/work", "/home/ann/work/../Trip.sdw"}, // a link may be in the way
      {"Trip.sdw", "/", "/Trip.sdw"},
      {"/srv/Trip.sdw", "/home/ann", "/srv/Trip.sdw"},
      {"Trip.sdw", "", "Trip.sdw"}, // no current folder known
      {"", "/home/ann", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AbsoluteProjectPath(c.path, c.current), c.absolute) << c.path << " in " << c.current;
}

TEST(ProjectNameTest, OnlyWellFormedUtf8IsAPathOfText) {
  // The refused rows follow the rules of UTF-8: C0 AF would decode to 2F, which fits in one byte,
  // ED A0 80 to the surrogate D800, and F4 90 80 80 to 110000, one past the last code point.
  const struct {
    const char* path;
    bool text;
  } cases[] = {
      {"/home/ann/Trip.sdw", true},
      {"/home/ann/caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7.sdw", true}, // é € and a camera
      {"bad\xff\xfename.sdw", false},
      {"caf\xE9.sdw", false},      // Latin-1
      {"\xC3", false},             // cut short
      {"\xC0\xAF", false},         // an overlong '/'
      {"\xED\xA0\x80", false},     // a surrogate
      {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
      {"\x80", false},             // a continuation byte alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsWellFormedUtf8(c.path), c.text) << c.path;
}

TEST(ProjectNameTest, ASaveWithoutAnExtensionGetsTheProjectOne) {
  // The extension is looked for after the last slash, so the dot in "v1.2" does not count and
  // Holiday still gets one. A name that starts with its dot and a path without a name are left as
  // they are.
  const struct {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"/home/ann/Holiday", "/home/ann/Holiday.sdw"},
      {"/home/ann/v1.2/Holiday", "/home/ann/v1.2/Holiday.sdw"},
      {"/home/ann/Holiday.sdw", "/home/ann/Holiday.sdw"},
      {"/home/ann/Holiday.SDW", "/home/ann/Holiday.SDW"},
      {"/home/ann/Holiday.2024", "/home/ann/Holiday.2024"}, // the person's own extension
      {"/home/ann/.albums", "/home/ann/.albums"},
      {"/home/ann/", "/home/ann/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithProjectExtension(c.chosen), c.saved) << c.chosen;
}

} // namespace
