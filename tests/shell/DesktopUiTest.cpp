// The desktop program's windows as a person uses them, on Qt's offscreen platform: start-up
// with and without a project (and the quick album wizard then), the wizard's buttons on each
// step, the Edit menu's album commands, the toolbar and status bar, the file commands switched
// off during long work, Export Video's dialog, the help and web commands, the preferences, the
// about boxes, the save and export pickers' extensions, the message with two named answers, and
// a name on every control.
#include "DesktopFixture.h"
#include "ModalAnswers.h"
#include "QtControls.h"
#include "TestAlbum.h"
#include "TestBytes.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"
#include "publishstep/PublishDestinationDlg.h"
#include "setup/AlbumWizardDlg.h"
#include "shell/AboutBoxes.h"
#include "shell/AppProfile.h"
#include "shell/DesktopLinks.h"
#include "shell/MainFrame.h"
#include "shell/OptionsSheet.h"
#include "shell/QtUserDialogs.h"
#include "shell/SlidewrightApp.h"
#include "videodlg/VideoExportDlg.h"
#include "videodlg/VideoExportProgressDlg.h"
#include "wizard/DecimalSpinCtrl.h"
#include "wizard/FlashWizardPage.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/SlidewrightWelcome.h"
#include "wizard/WizardView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Runs the program object against settings of its own and prepared dialog answers, then checks
// what it shows, stores or asks to open. A test usually writes its settings first, calls Start,
// acts through actions, clicks or signals, and reads the result from the frame, the sheet, the
// document or the stored settings. Pickers and messages of the program go to m_dialogs, so a test
// sets the chosen path before the command and reads the messages after it. Dialogs that really
// open are modal, so their answer has to be installed before the call that opens them, which
// returns only once they close.
struct CRunningApp {
  // The environment and the dialogs stand before the app because members are built in this order
  // and destroyed in reverse. The app is handed m_dialogs when it is built, and both must outlive
  // it.
  CDesktopEnvironment m_env;
  CTestDialogs m_dialogs;
  CSlidewrightApp m_app{m_dialogs};
  std::vector<std::string> m_opened; // web pages asked for

  CRunningApp() {
    // Records the address instead of starting a browser. The lambda holds this, so the object must
    // stay where it was built and cannot be copied or moved into place afterwards.
    m_app.SetWebPageOpener([this](const std::string& address) { m_opened.push_back(address); });
  }
  CMainFrame& Frame() { return m_app.Frame(); }
  CFlashWizardSheet& Sheet() { return *m_app.Frame().View()->Sheet(); }
  // Finds a command by its text without the mnemonic mark, so "Undo" finds "&Undo". A missing
  // command is recorded as a failure but does not end the test: the caller gets an empty static
  // action, on which trigger() or isEnabled() can be called without dereferencing null.
  QAction& Action(const char* text) {
    QAction* action = Frame().FindAction(QString::fromUtf8(text));
    EXPECT_NE(action, nullptr) << text;
    static QAction none;
    return action != nullptr ? *action : none;
  }
};

std::string Text(const QAbstractButton* button) {
  return button->text().toStdString();
}

// Cancels the quick album wizard when it opens, and says so in opened.
CModalAnswers::Answer CancelQuickAlbumWizard(bool& opened) {
  // The flag is captured by reference and written while the dialog is open, so the caller's bool
  // must outlive the CModalAnswers that holds this answer.
  return [&opened](QWidget* dialog) {
    // False says that the dialog is not the one this answer is meant for; it is left untouched and
    // opened stays as it was.
    if (qobject_cast<CAlbumWizardDlg*>(dialog) == nullptr)
      return false;
    opened = true;
    qobject_cast<QDialog*>(dialog)->reject();
    return true;
  };
}
} // namespace

TEST(DesktopStart, WithoutAProjectAnEmptyAlbumWhereTheWindowWasLast) {
  CRunningApp run;
  // The placement is written after the app object is built but before Start, so Start has to pick
  // it up. The first two numbers are the left and top that the window's position is compared with
  // below.
  CAppProfile(run.m_env.SettingsFile()).WritePlacement({false, 40, 30, 700, 560});
  ASSERT_TRUE(run.m_app.Start(""));
  EXPECT_EQ(run.Frame().windowTitle().toStdString(), "Untitled - Korvel Slidewright");
  EXPECT_EQ(run.Frame().pos(), QPoint(40, 30));
  EXPECT_TRUE(run.Frame().isVisible());
  EXPECT_EQ(run.Sheet().ActiveIndex(), 0);
  // An album nobody has touched already holds ten pages, and creating them must not count as a
  // change, or a new album would look modified at once.
  EXPECT_EQ(run.m_app.Document().GetData().GetPageCount(), 10);
  EXPECT_FALSE(run.m_app.Document().IsModified());
  // The person cannot resize the window.
  EXPECT_EQ(run.Frame().minimumSize(), run.Frame().maximumSize());

  // Closing keeps the place for the next start.
  run.Frame().move(120, 80);
  EXPECT_TRUE(run.Frame().close());
  // A new profile is opened after the window has closed, so the values come from what closing
  // stored and not from the placement written at the top of the test.
  const CAppProfile profile(run.m_env.SettingsFile());
  EXPECT_EQ(profile.MainLeft(), 120);
  EXPECT_EQ(profile.MainTop(), 80);
  // The default of -1 makes a missing key fail: it equals neither 0 here nor anything above 120 in
  // the next check. The right edge is only required to lie beyond the new left edge of 120, since
  // the window's exact width is not fixed by this test.
  EXPECT_EQ(profile.GetInt("Settings", "window maximized", -1), 0);
  EXPECT_GT(profile.GetInt("Settings", "main_right", -1), 120);
}

