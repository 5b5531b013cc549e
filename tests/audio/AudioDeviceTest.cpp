// The audio controller on a real sound server: PulseAudio with a null source to record from and
// a null sink to play to (started here unless the test run already has one).
#include "AudioTestKit.h"
#include "QtControls.h"
#include "SoundServer.h"
#include "TempDir.h"
#include "TestWav.h"
#include "audio/AudioController.h"
#include "audio/AudioControllerDlg.h"
#include "audio/MciWave.h"
#include "platform/PathUtil.h"
#include "platform/RegistrySettings.h"
#include "platform/WaveFile.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Owned by the environment below and null outside its SetUp and TearDown, so only running tests
// may use it.
CSoundServer* g_pServer = nullptr;

// The server is started once the tests run (not when they are only listed), before Qt's first
// look at the sound devices.
class CSoundServerEnvironment : public ::testing::Environment {
public:
  // The object is made even where PulseAudio is not installed; the tests ask IsInstalled before
  // they look at it.
  void SetUp() override { g_pServer = new CSoundServer; }
  void TearDown() override {
    delete g_pServer;
    g_pServer = nullptr;
  }
};

// A macro and not a function, because GTEST_SKIP and ASSERT_TRUE return from the function they
// stand in and must leave the test itself. A machine without PulseAudio skips the test, but an
// installed server that does not run fails it with its reason. The do-while makes the whole a
// single statement.
#define REQUIRE_SOUND_SERVER()                                                                               \
  do {                                                                                                       \
    if (!CSoundServer::IsInstalled())                                                                        \
      GTEST_SKIP() << "pulseaudio is not installed (scripts/setup.sh installs it)";                          \
    ASSERT_TRUE(g_pServer->IsRunning()) << g_pServer->Why();                                                 \
  } while (false)

QPushButton* Button(QWidget& dialog, const char* text) {
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QLatin1String(text))
      return button;
  ADD_FAILURE() << "no button " << text;
  return nullptr;
}

// m_dir must stay first, as the settings file is placed in it. The time limit has no default here,
// because it also decides how long a recording runs until it stops by itself.
struct CRecorderSetup {
  CTempDir m_dir;
  CRegistrySettings m_settings{m_dir.Path("settings.ini")};
  CScriptedDialogs m_dialogs;
  CRecorderSetup(int maxRecordSeconds) {
    m_dialogs.m_answer = IUserDialogs::EAnswer::kCancel;
    m_settings.SetMaxRecordDuration(maxRecordSeconds);
    m_settings.SetMaxFrameAudioSize(2);
  }
};

} // namespace

