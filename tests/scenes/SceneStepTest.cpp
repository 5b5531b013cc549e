// Step 2's page rules without its windows: the Duration box's reading and check, the page
// stored and loaded, the page sound, Match Duration, Set All Durations, and inserting,
// deleting and copying pages; each change undone gives the project's bytes back.
#include "scenes/SceneStep.h"

#include "ProjectSnapshot.h"
#include "SceneFixture.h"
#include "model/ProjectEdits.h"
#include "model/SDAData.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Runs step 2's rules on the base's document and dialogs without a window. Tests write into the
// fields as the controls would and then call the matching edited method, which tells the step that
// a person typed something.
struct CStep : CSceneProject {
  CSceneStep m_step{m_doc, m_dialogs};
  // Loads the first page into the fields, so that a test starts from the project's values and not
  // from blank ones.
  CStep() { m_step.Reload(); }
  CSceneFields& Fields() { return m_step.Fields(); }
  const CSDAFrame& Page(int index) { return *Data().GetPage(index); }
};

} // namespace

TEST(SceneDuration, TheBoxIsReadFromItsStartAndShownWithTwoDecimals) {
  struct {
    const char* text;
    bool filled;
    double seconds;
  } const cases[] = {
      {"3.456", true, 3.456}, {"  2.5 secs", true, 2.5}, {"abc", true, 0.0},
      {"", false, 0.0},       {"+7", true, 7.0},         {"12", true, 12.0},
  };
  for (const auto& c : cases) {
    // Starts from a value that no case expects, so a read that forgets to set the result is
    // noticed.
    double seconds = -1;
    EXPECT_EQ(ReadDurationText(c.text, seconds), c.filled) << c.text;
    // Only an empty box counts as not filled, and its number is not looked at. Text without a
    // number, such as "abc", counts as filled and reads as 0.
    if (c.filled) {
      EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.text;
    }
  }
  EXPECT_EQ(DurationText(3.456), "3.46");
  EXPECT_EQ(DurationText(5), "5.00");
  EXPECT_DOUBLE_EQ(RoundedDuration(3.456), 3.46);
}

TEST(SceneDuration, BoundsAreAcceptedAndAnythingOutsideIsRefusedWithTheBounds) {
  struct {
    const char* text;
    bool accepted;
    ESceneFocus focus;
  } const cases[] = {
      {"0.1", true, ESceneFocus::kNone},       {"300", true, ESceneFocus::kNone},
      {"0.09", false, ESceneFocus::kDuration}, {"300.01", false, ESceneFocus::kDuration},
      {"x", false, ESceneFocus::kDuration},    {"", false, ESceneFocus::kNone},
  };
  for (const auto& c : cases) {
    CStep s;
    s.Fields().m_strDuration = c.text;
    s.m_step.OnDurationEdited();
    const CProjectSnapshot before(s.Data());
    // The exchange answers 1 when the page was taken over and -1 when it was refused. Both bounds
    // belong to the range: 0.1 and 300 pass, 0.09 and 300.01 do not, and "x" fails because it
    // reads as 0.
    EXPECT_EQ(s.m_step.ExchangePage(false), c.accepted ? 1 : -1) << c.text;
    // An empty box is refused with the same message as the others but does not ask for the focus.
    EXPECT_EQ(s.m_step.Focus(), c.focus) << c.text;
    if (!c.accepted) {
      ASSERT_EQ(s.m_dialogs.m_messages.size(), 1u) << c.text;
      EXPECT_EQ(s.m_dialogs.m_messages[0],
                "Slidewright - Invalid Duration: Invalid frame duration, please enter a "
                "value between 0.10 and 300.00.");
      EXPECT_TRUE(before.Same(s.Data())) << c.text;
    }
  }
}