TEST(DesktopStart, WithAProjectItIsLoadedOnStepOneAndRemembered) {
  CRunningApp run;
  CSDAData album;
  ASSERT_TRUE(MakeShowcaseAlbum(album, run.m_env.m_dir.Path("photo.jpg")));
  const std::string path = run.m_env.m_dir.Path("Trip.sdw");
  // SaveProject answers 1 on success. The file must be complete before Start, which is given its
  // path and loads it.
  ASSERT_EQ(SaveProject(album, path), 1);
  ASSERT_TRUE(run.m_app.Start(path));
  EXPECT_EQ(run.Frame().windowTitle().toStdString(), "Trip.sdw - Korvel Slidewright");
  EXPECT_EQ(run.m_app.Document().GetData().m_strAlbumName, "Our Trip");
  EXPECT_EQ(run.Sheet().ActiveIndex(), 0);
  EXPECT_EQ(CAppProfile(run.m_env.SettingsFile()).RecentFiles(), std::vector<std::string>{path});
  // The File menu lists it.
  emit run.Frame().RecentMenuHolder()->aboutToShow();
  // The signal sent just above stands in for opening the menu, which is when its list of recent
  // files is expected to be current. The entry shows its number as the mnemonic and the file's
  // name without the folder.
  ASSERT_EQ(run.Frame().RecentActions().size(), 1u);
  EXPECT_EQ(run.Frame().RecentActions()[0]->text().toStdString(), "&1 Trip.sdw");
}

// Started without a project, the program opens the quick album wizard over its window when the
// setting asks for it, unless told not to; never over a project it opens.
TEST(DesktopStart, TheQuickAlbumWizardOpensAtStartOnlyForANewAlbumAndAsTheSettingSays) {
  using EStartWizard = CSlidewrightApp::EStartWizard;
  // The first row is the one case in which the wizard opens. Every other row changes a single
  // condition of it: the setting, the start option or the project, so a failure points at the
  // condition that was ignored.
  const struct {
    const char* name;
    bool project;
    EStartWizard wizard;
    int setting;
    bool opens;
  } cases[] = {
      {"a new album", false, EStartWizard::kAsSettingsSay, 1, true},
      {"the setting off", false, EStartWizard::kAsSettingsSay, 0, false},
      {"--no-wizard", false, EStartWizard::kNever, 1, false},
      {"a project given", true, EStartWizard::kAsSettingsSay, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh environment and app, so neither the setting nor a document of the row
    // before can influence it.
    CRunningApp run;
    CRegistrySettings().SetShowWizard(c.setting);
    // No file is written at this path, yet Start is expected to succeed and the document to carry
    // the path. The row therefore tests that naming a project is enough to keep the wizard away,
    // whether or not the file exists.
    const std::string project = c.project ? run.m_env.m_dir.Path("Trip.sdw") : "";
    bool opened = false;
    // Installed before Start and kept until the end of the row, because the wizard opens later,
    // inside processEvents. Without an answer its own event loop would wait for a person.
    const CModalAnswers answers({CancelQuickAlbumWizard(opened)});
    ASSERT_TRUE(run.m_app.Start(project, c.wizard));
    // The wizard is asked for through the event loop; its own loop runs until it is answered.
    QApplication::processEvents();
    // Checked only after the events have run. Straight after Start the flag would still be false
    // in every row, and the three rows that expect no wizard would prove nothing.
    EXPECT_EQ(opened, c.opens);
    EXPECT_TRUE(run.Frame().isVisible());
    EXPECT_EQ(run.Sheet().ActiveIndex(), 0);
    EXPECT_EQ(run.m_app.Document().GetPathName(), project);
  }
}

TEST(DesktopStart, APathThatCannotBeAProjectFailsTheStart) {
  CRunningApp run;
  // The bar in the file name is what makes Start refuse. The missing file alone is not the reason,
  // since a plain Trip.sdw that does not exist is accepted in the test before. The window must
  // then stay hidden.
  EXPECT_FALSE(run.m_app.Start(run.m_env.m_dir.Path("bad|name.sdw")));
  EXPECT_FALSE(run.Frame().isVisible());
}

TEST(DesktopWizard, EachStepSetsTheSheetsButtonsAndCancelGoesBackToStepOne) {
  CRunningApp run;
  ASSERT_TRUE(run.m_app.Start(""));
  CFlashWizardSheet& sheet = run.Sheet();
  struct Step {
    bool backVisible, cancelVisible;
    const char* back;
    const char* forward; // Next, or Finish on the last step
    bool backEnabled, nextEnabled, finish;
  };
  // One row for each step, in the order of the sheet's pages. The enabled states are compared even
  // for a hidden button, which is why the last row expects a disabled Next behind Finish, and why
  // the first row expects a disabled Back although step 1 does not show it.
  const Step steps[] = {
      {false, false, "", "Step 2 >", false, true, false},
      {true, true, "< Step 1", "Step 3 >", true, true, false},
      {true, true, "< Step 2", "Step 4 >", true, true, false},
      {true, true, "< Step 3", "Finish", true, false, true},
  };
  // Step 1 goes on only with the album's name.
  for (QLineEdit* box : run.Frame().findChildren<QLineEdit*>())
    if (box->accessibleName() == QStringLiteral("Album Name"))
      box->setText(QStringLiteral("Trip"));
  // The loop checks a step and then clicks Next, except on the last one, so it ends on step 4 with
  // index 3. The Back click after it starts from there and must reach index 2.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const Step& s = steps[i];
    ASSERT_EQ(sheet.ActiveIndex(), i);
    // The sheet's button mask is zero while the measuring runs. Comparing the row before it
    // becomes non-zero would find Back and Next disabled, and the next click would do nothing.
    if (i == 2) { // step 3 measures its movie first; Back and Next wait for it
      ASSERT_TRUE(WaitUntil([&sheet] { return sheet.WizardButtons() != 0; }));
    }
    EXPECT_EQ(sheet.BackButton()->isVisible(), s.backVisible);
    EXPECT_EQ(sheet.CancelButton()->isVisible(), s.cancelVisible);
    if (s.backVisible) {
      EXPECT_EQ(Text(sheet.BackButton()), s.back);
    }
    EXPECT_EQ(sheet.BackButton()->isEnabled(), s.backEnabled);
    EXPECT_EQ(sheet.NextButton()->isVisible(), !s.finish);
    EXPECT_EQ(sheet.FinishButton()->isVisible(), s.finish);
    // Finish takes the place of Next on the last step, so the expected text is read from whichever
    // of the two the row says is visible.
    EXPECT_EQ(Text(s.finish ? sheet.FinishButton() : sheet.NextButton()), s.forward);
    EXPECT_EQ(sheet.NextButton()->isEnabled(), s.nextEnabled);
    EXPECT_EQ(sheet.ActivePage()->accessibleName().isEmpty(), false);
    if (i < 3)
      QTest::mouseClick(sheet.NextButton(), Qt::LeftButton);
  }
  // Back walks back one step.
  QTest::mouseClick(sheet.BackButton(), Qt::LeftButton);
  EXPECT_EQ(sheet.ActiveIndex(), 2);
  // Cancel on step 3 shows step 1; the wizard stays.
  QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  EXPECT_TRUE(sheet.isVisible());
  // So does Escape.
  sheet.SetActivePage(2);
  // The key goes to the page and not to the sheet, so this also shows that Escape reaches the
  // wizard from inside a step. The click on Cancel before it had already returned to step 1, hence
  // the jump back to step 3.
  sheet.ActivePage()->setFocus();
  QTest::keyClick(sheet.ActivePage(), Qt::Key_Escape);
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  // Finish on step 4 starts a new album as File New does: the quick album wizard opens (the
  // setting is on), and when it is cancelled the new album is on step 1. Like New, it waits for
  // the movie step 3 measures to be done.
  ASSERT_TRUE(WaitUntil([&run] { return run.m_app.FileCommandsEnabled(); }));
  // Jumps straight to step 4, which is enough for Finish. The wait before it matters: this test's
  // visits to step 3 start the measuring, and starting a new album is held back while file
  // commands are off.
  sheet.SetActivePage(3);
  bool wizardOpened = false;
  const CModalAnswers answers({CancelQuickAlbumWizard(wizardOpened)});
  QTest::mouseClick(sheet.FinishButton(), Qt::LeftButton);
  // No events are processed between the click and this check: here the wizard runs inside the
  // click itself, unlike at program start, where it is asked for through the event loop.
  EXPECT_TRUE(wizardOpened);
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  // The name typed at the start was "Trip"; finding it empty shows that the album was replaced and
  // that the sheet did not merely go back to step 1.
  EXPECT_EQ(run.m_app.Document().GetData().m_strAlbumName, "");
}

