// Step 2 as a person uses it, on Qt's offscreen platform: walking the pages with the page box
// and the buttons, a duration typed and refused, the page sound chosen, a recording named after
// the album, pages inserted and deleted, the object list's keys, menu and dropped photos, and
// Undo showing the project again down to its bytes.
#include "ModalAnswers.h"
#include "ProjectSnapshot.h"
#include "QtControls.h"
#include "ScopedEnv.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "audio/AudioControllerDlg.h"
#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "model/TextLibrary.h"
#include "model/WizardDoc.h"
#include "platform/RegistrySettings.h"
#include "platform/UserDialogs.h"
#include "scenes/SceneObjectList.h"
#include "wizard/FlashWizardFrameInfo.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/WizardPreview.h"
#include "wizard/WizardView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Gives each test its own folder, settings file, album and shown window, already at step 2. Tests
// press the real controls and then compare what the page shows with what the project holds.
class SceneStepPageTest : public ::testing::Test {
protected:
  SceneStepPageTest() : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")) {
    // The unnamed stream is closed at the end of the statement, so the whole file is on disk
    // before the next line runs. Its limit of 300 matches the upper bound quoted by the refused
    // duration's message.
    std::ofstream(m_dir.Path("settings.ini"))
        << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\nMaxFrameDuration=300\nMaxFrameAudioSize=5\n";
    // Questions are answered with Yes unless a test says otherwise, so inserting and deleting go
    // through without further setup.
    m_dialogs.m_answer = IUserDialogs::EAnswer::kYes;
    m_doc.ResetProject();
    m_doc.SetModifiedFlag(false);
    m_view.resize(900, 700);
    m_view.show();
    // Sheet pages count from zero, so index 1 is step 2.
    m_view.Sheet()->SetActivePage(1);
  }
  // The cast is unchecked and holds only while step 2 stands at index 1 of the sheet.
  CFlashWizardFrameInfo& Page() { return *static_cast<CFlashWizardFrameInfo*>(m_view.Sheet()->Page(1)); }
  QPushButton* Button(const char* name) { return FindControl<QPushButton>(Page(), name); }
  QLineEdit* Box(const char* name) { return FindControl<QLineEdit>(Page(), name); }
  CSceneObjectList& List() { return *Page().ObjectList(); }
  const CSDAData& Data() { return m_doc.GetData(); }
  // Reads what the list widget shows and not the project, so a list that was not refreshed after a
  // change fails the test. Column 1 holds the name or text, column 0 the kind.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int row = 0; row < List().topLevelItemCount(); ++row)
      rows.push_back(List().topLevelItem(row)->text(1).toStdString());
    return rows;
  }
  // Types into the Duration box as a person does.
  void TypeDuration(const char* text) {
    QLineEdit* box = Box("Duration");
    box->setFocus();
    // Selecting the old text makes the first key replace it; otherwise the new digits would be
    // added to the 5.00 already there.
    box->selectAll();
    // Keys typed one at a time make QLineEdit send its textEdited signal, which a plain setText
    // does not.
    QTest::keyClicks(box, text);
  }
  // Runs the document's own command without opening the dialog, so the text can be undone and the
  // list has to refresh itself. The words go to both the shared text and the object that stands on
  // the page.
  void AddText(int page, const char* text) {
    CTextObject resource;
    resource.SetText(text);
    auto object = std::make_unique<CSDATextObject>();
    object->m_strText = text;
    m_doc.Execute(AddTextObject(Data(), page, resource, std::move(object)), "Add Text");
  }
  std::string Photo(const std::string& name) {
    static const std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::string path = m_dir.Path(name);
    WriteTestFile(path, MakeTestJpeg(64, 48, kQuarters));
    return path;
  }

  // The order of these members matters. The folder comes first because the settings path is made
  // from it, and the document comes before the view that refers to it; destruction runs the other
  // way, so the view goes before its document.
  CTempDir m_dir;
  CScopedEnv m_config;
  CScriptedDialogs m_dialogs;
  CWizardDoc m_doc{m_dialogs, nullptr, CRegistrySettings(m_dir.Path("settings.ini"))};
  CWizardView m_view{m_doc};
};

} // namespace