TEST(ScenePage, ATypedDurationIsStoredWholeAndShownRounded) {
  CStep s;
  s.Fields().m_strDuration = "3.456";
  s.m_step.OnDurationEdited();
  ASSERT_TRUE(s.m_step.NextPage());
  EXPECT_EQ(s.m_step.DisplayedPage(), 1);
  // Leaving the page stores the number as typed; the rounding to 3.46 happens only when it is
  // shown again.
  EXPECT_DOUBLE_EQ(s.Page(0).m_dDuration, 3.456);
  ASSERT_TRUE(s.m_step.PreviousPage());
  EXPECT_EQ(s.Fields().m_strDuration, "3.46");
  // Loading and leaving again without typing keeps the stored value.
  ASSERT_TRUE(s.m_step.NextPage());
  // The box held 3.46 when the page was left for the second time. Storing that text would have cut
  // the value, so text nobody edited is not written back.
  EXPECT_DOUBLE_EQ(s.Page(0).m_dDuration, 3.456);
  EXPECT_EQ(s.m_doc.UndoName(), "Page Settings");
  // Previous on the first page and Next on the last change nothing.
  s.m_step.SelectPage(0);
  EXPECT_FALSE(s.m_step.PreviousPage());
  s.m_step.SelectPage(9);
  EXPECT_FALSE(s.m_step.NextPage());
  EXPECT_EQ(s.m_step.DisplayedPage(), 9);
}

TEST(ScenePage, AnInvalidDurationKeepsThePageAndThePageBox) {
  CStep s;
  s.Fields().m_strDuration = "0.05";
  s.m_step.OnDurationEdited();
  // Stands for the page box having already moved to the new page before the step is asked.
  s.Fields().m_nSelectedPage = 4;
  EXPECT_FALSE(s.m_step.SelectPage(4));
  EXPECT_EQ(s.m_step.DisplayedPage(), 0);
  // The refusal sets the field back to page 0, so the box agrees with the page still shown.
  EXPECT_EQ(s.Fields().m_nSelectedPage, 0);
  EXPECT_FALSE(s.m_doc.IsModified());
}

TEST(ScenePage, ASoundTypedInTheAudioBoxIsCheckedThenStored) {
  struct {
    const char* name; // "" leaves the file away
    bool exists;
    bool stored;
  } const cases[] = {
      {"voice.wav", true, true},
      {"voice.WAV", true, true},
      {"notes.txt", true, false},
      {"missing.wav", false, false},
  };
  for (const auto& c : cases) {
    CStep s;
    // For a case whose file does not exist only the path is made, so the check meets a name with
    // nothing behind it.
    std::string path = s.m_dir.Path(c.name);
    if (c.exists)
      path = s.Sound(c.name, 500);
    s.Fields().m_strAudio = path;
    s.m_step.OnAudioEdited();
    const CProjectSnapshot before(s.Data());
    // The sound is checked on the way to the next page: voice.WAV passes although its ending is in
    // capitals, notes.txt fails although the file is there.
    EXPECT_EQ(s.m_step.NextPage(), c.stored) << c.name;
    if (c.stored) {
      EXPECT_EQ(s.Page(0).m_strSoundFile, path);
      EXPECT_NE(s.Page(0).m_nSoundId, -1);
      s.m_doc.Undo();
      EXPECT_TRUE(before.Same(s.Data())) << c.name;
    } else {
      EXPECT_EQ(s.m_step.DisplayedPage(), 0) << c.name;
      EXPECT_EQ(s.m_step.Focus(), ESceneFocus::kAudio) << c.name;
      ASSERT_EQ(s.m_dialogs.m_messages.size(), 1u);
      EXPECT_EQ(s.m_dialogs.m_messages[0],
                "Slidewright - - Update Project: Audio file not found.  Please select a "
                "valid\n audio file or leave the edit box blank.");
      EXPECT_TRUE(before.Same(s.Data())) << c.name;
    }
  }
}

TEST(ScenePage, ASoundOverTheSizeLimitIsRefusedByTheSizeCheck) {
  CStep s;
  // The limit is written after the step was built, so the test relies on the size check reading
  // the setting when it runs.
  CRegistrySettings(s.m_dir.Path("settings.ini")).WriteDword("MaxFrameAudioSize", 1);
  // The length is in milliseconds: 70 seconds of 8000 samples at 2 bytes each come to 1,120,000
  // bytes, just over the limit of 1.
  const std::string path = s.Sound("long.wav", 70000); // 1.1 MB at 16 bits, 8000 Hz
  s.Fields().m_strAudio = path;
  s.m_step.OnAudioEdited();
  EXPECT_EQ(s.m_step.ExchangePage(true), -1);
  EXPECT_EQ(s.m_step.Focus(), ESceneFocus::kAudio);
  ASSERT_EQ(s.m_dialogs.m_messages.size(), 1u);
  // Only the start of the message is compared, which names the file without its folder.
  EXPECT_NE(s.m_dialogs.m_messages[0].find("Slidewright - Audio Import: Unable to import [long.wav]"),
            std::string::npos)
      << s.m_dialogs.m_messages[0];
  EXPECT_EQ(s.Page(0).m_nSoundId, -1);
  // Browse runs the same check and changes nothing.
  EXPECT_FALSE(s.m_step.ChooseSound(path));
  EXPECT_EQ(s.Page(0).m_nSoundId, -1);
}

