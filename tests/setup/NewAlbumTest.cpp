// File New and photos dropped on the empty main window, with the quick album wizard: its
// answers become the new album, Publish goes on to the publish step, Cancel leaves the new
// empty album, and the start-up box is kept as the setting.
#include "BrokenJpeg.h"
#include "DesktopFixture.h"
#include "DropFolder.h"
#include "ModalAnswers.h"
#include "QtControls.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "explorer/AlbumOrganizerDlg.h"
#include "explorer/ImageExplorerView.h"
#include "model/ImageLibrary.h"
#include "model/SDAData.h"
#include "model/SDAFrame.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "setup/AlbumWizardDlg.h"
#include "shell/MainFrame.h"
#include "shell/SlidewrightApp.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/WizardView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The members are built in the order they stand here and destroyed in reverse: the environment is
// up before the application and still there when it goes, and m_dialogs outlives the m_app that
// was handed it. Moving m_app up would break both.
struct CNewAlbumApp {
  CDesktopEnvironment m_env;
  CTestDialogs m_dialogs;
  CSlidewrightApp m_app{m_dialogs};
  std::string m_strFolder;

  CNewAlbumApp() {
    m_strFolder = m_env.m_dir.Path("photos");
    std::filesystem::create_directories(m_strFolder);
    // The photos are written as c, a, b, so the a, b, c order that a drop has to give cannot come
    // from the order of writing.
    for (const char* name : {"c.jpg", "a.jpg", "b.jpg"})
      WriteTestFile(m_strFolder + "/" + name, MakeTestJpeg(160, 120, kQuarters));
    m_app.Start("");
  }
  CWizardDoc& Document() { return m_app.Document(); }
  // Counts from 0: the tests find 0 after a new album and 2 after Publish.
  int ActiveStep() { return m_app.Frame().View()->Sheet()->ActiveIndex(); }
  // The folder dropped on the main window, as a file manager drops it.
  void DropFolder() { ASSERT_TRUE(::DropFolder(m_app.Frame(), m_strFolder)); }
  // The folder dropped, and the wizard that opens answered with the album name, Classy and OK;
  // photos receives the wizard's photo line.
  void MakeAlbumOfDrop(const char* name, std::string* photos = nullptr) {
    bool answered = false;
    // Set up before the drop, because the wizard is modal: once it is open, this callback is what
    // answers it and lets it close.
    WhenModalOpens<CAlbumWizardDlg>([&](CAlbumWizardDlg& wizard) {
      if (photos != nullptr)
        *photos = FindControl<QLabel>(wizard, "Photos")->text().toStdString();
      FindControl<QLineEdit>(wizard, "Album Name")->setText(QString::fromUtf8(name));
      FindControl<QComboBox>(wizard, "Album Style")->setCurrentIndex(0); // Classy
      FindControl<QPushButton>(wizard, "OK")->click();
      answered = true;
    });
    DropFolder();
    // Both conditions are needed. answered turns true inside the callback, while the wizard is
    // still on its way out, so the wait goes on until no modal window is left. It also keeps the
    // local variables alive for as long as the callback can use them.
    ASSERT_TRUE(WaitUntil([&] { return answered && QApplication::activeModalWidget() == nullptr; }));
    // What was posted while the wizard closed is handled here, before a test looks at the album.
    QApplication::processEvents();
  }
  // Counts the objects on all pages, whatever their kind, so the tests compare it with a least
  // number and not an exact one.
  int PictureObjects() {
    int count = 0;
    const CSDAData& album = Document().GetData();
    for (int i = 0; i < album.GetPageCount(); ++i)
      count += static_cast<int>(album.GetPage(i)->m_objects.size());
    return count;
  }
};