TEST_F(SceneStepPageTest, EveryControlHasAName) {
  for (QWidget* control : Page().findChildren<QWidget*>()) {
    if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
        qobject_cast<QComboBox*>(control)) {
      // A control that fails here has no name to report, so its class name is printed to help find
      // it.
      EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
    }
  }
  EXPECT_EQ(m_view.Sheet()->BackButton()->text().toStdString(), "< Step 1");
  EXPECT_EQ(m_view.Sheet()->NextButton()->text().toStdString(), "Step 3 >");
  EXPECT_EQ(Box("of")->text().toStdString(), "10");
  EXPECT_EQ(Box("Duration")->text().toStdString(), "5.00");
  // Filling the controls from the project must not count as an edit by the person.
  EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(SceneStepPageTest, WalkingThePagesStoresWhatWasTypedAndRefusesABadDuration) {
  TypeDuration("3.456");
  // No other step stores the typed text: pressing Next Page has to take it over before the page
  // changes.
  QTest::mouseClick(Button("Next Page"), Qt::LeftButton);
  EXPECT_EQ(FindControl<QComboBox>(Page(), "Page")->currentIndex(), 1);
  EXPECT_DOUBLE_EQ(Data().GetPage(0)->m_dDuration, 3.456);
  QTest::mouseClick(Button("Previous Page"), Qt::LeftButton);
  // The project keeps 3.456 while the box shows it with two decimals as 3.46.
  EXPECT_EQ(Box("Duration")->text().toStdString(), "3.46");

  // A duration out of range: the message, and the page stays.
  TypeDuration("0.05");
  QComboBox* pages = FindControl<QComboBox>(Page(), "Page");
  pages->setCurrentIndex(5);
  emit pages->activated(5);
  // The box had already jumped to index 5; the refusal has to put it back to the page that is
  // still shown.
  EXPECT_EQ(pages->currentIndex(), 0);
  ASSERT_FALSE(m_dialogs.m_messages.empty());
  EXPECT_EQ(m_dialogs.m_messages.back(), "Slidewright - Invalid Duration: Invalid frame duration, please "
                                         "enter a value between 0.10 and 300.00.");
  // The second half lets the check pass when the application has no focus widget at all, as when
  // its window is not active.
  EXPECT_TRUE(Box("Duration")->hasFocus() || !QApplication::focusWidget());
  // The refused 0.05 did not reach the project, and neither did the rounded 3.46 that the box was
  // showing.
  EXPECT_DOUBLE_EQ(Data().GetPage(0)->m_dDuration, 3.456);
  // An album-wide change from the menus leaves what is typed alone.
  TypeDuration("6.5");
  m_doc.Execute(EditAlbum(Data(), [](CAlbumSettings& s) { s.m_bLoopMovie = 1; }), "Loop Movie");
  // The 6.5 is typed but not yet stored. The command refreshes the page, and reloading the box
  // from the project at that point would lose it.
  EXPECT_EQ(Box("Duration")->text().toStdString(), "6.5");
  // One page only: the page controls go.
  m_doc.Execute(EditAlbum(Data(), [](CAlbumSettings& s) { s.m_bMultiPage = 0; }), "Single Page");
  // isVisibleTo asks whether the button itself is hidden within the page, so the answer does not
  // depend on the window being on screen.
  EXPECT_FALSE(Button("Next Page")->isVisibleTo(&Page()));
  EXPECT_TRUE(Button("Preview Album")->isVisibleTo(&Page()));
  m_doc.Undo();
  EXPECT_TRUE(Button("Next Page")->isVisibleTo(&Page()));
  TypeDuration("0.05");
  // Leaving backwards is refused too.
  m_view.Sheet()->PressBack();
  EXPECT_EQ(m_view.Sheet()->ActiveIndex(), 1);
}