TEST(ScenePage, MatchDurationFollowsTheSoundsLength) {
  CStep s;
  s.Fields().m_bMatch = true;
  s.Fields().m_strAudio = s.Sound("tune.wav", 7250);
  s.m_step.OnAudioEdited();
  ASSERT_EQ(s.m_step.UpdateProject(), 1);
  // The sound lasts 7250 milliseconds, so the page gets 7.25 seconds in place of its default 5.
  EXPECT_DOUBLE_EQ(s.Page(0).m_dDuration, 7.25);
  EXPECT_EQ(s.Page(0).m_bMatchSoundLength, 1);
  // The fields are loaded again from the project, so the checks below see what was stored and not
  // what the test typed.
  s.m_step.Reload();
  EXPECT_EQ(s.Fields().m_strDuration, "7.25");
  EXPECT_FALSE(s.Fields().m_bDurationEnabled);

  // Chosen with Browse on another page, with the box ticked there too.
  s.m_step.SelectPage(1);
  s.m_step.SetMatchDuration(true);
  ASSERT_TRUE(s.m_step.ChooseSound(s.Sound("short.wav", 1500)));
  EXPECT_DOUBLE_EQ(s.Page(1).m_dDuration, 1.5);
  EXPECT_EQ(s.Fields().m_strDuration, "1.50");
  EXPECT_EQ(s.m_doc.UndoName(), "Page Sound");

  // A page without a stored sound keeps its duration when the box is ticked.
  s.m_step.SelectPage(2);
  s.Fields().m_strAudio = "typed but not stored.wav";
  s.m_step.SetMatchDuration(true);
  // The name was put in the box without being stored, so there is no sound to measure and the
  // default of 5 seconds stays. The tick itself is stored all the same.
  EXPECT_DOUBLE_EQ(s.Page(2).m_dDuration, 5.0);
  EXPECT_EQ(s.Page(2).m_bMatchSoundLength, 1);
}

TEST(ScenePage, ClearingTheAudioBoxRemovesThePageSoundButNotOneStillInUse) {
  CStep s;
  const std::string path = s.Sound("shared.wav", 400);
  for (int page : {0, 1}) {
    s.m_step.SelectPage(page);
    ASSERT_TRUE(s.m_step.ChooseSound(path));
  }
  const int id = s.Page(0).m_nSoundId;
  // Choosing the same file for a second page reuses the sound already in the album, which is what
  // makes the removal below a matter of who still uses it.
  EXPECT_EQ(s.Page(1).m_nSoundId, id);
  s.m_step.SelectPage(0);
  s.Fields().m_strAudio.clear();
  s.m_step.OnAudioEdited();
  // Stores the emptied box and also moves on to page 1, which is why the sound menu's Delete
  // further down acts on that page.
  ASSERT_TRUE(s.m_step.NextPage());
  EXPECT_EQ(s.Page(0).m_nSoundId, -1);
  EXPECT_EQ(s.Page(0).m_strSoundFile, "");
  // Page 1 still plays this sound, so it has to remain in the album when page 0 lets go of it.
  EXPECT_NE(s.Data().m_movie.GetSounds().Find(id), nullptr);
  // The sound menu's Delete on the last page using it removes it from the album.
  s.m_step.DeleteSound();
  EXPECT_EQ(s.Page(1).m_nSoundId, -1);
  EXPECT_EQ(s.Data().m_movie.GetSounds().Find(id), nullptr);
  EXPECT_EQ(s.Fields().m_strAudio, "");
}

