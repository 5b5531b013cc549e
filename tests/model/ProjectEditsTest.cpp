/*
 * Checks the commands that change an album and the undo built on them. A factory such as
 * InsertPage looks at a const album and returns an edit; ApplyEdit consumes that edit, changes the
 * album and returns the edit that reverses it. CUndoStack keeps such pairs with their names and
 * the saved position, and CWizardDoc puts observers and files on top. An edit has to be applied to
 * the album state it was made from, so the tests make each one just before using it. Whole albums
 * are compared through their serialized bytes.
 */
#include "model/ProjectEdits.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "model/UndoStack.h"
#include "model/WizardDoc.h"
#include "platform/UserDialogs.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using EditPtr = std::unique_ptr<CProjectEdit>;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// GoogleTest builds a new fixture for each test, so edits to m_data in one test don't reach the
// next.
class ProjectEditsTest : public ::testing::Test {
protected:
  // The files have to exist before MakeAlbum, whose edits read them. c.jpg and other.wav are left
  // out of the album so that tests have something new to add. The checks are EXPECT because
  // GoogleTest's fatal ASSERT can't be used in a constructor.
  ProjectEditsTest() {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      EXPECT_TRUE(WriteFileBytes(m_dir.Path(name), MakeTestJpeg(40, 30, kQuarters)));
    for (const char* name : {"music.wav", "voice.wav", "other.wav"})
      EXPECT_TRUE(WriteFileBytes(m_dir.Path(name), MakeTestWav(8000, 1, 400)));
    MakeAlbum(m_data);
  }

  // Three pages: a picture and a text on the first, the same picture with a sound on the
  // second (so the picture is shared), a picture of its own on the third; background music.
  void MakeAlbum(CSDAData& d) {
    d.m_strAlbumTitle = "Trip";
    // The pages go in directly, without edits, because the edits below address pages 0 to 2 by
    // index.
    for (int i = 0; i < 3; ++i)
      d.AddPage(std::make_unique<CSDAFrame>());
    Apply(d, AddPictureObject(d, 0, m_dir.Path("a.jpg")));
    // A text has two halves: the CTextObject is the shared resource in the movie, and the
    // CSDATextObject is its place on the page. Both get the same words.
    CTextObject text;
    text.SetText("Hello");
    auto textObject = std::make_unique<CSDATextObject>();
    textObject->m_strText = "Hello";
    Apply(d, AddTextObject(d, 0, text, std::move(textObject)));
    Apply(d, AddPictureObject(d, 1, m_dir.Path("a.jpg")));
    Apply(d, SetPageSound(d, 1, m_dir.Path("voice.wav")));
    Apply(d, AddPictureObject(d, 2, m_dir.Path("b.jpg")));
    d.GetPage(2)->GetObject(0)->m_nFade = 1;
    // The false leaves the sound's loop flag at 0, which the test of the looping background sound
    // starts from.
    Apply(d, SetBackgroundMusic(d, m_dir.Path("music.wav"), false));
  }

  // Returns void because ASSERT_NE needs that. A null edit, as from an unreadable file, ends this
  // helper but not the test that called it. The reversing edit from ApplyEdit is dropped, so use
  // this just for setting up.
  static void Apply(CSDAData& d, EditPtr edit) {
    ASSERT_NE(edit, nullptr);
    ApplyEdit(d, std::move(edit));
  }

  CTempDir m_dir;
  CSDAData m_data;
};

