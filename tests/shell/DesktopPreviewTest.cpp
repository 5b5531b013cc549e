// The preview window playing real movies on the offscreen platform: "Preview Current Project"
// makes the album's movie on a worker and shows it in a window the canvas's size, which
// scrolls when it is smaller than a larger canvas.
#include "DesktopFixture.h"
#include "TestAlbum.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"
#include "shell/FlashPreviewDlg.h"
#include "shell/MainFrame.h"
#include "shell/PreviewController.h"
#include "shell/PreviewMovie.h"
#include "shell/ShockwaveFlash.h"
#include "shell/SlidewrightApp.h"
#include "wizard/FlashWizardPage.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/SlidewrightWelcome.h"
#include "wizard/WizardView.h"

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
QByteArray MovieOf(const CSDAData& album) {
  std::vector<std::uint8_t> movie;
  EXPECT_TRUE(MakePreviewMovie(album, CRegistrySettings(), -1, -1, {}, movie));
  return QByteArray(reinterpret_cast<const char*>(movie.data()), static_cast<qsizetype>(movie.size()));
}

// The program started with the showcase album, saved as Trip.sdw.
bool StartWithShowcase(CSlidewrightApp& app, CDesktopEnvironment& env) {
  CSDAData album;
  const std::string path = env.m_dir.Path("Trip.sdw");
  return MakeShowcaseAlbum(album, env.m_dir.Path("photo.jpg")) && SaveProject(album, path) == 1 &&
         app.Start(path);
}
} // namespace

TEST(DesktopPreview, PreviewCurrentProjectPlaysTheAlbumInAWindowOfItsCanvas) {
  CDesktopEnvironment env;
  CTestDialogs dialogs;
  CSlidewrightApp app(dialogs);
  ASSERT_TRUE(StartWithShowcase(app, env));

  QStringList status;
  QObject::connect(&app.Preview(), &CPreviewController::StatusText,
                   [&](const QString& text) { status << text; });
  app.Frame().FindAction(QStringLiteral("Preview Current Project"))->trigger();
  EXPECT_TRUE(app.Preview().IsBusy());
  // The main window answers while the movie is made.
  app.Frame().FindAction(QStringLiteral("Loop Movie"))->trigger();
  EXPECT_EQ(app.Document().GetData().m_bLoopMovie, 1);

  ASSERT_TRUE(WaitUntil([&] {
    return app.Preview().Window() != nullptr && app.Preview().Window()->Player()->IsMovieLoaded();
  })) << (dialogs.m_messages.empty() ? "" : dialogs.m_messages.front());
  CFlashPreviewDlg* window = app.Preview().Window();
  EXPECT_EQ(window->windowTitle().toStdString(), "Slidewright Preview - [Our Trip]");
  EXPECT_EQ(window->size(), QSize(320, 240));
  EXPECT_EQ(window->Player()->geometry(), QRect(0, 0, 320, 240));
  EXPECT_FALSE(window->HorizontalBar()->isVisible());
  EXPECT_FALSE(window->VerticalBar()->isVisible());
  EXPECT_FALSE(status.isEmpty());
  EXPECT_TRUE(status.back().isEmpty()) << "the status bar is given back";
  EXPECT_EQ(app.Frame().statusBar()->currentMessage().toStdString(), "Ready");

  // A second preview reuses the window.
  app.Frame().FindAction(QStringLiteral("Preview Current Project"))->trigger();
  ASSERT_TRUE(WaitUntil([&] { return !app.Preview().IsBusy(); }));
  EXPECT_EQ(app.Preview().Window(), window);

  // Closing the window forgets it; it deletes itself.
  QPointer<CFlashPreviewDlg> closing = window;
  bool closed = false;
  QObject::connect(window, &CFlashPreviewDlg::Closed, [&] { closed = true; });
  window->close();
  EXPECT_TRUE(closed);
  ASSERT_TRUE(WaitUntil([&] { return closing.isNull(); }));
  EXPECT_EQ(app.Preview().Window(), nullptr);
  EXPECT_TRUE(dialogs.m_messages.empty());
}

// The album menu's preview entries play the album they opened, and nothing when the picker
// was cancelled.
TEST(DesktopPreview, AlbumMenuPreviewsPlayOnlyAnAlbumTheyOpened) {
  CDesktopEnvironment env;
  CTestDialogs dialogs;
  CSlidewrightApp app(dialogs);
  CSDAData album;
  const std::string path = env.m_dir.Path("Trip.sdw");
  ASSERT_TRUE(MakeShowcaseAlbum(album, env.m_dir.Path("photo.jpg")) && SaveProject(album, path) == 1);
  ASSERT_TRUE(app.Start(""));
  CSlidewrightWelcome& firstStep = *app.Frame().View()->FirstStep();

  emit firstStep.AlbumCommand(CSlidewrightWelcome::kPreviewTemplates);
  EXPECT_EQ(dialogs.m_strPickerTitle, "Open Project Templates");
  EXPECT_FALSE(app.Preview().IsBusy());
  EXPECT_EQ(app.Preview().Window(), nullptr);

  dialogs.m_strChosen = path;
  emit firstStep.AlbumCommand(CSlidewrightWelcome::kPreviewAlbums);
  EXPECT_EQ(dialogs.m_strPickerTitle, "Open");
  EXPECT_EQ(app.Document().GetPathName(), path);
  EXPECT_TRUE(app.Preview().IsBusy());
  ASSERT_TRUE(WaitUntil([&] {
    return app.Preview().Window() != nullptr && app.Preview().Window()->Player()->IsMovieLoaded();
  })) << (dialogs.m_messages.empty() ? "" : dialogs.m_messages.front());
  EXPECT_EQ(app.Preview().Window()->windowTitle().toStdString(), "Slidewright Preview - [Our Trip]");
  EXPECT_TRUE(dialogs.m_messages.empty());
}