// The Edit menu's album values are commands: the album counts as modified and Undo takes each
// back by itself.
TEST(DesktopEditMenu, AlbumFlagsAreCommandsThatMarkTheProjectModified) {
  CRunningApp run;
  ASSERT_TRUE(run.m_app.Start(""));
  // A reference to the document's live data and not a copy, so every check below reads what the
  // last command or Undo has just changed.
  const CSDAData& album = run.m_app.Document().GetData();
  ASSERT_EQ(album.m_bLoopMovie, 0);
  run.Action("Loop Movie").trigger();
  EXPECT_EQ(album.m_bLoopMovie, 1);
  EXPECT_TRUE(run.Action("Loop Movie").isChecked());
  run.Action("Loop Movie").trigger();
  EXPECT_EQ(album.m_bLoopMovie, 0);
  EXPECT_FALSE(run.Action("Loop Movie").isChecked());

  ASSERT_EQ(album.m_bControlPanel, 1);
  run.Action("Add Control Panel").trigger();
  EXPECT_EQ(album.m_bControlPanel, 0);
  EXPECT_FALSE(run.Action("Add Control Panel").isChecked());
  const char* styles[] = {"Black", "Blue", "Silver"};
  // Starts at 2 because a new album already has style 0. In this order each trigger is a real
  // change: 0 to 2, 2 to 1, 1 to 0. The inner loop then checks that exactly one of the three
  // entries is ticked.
  for (int style : {2, 1, 0}) {
    run.Action(styles[style]).trigger();
    EXPECT_EQ(album.m_nPanelStyle, style);
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(run.Action(styles[other]).isChecked(), other == style) << styles[other];
  }
  EXPECT_TRUE(run.m_app.Document().IsModified());
  // The Undo entry carries the name of the last command, here the panel style. Its text changes as
  // commands are taken back, but the pointer stays on the same action, so the loop below can go on
  // using it.
  QAction* undo = run.Frame().FindAction(QStringLiteral("Undo Control Panel Style"));
  ASSERT_NE(undo, nullptr);
  // Six commands were given: two for the loop, one for the control panel and three styles. Undoing
  // until the entry is disabled must bring back 0, 1 and 0, and with nothing left to undo the
  // document counts as unmodified again.
  while (undo->isEnabled())
    undo->trigger();
  EXPECT_EQ(album.m_bLoopMovie, 0);
  EXPECT_EQ(album.m_bControlPanel, 1);
  EXPECT_EQ(album.m_nPanelStyle, 0);
  EXPECT_TRUE(run.Action("Add Control Panel").isChecked());
  EXPECT_FALSE(run.m_app.Document().IsModified());
}

TEST(DesktopView, ToolbarAndStatusBarChangeTheWindowsHeight) {
  CRunningApp run;
  ASSERT_TRUE(run.m_app.Start(""));
  CMainFrame& frame = run.Frame();
  // One starting height serves both cases, because each case switches its bar back on before the
  // next begins.
  const int height = frame.height();
  struct Case {
    const char* command;
    int change;
  };
  const Case cases[] = {{"Toolbar", 24}, {"Status Bar", 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    QAction& toggle = run.Action(c.command);
    EXPECT_TRUE(toggle.isChecked());
    toggle.trigger();
    // The window itself shrinks by the bar's height, 24 for the toolbar or 18 for the status bar,
    // so the wizard inside keeps its room. If only the bar vanished, the height would not change
    // and this would fail.
    EXPECT_EQ(frame.height(), height - c.change);
    EXPECT_FALSE(toggle.isChecked());
    toggle.trigger();
    EXPECT_EQ(frame.height(), height);
    EXPECT_TRUE(toggle.isChecked());
  }
  EXPECT_TRUE(frame.ToolBar()->isVisible());
  EXPECT_TRUE(frame.statusBar()->isVisible());
  EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), "Ready");
}