TEST(NewAlbum, DroppedPhotosBecomeTheAlbumOfTheWizardsStyle) {
  CNewAlbumApp run;
  std::string photos;
  // An ASSERT that fails inside MakeAlbumOfDrop returns only from that method; this wrapper makes
  // it end the test as well.
  ASSERT_NO_FATAL_FAILURE(run.MakeAlbumOfDrop("Holiday", &photos));
  EXPECT_EQ(photos, "3 photos in " + run.m_strFolder + "/");
  const CSDAData& album = run.Document().GetData();
  EXPECT_EQ(album.m_strAlbumTitle, "Holiday");
  EXPECT_EQ(album.m_strProjectPath, "Holiday");
  EXPECT_EQ(album.m_strImageFolder, run.m_strFolder + "/");
  // In order of name, not in the c, a, b order of writing.
  EXPECT_EQ(run.Document().GetPictureList(),
            (std::vector<std::string>{run.m_strFolder + "/a.jpg", run.m_strFolder + "/b.jpg",
                                      run.m_strFolder + "/c.jpg"}));
  EXPECT_GE(run.PictureObjects(), 3);
  EXPECT_TRUE(run.Document().IsModified());
  EXPECT_EQ(run.ActiveStep(), 0);
  EXPECT_EQ(FindControl<QLineEdit>(*run.m_app.Frame().View(), "Album Name")->text().toStdString(), "Holiday");
  EXPECT_EQ(CRegistrySettings().GetShowWizard(), 1);

  // The album is no longer empty: another drop opens nothing.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(run.m_strFolder))});
  // Sent by hand, since run.DropFolder() asserts that the window accepts the drag and here it must
  // refuse. The event keeps only a pointer to mime, which therefore has to live until the event is
  // sent.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&run.m_app.Frame(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST(NewAlbum, PublishGoesOnToThePublishStepWithoutTheSaveQuestion) {
  CNewAlbumApp run;
  bool answered = false;
  WhenModalOpens<CAlbumWizardDlg>([&](CAlbumWizardDlg& wizard) {
    // Without a name Publish says so and the wizard stays.
    wizard.Publish();
    // EXPECT and not ASSERT in the callback: an ASSERT that fails would return early and skip the
    // click that closes the wizard.
    EXPECT_EQ(run.m_dialogs.m_messages.size(), 1u);
    EXPECT_TRUE(wizard.isVisible());
    FindControl<QLineEdit>(wizard, "Album Name")->setText(QStringLiteral("Graduation Day"));
    FindControl<QPushButton>(wizard, "Publish")->click();
    answered = true;
  });
  run.DropFolder();
  ASSERT_TRUE(WaitUntil([&] { return answered && QApplication::activeModalWidget() == nullptr; }));
  QApplication::processEvents();
  // Still the one message from the try without a name; the second Publish added none. The ASSERT
  // also guards the index on the next line.
  ASSERT_EQ(run.m_dialogs.m_messages.size(), 1u);
  EXPECT_NE(run.m_dialogs.m_messages[0].find(ResourceString(61673)), std::string::npos);
  EXPECT_EQ(run.ActiveStep(), 2);
  // The album is modified and unsaved at this point, yet reaching the publish step asked nothing.
  EXPECT_TRUE(run.m_dialogs.m_questions.empty());
  EXPECT_TRUE(run.Document().IsModified());
  EXPECT_EQ(run.Document().GetData().m_strAlbumName, "Graduation Day");
}

TEST(NewAlbum, BrowseChoosesThePhotosInTheOrganizer) {
  CNewAlbumApp run;
  bool answered = false;
  std::string photos;
  WhenModalOpens<CAlbumWizardDlg>([&](CAlbumWizardDlg& wizard) {
    // The organizer without its styles; its empty cells are no photos.
    WhenModalOpens<CAlbumOrganizerDlg>([&](CAlbumOrganizerDlg& organizer) {
      organizer.Explorer()->NavigateTo(run.m_strFolder);
      // Given as b before a on purpose: the organizer's order has to reach the album as it is,
      // where a dropped folder is sorted by name.
      organizer.Explorer()->SetAlbumImages({run.m_strFolder + "/b.jpg", run.m_strFolder + "/a.jpg"});
      organizer.accept();
    });
    // Runs the organizer, which the callback registered just above accepts, so the photo line can
    // be read right after the call.
    wizard.Browse();
    photos = FindControl<QLabel>(wizard, "Photos")->text().toStdString();
    FindControl<QLineEdit>(wizard, "Album Name")->setText(QStringLiteral("Two"));
    FindControl<QPushButton>(wizard, "OK")->click();
    answered = true;
  });
  run.m_app.Frame().FindAction(QStringLiteral("New"))->trigger();
  // No wait is needed as after a drop: the wizard runs inside trigger(), so it has been answered
  // by the time that returns.
  ASSERT_TRUE(answered);
  EXPECT_EQ(photos, "2 photos in " + run.m_strFolder + "/");
  EXPECT_EQ(run.Document().GetPictureList(),
            (std::vector<std::string>{run.m_strFolder + "/b.jpg", run.m_strFolder + "/a.jpg"}));
  EXPECT_EQ(run.Document().GetData().m_strAlbumTitle, "Two");
  EXPECT_GE(run.PictureObjects(), 2);
}

