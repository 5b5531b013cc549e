// File › Export Video on Qt's offscreen platform: the dialog filled in as a person does (its
// controls found by their accessible names), a two-page album made into an MP4 on the worker
// with its progress window, the message after it, a cancel part-way and a failed job.
#include "videodlg/VideoExportDlg.h"

#include "DesktopFixture.h"
#include "ModalAnswers.h"
#include "QtControls.h"
#include "TestAlbum.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "model/WizardDoc.h"
#include "platform/RegistrySettings.h"
#include "videodlg/VideoExportCommand.h"
#include "videodlg/VideoExportProgressDlg.h"
#include "videodlg/VideoExportTexts.h"
#include "videodlg/VideoExportWorker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};

class VideoExportDlgTest : public ::testing::Test {
protected:
  VideoExportDlgTest() {
    WriteTestSettings(m_env.SettingsFile(), "WorkingFolder=" + m_env.m_dir.Path() + "\n");
    m_pDoc = std::make_unique<CWizardDoc>(m_dialogs);
  }

  // The album: "Trip", pages of seconds each showing a small photo.
  void MakeAlbum(int pages, double seconds) {
    CSDAData& album = m_pDoc->GetData();
    album.m_strAlbumName = "Trip";
    album.m_nCanvasWidth = 160;
    album.m_nCanvasHeight = 120;
    album.m_bControlPanel = 0;
    for (int i = 0; i < pages; ++i) {
      CSDAFrame* page =
          AddPicturePage(album, m_env.m_dir.Path("photo" + std::to_string(i) + ".jpg"), 80, 60, kQuarters);
      ASSERT_NE(page, nullptr);
      page->m_dDuration = seconds;
    }
  }

  // The files in the test's folder but the photos and the settings file (and its lock).
  std::vector<std::string> MadeFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_env.m_dir.Path()))
      if (entry.is_regular_file() && entry.path().extension() != ".jpg" &&
          entry.path().filename().string().rfind("settings.ini", 0) != 0)
        names.push_back(entry.path().filename().string());
    return names;
  }

  // The Export Video dialog filled in: the file typed, the lists' entries chosen, then Export.
  static void Fill(QWidget& dialog, const QString& file, const QString& size, const QString& rate,
                   const QString& quality) {
    QLineEdit* edit = FindControl<QLineEdit>(dialog, "File:");
    edit->clear();
    QTest::keyClicks(edit, file);
    FindControl<QComboBox>(dialog, "Size:")->setCurrentText(size);
    FindControl<QComboBox>(dialog, "Frame Rate:")->setCurrentText(rate);
    FindControl<QComboBox>(dialog, "Quality:")->setCurrentText(quality);
    FindControl<QPushButton>(dialog, "Export")->click();
  }

  CDesktopEnvironment m_env;
  CTestDialogs m_dialogs;
  std::unique_ptr<CWizardDoc> m_pDoc;
};

TEST_F(VideoExportDlgTest, FieldsNamedWithTheirDefaultsAndCheckedBeforeExport) {
  const std::string proposed = m_env.m_dir.Path("Trip.mp4");
  CVideoExportDlg dialog(m_dialogs, proposed, m_env.m_dir.Path());
  EXPECT_EQ(dialog.accessibleName(), "Export Video");
  EXPECT_EQ(FindControl<QLineEdit>(dialog, "File:")->text().toStdString(), proposed);
  EXPECT_EQ(FindControl<QComboBox>(dialog, "Size:")->currentText(), QString::fromUtf8("1280 × 720"));
  EXPECT_EQ(FindControl<QComboBox>(dialog, "Size:")->count(), 3);
  EXPECT_EQ(FindControl<QComboBox>(dialog, "Frame Rate:")->currentText(), "30");
  EXPECT_EQ(FindControl<QComboBox>(dialog, "Quality:")->currentText(), "Normal");
  ASSERT_NE(FindControl<QPushButton>(dialog, "Cancel"), nullptr);

  // Browse offers the two kinds from the proposed file; the file chosen is shown.
  m_dialogs.m_strChosen = m_env.m_dir.Path("picked.webm");
  FindControl<QPushButton>(dialog, "Browse...")->click();
  EXPECT_EQ(m_dialogs.m_strPickerFilter, kVideoFileFilter);
  EXPECT_EQ(m_dialogs.m_strPickerStart, proposed);
  EXPECT_EQ(FindControl<QLineEdit>(dialog, "File:")->text().toStdString(), m_dialogs.m_strChosen);

  // A kind of file no video is written as: told, and the dialog stays.
  dialog.show();
  Fill(dialog, "trip.avi", QString::fromUtf8("1920 × 1080"), "60", "High");
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
  EXPECT_NE(m_dialogs.m_messages[0].find(".mp4 or .webm"), std::string::npos) << m_dialogs.m_messages[0];

  // A file of that name already there: asked first, and No keeps the dialog open.
  std::ofstream(m_env.m_dir.Path("old.mp4")) << "an earlier video";
  m_dialogs.m_answers = {IUserDialogs::EAnswer::kNo, IUserDialogs::EAnswer::kYes};
  Fill(dialog, "old.mp4", QString::fromUtf8("1920 × 1080"), "60", "High");
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(m_dialogs.m_questions.size(), 1u);
  EXPECT_EQ(m_dialogs.m_questions[0], ReplaceVideoQuestion(m_env.m_dir.Path("old.mp4")));
  Fill(dialog, "old.mp4", QString::fromUtf8("1920 × 1080"), "60", "High");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(m_dialogs.m_questions.size(), 2u);
  EXPECT_EQ(dialog.Checked().m_strFile, m_env.m_dir.Path("old.mp4"));
  EXPECT_EQ(dialog.Checked().m_options.m_nWidth, 1920);
  EXPECT_EQ(dialog.Checked().m_options.m_nHeight, 1080);
  EXPECT_EQ(dialog.Checked().m_options.m_nFrameRate, 60);
  EXPECT_EQ(dialog.Checked().m_options.m_eQuality, EVideoQuality::kHigh);
}