TEST(DesktopFileCommands, GreyedWhileLongWorkRuns) {
  CRunningApp run;
  // Added before Start so that the recent list has an entry to grey. The file itself is not
  // created, since the entry is only looked at and never chosen.
  CAppProfile(run.m_env.SettingsFile()).AddRecentFile(run.m_env.m_dir.Path("Earlier.sdw"));
  ASSERT_TRUE(run.m_app.Start(""));
  const char* commands[] = {"New",        "Open...",         "Save",
                            "Save As...", "Export Video...", "Preview Current Project"};
  // File commands are on after Start, so the first toggle must turn them off and the second turn
  // them on again. The expected state is therefore the loop variable itself.
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "toggled back" : "toggled off");
    run.m_app.ToggleFileCommands();
    EXPECT_EQ(run.m_app.FileCommandsEnabled(), enabled);
    for (const char* command : commands)
      EXPECT_EQ(run.Action(command).isEnabled(), enabled) << command;
    // Sent again in each round before the entries are read, as the menu does when a person opens
    // it; the recent files must follow the same switch as the fixed commands.
    emit run.Frame().RecentMenuHolder()->aboutToShow();
    ASSERT_EQ(run.Frame().RecentActions().size(), 1u);
    EXPECT_EQ(run.Frame().RecentActions()[0]->isEnabled(), enabled);
  }
  // What the rest of the window offers stays.
  EXPECT_TRUE(run.Action("Loop Movie").isEnabled());
  EXPECT_TRUE(run.Action("Preferences").isEnabled());
}

TEST(DesktopFileCommands, SaveAsAndOpenGoThroughThePickers) {
  CRunningApp run;
  ASSERT_TRUE(run.m_app.Start(""));
  const std::string path = run.m_env.m_dir.Path("Holiday.sdw");
  run.m_dialogs.m_strChosen = path;
  // Gives the saved file a mark to recognise it by. A new album has this flag at 0, so reading 0
  // after New and 1 after Open shows that New really cleared the album and Open really read the
  // file.
  run.Action("Loop Movie").trigger();
  run.Action("Save As...").trigger();
  EXPECT_EQ(run.Frame().windowTitle().toStdString(), "Holiday.sdw - Korvel Slidewright");
  CRegistrySettings().SetShowWizard(0); // New without the quick album wizard
  run.Action("New").trigger();
  EXPECT_EQ(run.Frame().windowTitle().toStdString(), "Untitled - Korvel Slidewright");
  EXPECT_EQ(run.m_app.Document().GetData().m_bLoopMovie, 0);
  run.Action("Open...").trigger();
  EXPECT_EQ(run.Frame().windowTitle().toStdString(), "Holiday.sdw - Korvel Slidewright");
  EXPECT_EQ(run.m_app.Document().GetData().m_bLoopMovie, 1);
  // The path was used twice, once by Save As and once by Open, but is listed once: using a file
  // again must not add a second entry.
  EXPECT_EQ(CAppProfile(run.m_env.SettingsFile()).RecentFiles(), std::vector<std::string>{path});
  EXPECT_TRUE(run.m_dialogs.m_messages.empty());
}

// File › Export Video, under Save As with its mnemonic, opens its dialog on the album's file
// beside the project; Cancel there makes nothing.
TEST(DesktopFileCommands, ExportVideoOpensItsDialogOnTheAlbumsFile) {
  CRunningApp run;
  ASSERT_TRUE(run.m_app.Start(""));
  run.m_dialogs.m_strChosen = run.m_env.m_dir.Path("Holiday.sdw");
  run.Action("Save As...").trigger();
  QAction& exportVideo = run.Action("Export Video...");
  EXPECT_EQ(exportVideo.text(), "&Export Video...");
  const QList<QAction*> file = run.Frame().RecentMenuHolder()->actions();
  const qsizetype saveAs = file.indexOf(&run.Action("Save As..."));
  ASSERT_GE(saveAs, 0);
  // Guards the two indexed reads below, which look at the separator and then at the entry after
  // it.
  ASSERT_LT(saveAs + 2, file.size());
  EXPECT_TRUE(file[saveAs + 1]->isSeparator());
  EXPECT_EQ(file[saveAs + 2], &exportVideo);
  QString proposed;
  // Registered before the command is triggered, because trigger() does not return while the dialog
  // is open. The callback reads the proposed name and presses Cancel, so proposed is filled by the
  // time trigger() returns.
  WhenModalOpens("Export Video", [&proposed](QDialog& dialog) {
    proposed = FindControl<QLineEdit>(dialog, "File:")->text();
    FindControl<QPushButton>(dialog, "Cancel")->click();
  });
  exportVideo.trigger();
  // Saving Holiday.sdw first gives the project a folder, and the proposal must lie in it and end
  // in .mp4. The file's own name is not pinned down here; it is only printed if the check fails.
  EXPECT_TRUE(proposed.startsWith(QString::fromStdString(run.m_env.m_dir.Path(""))) &&
              proposed.endsWith(QStringLiteral(".mp4")))
      << proposed.toStdString();
  EXPECT_TRUE(run.m_dialogs.m_messages.empty());
  EXPECT_TRUE(run.m_dialogs.m_questions.empty());
}