TEST_F(SceneStepPageTest, InsertDeleteAndTheSoundMenuChangeTheProjectAndUndoTakesThemBack) {
  const CProjectSnapshot before(Data());
  QTest::mouseClick(Button("Insert Page"), Qt::LeftButton);
  EXPECT_EQ(Box("of")->text().toStdString(), "11");
  QTest::mouseClick(Button("Delete Page"), Qt::LeftButton);
  QTest::mouseClick(Button("Delete Page"), Qt::LeftButton);
  // Ten pages become eleven with the insert, and two deletions bring them to nine.
  EXPECT_EQ(Box("of")->text().toStdString(), "9");

  const std::string sound = m_dir.Path("tune.wav");
  // 8000 samples a second and 8000 * 3 samples make three seconds, hence the 3.00 expected in the
  // Duration box.
  WriteTestFile(sound, MakeTestWav(8000, 1, 8000 * 3));
  // The path the scripted dialogs hand back when Browse asks for a file.
  m_dialogs.m_strChosen = sound;
  // Ticked before the sound is chosen, so the choice itself has to bring the duration along and
  // the box is disabled.
  FindControl<QCheckBox>(Page(), "Match Duration to Audio")->click();
  // Menu entries are taken by position here and in the other tests, so a reordered menu needs
  // these indexes changed too.
  Page().SoundMenu()->actions()[0]->trigger(); // "&Browse..."
  EXPECT_EQ(Box("Audio")->text().toStdString(), sound);
  EXPECT_EQ(Box("Duration")->text().toStdString(), "3.00");
  EXPECT_FALSE(FindControl<QWidget>(Page(), "Duration")->isEnabled());
  EXPECT_EQ(Data().GetPage(0)->m_strSoundFile, sound);

  Page().SoundMenu()->actions()[4]->trigger(); // "&Delete"
  EXPECT_EQ(Box("Audio")->text().toStdString(), "");
  EXPECT_EQ(Data().GetPage(0)->m_nSoundId, -1);

  // Undoing until nothing is left spares the test from knowing how many commands the clicks made,
  // and the bytes must still come out as at the start.
  while (m_doc.CanUndo())
    m_doc.Undo();
  EXPECT_TRUE(before.Same(Data()));
  EXPECT_EQ(Box("of")->text().toStdString(), "10");
  EXPECT_EQ(Box("Audio")->text().toStdString(), "");

  // A new album starts at its first page.
  QComboBox* pages = FindControl<QComboBox>(Page(), "Page");
  // Setting the index from code does not make QComboBox send activated, which it keeps for a
  // person's choice, so the signal is sent by hand.
  pages->setCurrentIndex(6);
  emit pages->activated(6);
  EXPECT_EQ(pages->currentIndex(), 6);
  m_doc.ResetProject();
  EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(SceneStepPageTest, RecordNamesTheRecordingAfterTheAlbumsBareName) {
  ASSERT_TRUE(m_doc.OpenProject(m_dir.Path("Trip.sdw")));
  m_view.Sheet()->SetActivePage(1);
  std::string proposed;
  // Must be set up before the menu entry is triggered, because a modal dialog keeps that call from
  // returning until it closes. The dialog is rejected, so only the name it proposes counts.
  WhenModalOpens<CAudioControllerDlg>([&](CAudioControllerDlg& dialog) {
    proposed = dialog.GetTarget();
    dialog.reject();
  });
  Page().SoundMenu()->actions()[3]->trigger(); // "&Record"
  const std::string name = proposed.substr(proposed.find_last_of('/') + 1);
  // The nine characters of "TripSound" are compared and whatever follows them is left open.
  EXPECT_EQ(name.substr(0, 9), "TripSound") << proposed;
  EXPECT_EQ(proposed.substr(0, proposed.size() - name.size()), QDir::tempPath().toStdString() + "/");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(proposed))) << "the unused recording is removed";
}

TEST_F(SceneStepPageTest, TheObjectListsKeysAndMenuMoveCutAndPasteObjects) {
  AddText(0, "first");
  AddText(0, "second");
  AddText(0, "third");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(List().topLevelItem(0)->text(0).toStdString(), "  Text");
  EXPECT_FALSE(List().topLevelItem(0)->icon(0).isNull());

  // Paste is offered only once something was copied.
  EXPECT_FALSE(List().ObjectMenu()->actions()[2]->isEnabled());
  List().setFocus();
  List().SelectRow(0);
  QTest::keyClick(&List(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"second", "first", "third"}));
  // The selection moves along with the object, so pressing the key again would carry the same
  // object further.
  EXPECT_EQ(List().SelectedRows(), std::vector<int>{1});

  List().SelectRow(1);
  // Adds a second row to the selection, so the cut takes "first" and "third" and leaves the row
  // between them.
  List().topLevelItem(2)->setSelected(true);
  QTest::keyClick(&List(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"second"}));
  EXPECT_TRUE(List().ObjectMenu()->actions()[2]->isEnabled());

  QTest::mouseClick(Button("Next Page"), Qt::LeftButton);
  List().ObjectMenu()->actions()[2]->trigger(); // "Paste"
  // The cut objects arrive on the second page in the order they had on the first.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(Data().GetPage(1)->GetObjectCount(), 2);

  // Delete without a selection says so; with one it asks first.
  List().clearSelection();
  QTest::mouseClick(Button("Delete"), Qt::LeftButton);
  EXPECT_EQ(m_dialogs.m_messages.back(),
            "Slidewright: Please select one of the Animation from the list to delete.");
  List().SelectRow(0);
  QTest::keyClick(&List(), Qt::Key_Delete);
  EXPECT_EQ(m_dialogs.m_questions.back(), "Are you sure you want to delete the selected animation?");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"third"}));

  // Undo shows the rows again.
  m_doc.Undo();
  // Only the deletion is taken back: the paste before it remains, so both rows are there again.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"first", "third"}));
}