// A memory card copied in part: the photo cut short is named in one message and the album is
// made from the other.
TEST(NewAlbum, APhotoCutShortIsToldAndTheAlbumIsMadeFromTheRest) {
  // Of the three photos a.jpg is removed and b.jpg is replaced by a cut one, which leaves c.jpg as
  // the only good one.
  CNewAlbumApp run;
  std::filesystem::remove(run.m_strFolder + "/a.jpg");
  WriteTestFile(run.m_strFolder + "/b.jpg", CutShortJpeg(MakeTestJpeg(160, 120, kQuarters)));
  ASSERT_NO_FATAL_FAILURE(run.MakeAlbumOfDrop("Card"));
  ASSERT_EQ(run.m_dialogs.m_messages.size(), 1u);
  EXPECT_EQ(run.m_dialogs.m_messages[0],
            "Slidewright - Photos Left Out: One photo could not be read and was left out of the album:\n\n"
            "b.jpg: cut short: the file ends before its picture does (a copy that did not finish?)\n\nThe "
            "album was made from the other photos.");
  // The album's photos, apart from the style's own pictures.
  const CImageLibrary& images = run.Document().GetData().m_movie.GetImages();
  // Pictures are told apart by folder: one whose folder starts with the photo folder came from the
  // drop.
  std::vector<std::string> photos;
  for (int i = 0; i < images.GetCount(); ++i)
    if (images.GetAt(i)->m_strFolder.starts_with(run.m_strFolder))
      photos.push_back(images.GetAt(i)->m_strFileName);
  EXPECT_EQ(photos, std::vector<std::string>{"c.jpg"});
  EXPECT_EQ(run.Document().GetData().m_strAlbumTitle, "Card");
  // The album is made as a command even when photos were left out, so it can be undone.
  EXPECT_EQ(run.Document().UndoName(), "New Album");
}

TEST(NewAlbum, NewShowsTheWizardAsTheSettingSaysAndCancelKeepsTheEmptyAlbum) {
  CNewAlbumApp run;
  bool answered = false;
  // The box is unticked before Cancel, which shows that its setting is stored although the
  // wizard's other answers are dropped.
  WhenModalOpens<CAlbumWizardDlg>([&](CAlbumWizardDlg& wizard) {
    FindControl<QCheckBox>(wizard, "Display the wizard at start up")->setChecked(false);
    FindControl<QPushButton>(wizard, "Cancel")->click();
    answered = true;
  });
  run.m_app.Frame().FindAction(QStringLiteral("New"))->trigger();
  ASSERT_TRUE(answered);
  EXPECT_EQ(CRegistrySettings().GetShowWizard(), 0);
  EXPECT_EQ(run.PictureObjects(), 0);
  EXPECT_FALSE(run.Document().IsModified());
  EXPECT_EQ(run.ActiveStep(), 0);

  // Switched off, New makes the empty album at once.
  run.Document().SetModifiedFlag(true);
  // The flag set above makes New ask about the changes; kNo lets it go on without saving.
  run.m_dialogs.m_answer = IUserDialogs::EAnswer::kNo;
  run.m_app.Frame().FindAction(QStringLiteral("New"))->trigger();
  // No callback is waiting this time, so a wizard that opened would have nothing to answer it.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(run.Document().IsModified());
  // The first New, on an unmodified album, asked nothing, so this one question belongs to the
  // second.
  ASSERT_EQ(run.m_dialogs.m_questions.size(), 1u);
}

} // namespace