TEST(DesktopPreview, ACanvasLargerThanTheScreenScrollsOnlyWhenTheWindowIsSmaller) {
  CDesktopEnvironment env;
  CSDAData album;
  ASSERT_TRUE(MakeShowcaseAlbum(album, env.m_dir.Path("photo.jpg")));
  album.m_nCanvasWidth = 1600;
  album.m_nCanvasHeight = 1200;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_LT(screen.width(), 1600);

  QPointer<CFlashPreviewDlg> window = CFlashPreviewDlg::Create(MovieOf(album), 1600, 1200, nullptr);
  ASSERT_TRUE(window);
  // As large as the canvas, centred; nothing scrolls.
  EXPECT_EQ(window->size(), QSize(1600, 1200));
  EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 1);
  EXPECT_FALSE(window->HorizontalBar()->isVisible());
  EXPECT_FALSE(window->VerticalBar()->isVisible());

  // Smaller than the movie: both bars, in eighths of the client area.
  window->resize(400, 300);
  const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
  const int clientWidth = 400 - bar, clientHeight = 300 - bar;
  ASSERT_TRUE(window->HorizontalBar()->isVisible());
  ASSERT_TRUE(window->VerticalBar()->isVisible());
  EXPECT_EQ(window->HorizontalBar()->maximum(), (1600 - clientWidth) / (clientWidth / 8) + 1);
  EXPECT_EQ(window->VerticalBar()->maximum(), (1200 - clientHeight) / (clientHeight / 8) + 1);
  EXPECT_EQ(window->Player()->size(), QSize(1600, 1200));

  // "Bottom" shows the movie's lowest part with the box at the end.
  window->VerticalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(window->Player()->y(), clientHeight - 1200);
  EXPECT_EQ(window->VerticalBar()->value(), window->VerticalBar()->maximum());
  window->HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(window->Player()->x(), -(clientWidth / 8));
  EXPECT_EQ(window->HorizontalBar()->value(), 1);

  // Only as wide as needed: the height fits, the width does not, and the horizontal bar then
  // takes room the height needed.
  window->resize(800, 1200 + bar / 2);
  EXPECT_TRUE(window->HorizontalBar()->isVisible());
  EXPECT_TRUE(window->VerticalBar()->isVisible());
  window->resize(1600, 1200);
  EXPECT_FALSE(window->HorizontalBar()->isVisible());
  EXPECT_FALSE(window->VerticalBar()->isVisible());
  EXPECT_EQ(window->Player()->pos(), QPoint(0, 0));
  window->close();
  ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

// Step 2's preview follows the album: a page preview still being made when another page is
// shown is dropped, the window closes when the step is left, and another album closes it too.
TEST(DesktopPreview, StepTwosPreviewIsDroppedOnAnotherPageAndClosedOnLeaving) {
  CDesktopEnvironment env;
  CTestDialogs dialogs;
  CSlidewrightApp app(dialogs);
  ASSERT_TRUE(StartWithShowcase(app, env));
  CFlashWizardSheet* sheet = app.Frame().View()->Sheet();
  sheet->SetActivePage(1);
  const auto button = [&](const char* name) {
    for (QPushButton* b : sheet->Page(1)->findChildren<QPushButton*>())
      if (b->accessibleName() == QString::fromUtf8(name))
        return b;
    ADD_FAILURE() << name;
    return static_cast<QPushButton*>(nullptr);
  };
  int shown = 0;
  QObject::connect(&app.Preview(), &CPreviewController::PreviewShown, [&] { ++shown; });

  button("Preview Page")->click();
  ASSERT_TRUE(WaitUntil([&] { return !app.Preview().IsBusy(); }));
  ASSERT_EQ(shown, 1) << (dialogs.m_messages.empty() ? "" : dialogs.m_messages.front());
  QPointer<CFlashPreviewDlg> window = app.Preview().Window();
  ASSERT_FALSE(window.isNull());

  // Asked for, then another page shown (a new one) before it is made: not shown.
  button("Preview Page")->click();
  ASSERT_TRUE(app.Preview().IsBusy());
  dialogs.m_answer = IUserDialogs::EAnswer::kYes;
  button("Insert Page")->click();
  ASSERT_EQ(app.Document().GetData().GetPageCount(), 2);
  ASSERT_TRUE(WaitUntil([&] { return !app.Preview().IsBusy(); }));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(app.Preview().Window(), window.data()) << "the window stays, its movie stopped";

  // Next to step 3 closes the window.
  dialogs.m_answer = IUserDialogs::EAnswer::kNo;
  sheet->NextButton()->click();
  ASSERT_EQ(sheet->ActiveIndex(), 2);
  EXPECT_EQ(app.Preview().Window(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));

  // A whole album's preview goes with its album when another one is started.
  app.Preview().PreviewProject(nullptr, -1, -1);
  ASSERT_TRUE(WaitUntil([&] { return !app.Preview().IsBusy(); }));
  ASSERT_EQ(shown, 2);
  window = app.Preview().Window();
  app.FileNew();
  EXPECT_EQ(app.Preview().Window(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
  EXPECT_TRUE(dialogs.m_messages.empty());
}