// Step 1's album menu opens albums from the working folder and templates from the templates'
// folder (the working folder when none is set); a cancelled picker leaves the album open. A
// template starts a new, untitled album that Save never writes back into the template's file.
TEST(DesktopFileCommands, AlbumMenuOpensAlbumsAndTemplatesEachFromItsFolder) {
  CRunningApp run;
  ASSERT_TRUE(run.m_app.Start(""));
  const std::string album = run.m_env.m_dir.Path("Holiday.sdw");
  CSDAData saved;
  // The title marks this file's contents. It tells an opened album or template from the empty new
  // one, whose title is "".
  saved.m_strAlbumTitle = "Holiday";
  ASSERT_EQ(SaveProject(saved, album), 1);
  // Neither folder is created yet. During the cases the pickers are prepared answers, so only the
  // folder they are asked to start in matters.
  const std::string work = run.m_env.m_dir.Path("work"), templates = run.m_env.m_dir.Path("templates");
  CRegistrySettings().SetWorkingFolder(work);
  CRegistrySettings().SetShowWizard(0); // New without the quick album wizard
  struct SCase {
    int m_nCommand;
    std::string m_strTemplates; // the templates' folder set
    bool m_bChosen;             // the picker's OK, else Cancel
    const char* m_szTitle;
    std::string m_strStart;
  } cases[] = {
      {CSlidewrightWelcome::kBrowseAlbums, templates, true, "Open", work},
      {CSlidewrightWelcome::kBrowseTemplates, templates, true, "Open Project Templates", templates},
      {CSlidewrightWelcome::kBrowseTemplates, "", true, "Open Project Templates", work},
      {CSlidewrightWelcome::kBrowseTemplates, templates, false, "Open Project Templates", templates},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_szTitle) + (c.m_strTemplates.empty() ? ", no templates' folder" : "") +
                 (c.m_bChosen ? "" : ", cancelled"));
    // Each case starts from an untitled, empty album. Otherwise the cancelled row could pass or
    // fail on what the row before had left open.
    run.Action("New").trigger();
    CRegistrySettings().SetProjectTemplateFolder(c.m_strTemplates);
    run.m_dialogs.m_strChosen = c.m_bChosen ? album : "";
    emit run.Frame().View()->FirstStep()->AlbumCommand(c.m_nCommand);
    EXPECT_EQ(run.m_dialogs.m_strPickerTitle, c.m_szTitle);
    EXPECT_EQ(run.m_dialogs.m_strPickerStart, c.m_strStart);
    // Tells opening from copying. The first row takes over both path and contents. The two
    // template rows that are not cancelled get the title "Holiday" but an empty path, so the
    // window stays "Untitled". The cancelled row keeps the empty title as well.
    const bool asAlbum = c.m_bChosen && c.m_nCommand == CSlidewrightWelcome::kBrowseAlbums;
    EXPECT_EQ(run.m_app.Document().GetPathName(), asAlbum ? album : "");
    EXPECT_EQ(run.Frame().windowTitle().toStdString(),
              asAlbum ? "Holiday.sdw - Korvel Slidewright" : "Untitled - Korvel Slidewright");
    EXPECT_EQ(run.m_app.Document().GetData().m_strAlbumTitle, c.m_bChosen ? "Holiday" : "");
    EXPECT_FALSE(run.m_app.Document().IsModified());
  }
  EXPECT_TRUE(run.m_dialogs.m_messages.empty());

  // The album from the template is saved where the person says, starting in the working folder.
  std::filesystem::create_directories(work);
  // Taken before any Save, so the template's file can be compared byte for byte after the
  // cancelled Save and again after the completed one.
  const TestBytes templateBytes = ReadFile(album);
  run.m_dialogs.m_strChosen = album;
  emit run.Frame().View()->FirstStep()->AlbumCommand(CSlidewrightWelcome::kBrowseTemplates);
  // Changed only once the template is loaded, since the same answer serves the open and the save
  // picker. Save has no path to write to, so it must ask, and an empty answer cancels it.
  run.m_dialogs.m_strChosen = "";
  run.Action("Save").trigger();
  EXPECT_EQ(run.m_dialogs.m_strPickerTitle, "Save As");
  // The proposal joins the working folder with the template's own file name. Accepting it would
  // write a file of that name in the working folder and not over the template.
  EXPECT_EQ(run.m_dialogs.m_strPickerStart, work + "/Holiday.sdw");
  EXPECT_EQ(ReadFile(album), templateBytes);
  run.m_dialogs.m_strChosen = work + "/Ours.sdw";
  run.Action("Save").trigger();
  EXPECT_EQ(run.Frame().windowTitle().toStdString(), "Ours.sdw - Korvel Slidewright");
  EXPECT_TRUE(std::filesystem::is_regular_file(work + "/Ours.sdw"));
  EXPECT_EQ(ReadFile(album), templateBytes);
  EXPECT_TRUE(run.m_dialogs.m_messages.empty());
}

TEST(DesktopHelp, HelpAndWebPagesGoToTheBrowser) {
  CRunningApp run;
  CScopedEnv data("SLIDEWRIGHT_DATA", run.m_env.m_dir.Path("data"));
  ASSERT_TRUE(run.m_app.Start(""));
  run.Action("Help Contents").trigger();
  run.Action("Visit Korvel OnLine").trigger();
  run.Action("Get New Downloads OnLine").trigger();
  // The web pages are the help's own, unless the settings name others.
  EXPECT_EQ(run.m_opened,
            (std::vector<std::string>{"file://" + run.m_env.m_dir.Path("data") + "/help/index.html",
                                      "file://" + run.m_env.m_dir.Path("data") + "/help/online.html",
                                      "file://" + run.m_env.m_dir.Path("data") + "/help/downloads.html"}));
  // Without a data folder there is no page to point at, and the address is empty instead of a path
  // starting at the root.
  EXPECT_EQ(HelpContentsAddress(""), "");
  // The toolbar offers the same commands under its own tips.
  EXPECT_EQ(run.Frame().FindAction(QStringLiteral("Visit Korvel Online")),
            &run.Action("Visit Korvel OnLine"));

  // A command whose page is empty is hidden, from the menu and the toolbar alike; another address
  // is opened as it is.
  CRegistrySettings settings;
  settings.SetHomePageUrl("");
  settings.SetDownloadsPageUrl("https://albums.example.org/downloads/");
  run.Frame().RefreshWebLinks();
  QAction& visit = run.Action("Visit Korvel OnLine");
  EXPECT_FALSE(visit.isVisible());
  const QWidget* visitButton = run.Frame().ToolBar()->widgetForAction(&visit);
  // The toolbar may drop the button or merely hide it, and may do so only once events have run, so
  // both outcomes are accepted and waited for.
  EXPECT_TRUE(WaitUntil([visitButton] { return visitButton == nullptr || !visitButton->isVisible(); }));
  QAction& downloads = run.Action("Get New Downloads OnLine");
  ASSERT_TRUE(downloads.isVisible());
  EXPECT_TRUE(run.Frame().ToolBar()->widgetForAction(&downloads)->isVisible());
  downloads.trigger();
  EXPECT_EQ(run.m_opened.back(), "https://albums.example.org/downloads/");
  // An address relative to the help folder stands for the help's own page, and setting it brings
  // the command back. The links change after RefreshWebLinks, so it is called again after each
  // group of settings.
  settings.SetHomePageUrl("help/online.html");
  run.Frame().RefreshWebLinks();
  EXPECT_TRUE(visit.isVisible());
}

