// The sound server goes away while the audio controller records or plays: the person is told,
// the device stops, what was recorded is kept, and the dialog carries on. A program of its
// own, with a server of its own: Qt connects to a server once per process.
#include "AudioTestKit.h"
#include "SoundServer.h"
#include "TempDir.h"
#include "audio/AudioControllerDlg.h"
#include "audio/MciWave.h"
#include "platform/RegistrySettings.h"
#include "platform/WaveFile.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QPushButton* Button(QWidget& dialog, const char* text) {
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QLatin1String(text))
      return button;
  ADD_FAILURE() << "no button " << text;
  return nullptr;
}

} // namespace

TEST(AudioLostServer, RecordingEndsWithAMessageAndKeepsWhatWasRecorded) {
  if (!CSoundServer::IsInstalled())
    GTEST_SKIP() << "pulseaudio is not installed (scripts/setup.sh installs it)";
  CSoundServer server(true);
  ASSERT_TRUE(server.IsRunning()) << server.Why();
  CTempDir dir;
  CRegistrySettings settings(dir.Path("settings.ini"));
  settings.SetMaxRecordDuration(90);
  CScriptedDialogs dialogs;
  dialogs.m_answer = IUserDialogs::EAnswer::kCancel;
  const std::string target = dir.Path("TripSound1.wav");
  CAudioControllerDlg dialog(dialogs, settings);
  dialog.SetTarget(target);
  dialog.show();
  CMciWave* device = dialog.Device();
  ASSERT_NE(device, nullptr);

  QTest::mouseClick(Button(dialog, "&Record"), Qt::LeftButton);
  ASSERT_TRUE(device->IsRecording()) << device->GetError();
  ASSERT_TRUE(WaitUntil([&] { return device->GetLength() > 0; }));
  server.Kill();
  ASSERT_TRUE(WaitUntil([&] { return device->IsStopped(); })) << "the recording went on without a server";
  ASSERT_EQ(dialogs.m_messages.size(), 2u); // the limits, then what happened
  EXPECT_EQ(dialogs.m_icons[1], IUserDialogs::EIcon::kError);
  EXPECT_NE(dialogs.m_messages[1].find("The recording could not be made."), std::string::npos);
  EXPECT_FALSE(dialog.State().IsRecording());
  EXPECT_TRUE(Button(dialog, "&Browse")->isEnabled());

  // Nothing to play to any more: said so, and the device stops.
  QTest::mouseClick(Button(dialog, "&Play"), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return dialogs.m_messages.size() >= 3u && device->IsStopped(); }))
      << "the playback went on without a server";
  const std::string& why = dialogs.m_messages.back();
  EXPECT_TRUE(why.find(": The sound could not be played.") != std::string::npos ||
              why.find(": No sound output device") != std::string::npos)
      << why;

  QTest::mouseClick(Button(dialog, "&OK"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.GetResult());
  CWaveFile wave;
  ASSERT_TRUE(wave.Load(target)) << wave.GetError();
  EXPECT_GT(wave.GetData().size(), 0u);
}

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
