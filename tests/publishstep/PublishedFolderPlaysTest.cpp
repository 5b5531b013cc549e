// An album published to a folder from step 3, as a person does it, then opened in a browser
// straight from the disk: the page must play the movie with the player files beside it.
#include "DesktopFixture.h"
#include "QtControls.h"
#include "RenderProbe.h"
#include "TestAlbum.h"
#include "model/ProjectEdits.h"
#include "model/SDAData.h"
#include "model/WizardDoc.h"
#include "platform/ProgramPath.h"
#include "wizard/FlashWizardPublish.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/WizardView.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(PublishedFolder, ThePagePublishedFromStepThreePlays) {
  CDesktopEnvironment env;
  std::filesystem::create_directories(env.m_dir.Path("program"));
  std::filesystem::create_directories(env.m_dir.Path("site"));
  std::filesystem::copy_file(ProgramDataFile("FLTemp.htm"), env.m_dir.Path("program/FLTemp.htm"));
  std::ofstream(env.m_dir.Path("program/slidewright-player")) << "#!/bin/sh\n";
  std::filesystem::permissions(env.m_dir.Path("program/slidewright-player"),
                               std::filesystem::perms::owner_all);
  WriteTestSettings(env.SettingsFile(), "ProgramPath=" + env.m_dir.Path("program") + "\n");

  CTestDialogs dialogs;
  dialogs.m_strFolder = env.m_dir.Path("site");
  CWizardDoc document(dialogs);
  // The showcase album alone, without the empty pages a new project starts with.
  CSDAData& album = document.GetData();
  while (album.GetPageCount() > 0)
    ApplyEdit(album, DeletePage(album, 0));
  ASSERT_TRUE(MakeShowcaseAlbum(album, env.m_dir.Path("photo.jpg")));
  CWizardView view(document);
  document.SetView(&view);
  view.show();
  auto* publish = qobject_cast<CFlashWizardPublish*>(view.Sheet()->Page(2));
  ASSERT_NE(publish, nullptr);
  publish->SetDialogs(&dialogs);
  QSignalSpy measured(publish, &CFlashWizardPublish::SizeMeasured);
  view.Sheet()->SetActivePage(2);
  ASSERT_TRUE(measured.wait(120000));

  // The destination dialog: "Publish to Hard Drive", OK.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&answer] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->accessibleName() != "Publish")
      return;
    FindControl<QRadioButton>(dialog, "Publish to Hard Drive")->click();
    FindControl<QPushButton>(dialog, "OK")->click();
    answer.stop();
  });
  answer.start(10);
  QSignalSpy ended(publish, &CFlashWizardPublish::PublicationEnded);
  FindControl<QPushButton>(publish, "Publish")->click();
  ASSERT_TRUE(ended.count() > 0 || ended.wait(120000));
  ASSERT_EQ(view.Sheet()->ActiveIndex(), 3) << (dialogs.m_messages.empty() ? "" : dialogs.m_messages[0]);
  const std::string page = env.m_dir.Path("site/Our Trip/Our Trip.htm");
  EXPECT_EQ(document.GetData().m_strPresentationUrl, page);

  const std::vector<Probe> probes = ShowcaseProbes();
  const CRenderResult render = RenderPageForProbes("file://" + page, "", probes, env.m_dir.Path("page.png"));
  ExpectColours(render, probes);
}

} // namespace