TEST(DesktopAbout, TheEncodersBoxShowsItsVersionAndLicence) {
  CDesktopEnvironment env;
  CAboutLameDlg about;
  EXPECT_EQ(about.windowTitle().toStdString(), "About Lame Encoder");
  EXPECT_TRUE(
      about.LicenceField()->toPlainText().contains(QStringLiteral("GNU LIBRARY GENERAL PUBLIC LICENSE")));
  // The encoder answers "--version" in its own time.
  ASSERT_TRUE(WaitUntil([&] { return !about.VersionLabel()->text().endsWith(QStringLiteral("...")); }));
  // Only the start of the version is compared, because the rest depends on the encoder installed
  // on the machine.
  EXPECT_TRUE(about.VersionLabel()->text().startsWith(
      QStringLiteral("This product uses the LAME MP3 encoder version 3.")))
      << about.VersionLabel()->text().toStdString();

  struct Case {
    const char* text;
    const char* version;
  };
  const Case cases[] = {
      {"LAME 64bits version 3.100 (http://lame.sf.net)\n\nCan I use LAME", "3.100"},
      {"LAME version 3.91 MMX\n", "3.91"},
      {"lame: unrecognized option\n", ""},
      {"", ""},
  };
  // The version is the word after "version", up to the next space: the first text gives 3.100 and
  // drops the address in brackets, the second gives 3.91 and drops "MMX". A text without that
  // word, or no text, gives "".
  for (const Case& c : cases)
    EXPECT_EQ(EncoderVersionOf(c.text), c.version) << c.text;
}

TEST(DesktopPreferences, WrittenOnOkOnly) {
  CRunningApp run;
  WriteTestSettings(run.m_env.SettingsFile(),
                    "BitRate=64\nJpgQuality=70\nShowWizard=1\nThumbnailImportWarning=0\nMaxCanvasWidth=800\n"
                    "WorkingFolder=/albums\n");
  ASSERT_TRUE(run.m_app.Start(""));
  // The same changes are made twice, first on a sheet that is cancelled and then on one that is
  // accepted, so the only difference between the two outcomes is the button.
  auto change = [](COptionsSheet& sheet) {
    sheet.Tabs()->setCurrentWidget(sheet.Compression());
    sheet.Tabs()->setCurrentWidget(sheet.ProgramSettings());
    // The slider holds a position in a list of rates and not the rate: position 6 is shown and
    // stored as 128. The quality slider below holds its value directly, so 90 stays 90.
    sheet.Compression()->BitRateSlider()->setValue(6);
    sheet.Compression()->QualitySlider()->setValue(90);
    sheet.ProgramSettings()->ShowWizardBox()->setChecked(false);
    sheet.ProgramSettings()->WarningBox()->setChecked(false);
    sheet.Directories()->Field(0)->setText(QStringLiteral("/elsewhere"));
    sheet.Directories()->Field(2)->setText(QStringLiteral("/photos"));
  };
  {
    COptionsSheet sheet(run.m_app.Document(), run.Frame().View(), run.m_dialogs);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle().toStdString(), "Preferences");
    change(sheet);
    // The labels follow the sliders.
    EXPECT_EQ(sheet.Compression()->BitRateLabel()->text().toStdString(), "128");
    EXPECT_EQ(sheet.Compression()->QualityLabel()->text().toStdString(), "90");
    sheet.reject();
  }
  const CRegistrySettings settings;
  EXPECT_EQ(settings.GetBitRate(), 64);
  EXPECT_EQ(settings.GetJpgQuality(), 70);
  EXPECT_EQ(settings.GetShowWizard(), 1);
  EXPECT_EQ(settings.GetThumbnailImportWarning(), 0);
  EXPECT_EQ(settings.GetWorkingFolder(), "/albums");
  // This folder belongs to the album and not to the program's settings, which is why it is read
  // from the document and why the modified flag is checked with it.
  EXPECT_EQ(run.m_app.Document().GetData().GetImageFolder(), "");
  EXPECT_FALSE(run.m_app.Document().IsModified());
  {
    COptionsSheet sheet(run.m_app.Document(), run.Frame().View(), run.m_dialogs);
    sheet.show();
    change(sheet);
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
  }
  // The settings object was created before the second sheet. That it now gives the new values
  // shows that its getters read the current store and keep no copy from construction.
  EXPECT_EQ(settings.GetBitRate(), 128);
  EXPECT_EQ(settings.GetJpgQuality(), 90);
  EXPECT_EQ(settings.GetShowWizard(), 0);
  // The box and the setting are opposites: the file started with 0, and clearing the box stored 1.
  EXPECT_EQ(settings.GetThumbnailImportWarning(), 1);
  EXPECT_EQ(settings.GetWorkingFolder(), "/elsewhere");
  EXPECT_EQ(settings.GetMaxCanvasWidth(), 800) << "the Limits page was never shown";
  EXPECT_EQ(run.m_app.Document().GetData().GetImageFolder(), "/photos");
  EXPECT_TRUE(run.m_app.Document().IsModified());
  EXPECT_TRUE(run.m_dialogs.m_messages.empty());
}

TEST(DesktopPreferences, LimitsOutsideTheirRangeKeepTheSheetOpen) {
  CRunningApp run;
  WriteTestSettings(run.m_env.SettingsFile(), "MaxCanvasWidth=800\n");
  ASSERT_TRUE(run.m_app.Start(""));
  COptionsSheet sheet(run.m_app.Document(), run.Frame().View(), run.m_dialogs);
  sheet.show();
  sheet.Tabs()->setCurrentWidget(sheet.Limits());
  COptionsLimitsPage& limits = *sheet.Limits();
  EXPECT_EQ(limits.Field(0)->text().toStdString(), "800");
  // Every field within range, then one out of it.
  const char* good[] = {"640", "480", "5", "0", "0", "60", "5", "5"};
  // Fills all eight fields so that nothing but the one changed next can be refused. The two zeros
  // are valid too and are read back as 0 at the end, so they must not be taken for missing values.
  for (int i = 0; i < 8; ++i)
    limits.Field(i)->setText(QString::fromLatin1(good[i]));
  // One above the upper limit of 1600, the smallest whole number that must be refused; the limit
  // itself is accepted further down.
  limits.Field(0)->setText(QStringLiteral("1601"));
  // accept() is refused here: the sheet stays open, one message names the range, and the stored
  // width is still 800, so the valid fields are not allowed to bring a partial save with them.
  sheet.accept();
  EXPECT_NE(sheet.result(), QDialog::Accepted);
  EXPECT_TRUE(sheet.isVisible());
  ASSERT_EQ(run.m_dialogs.m_messages.size(), 1u);
  EXPECT_NE(run.m_dialogs.m_messages[0].find("between 1 and 1600"), std::string::npos);
  EXPECT_EQ(CRegistrySettings().GetMaxCanvasWidth(), 800);
  // The page cannot be left either.
  sheet.Tabs()->setCurrentWidget(sheet.ProgramSettings());
  // The tab switch just above is turned back while the wrong value stands, so a person cannot
  // leave it behind on a page they no longer see.
  EXPECT_EQ(sheet.Tabs()->currentWidget(), &limits);
  limits.Field(0)->setText(QStringLiteral("1600"));
  sheet.accept();
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
  const CRegistrySettings settings;
  EXPECT_EQ(settings.GetMaxCanvasWidth(), 1600);
  EXPECT_EQ(settings.GetMaxBgAudioSize(), 0);
  EXPECT_EQ(settings.GetMaxFrameDuration(), 0);
}