TEST_F(SceneStepPageTest, PhotosDroppedOnTheListBecomePictureObjectsInOneCommand) {
  const CProjectSnapshot before(Data());
  QMimeData mime;
  // Two photos are written for this test but notes.txt is not; the drop has to take the two and
  // pass over the third.
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(Photo("one.jpg"))),
                QUrl::fromLocalFile(QString::fromStdString(Photo("two.png.jpg"))),
                QUrl::fromLocalFile(QString::fromStdString(m_dir.Path("notes.txt")))});
  // A scrolling view in Qt receives drag and drop events through its viewport, so they are sent
  // there and not to the list itself.
  QWidget* target = List().viewport();
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // The spy has to be listening before the drop is sent, or a signal sent early would be missed.
  QSignalSpy added(&Page(), &CFlashWizardFrameInfo::PicturesAdded);
  QApplication::sendEvent(target, &drop);
  // Read on a worker; the limit only ends a run that would otherwise hang.
  ASSERT_TRUE(added.wait(120000));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"one.jpg", "two.png.jpg"}));
  EXPECT_EQ(m_doc.UndoName(), "Drop Pictures");
  m_doc.Undo();
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(before.Same(Data()));
}

TEST_F(SceneStepPageTest, TheObjectDialogsAddAndModifyTextsAndCopyPageCopiesBeyondTheEnd) {
  const CProjectSnapshot before(Data());
  // The answer is prepared first, since the click on Add Text returns only after the dialog has
  // been closed.
  WhenModalOpens([](QDialog& dialog) {
    QLineEdit* text = FindControl<QLineEdit>(dialog, "Text:");
    ASSERT_NE(text, nullptr);
    text->setText("Hello there");
    dialog.accept();
  });
  QTest::mouseClick(Button("Add Text"), Qt::LeftButton);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Hello there"});
  const auto& added = static_cast<const CSDATextObject&>(*Data().GetPage(0)->GetObject(0));
  EXPECT_EQ(added.m_strFont, "Times New Roman");
  EXPECT_EQ(added.m_nPointSize, 19);

  // Modify without a row says so; a double-click on the row opens the dialog on it.
  List().clearSelection();
  QTest::mouseClick(Button("Modify"), Qt::LeftButton);
  EXPECT_EQ(m_dialogs.m_messages.back(),
            "Slidewright: Please select one of the Animation from the list to modify.");
  WhenModalOpens([](QDialog& dialog) {
    QLineEdit* text = FindControl<QLineEdit>(dialog, "Text:");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().toStdString(), "Hello there");
    text->setText("Goodbye");
    dialog.accept();
  });
  List().SelectRow(0);
  // Sending the signal directly avoids working out where on the screen the row lies.
  emit List().itemDoubleClicked(List().topLevelItem(0), 1);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Goodbye"});

  // Page 1 copied to page 13 of 10: two empty pages, then the copy.
  WhenModalOpens([](QDialog& dialog) {
    QLineEdit* to = FindControl<QLineEdit>(dialog, "TO:");
    ASSERT_NE(to, nullptr);
    to->setText("13");
    dialog.accept();
  });
  QTest::mouseClick(Button("Copy Page"), Qt::LeftButton);
  EXPECT_EQ(Box("of")->text().toStdString(), "13");
  EXPECT_EQ(FindControl<QComboBox>(Page(), "Page")->currentIndex(), 12);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Goodbye"});
  // Index 11 is page 12, the second of the two empty pages; the copy itself is at index 12.
  EXPECT_EQ(Data().GetPage(11)->GetObjectCount(), 0);

  while (m_doc.CanUndo())
    m_doc.Undo();
  EXPECT_TRUE(before.Same(Data()));
}