TEST(ScenePage, ARecordedSoundIsTakenAndItsTemporaryFileRemoved) {
  CStep s;
  const std::string folder = s.m_dir.Path("tmp");
  std::filesystem::create_directory(folder);
  const std::string recording = folder + "/AlbumSound1.wav";
  WriteTestFile(recording, MakeTestWav(8000, 1, 4000));
  // The folder passed along tells the step which recordings are temporary. The file may go because
  // its sound is in the album by then.
  ASSERT_TRUE(s.m_step.TakeRecordedSound(recording, folder));
  // The box shows the bare name while the page keeps the full path, even though that file has been
  // removed.
  EXPECT_EQ(s.Fields().m_strAudio, "AlbumSound1.wav");
  EXPECT_EQ(s.Page(0).m_strSoundFile, recording);
  EXPECT_FALSE(std::filesystem::exists(recording));
  ASSERT_NE(s.Data().m_movie.GetSounds().Find(s.Page(0).m_nSoundId), nullptr);
  // A sample chosen outside the temporary folder stays where it is.
  const std::string sample = s.Sound("sample.wav", 300);
  // The sample lies beside the tmp folder and not in it, so it counts as the person's own file.
  ASSERT_TRUE(s.m_step.TakeRecordedSound(sample, folder));
  EXPECT_TRUE(std::filesystem::exists(sample));
}

TEST(ScenePages, InsertDeleteAndCopyPutThePagesWhereThePersonExpects) {
  CStep s;
  s.m_step.SelectPage(3);
  s.Fields().m_strDuration = "9";
  s.m_step.OnDurationEdited();
  // Gives the existing pages 9 seconds, so the inserted page can be told apart by its default of
  // 5.
  ASSERT_TRUE(s.m_step.SetAllDurations());
  s.m_step.SelectPage(3);
  ASSERT_TRUE(s.m_step.InsertPage());
  EXPECT_EQ(s.m_step.PageCount(), 11);
  // The new page takes the place of the one that was shown, and the display stays at index 3.
  EXPECT_EQ(s.m_step.DisplayedPage(), 3);
  EXPECT_DOUBLE_EQ(s.Page(3).m_dDuration, 5.0);
  EXPECT_EQ(s.Fields().m_strDuration, "5.00");

  // Deleting the last page shows the new last one.
  s.m_step.SelectPage(10);
  ASSERT_TRUE(s.m_step.DeletePage());
  EXPECT_EQ(s.m_step.PageCount(), 10);
  // Index 10 no longer exists after the deletion, so the display steps back to 9, the last index
  // of ten pages.
  EXPECT_EQ(s.m_step.DisplayedPage(), 9);

  // Copy to three beyond the end: two empty pages, then the copy.
  s.Data().GetPage(1)->m_dDuration = 2.5;
  // Copying counts pages from 1: page 2 is index 1, and page 13 is index 12.
  ASSERT_TRUE(s.m_step.CopyPage(2, 13, true, false));
  // Ten pages, two empty ones to fill the gap and the copy make 13.
  EXPECT_EQ(s.m_step.PageCount(), 13);
  EXPECT_DOUBLE_EQ(s.Page(10).m_dDuration, 5.0);
  EXPECT_DOUBLE_EQ(s.Page(11).m_dDuration, 5.0);
  EXPECT_DOUBLE_EQ(s.Page(12).m_dDuration, 2.5);
  EXPECT_EQ(s.m_step.DisplayedPage(), 12);
  // Copy before its source: the source moves one place back.
  ASSERT_TRUE(s.m_step.CopyPage(2, 1, true, false));
  EXPECT_DOUBLE_EQ(s.Page(0).m_dDuration, 2.5);
  // The copy went in at the front, so the source moved from index 1 to index 2 and both carry 2.5.
  EXPECT_DOUBLE_EQ(s.Page(2).m_dDuration, 2.5);
}