// Every operation changes the project; undoing it gives back the project's exact bytes, and
// redoing it the changed ones.
TEST_F(ProjectEditsTest, EachOperationUndoneRestoresTheProjectExactly) {
  const struct {
    const char* name;
    // Taking the album as const keeps a factory from changing it through this parameter; the
    // change itself belongs to ApplyEdit.
    std::function<EditPtr(const CSDAData&)> make;
  } cases[] = {
      {"title",
       [](const CSDAData& d) {
         return EditAlbum(d, [](CAlbumSettings& s) { s.m_strAlbumTitle = "Other"; });
       }},
      {"canvas", [](const CSDAData& d) { return SetCanvas(d, 640, 480); }},
      {"loop the music",
       [](const CSDAData& d) { return EditAlbum(d, [](CAlbumSettings& s) { s.m_bLoopBgSound = 1; }); }},
      {"other music",
       [this](const CSDAData& d) { return SetBackgroundMusic(d, m_dir.Path("other.wav"), true); }},
      {"no music", [](const CSDAData& d) { return ClearBackgroundMusic(d); }},
      {"background picture",
       [this](const CSDAData& d) { return SetBackgroundPicture(d, m_dir.Path("c.jpg"), 460, 345); }},
      {"background picture in use",
       [this](const CSDAData& d) { return SetBackgroundPicture(d, m_dir.Path("a.jpg"), -1, -1); }},
      {"insert a page", [](const CSDAData& d) { return InsertPage(d, 1); }},
      {"insert a page at the end", [](const CSDAData& d) { return InsertPage(d, 99); }},
      {"delete the first page", [](const CSDAData& d) { return DeletePage(d, 0); }},
      {"delete the last page", [](const CSDAData& d) { return DeletePage(d, 2); }},
      {"move a page", [](const CSDAData& d) { return MovePage(d, 0, 2); }},
      {"copy a page", [](const CSDAData& d) { return CopyPage(d, 2, 0, true, true); }},
      {"copy a page onto itself", [](const CSDAData& d) { return CopyPage(d, 0, 0, true, false); }},
      {"duration", [](const CSDAData& d) { return SetPageDuration(d, 0, 2.5); }},
      {"new page sound", [this](const CSDAData& d) { return SetPageSound(d, 0, m_dir.Path("other.wav")); }},
      {"page sound replaced",
       [this](const CSDAData& d) { return SetPageSound(d, 1, m_dir.Path("other.wav")); }},
      {"page sound shared",
       [this](const CSDAData& d) { return SetPageSound(d, 2, m_dir.Path("music.wav")); }},
      {"no page sound", [](const CSDAData& d) { return ClearPageSound(d, 1); }},
      {"new picture", [this](const CSDAData& d) { return AddPictureObject(d, 1, m_dir.Path("c.jpg"), 0); }},
      {"shared picture", [this](const CSDAData& d) { return AddPictureObject(d, 2, m_dir.Path("a.jpg")); }},
      {"new text",
       [](const CSDAData& d) {
         CTextObject text;
         // Words the album doesn't hold yet, unlike the "Hello" of the next case, which page 0
         // already shows.
         text.SetText("Goodbye");
         return AddTextObject(d, 2, text, std::make_unique<CSDATextObject>(), 0);
       }},
      {"shared text",
       [](const CSDAData& d) {
         CTextObject text;
         text.SetText("Hello");
         return AddTextObject(d, 1, text, std::make_unique<CSDATextObject>());
       }},
      {"object replaced",
       [](const CSDAData& d) {
         // Works on a clone, since the album's own object must stay as it is until the edit is
         // applied.
         std::unique_ptr<CSDAObject> changed = d.GetPage(0)->GetObject(0)->Clone();
         changed->m_nSpin = 2;
         // The object on page 0 switches from a.jpg to b.jpg. So a.jpg keeps one user, page 1,
         // while b.jpg goes from one to two, and undo has to bring back both ends.
         changed->m_nResourceId = d.GetPage(2)->GetObject(0)->m_nResourceId;
         return ReplaceObject(d, 0, 0, std::move(changed));
       }},
      {"shared picture removed", [](const CSDAData& d) { return RemoveObject(d, 0, 0); }},
      {"last user of a picture removed", [](const CSDAData& d) { return RemoveObject(d, 2, 0); }},
      {"text removed", [](const CSDAData& d) { return RemoveObject(d, 0, 1); }},
      {"object moved", [](const CSDAData& d) { return MoveObject(d, 0, 1, 0); }},
      {"picture replaced",
       [](const CSDAData& d) {
         // The copy keeps the id of the picture it was made from. ReplaceImage gets no other hint
         // about which picture to replace.
         auto image = std::make_unique<CImageData>(*d.m_movie.GetImages().GetAt(0));
         image->m_nTargetWidth = 20;
         return ReplaceImage(d, std::move(image));
       }},
  };
  for (const auto& c : cases) {
    // Adds the case name to each failure message, as all cases share the checks below.
    SCOPED_TRACE(c.name);
    CSDAData d;
    // Each case starts from a fresh album, so the indexes in the table hold whatever the case
    // before did.
    MakeAlbum(d);
    const Bytes before = WriteProjectBytes(d);
    EditPtr edit = c.make(d);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(WriteProjectBytes(d), before) << "making an edit changes nothing";
    EditPtr undo = ApplyEdit(d, std::move(edit));
    const Bytes after = WriteProjectBytes(d);
    // Without this, an edit that does nothing would pass the undo check below.
    EXPECT_NE(after, before);
    // Applying the undo gives an edit in turn, which is the redo. One function thus serves all
    // three steps.
    EditPtr redo = ApplyEdit(d, std::move(undo));
    EXPECT_EQ(WriteProjectBytes(d), before);
    ApplyEdit(d, std::move(redo));
    EXPECT_EQ(WriteProjectBytes(d), after);
  }
}

