// The quick album wizard's Preview: the album it would make plays in a preview window of the
// wizard's own, made without touching the open project, and a second Preview reuses it.
#include "BrokenJpeg.h"
#include "DesktopFixture.h"
#include "DropFolder.h"
#include "ModalAnswers.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "generate/Mp3Encoder.h"
#include "model/ProjectFile.h"
#include "platform/RegistrySettings.h"
#include "setup/AlbumWizardDlg.h"
#include "shell/FlashPreviewDlg.h"
#include "shell/MainFrame.h"
#include "shell/ShockwaveFlash.h"
#include "shell/SlidewrightApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The preview window the wizard opened, if any.
CFlashPreviewDlg* PreviewOf(QWidget* wizard) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<CFlashPreviewDlg*>(top); window != nullptr && window->Owner() == wizard)
      return window;
  return nullptr;
}

TEST(NewAlbumPreview, TheWizardsAlbumPlaysInItsOwnPreviewWindow) {
  CDesktopEnvironment env;
  InstallMp3Encoder(); // as the program does: the album style's sounds are encoded
  CTestDialogs dialogs;
  CSlidewrightApp app(dialogs);
  const std::string folder = env.m_dir.Path("photos");
  std::filesystem::create_directories(folder);
  for (const char* name : {"a.jpg", "b.jpg"})
    WriteTestFile(folder + "/" + name, MakeTestJpeg(160, 120, kQuarters));
  ASSERT_TRUE(app.Start(""));
  const std::vector<std::uint8_t> before = WriteProjectBytes(app.Document().GetData());

  bool done = false;
  std::string title;
  int windows = 0;
  WhenModalOpens<CAlbumWizardDlg>([&](CAlbumWizardDlg& wizard) {
    for (QLineEdit* box : wizard.findChildren<QLineEdit*>())
      box->setText(QStringLiteral("Holiday"));
    wizard.Preview();
    const auto played = [&wizard] {
      CFlashPreviewDlg* window = PreviewOf(&wizard);
      return window != nullptr && window->Player()->IsMovieLoaded();
    };
    const auto failure = [&dialogs] { return dialogs.m_messages.empty() ? "" : dialogs.m_messages.front(); };
    EXPECT_TRUE(WaitUntil(played)) << failure();
    // A second Preview loads the album again into the same window.
    wizard.Preview();
    EXPECT_TRUE(WaitUntil(played)) << failure();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<CFlashPreviewDlg*>(top);
          window != nullptr && window->Owner() == &wizard) {
        ++windows;
        title = window->windowTitle().toStdString();
      }
    wizard.reject();
    done = true;
  });
  DropFolder(app.Frame(), folder);
  ASSERT_TRUE(WaitUntil([&] { return done; }, 300000))
      << (dialogs.m_messages.empty() ? "" : dialogs.m_messages.front());
  EXPECT_EQ(title, "Slidewright Preview - [Holiday]");
  EXPECT_EQ(windows, 1);
  // The window went with the wizard, and is gone (its web page, left for the end of the process,
  // could outlive the web engine's profile there and crash the exit).
  EXPECT_TRUE(WaitUntil([] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<CFlashPreviewDlg*>(top) != nullptr)
        return false;
    return true;
  }));
  // The open project is as it was.
  EXPECT_EQ(WriteProjectBytes(app.Document().GetData()), before);
  EXPECT_FALSE(app.Document().IsModified());
}

// A photo whose headers read but whose picture does not decode is taken into the album; the
// movie then cannot be made, and the message says which photo is why.
TEST(NewAlbumPreview, APreviewThatCannotBeMadeSaysWhy) {
  CDesktopEnvironment env;
  CTestDialogs dialogs;
  CSlidewrightApp app(dialogs);
  const std::string folder = env.m_dir.Path("photos");
  std::filesystem::create_directories(folder);
  WriteTestFile(folder + "/a.jpg", UndecodableJpeg(MakeTestJpeg(160, 120, kQuarters)));
  ASSERT_TRUE(app.Start(""));

  bool done = false;
  WhenModalOpens<CAlbumWizardDlg>([&](CAlbumWizardDlg& wizard) {
    wizard.Preview();
    EXPECT_TRUE(WaitUntil([&dialogs] { return !dialogs.m_messages.empty(); }, 300000));
    EXPECT_EQ(PreviewOf(&wizard), nullptr);
    wizard.reject();
    done = true;
  });
  DropFolder(app.Frame(), folder);
  ASSERT_TRUE(WaitUntil([&] { return done; }, 300000));
  ASSERT_EQ(dialogs.m_messages.size(), 1u);
  EXPECT_EQ(dialogs.m_messages[0],
            "Slidewright - Preview: The preview of the album could not be made.\n\nThe "
            "picture \"a.jpg\" is damaged and cannot be shown.");
}

} // namespace