TEST(ScenePages, RefusalsAndNoAnswersChangeNothing) {
  CStep s;
  s.m_dialogs.m_answer = IUserDialogs::EAnswer::kNo;
  const CProjectSnapshot before(s.Data());
  EXPECT_FALSE(s.m_step.InsertPage());
  EXPECT_FALSE(s.m_step.DeletePage());
  EXPECT_EQ(
      s.m_dialogs.m_questions,
      (std::vector<std::string>{"Are you sure you want to insert a page in the current position?",
                                "Are you sure you want to delete the current page from your presentation?"}));
  // Compared before the answers change to Yes, since the deletions below do alter the project.
  EXPECT_TRUE(before.Same(s.Data()));

  s.m_dialogs.m_answer = IUserDialogs::EAnswer::kYes;
  while (s.m_step.PageCount() > 1)
    ASSERT_TRUE(s.m_step.DeletePage());
  // The last page is refused even though the dialogs would answer Yes.
  EXPECT_FALSE(s.m_step.DeletePage());
  ASSERT_FALSE(s.m_dialogs.m_messages.empty());
  EXPECT_EQ(s.m_dialogs.m_messages.back(),
            "Slidewright - Delete Scene: At least one page must exist in a movie, cannot delete page.");
  EXPECT_EQ(s.m_step.PageCount(), 1);
}

TEST(ScenePages, EveryChangeUndoneGivesTheProjectsBytesBack) {
  struct {
    const char* name;
    void (*act)(CStep&);
  } const cases[] = {
      {"duration and sound",
       [](CStep& s) {
         s.Fields().m_strDuration = "4.25";
         s.m_step.OnDurationEdited();
         s.Fields().m_strAudio = s.Sound("a.wav", 600);
         s.m_step.OnAudioEdited();
         // Leaving the page stores the typed duration and the sound together, so the single Undo
         // in the loop can take back both.
         s.m_step.NextPage();
       }},
      {"insert", [](CStep& s) { s.m_step.InsertPage(); }},
      {"delete", [](CStep& s) { s.m_step.DeletePage(); }},
      {"copy beyond the end", [](CStep& s) { s.m_step.CopyPage(1, 14, false, true); }},
      {"set all durations",
       [](CStep& s) {
         // There is no edited call here: setting all durations reads the box directly.
         s.Fields().m_strDuration = "12";
         s.m_step.SetAllDurations();
       }},
      {"duration left",
       [](CStep& s) {
         s.Fields().m_strDuration = "0.5";
         s.m_step.OnDurationLeft();
       }},
  };
  for (const auto& c : cases) {
    // Page 0 gets a sound below, so deleting it, for example, must bring back the page and its
    // sound on Undo.
    CStep s;
    // A page with a sound to begin with.
    ASSERT_TRUE(s.m_step.ChooseSound(s.Sound("first.wav", 300)));
    // Choosing the sound marked the album; with the mark cleared, Undo has to return it to
    // unchanged as well as restore the bytes.
    s.m_doc.SetModifiedFlag(false);
    const CProjectSnapshot before(s.Data());
    c.act(s);
    EXPECT_TRUE(s.m_doc.IsModified()) << c.name;
    EXPECT_FALSE(before.Same(s.Data())) << c.name;
    s.m_doc.Undo();
    EXPECT_TRUE(before.Same(s.Data())) << c.name;
    EXPECT_FALSE(s.m_doc.IsModified()) << c.name;
  }
}

TEST(ScenePages, LeavingForwardsAsksToSaveAChangedAlbum) {
  struct {
    IUserDialogs::EAnswer answer;
    bool leaves;
  } const cases[] = {
      {IUserDialogs::EAnswer::kYes, true},
      {IUserDialogs::EAnswer::kNo, true},
      {IUserDialogs::EAnswer::kCancel, false},
  };
  for (const auto& c : cases) {
    CStep s;
    // An unchanged album may be left at once, without a question.
    EXPECT_TRUE(s.m_step.LeaveForwards());
    EXPECT_TRUE(s.m_dialogs.m_questions.empty());
    s.Fields().m_strDuration = "6";
    s.m_step.OnDurationEdited();
    s.m_dialogs.m_answer = c.answer;
    EXPECT_EQ(s.m_step.LeaveForwards(), c.leaves);
    ASSERT_EQ(s.m_dialogs.m_questions.size(), 1u);
    EXPECT_NE(s.m_dialogs.m_questions[0].find("The album Untitled has changes"), std::string::npos);
    // The duration is stored before the question is asked, so it holds 6 after Cancel too.
    EXPECT_DOUBLE_EQ(s.Page(0).m_dDuration, 6.0);
  }
}