TEST_F(ProjectEditsTest, ResourcesAreSharedByFileNameAndReleasedWithTheirLastUser) {
  // Edits change the library in place, so this reference keeps showing its current state.
  CImageLibrary& images = m_data.m_movie.GetImages();
  // Three picture objects but two pictures: a.jpg serves pages 0 and 1, b.jpg page 2.
  ASSERT_EQ(images.GetCount(), 2);
  const int shared = m_data.GetPage(0)->GetObject(0)->m_nResourceId;
  EXPECT_EQ(m_data.GetPage(1)->GetObject(0)->m_nResourceId, shared);

  EditPtr undoFirst = ApplyEdit(m_data, RemoveObject(m_data, 0, 0));
  EXPECT_NE(images.Find(shared), nullptr) << "the second page still shows it";
  // Page 1 was the last user of a.jpg, so the picture leaves the library with the object, and
  // b.jpg alone remains.
  ApplyEdit(m_data, RemoveObject(m_data, 1, 0));
  EXPECT_EQ(images.Find(shared), nullptr);
  EXPECT_EQ(images.GetCount(), 1);

  // A page deleted takes its sound along when nothing else plays it.
  const int voice = m_data.GetPage(1)->m_nSoundId;
  // Page 1 lost its picture above but still has its sound, so the deletion below is what releases
  // voice.wav.
  ASSERT_NE(m_data.m_movie.GetSounds().Find(voice), nullptr);
  ApplyEdit(m_data, DeletePage(m_data, 1));
  EXPECT_EQ(m_data.m_movie.GetSounds().Find(voice), nullptr);
  EXPECT_EQ(m_data.GetPageCount(), 2);

  // A file that can't be read gives a null edit. Callers have to check for that before they apply
  // it.
  EXPECT_EQ(AddPictureObject(m_data, 0, m_dir.Path("missing.jpg")), nullptr);
  EXPECT_EQ(SetPageSound(m_data, 0, m_dir.Path("missing.wav")), nullptr);
}