TEST_F(SceneStepPageTest, PreviewsStoreThePageFirstAndNextAsksToSaveAChangedAlbum) {
  // Notes the range of pages asked for and shows nothing.
  struct CPreviews : IProjectPreviewer {
    void PreviewProject(QWidget*, int first, int last) override { m_ranges.emplace_back(first, last); }
    void StopPreview() override {}
    void ClosePreview() override {}
    std::vector<std::pair<int, int>> m_ranges;
  } previews;
  m_view.SetPreviewer(&previews);
  QTest::mouseClick(Button("Next Page"), Qt::LeftButton);
  TypeDuration("2.5");
  QTest::mouseClick(Button("Preview Page"), Qt::LeftButton);
  // The 2.5 was only typed when Preview Page was pressed, so the press must store it first for the
  // preview to use it.
  EXPECT_DOUBLE_EQ(Data().GetPage(1)->m_dDuration, 2.5);
  QTest::mouseClick(Button("Preview Album"), Qt::LeftButton);
  // A bad duration: no preview.
  TypeDuration("0");
  QTest::mouseClick(Button("Preview Page"), Qt::LeftButton);
  // Three presses leave two entries, as the refused duration stops the last one. The second page
  // alone is asked for as 1 to 1, and the whole album as -1 to -1.
  EXPECT_EQ(previews.m_ranges, (std::vector<std::pair<int, int>>{{1, 1}, {-1, -1}}));
  // The view outlives this local previewer, so its pointer has to be taken back before the test
  // ends.
  m_view.SetPreviewer(nullptr);

  TypeDuration("4");
  m_dialogs.m_answer = IUserDialogs::EAnswer::kCancel;
  EXPECT_FALSE(Page().OnWizardNext());
  ASSERT_EQ(m_dialogs.m_questions.size(), 1u);
  // Cancel keeps the person on the step, but the typed 4 was already stored before the question
  // came up.
  EXPECT_DOUBLE_EQ(Data().GetPage(1)->m_dDuration, 4.0);
  m_dialogs.m_answer = IUserDialogs::EAnswer::kNo;
  EXPECT_TRUE(Page().OnWizardNext());
  EXPECT_EQ(m_dialogs.m_questions.size(), 2u);
}

// What the preview is told as the person moves on: another page shown stops it, the step left
// closes it; a page that stays (refused, or no page before the first) tells it nothing.
TEST_F(SceneStepPageTest, AnotherPageStopsThePreviewAndLeavingTheStepClosesIt) {
  struct CPreviewLog : IProjectPreviewer {
    void PreviewProject(QWidget*, int, int) override { m_events.emplace_back("preview"); }
    void StopPreview() override { m_events.emplace_back("stop"); }
    void ClosePreview() override { m_events.emplace_back("close"); }
    std::vector<std::string> m_events;
  } log;
  m_view.SetPreviewer(&log);
  QComboBox* pages = FindControl<QComboBox>(Page(), "Page");
  // Acts as a person picking from the page box: the index changes and then activated is sent, even
  // when the same page is picked again.
  const auto choose = [pages](int index) {
    pages->setCurrentIndex(index);
    emit pages->activated(index);
  };
  // The steps run in this order on one window, and each starts where the last one ended. The
  // second Previous Page, for instance, is refused because the first one had already returned to
  // the first page, so rows can't be moved freely.
  const struct {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> events;
  } steps[] = {
      {"preview", [&] { QTest::mouseClick(Button("Preview Page"), Qt::LeftButton); }, {"preview"}},
      {"next page", [&] { QTest::mouseClick(Button("Next Page"), Qt::LeftButton); }, {"stop"}},
      {"previous page", [&] { QTest::mouseClick(Button("Previous Page"), Qt::LeftButton); }, {"stop"}},
      {"previous on the first page", [&] { QTest::mouseClick(Button("Previous Page"), Qt::LeftButton); }, {}},
      {"page box", [&] { choose(4); }, {"stop"}},
      {"page box, same page", [&] { choose(4); }, {}},
      {"refused duration",
       [&] {
         TypeDuration("0.05");
         QTest::mouseClick(Button("Next Page"), Qt::LeftButton);
         // Puts a valid duration back, because the refused one would block the steps that follow.
         TypeDuration("5");
       },
       {}},
      {"insert page", [&] { QTest::mouseClick(Button("Insert Page"), Qt::LeftButton); }, {"stop"}},
      {"delete page", [&] { QTest::mouseClick(Button("Delete Page"), Qt::LeftButton); }, {"stop"}},
      {"album preview", [&] { QTest::mouseClick(Button("Preview Album"), Qt::LeftButton); }, {"preview"}},
      {"back to step 1", [&] { m_view.Sheet()->PressBack(); }, {"close"}},
      {"step 2 again", [&] { m_view.Sheet()->SetActivePage(1); }, {}},
      {"on to step 3",
       [&] {
         // Step 2 asks about saving a changed album on the way forwards; No lets it go on without
         // writing a file.
         m_dialogs.m_answer = IUserDialogs::EAnswer::kNo;
         m_view.Sheet()->PressNext();
       },
       {"close"}},
  };
  for (const auto& step : steps) {
    // Cleared before each step, so a row lists just the events its own action caused.
    log.m_events.clear();
    step.act();
    EXPECT_EQ(log.m_events, step.events) << step.name;
  }
  EXPECT_EQ(m_view.Sheet()->ActiveIndex(), 2);
  m_view.SetPreviewer(nullptr);
}