TEST_F(VideoExportDlgTest, TwoPageAlbumBecomesAnMp4AndOpenVideoHandsItOn) {
  MakeAlbum(2, 1.0);
  WhenModalOpens("Export Video", [](QDialog& dialog) {
    Fill(dialog, "Trip", QString::fromUtf8("1280 × 720"), "25", "Draft");
  });
  m_dialogs.m_answers = {IUserDialogs::EAnswer::kYes};
  std::vector<std::string> opened;
  EXPECT_TRUE(RunVideoExport(
      *m_pDoc, m_dialogs, [&opened](const std::string& file) { opened.push_back(file); }, nullptr));
  EXPECT_TRUE(m_dialogs.m_messages.empty()) << m_dialogs.m_messages[0];
  ASSERT_EQ(m_dialogs.m_questions.size(), 1u);
  EXPECT_EQ(m_dialogs.m_questions[0], kVideoReady);
  const std::string video = m_env.m_dir.Path("Trip.mp4");
  EXPECT_EQ(opened, std::vector<std::string>{video});
  std::ifstream in(video, std::ios::binary);
  const std::string head(std::istreambuf_iterator<char>(in), {});
  ASSERT_GE(head.size(), 12u);
  EXPECT_EQ(head.substr(4, 4), "ftyp");
  EXPECT_EQ(MadeFiles(), std::vector<std::string>{"Trip.mp4"});
}

TEST_F(VideoExportDlgTest, CancelPartWayLeavesNoFile) {
  MakeAlbum(2, 10.0);
  CVideoExportRequest request;
  request.m_strOutput = m_env.m_dir.Path("Trip.mp4");
  request.m_options.m_nFrameRate = 25;
  request.m_options.m_eQuality = EVideoQuality::kDraft;
  // The worker's own copy of the album, as the desktop hands it over.
  auto* worker =
      new CVideoExportWorker(CopyAlbum(m_pDoc->GetData()), m_pDoc->GetSettings(), request, nullptr);
  CVideoExportProgressDlg progress(worker, QString::fromStdString(request.m_strOutput));
  EXPECT_EQ(progress.accessibleName(), "Making the Video");
  for (const char* name : {"Frames done", "Time left"})
    EXPECT_NE(FindControl<QLabel>(progress, name), nullptr) << name;
  EXPECT_NE(FindControl<QProgressBar>(progress, "Progress"), nullptr);
  EXPECT_EQ(FindControl<QPushButton>(progress, "Cancel"), progress.CancelButton());
  // Cancel is pressed while the job waits at its first progress part-way.
  bool pressed = false;
  QObject::connect(
      worker, &CVideoExportWorker::Progress, &progress,
      [&](qint64 frame, qint64 frames) {
        if (pressed || frame == 0 || frame >= frames)
          return;
        pressed = true;
        EXPECT_TRUE(progress.CancelButton()->isEnabled());
        QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(progress.CancelButton()->isEnabled());
      },
      Qt::BlockingQueuedConnection);
  EXPECT_EQ(progress.Run(), QDialog::Rejected);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(worker->Cancelled());
  EXPECT_FALSE(worker->Written());
  EXPECT_EQ(MadeFiles(), std::vector<std::string>{});
}

TEST_F(VideoExportDlgTest, AFailedJobIsToldWithItsMessage) {
  MakeAlbum(2, 1.0);
  std::filesystem::create_directory(m_env.m_dir.Path("gone"));
  // The folder checked by the dialog is removed before the job writes in it.
  WhenModalOpens("Export Video", [this](QDialog& dialog) {
    Fill(dialog, "gone/Trip.webm", QString::fromUtf8("1280 × 720"), "25", "Draft");
    std::filesystem::remove(m_env.m_dir.Path("gone"));
  });
  std::vector<std::string> opened;
  EXPECT_FALSE(RunVideoExport(
      *m_pDoc, m_dialogs, [&opened](const std::string& file) { opened.push_back(file); }, nullptr));
  EXPECT_TRUE(m_dialogs.m_questions.empty());
  ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
  EXPECT_EQ(m_dialogs.m_shown[0].m_strCaption, "Export Video");
  EXPECT_FALSE(m_dialogs.m_shown[0].m_strText.empty());
  EXPECT_EQ(m_dialogs.m_icons[0], IUserDialogs::EIcon::kError);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(MadeFiles(), std::vector<std::string>{});
}

} // namespace