// A library picture nothing shows goes by its file name, and Undo puts back the exact bytes;
// a picture a page, the background or the prints link shows stays.
TEST_F(ProjectEditsTest, AnUnusedLibraryPictureIsRemovedByItsFileName) {
  // prepare is left empty where a case needs no setup. The fileName may carry a folder and
  // capitals: "/elsewhere/C.JPG" has to find c.jpg.
  const struct {
    const char* name;
    const char* fileName;
    std::function<void(CSDAData&)> prepare;
    bool removed;
  } cases[] = {
      {"unused", "c.jpg", {}, true},
      {"named by another path, in capitals", "/elsewhere/C.JPG", {}, true},
      {"shown on a page", "b.jpg", {}, false},
      {"missing", "none.jpg", {}, false},
      {"the background", "c.jpg",
       [](CSDAData& d) {
         // The picture counts as the background through two fields, its id and the flag that a
         // picture is used, so both are set.
         d.m_nBgPictureId = d.m_movie.GetImages().FindIdByFileName("c.jpg");
         d.m_bBgIsPicture = 1;
       },
       false},
      {"the prints link", "c.jpg",
       [](CSDAData& d) {
         d.m_nImageLinkId = d.m_movie.GetImages().FindIdByFileName("c.jpg");
         d.m_bImageLink = 1;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSDAData d;
    MakeAlbum(d);
    std::unique_ptr<CImageData> read;
    // c.jpg is on no page, so it is read from disk into read. When the album already has the
    // picture, read stays null and the returned id is that of the existing one.
    const int id = FindOrReadPicture(d, m_dir.Path("c.jpg"), read);
    ASSERT_NE(read, nullptr);
    Apply(d, AddImage(d, std::move(read)));
    // Calling an empty std::function would throw.
    if (c.prepare)
      c.prepare(d);
    // Looked up before the removal, since afterwards the name leads nowhere.
    const int named = d.m_movie.GetImages().FindIdByFileName(c.fileName);
    const Bytes before = WriteProjectBytes(d);
    EditPtr undo = ApplyEdit(d, RemoveUnusedPicture(d, c.fileName));
    if (!c.removed) {
      EXPECT_EQ(WriteProjectBytes(d), before);
      // The bytes are unchanged, so there is nothing to undo.
      continue;
    }
    // The name alone, whatever its folder or case, must lead to the id that FindOrReadPicture gave
    // out.
    EXPECT_EQ(named, id);
    EXPECT_EQ(d.m_movie.GetImages().Find(id), nullptr);
    EXPECT_EQ(d.m_movie.GetImages().GetCount(), 2);
    ApplyEdit(d, std::move(undo));
    EXPECT_EQ(WriteProjectBytes(d), before);
  }
}

TEST_F(ProjectEditsTest, TheBackgroundSoundLoopsWithTheAlbum) {
  // The loop setting is held twice, in the album's m_bLoopBgSound and in the sound itself. One
  // edit has to move both, and its undo has to move both back.
  const int music = m_data.m_nBgSoundId;
  ASSERT_EQ(m_data.m_movie.GetSounds().GetLoop(music), 0);
  EditPtr undo = ApplyEdit(m_data, EditAlbum(m_data, [](CAlbumSettings& s) { s.m_bLoopBgSound = 1; }));
  EXPECT_EQ(m_data.m_bLoopBgSound, 1);
  EXPECT_EQ(m_data.m_movie.GetSounds().GetLoop(music), 1);
  ApplyEdit(m_data, std::move(undo));
  EXPECT_EQ(m_data.m_movie.GetSounds().GetLoop(music), 0);
}

// An album edit and its undo touch only the values the edit changed: values changed since,
// outside the commands (a publication's result, a menu's flag), stay as they are.
TEST_F(ProjectEditsTest, AnAlbumEditUndoesOnlyWhatItChanged) {
  CUndoStack stack;
  stack.Do(m_data, EditAlbum(m_data, [](CAlbumSettings& s) { s.m_strAlbumTitle = "Walk"; }), "Album Title");
  stack.Do(m_data, EditAlbum(m_data, [](CAlbumSettings& s) { s.m_bLoopMovie = 1; }), "Loop Movie");
  // Set behind the stack's back. An undo that restored a copy of all settings would wipe these two
  // values.
  m_data.m_strPublishStatus = "2";
  m_data.m_nPanelStyle = 2;
  // Title and loop differ from step to step, while the two outside values must read the same after
  // each one.
  const auto expect = [this](const char* title, int loop) {
    EXPECT_EQ(m_data.m_strAlbumTitle, title);
    EXPECT_EQ(m_data.m_bLoopMovie, loop);
    EXPECT_EQ(m_data.m_nPanelStyle, 2);
    EXPECT_EQ(m_data.m_strPublishStatus, "2");
  };
  stack.Undo(m_data);
  expect("Walk", 0);
  stack.Undo(m_data);
  expect("Trip", 0);
  stack.Redo(m_data);
  expect("Walk", 0);
  stack.Redo(m_data);
  expect("Walk", 1);
}

// A page's objects know their album wherever they came from: a page added, an object added to
// a page of the album, a page read from a file.
TEST_F(ProjectEditsTest, ObjectsKnowTheirAlbum) {
  // The owner is a plain address, so it has to be that of this very album.
  for (const auto& page : m_data.m_pages)
    for (const auto& object : page->m_objects)
      EXPECT_EQ(object->m_pOwner, &m_data);
  CSDAData read;
  ASSERT_TRUE(ReadProjectBytes(WriteProjectBytes(m_data), read));
  // The objects belong to the album they were read into, not to the one the bytes came from.
  EXPECT_EQ(read.GetPage(2)->GetObject(0)->m_pOwner, &read);
  // TakePage moves the page out to the caller. Its objects must forget the album, or they would
  // point at it after it is gone.
  std::unique_ptr<CSDAFrame> taken = read.TakePage(0);
  EXPECT_EQ(taken->GetObject(0)->m_pOwner, nullptr);
}

// Undo and redo walk the commands; the project is modified exactly when it stands elsewhere
// than where it was saved.
TEST_F(ProjectEditsTest, TheUndoStackKnowsTheSavedState) {
  CUndoStack stack;
  EXPECT_FALSE(stack.CanUndo());
  // With nothing to undo, the call is harmless and reports an empty change.
  EXPECT_EQ(stack.Undo(m_data), CProjectChange{});
  EXPECT_EQ(stack.Do(m_data, SetPageDuration(m_data, 0, 1.0), "Duration").m_nWhat, CProjectChange::kPage);
  EXPECT_FALSE(stack.IsAtSaved());
  // One command is done here, so the saved state is position 1. Canvas leads to 2, the first Undo
  // back to 1, which is saved, and the second to 0, which is not.
  stack.MarkSaved();
  stack.Do(m_data, SetCanvas(m_data, 100, 100), "Canvas");
  EXPECT_EQ(stack.UndoName(), "Canvas");
  EXPECT_FALSE(stack.IsAtSaved());
  stack.Undo(m_data);
  EXPECT_TRUE(stack.IsAtSaved());
  EXPECT_EQ(stack.RedoName(), "Canvas");
  stack.Undo(m_data);
  EXPECT_FALSE(stack.IsAtSaved());
  EXPECT_EQ(m_data.GetPage(0)->m_dDuration, 5.0);
  // A new command drops what could be redone; the saved state lay among it and is gone.
  stack.Do(m_data, SetPageDuration(m_data, 0, 3.0), "Duration");
  EXPECT_FALSE(stack.CanRedo());
  stack.Undo(m_data);
  EXPECT_FALSE(stack.IsAtSaved());
  stack.Redo(m_data);
  EXPECT_EQ(m_data.GetPage(0)->m_dDuration, 3.0);
}

// Answers without a user, so the document can run unattended: no to questions and no file chosen.
class CSilentDialogs : public IUserDialogs {
public:
  void ShowMessage(std::string_view, std::string_view, EIcon) override {}
  EAnswer AskYesNoCancel(std::string_view, std::string_view) override { return EAnswer::kNo; }
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }
};

// Keeps the changes in the order they were told, so a test can count them and look at one.
class CChangeLog : public IProjectObserver {
public:
  void OnProjectChanged(const CProjectChange& change) override { m_changes.push_back(change); }
  std::vector<CProjectChange> m_changes;
};

TEST_F(ProjectEditsTest, TheDocumentTellsItsObserversAndFollowsTheStack) {
  // Has to come before the document is made, so that its settings are kept in the temporary folder
  // and not in the user's own file.
  const CScopedEnv config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini"));
  CSilentDialogs dialogs;
  CWizardDoc doc(dialogs);
  CChangeLog log;
  doc.AddObserver(&log);
  EXPECT_FALSE(doc.IsModified());
  doc.Execute(InsertPage(doc.GetData(), 0), "Insert Page");
  EXPECT_TRUE(doc.IsModified());
  // A new document has ten pages, as the count after Undo shows.
  EXPECT_EQ(doc.GetData().GetPageCount(), 11);
  doc.Undo();
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetData().GetPageCount(), 10);
  doc.Redo();
  const std::string path = m_dir.Path("album.sdw");
  ASSERT_TRUE(doc.DoSave(path, true));
  EXPECT_FALSE(doc.IsModified());
  doc.Undo();
  EXPECT_TRUE(doc.IsModified());
  // Execute, Undo, Redo and the Undo after saving make four; saving itself tells the observers
  // nothing.
  ASSERT_EQ(log.m_changes.size(), 4u);
  // The extra parentheses keep the macro from splitting the braces at the comma.
  EXPECT_EQ(log.m_changes[0], (CProjectChange{CProjectChange::kPages, 0}));
  // log is declared after doc and dies first, so it has to be taken off while it still exists.
  doc.RemoveObserver(&log);
  doc.Redo();
  EXPECT_EQ(log.m_changes.size(), 4u);
  // Another project starts with nothing to undo.
  ASSERT_TRUE(doc.NewDocument());
  EXPECT_FALSE(doc.CanUndo());
}

} // namespace