TEST(AudioDevice, RecordsTwoSecondsFromTheSourceAndPlaysThemBack) {
  REQUIRE_SOUND_SERVER();
  CRecorderSetup setup(2); // the timer stops the recording at two seconds
  const std::string target = setup.m_dir.Path("TripSound1.wav");
  CAudioControllerDlg dialog(setup.m_dialogs, setup.m_settings);
  dialog.SetTarget(target);
  dialog.show();
  CMciWave* device = dialog.Device();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(std::filesystem::file_size(target), 58u); // the empty recording file

  QTest::mouseClick(Button(dialog, "&Record"), Qt::LeftButton);
  ASSERT_EQ(setup.m_dialogs.m_messages.size(), 1u); // the limits, before the recording starts
  EXPECT_NE(setup.m_dialogs.m_messages[0].find("2 MB, and the time limit is set to 2 seconds"),
            std::string::npos);
  ASSERT_TRUE(device->IsRecording()) << device->GetError();
  // Browse is locked while recording, so that the file cannot be changed under the device;
  // playback opens it again, as checked further down.
  EXPECT_FALSE(Button(dialog, "&Browse")->isEnabled());
  EXPECT_EQ(FindControl<QLineEdit>(dialog, "File")->text().toStdString(), target);

  ASSERT_TRUE(WaitUntil([&] { return device->IsStopped(); })) << "the recording did not stop at the limit";
  // Exactly 2000 ms and not merely close to it: the recording must hold no more than the limit,
  // however late the timer notices.
  EXPECT_EQ(device->GetLength(), 2000);
  dialog.OnTimer();
  EXPECT_EQ(FindControl<QLineEdit>(dialog, "Length:")->text().toStdString(), "0:02.000");

  // Played back to its end, where the timer rewinds it.
  QTest::mouseClick(Button(dialog, "&Play"), Qt::LeftButton);
  EXPECT_TRUE(Button(dialog, "&Browse")->isEnabled());
  std::int64_t furthest = 0;
  // Waiting for the start comes first. The device is still stopped until playback begins, so the
  // wait for the end could otherwise succeed at once.
  ASSERT_TRUE(WaitUntil([&] {
    furthest = std::max(furthest, device->GetPosition());
    return device->IsPlaying();
  }));
  // The highest position is collected in both waits, because after the rewind the device no longer
  // tells how far it played.
  ASSERT_TRUE(WaitUntil([&] {
    furthest = std::max(furthest, device->GetPosition());
    return device->IsStopped();
  })) << "the playback did not end";
  EXPECT_GT(furthest, 0);
  // Still only the limits message from Record, so playback raised no error.
  ASSERT_EQ(setup.m_dialogs.m_messages.size(), 1u) << setup.m_dialogs.m_messages.back();

  dialog.accept(); // OK
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.GetResult());
  EXPECT_EQ(dialog.GetTarget(), target);
  CWaveFile wave;
  ASSERT_TRUE(wave.Load(target)) << wave.GetError();
  EXPECT_EQ(wave.GetFormat()->m_nSamplesPerSec, 44100u);
  EXPECT_EQ(wave.GetFormat()->m_nChannels, 1);
  EXPECT_EQ(wave.GetFormat()->m_nBitsPerSample, 16);
  // Two seconds of 44100 samples at two bytes each on one channel: 176400 bytes.
  EXPECT_EQ(wave.GetData().size(), 2u * 44100 * 2);
}

// Guards against recording over the file that is open for playback: Record has to switch the
// device to the target first.
TEST(AudioDevice, RecordWhilePlayingStopsThePlaybackAndRecordsIntoTheTarget) {
  REQUIRE_SOUND_SERVER();
  CRecorderSetup setup(90);
  const std::string tone = setup.m_dir.Path("tone.wav");
  // Five seconds, 220500 samples, so that the tone is still playing when Record is clicked.
  WriteTestFile(tone, MakeTestWav(44100, 1, 44100 * 5));
  // Taken before the dialog opens the file, for comparison at the end.
  const auto toneSize = std::filesystem::file_size(tone);
  const std::string target = setup.m_dir.Path("TripSound2.wav");
  CAudioControllerDlg dialog(setup.m_dialogs, setup.m_settings);
  dialog.SetTarget(target);
  dialog.show();
  CMciWave* device = dialog.Device();
  ASSERT_NE(device, nullptr);

  setup.m_dialogs.m_strChosen = tone;
  QTest::mouseClick(Button(dialog, "&Browse"), Qt::LeftButton);
  EXPECT_EQ(device->GetLength(), 5000);
  QTest::mouseClick(Button(dialog, "&Play"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return device->IsPlaying(); }));

  QTest::mouseClick(Button(dialog, "&Record"), Qt::LeftButton);
  // Recording is expected as soon as the click returns, whereas the start of playback above is
  // waited for.
  EXPECT_TRUE(device->IsRecording()) << device->GetError();
  EXPECT_EQ(device->GetFile(), target);
  QTest::mouseClick(Button(dialog, "&Record"), Qt::LeftButton); // again: a new recording from the start
  EXPECT_TRUE(device->IsRecording());
  EXPECT_EQ(setup.m_dialogs.m_messages.size(), 2u); // the limits warning, each time
  // Some sound has to arrive before Stop, or the target could still be the empty file of 58 bytes
  // and the size check below would fail.
  ASSERT_TRUE(WaitUntil([&] { return device->GetLength() > 0; }));
  QTest::mouseClick(Button(dialog, "&Stop"), Qt::LeftButton);
  EXPECT_TRUE(device->IsStopped());
  EXPECT_GT(std::filesystem::file_size(target), 58u);
  EXPECT_EQ(std::filesystem::file_size(tone), toneSize); // the file played is untouched
  dialog.reject();
  // Cancel reports no result even though a recording was made.
  EXPECT_FALSE(dialog.GetResult());
}