TEST(DesktopPreferences, BrowseFillsItsOwnFieldOnly) {
  CRunningApp run;
  ASSERT_TRUE(run.m_app.Start(""));
  COptionsSheet sheet(run.m_app.Document(), run.Frame().View(), run.m_dialogs);
  sheet.show();
  auto browse = sheet.Directories()->findChildren<QPushButton*>();
  // The four buttons come in the order in which the page created them, so index 1 is the button
  // beside Field(1). A button added earlier on the page would shift this pairing.
  ASSERT_EQ(browse.size(), 4);
  // The folder picker's answer for the next click. An empty string, set further down, means that
  // the person cancelled.
  run.m_dialogs.m_strFolder = "/chosen";
  QTest::mouseClick(browse[1], Qt::LeftButton);
  EXPECT_EQ(sheet.Directories()->Field(1)->text().toStdString(), "/chosen");
  EXPECT_NE(sheet.Directories()->Field(0)->text().toStdString(), "/chosen");
  // A cancelled picker leaves the field.
  run.m_dialogs.m_strFolder.clear();
  QTest::mouseClick(browse[1], Qt::LeftButton);
  EXPECT_EQ(sheet.Directories()->Field(1)->text().toStdString(), "/chosen");
}

TEST(DesktopAccessibility, EveryControlHasTheNameAPersonSees) {
  CRunningApp run;
  ASSERT_TRUE(run.m_app.Start(""));
  COptionsSheet sheet(run.m_app.Document(), run.Frame().View(), run.m_dialogs);
  sheet.show();
  CAboutLameDlg about;
  CAboutDlg aboutProgram;
  CVideoExportDlg video(run.m_dialogs, run.m_env.m_dir.Path("Trip.mp4"), run.m_env.m_dir.Path());
  CVideoExportProgressDlg videoProgress(nullptr, QStringLiteral("Trip.mp4"));
  CPublishDestinationDlg destination;
  std::vector<QWidget*> windows = {&run.Frame(), &sheet,         &about,      &aboutProgram,
                                   &video,       &videoProgress, &destination};
  for (QWidget* window : windows) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      QString name = widget->accessibleName();
      // A button without an accessible name may be known by its text, which is what a person reads
      // on it. Other kinds of control get no such substitute.
      if (const auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && name.isEmpty())
        name = button->text();
      // isVisibleTo asks whether the control would show if its window did. Most of these windows
      // are never shown, so isVisible() would skip nearly everything in them.
      if (!widget->isVisibleTo(window) || qobject_cast<QScrollBar*>(widget))
        continue; // hidden, or the scroll bars of a text field
      // Restricts the check to things a person operates; labels and plain containers need no name.
      // The condition below also leaves out the button Qt adds itself when a toolbar is too
      // narrow.
      const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                           qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
      // The line edit inside a spin box is named by its spin box.
      if (control && !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) &&
          QString(widget->metaObject()->className()) != QLatin1String("QToolBarExtension")) {
        EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className() << " in "
                                     << window->windowTitle().toStdString();
      }
    }
  }
  // Labels name their fields.
  EXPECT_EQ(sheet.Directories()->Field(0)->accessibleName().toStdString(), "Projects Directory:");
  EXPECT_EQ(sheet.Limits()->Field(4)->accessibleName().toStdString(), "Page Duration:");
}

TEST(DecimalSpinCtrl, ArrowsStepTheValueInTheEditBox) {
  CDecimalSpinCtrl spin;
  spin.SetRange(0, 5, 0.01);
  spin.SetDecimals(2);
  spin.SetTrim(false);
  spin.SetValue(4.99);
  EXPECT_EQ(spin.text().toStdString(), "4.99");
  // With a range that starts at 0, the position is the value divided by the step: 4.99 / 0.01 is
  // 499. The second Up below finds 500, the end of the range, and must leave 5.00 as it is.
  EXPECT_EQ(spin.Position(), 499);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.text().toStdString(), "5.00");
  EXPECT_EQ(spin.Position(), 500);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.text().toStdString(), "5.00");
  QTest::keyClick(&spin, Qt::Key_Down);
  EXPECT_DOUBLE_EQ(spin.GetValue(), 4.99);
  // Trimming drops the zeros after the point, so 5.00 is shown as 5. It changes the text only, not
  // the value.
  spin.SetTrim(true);
  spin.SetValue(5.0);
  EXPECT_EQ(spin.text().toStdString(), "5");
  // A new range keeps the value and moves its position.
  spin.SetRange(0, 10, 0.25);
  // The value is still 5 but the step is now 0.25, so the position becomes 5 / 0.25 = 20.
  EXPECT_EQ(spin.Position(), 20);
}

