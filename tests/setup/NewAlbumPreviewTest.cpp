// The quick album wizard's Preview: the album it would make plays in a preview window of the
// wizard's own, made without touching the open project, and a second Preview reuses it.
#include "DesktopFixture.h"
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
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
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
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
    auto* wizard = qobject_cast<CAlbumWizardDlg*>(QApplication::activeModalWidget());
    if (wizard == nullptr)
      return;
    timer->stop();
    timer->deleteLater();
    for (QLineEdit* box : wizard->findChildren<QLineEdit*>())
      box->setText(QStringLiteral("Holiday"));
    wizard->Preview();
    const auto played = [wizard] {
      CFlashPreviewDlg* window = PreviewOf(wizard);
      return window != nullptr && window->Player()->IsMovieLoaded();
    };
    const auto failure = [&dialogs] { return dialogs.m_messages.empty() ? "" : dialogs.m_messages.front(); };
    EXPECT_TRUE(WaitUntil(played)) << failure();
    // A second Preview loads the album again into the same window.
    wizard->Preview();
    EXPECT_TRUE(WaitUntil(played)) << failure();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<CFlashPreviewDlg*>(top);
          window != nullptr && window->Owner() == wizard) {
        ++windows;
        title = window->windowTitle().toStdString();
      }
    wizard->reject();
    done = true;
  });
  timer->start();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&app.Frame(), &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&app.Frame(), &drop);
  ASSERT_TRUE(WaitUntil([&] { return done; }, 300000))
      << (dialogs.m_messages.empty() ? "" : dialogs.m_messages.front());
  EXPECT_EQ(title, "Slidewright Preview - [Holiday]");
  EXPECT_EQ(windows, 1);
  // The window went with the wizard.
  EXPECT_TRUE(WaitUntil([] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<CFlashPreviewDlg*>(top) != nullptr && top->isVisible())
        return false;
    return true;
  }));
  // The open project is as it was.
  EXPECT_EQ(WriteProjectBytes(app.Document().GetData()), before);
  EXPECT_FALSE(app.Document().IsModified());
}

} // namespace