TEST(AudioDevice, PlaysAnMp3File) {
  REQUIRE_SOUND_SERVER();
  CRecorderSetup setup(90);
  CAudioControllerDlg dialog(setup.m_dialogs, setup.m_settings);
  dialog.SetTarget(setup.m_dir.Path("TripSound3.wav"));
  dialog.show();
  CMciWave* device = dialog.Device();
  ASSERT_NE(device, nullptr);
  setup.m_dialogs.m_strChosen = SLIDEWRIGHT_TEST_MP3;
  QTest::mouseClick(Button(dialog, "&Browse"), Qt::LeftButton);
  EXPECT_GT(device->GetLength(), 0);
  QTest::mouseClick(Button(dialog, "&Play"), Qt::LeftButton);
  std::int64_t furthest = 0;
  // Waits for the position to move and not for the playing state, so it proves that the file was
  // decoded and advanced.
  ASSERT_TRUE(WaitUntil([&] {
    furthest = std::max(furthest, device->GetPosition());
    return furthest > 0;
  })) << "the MP3 file did not play";
  ASSERT_TRUE(WaitUntil([&] { return device->IsStopped(); }));
  // The message is read only if the check fails, and then the list has at least one entry.
  EXPECT_TRUE(setup.m_dialogs.m_messages.empty()) << setup.m_dialogs.m_messages[0];
  dialog.accept();
  EXPECT_TRUE(dialog.GetResult());
  // The chosen file replaces the proposed recording as the target.
  EXPECT_EQ(dialog.GetTarget(), SLIDEWRIGHT_TEST_MP3);
}

// A real recording is made in both passes, so Cancel is shown to delete a file that has sound in
// it, not just an empty one.
TEST(AudioDevice, RunAudioControllerKeepsARecordingOnOkAndRemovesItOnCancel) {
  REQUIRE_SOUND_SERVER();
  for (const bool ok : {true, false}) {
    CRecorderSetup setup(1);
    std::string proposed;
    bool recorded = false;
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Polls every 10 ms, since RunAudioController blocks until its dialog closes and the clicks
    // must come from inside that wait. Passes before the dialog is up return and try again.
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
      auto* dialog = qobject_cast<CAudioControllerDlg*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      // Stopped before the clicks, because waiting for the recording lets further events in and
      // the handler would start a second time. deleteLater is used as the timer is still sending
      // its signal.
      timer->stop();
      timer->deleteLater();
      proposed = dialog->GetTarget();
      QTest::mouseClick(Button(*dialog, "&Record"), Qt::LeftButton);
      recorded = WaitUntil([&] { return dialog->Device()->IsStopped(); }); // stopped at the limit
      QTest::mouseClick(Button(*dialog, ok ? "&OK" : "&Cancel"), Qt::LeftButton);
    });
    timer->start();
    std::string path = "earlier.wav";
    const bool accepted = RunAudioController(nullptr, setup.m_dialogs, setup.m_settings, setup.m_dir.Path(),
                                             "Trip", "", "", path);
    // Also fails if the handler never got to the dialog, before the checks that rely on the
    // proposed name.
    ASSERT_TRUE(recorded) << (ok ? "OK" : "Cancel");
    EXPECT_EQ(accepted, ok);
    // On OK the caller gets the recording's path; on Cancel its earlier value stays.
    EXPECT_EQ(path, ok ? proposed : "earlier.wav");
    EXPECT_EQ(FileExists(proposed), ok);
    if (ok) {
      // 58 bytes for the empty file plus 44100 samples of two bytes, 88258 in all.
      EXPECT_EQ(std::filesystem::file_size(proposed), 58u + 44100 * 2); // one second
    }
  }
}

int main(int argc, char** argv) {
  // Set before QApplication, which reads it; a platform chosen outside is kept.
  if (!std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new CSoundServerEnvironment);
  // The environment's SetUp runs in here, so the server starts after QApplication exists and
  // before the first test.
  return RUN_ALL_TESTS();
}