// Leaving forwards drops the prints link and its picture in one command that Undo takes back
// to the exact project; a picture a page still shows stays.
TEST(ScenePages, LeavingForwardsDropsThePrintsLinkAndItsPicture) {
  for (const bool onPage : {false, true}) {
    SCOPED_TRACE(onPage ? "the picture is on a page" : "the picture is only the link's");
    CStep s;
    std::unique_ptr<CImageData> picture;
    const int id = FindOrReadPicture(s.Data(), s.Photo("link.jpg", 40, 20), picture);
    // The picture is handed over only when the album does not have it yet; the lines below need
    // it, as they rename it and add it.
    ASSERT_NE(picture, nullptr);
    picture->m_strFileName = "BuyPhotos.bmp";
    // Applied straight to the data and not through the document, so the setup leaves nothing on
    // the undo list.
    ApplyEdit(s.Data(), AddImage(s.Data(), std::move(picture)));
    s.Data().m_bImageLink = 1;
    s.Data().m_nImageLinkId = id;
    if (onPage) {
      auto object = std::make_unique<CSDABitmapObject>();
      object->m_nResourceId = id;
      s.Data().GetPage(3)->AddObject(std::move(object));
    }
    s.m_doc.SetModifiedFlag(false);
    const CProjectSnapshot before(s.Data());

    s.m_dialogs.m_answer = IUserDialogs::EAnswer::kNo;
    EXPECT_TRUE(s.m_step.LeaveForwards());
    EXPECT_EQ(s.Data().m_bImageLink, 0);
    EXPECT_EQ(s.Data().m_nImageLinkId, -1);
    // Without the link only the object on page 3 can keep the picture in the album, so it survives
    // just in the run that has one.
    EXPECT_EQ(s.Data().m_movie.GetImages().Find(id) != nullptr, onPage);

    s.m_doc.Undo();
    EXPECT_TRUE(before.Same(s.Data()));
    // One Undo empties the list, so link and picture went in a single command.
    EXPECT_FALSE(s.m_doc.CanUndo());
  }
}

TEST(ScenePage, TheSoundPickersStartInTheProjectsSoundFolderOrAmongTheSamples) {
  CStep s;
  CRegistrySettings(s.m_dir.Path("settings.ini")).WriteString("AudioTemplateFolder", "/opt/samples");
  EXPECT_EQ(s.m_step.SampleSoundFolder(), "/opt/samples/SoundFX");
  // The project names no sound folder of its own yet, so browsing starts among the samples.
  EXPECT_EQ(s.m_step.SoundBrowseFolder(), "/opt/samples/SoundFX");
  s.Data().m_strSoundFolder = "/home/ann/sounds";
  EXPECT_EQ(s.m_step.SoundBrowseFolder(), "/home/ann/sounds");
  // The project's folder changes where browsing starts but not where the samples are looked for.
  EXPECT_EQ(s.m_step.SampleSoundFolder(), "/opt/samples/SoundFX");
}

TEST(ScenePage, RecordingsAreNamedAfterTheAlbumsBareName) {
  // The rows show the order of preference: the recorded project path, then the document's file,
  // then the album's name, and an empty name when all three are empty. Folders are cut at either
  // kind of slash, and only the last ending goes, so My.Sda.sdw gives My.Sda.
  const struct {
    const char* m_pRecorded; // the album's recorded project path
    const char* m_pDocument; // the document's file
    const char* m_pAlbum;    // the album's name
    const char* m_pName;
  } cases[] = {
      {"/home/ann/Albums/Trip.sdw", "", "", "Trip"},
      {"Trip", "", "", "Trip"},
      {"C:\\Albums\\Holiday.SDA", "", "", "Holiday"},
      {"/home/ann/My.Sda.sdw", "", "", "My.Sda"},
      {"/home/ann/Trip.sdw", "/home/ann/Other.sdw", "Other", "Trip"},
      {"", "/home/ann/Party.sdw", "", "Party"},
      {"", "", "Garden", "Garden"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    // A fresh project for each row keeps a path or name set by one case from answering for the
    // next.
    CStep s;
    s.Data().m_strProjectPath = c.m_pRecorded;
    s.m_doc.SetPathName(c.m_pDocument);
    s.Data().m_strAlbumName = c.m_pAlbum;
    EXPECT_EQ(s.m_step.RecordingName(), c.m_pName) << c.m_pRecorded << " | " << c.m_pDocument;
  }
}