TEST(DesktopEditMenu, UndoAndRedoTakeBackTheLastCommandByName) {
  CRunningApp run;
  ASSERT_TRUE(run.m_app.Start(""));
  const CSDAData& album = run.m_app.Document().GetData();
  EXPECT_EQ(run.Action("Undo").text().toStdString(), "&Undo");
  EXPECT_FALSE(run.Action("Undo").isEnabled());
  {
    // Accepting this sheet makes one command named after its Directories page, because the image
    // folder is part of the album. The block closes the sheet's scope before Undo is tried.
    COptionsSheet sheet(run.m_app.Document(), run.Frame().View(), run.m_dialogs);
    sheet.show();
    sheet.Directories()->Field(2)->setText(QStringLiteral("/photos"));
    sheet.accept();
  }
  ASSERT_EQ(album.GetImageFolder(), "/photos");
  EXPECT_TRUE(run.m_app.Document().IsModified());
  // The same entry is now found under its longer name. Once the command is taken back it must read
  // "&Undo" again, while Redo takes over the name.
  QAction* undo = run.Frame().FindAction(QStringLiteral("Undo Directories"));
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  undo->trigger();
  EXPECT_EQ(album.GetImageFolder(), "");
  // Undo leads back to the state of the start, so the document must not ask to be saved; the Redo
  // further down makes it modified again.
  EXPECT_FALSE(run.m_app.Document().IsModified());
  EXPECT_EQ(run.Action("Undo").text().toStdString(), "&Undo");
  QAction* redo = run.Frame().FindAction(QStringLiteral("Redo Directories"));
  ASSERT_NE(redo, nullptr);
  EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  redo->trigger();
  EXPECT_EQ(album.GetImageFolder(), "/photos");
  EXPECT_TRUE(run.m_app.Document().IsModified());
  EXPECT_TRUE(run.Frame().FindAction(QStringLiteral("Undo Directories"))->isEnabled());
}

// The save picker: a name typed without an extension is saved with the project's, which the
// open picker lists; a name with an extension of its own keeps it.
// The export picker starts on the proposed file's kind, and a name typed without an extension
// gets that kind's.
TEST(DesktopDialogs, AnExportNameWithoutAnExtensionGetsTheKindChosen) {
  CDesktopEnvironment env;
  CQtUserDialogs dialogs;
  const struct {
    const char *proposed, *typed, *saved;
  } cases[] = {
      {"Trip.mp4", "clip", "clip.mp4"},
      {"Trip.webm", "clip", "clip.webm"},
      {"Trip.WEBM", "clip", "clip.webm"},
      {"Trip.mp4", "clip.webm", "clip.webm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.proposed) + " " + c.typed);
    std::string path = env.m_dir.Path(c.proposed);
    QString kind;
    // Installed anew for each row and kept until the picker has closed. It captures the row and
    // kind by reference and fills kind before the typed name can influence the chosen filter.
    const CModalAnswers answers({[&env, &c, &kind](QWidget* dialog) {
      auto* picker = qobject_cast<QFileDialog*>(dialog);
      auto* name =
          picker == nullptr ? nullptr : picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name == nullptr)
        return false;
      kind = picker->selectedNameFilter();
      name->setText(QString::fromStdString(env.m_dir.Path(c.typed)));
      // QFileDialog declares accept() as protected, so it is called through QDialog. The call is
      // virtual, so the picker's own version still runs and finishes the name.
      static_cast<QDialog*>(picker)->accept();
      return true;
    }});
    // The path goes in as the proposal and comes out as the choice. Trip.WEBM with "clip" selects
    // the WebM kind whatever the case of its letters and gives clip.webm, while "clip.webm" typed
    // under the MP4 kind keeps its own extension.
    ASSERT_TRUE(
        dialogs.ChooseExportFile("Save the Video As", "MP4 video (*.mp4);;WebM video (*.webm)", path));
    EXPECT_EQ(path, env.m_dir.Path(c.saved));
    EXPECT_EQ(kind.startsWith(QStringLiteral("WebM")),
              std::string(c.proposed).ends_with("webm") || std::string(c.proposed).ends_with("WEBM"));
  }
}

// A message with two named answers: the first accepts, the second (or Esc) does not.
TEST(DesktopDialogs, ATwoWayMessageNamesItsAnswers) {
  CQtUserDialogs dialogs;
  // The empty string stands for the Escape key, which must count as the second answer.
  for (const char* answer : {"Open Video", "Close", ""}) {
    SCOPED_TRACE(answer);
    QStringList buttons;
    WhenModalOpens<QMessageBox>("Export Video", [&buttons, answer](QMessageBox& box) {
      for (QAbstractButton* button : box.buttons())
        buttons << button->accessibleName();
      if (*answer == '\0')
        QTest::keyClick(&box, Qt::Key_Escape);
      else
        FindControl<QPushButton>(box, answer)->click();
    });
    // The labels carry mnemonic marks while the buttons are looked up by names without them. The
    // list of buttons is filled by the callback during this call.
    EXPECT_EQ(dialogs.AskTwoWay("Export Video", "The video is ready.", "&Open Video", "&Close"),
              std::string(answer) == "Open Video");
    // Sorted because the order of a message's buttons depends on the platform's style, and only
    // the names matter here.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Close", "Open Video"}));
  }
}

TEST(DesktopDialogs, ASaveAsNameWithoutAnExtensionGetsTheProjectOne) {
  CDesktopEnvironment env;
  CQtUserDialogs dialogs;
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {
      {"Holiday", "Holiday.sdw"},
      {"Holiday.sdw", "Holiday.sdw"},
      {"Holiday.2024", "Holiday.2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The picker opens on this proposal, which the typed name replaces. Since path is also the
    // result, a picker that changed nothing would be noticed in every row.
    std::string path = env.m_dir.Path("untitled.sdw");
    const CModalAnswers answers({[&env, &c](QWidget* dialog) {
      auto* picker = qobject_cast<QFileDialog*>(dialog);
      if (picker == nullptr)
        return false;
      // Typed into the name box, as a person does.
      auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name == nullptr)
        return false;
      name->setText(QString::fromStdString(env.m_dir.Path(c.typed)));
      static_cast<QDialog*>(picker)->accept(); // the picker's own accept, with its checks
      return true;
    }});
    ASSERT_TRUE(dialogs.ChooseSaveFile("Save As", path));
    // "Holiday" gains .sdw, while "Holiday.2024" stays as typed: whatever follows the point counts
    // as an extension, even if it is not one the program knows.
    EXPECT_EQ(path, env.m_dir.Path(c.saved));
  }
}
