// The audio controller's dialog and its run on a machine with no sound server: everything that
// needs no device works, and playing or recording says clearly why it cannot.
#include "audio/AudioController.h"

#include "AudioTestKit.h"
#include "ModalAnswers.h"
#include "QtControls.h"
#include "SoundServer.h"
#include "TempDir.h"
#include "TestWav.h"
#include "audio/AudioControllerDlg.h"
#include "audio/MciWave.h"
#include "platform/PathUtil.h"
#include "platform/RegistrySettings.h"

#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Matches the whole caption, ampersand included, so "Play" does not find "&Play". A caption that
// is missing is recorded as a failure with its text, and the caller gets nullptr.
QPushButton* Button(QWidget& dialog, const char* text) {
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QLatin1String(text))
      return button;
  ADD_FAILURE() << "no button " << text;
  return nullptr;
}

// The member order matters: m_settings takes its file path from m_dir, so the folder must be built
// first, and it is destroyed after the settings that use it. Each test gets a fresh folder,
// settings file and message list.
struct CControllerSetup {
  CTempDir m_dir;
  CRegistrySettings m_settings{m_dir.Path("settings.ini")};
  CScriptedDialogs m_dialogs;
  explicit CControllerSetup(int maxRecordSeconds = 90) {
    m_dialogs.m_answer = IUserDialogs::EAnswer::kCancel;
    m_settings.SetMaxRecordDuration(maxRecordSeconds);
    m_settings.SetMaxFrameAudioSize(2);
  }
};

} // namespace

TEST(AudioControllerNoServer, PlayAndRecordSayWhyAndTheDialogCarriesOn) {
  CControllerSetup setup;
  const std::string tone = setup.m_dir.Path("tone.wav");
  // 44100 samples at 44100 per second on one channel make exactly one second, which is the length
  // expected below.
  WriteTestFile(tone, MakeTestWav(44100, 1, 44100));
  const std::string target = setup.m_dir.Path("TripSound1.wav");
  CAudioControllerDlg dialog(setup.m_dialogs, setup.m_settings);
  dialog.SetTarget(target);
  dialog.show();
  ASSERT_NE(dialog.Device(), nullptr);
  // The preconditions of this test: main has to have hidden the sound server before Qt looked for
  // devices, otherwise the messages below would not appear.
  EXPECT_FALSE(CMciWave::HasInputDevice());
  EXPECT_FALSE(CMciWave::HasOutputDevice());

  setup.m_dialogs.m_strChosen = tone;
  QTest::mouseClick(Button(dialog, "&Browse"), Qt::LeftButton);
  // Called directly, so that the Length box is brought up to date without waiting for the dialog's
  // timer.
  dialog.OnTimer();
  EXPECT_EQ(FindControl<QLineEdit>(dialog, "Length:")->text().toStdString(),
            "0:01.000"); // measured without a device

  QTest::mouseClick(Button(dialog, "&Play"), Qt::LeftButton);
  // An ASSERT, since the lines below index the list. The list is never emptied during the test, so
  // later counts include this message.
  ASSERT_EQ(setup.m_dialogs.m_messages.size(), 1u);
  EXPECT_EQ(setup.m_dialogs.m_icons[0], IUserDialogs::EIcon::kError);
  EXPECT_NE(setup.m_dialogs.m_messages[0].find("No sound output device was found"), std::string::npos);
  EXPECT_TRUE(dialog.Device()->IsStopped());

  QTest::mouseClick(Button(dialog, "&Record"), Qt::LeftButton);
  // One message from Play and two from Record make three, so the new ones are at index 1 and 2.
  ASSERT_EQ(setup.m_dialogs.m_messages.size(), 3u); // the limits, then why there is no recording
  // rfind with start position 0 can match only at the beginning, which makes this a test for the
  // prefix.
  EXPECT_EQ(setup.m_dialogs.m_messages[1].rfind("Slidewright - Recording: ", 0), 0u);
  EXPECT_NE(setup.m_dialogs.m_messages[2].find("No sound input device was found"), std::string::npos);
  EXPECT_TRUE(dialog.Device()->IsStopped());
  EXPECT_FALSE(dialog.State().HasRecorded());
  EXPECT_TRUE(Button(dialog, "&Browse")->isEnabled());
  EXPECT_EQ(std::filesystem::file_size(target), 58u); // still the empty recording

  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetTarget(), target); // Record put the target into the File box
}

// Pins the limit as inclusive: with 60 seconds allowed, a sound of 60 is accepted and one of 61 is
// refused. Each case picks its file with Browse, so the check is shown to cover chosen files as
// well as recordings.
TEST(AudioControllerDlg, OkRefusesASoundLongerThanTheTimeLimit) {
  const struct {
    const char* m_pCase;
    int m_nSeconds;
    bool m_bAccepted;
  } cases[] = {
      {"ten minutes against a minute", 600, false},
      {"61 seconds", 61, false},
      {"exactly the limit", 60, true},
      {"half a minute", 30, true},
  };
  for (const auto& c : cases) {
    CControllerSetup setup(60);
    const std::string file = setup.m_dir.Path("long.wav");
    // The sample count is the rate times the seconds, for example 8000 * 61 = 488000 samples for
    // 61 seconds. The low rate keeps even the ten-minute file moderate, at 4800000 samples.
    WriteTestFile(file, MakeTestWav(8000, 1, 8000 * c.m_nSeconds));
    CAudioControllerDlg dialog(setup.m_dialogs, setup.m_settings);
    dialog.SetTarget(setup.m_dir.Path("TripSound1.wav"));
    dialog.show();
    setup.m_dialogs.m_strChosen = file;
    QTest::mouseClick(Button(dialog, "&Browse"), Qt::LeftButton);
    QTest::mouseClick(Button(dialog, "&OK"), Qt::LeftButton);
    // A refused OK must leave the dialog open. The result alone would not show it, because 0 is
    // also the value of QDialog::Rejected.
    EXPECT_EQ(dialog.isVisible(), !c.m_bAccepted) << c.m_pCase;
    EXPECT_EQ(dialog.result(), c.m_bAccepted ? QDialog::Accepted : 0) << c.m_pCase;
    if (c.m_bAccepted) {
      EXPECT_TRUE(setup.m_dialogs.m_messages.empty()) << c.m_pCase;
      // GetResult is the controller's own answer, checked apart from the result code that Qt
      // keeps.
      EXPECT_TRUE(dialog.GetResult()) << c.m_pCase;
    } else {
      // An ASSERT that fails here leaves the whole test, so the remaining cases do not run; the
      // EXPECTs let the loop go on.
      ASSERT_EQ(setup.m_dialogs.m_messages.size(), 1u) << c.m_pCase;
      EXPECT_EQ(setup.m_dialogs.m_messages[0], "Slidewright - Recording: Your recorded audio file has "
                                               "exceeded the maximum limit of 60 seconds, please re-record.");
      EXPECT_NE(dialog.Device(), nullptr) << c.m_pCase; // still open on the file
    }
  }
}

TEST(AudioControllerDlg, ControlsBrowseAndTyping) {
  CControllerSetup setup;
  CAudioControllerDlg dialog(setup.m_dialogs, setup.m_settings);
  dialog.SetTarget(setup.m_dir.Path("TripSound1.wav"));
  dialog.SetBrowse(setup.m_dir.Path("sounds"), "Choose a page sound");
  dialog.show();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Korvel Audio Controller");

  // Every control carries the name a person sees.
  for (const char* name : {"File", "Position:", "Length:"})
    EXPECT_NE(FindControl<QLineEdit>(dialog, name), nullptr) << name;
  for (const char* text : {"&Browse", "&Play", "&Stop", "&Record", "&OK", "&Cancel"})
    EXPECT_NE(Button(dialog, text), nullptr) << text;
  const auto sliders = dialog.findChildren<QAbstractSlider*>();
  ASSERT_EQ(sliders.size(), 1);
  EXPECT_FALSE(sliders[0]->accessibleName().isEmpty());
  // A buddy links a label to its field, for keyboard access and for assistive tools. A label added
  // without one fails here and is named by its text.
  for (auto* label : dialog.findChildren<QLabel*>())
    EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
  EXPECT_TRUE(FindControl<QLineEdit>(dialog, "Position:")->isReadOnly());

  // Browse starts in the browse folder, titled as the caller asked, with the sound files.
  QTest::mouseClick(Button(dialog, "&Browse"), Qt::LeftButton); // cancelled
  // The start path ends with a slash, so that it is a folder and not a file name proposed in the
  // folder above.
  EXPECT_EQ(setup.m_dialogs.m_strPickerStart, setup.m_dir.Path("sounds") + "/");
  EXPECT_EQ(setup.m_dialogs.m_strPickerTitle, "Choose a page sound");
  EXPECT_EQ(setup.m_dialogs.m_strPickerFilter, "All Supported Audio files (*.wav *.WAV *.mp3 *.MP3);;WAV "
                                               "Files (*.wav *.WAV);;MP3 Files (*.mp3 *.MP3)");
  EXPECT_TRUE(FindControl<QLineEdit>(dialog, "File")->text().isEmpty());

  // Typing a name re-opens the device on each text without making files of the partial names.
  QTest::keyClicks(FindControl<QLineEdit>(dialog, "File"),
                   QString::fromStdString(setup.m_dir.Path("ab.wav")));
  // keyClicks sends one key at a time, so the box passes through every shorter text on the way,
  // among them the path ending in "a" that is checked below.
  EXPECT_EQ(dialog.Device()->GetFile(), setup.m_dir.Path("ab.wav"));
  EXPECT_FALSE(FileExists(setup.m_dir.Path("ab.wav")));
  EXPECT_FALSE(FileExists(setup.m_dir.Path("a")));
  // A name with no file behind it has length 0.
  EXPECT_EQ(dialog.Device()->GetLength(), 0);
  dialog.reject();
  // Closing the dialog gives up the device, so anything needed from it has to be read before
  // accept or reject.
  EXPECT_EQ(dialog.Device(), nullptr);
}

// Checks the return value, the path and the files on disk together, for three ways to close the
// dialog. No case records anything, so the file made for the recording must be gone each time,
// while the user's own file must stay.
TEST(RunAudioController, KeepsTheChosenFileAndRemovesTheUnusedRecording) {
  enum EAct { kCancel, kOkWithNothing, kOkAfterBrowse };
  const struct {
    const char* m_pCase;
    EAct m_act;
    bool m_bAccepted;
  } cases[] = {
      {"Cancel", kCancel, false},
      {"OK with nothing recorded or named", kOkWithNothing, false},
      {"OK on a file chosen with Browse", kOkAfterBrowse, true},
  };
  for (const auto& c : cases) {
    CControllerSetup setup;
    const std::string tone = setup.m_dir.Path("tone.wav");
    // 4410 samples at 44100 per second are a tenth of a second, far below the limit of 90 seconds,
    // so OK is not refused for length.
    WriteTestFile(tone, MakeTestWav(44100, 1, 4410));
    setup.m_dialogs.m_strChosen = tone;
    std::string proposed;
    bool proposedExisted = false;
    // Has to be set up before RunAudioController, which does not return until the dialog closes.
    // The captured locals are still alive then, because the call ends within the same pass of the
    // loop.
    WhenModalOpens<CAudioControllerDlg>([&](CAudioControllerDlg& dialog) {
      proposed = dialog.GetTarget();
      proposedExisted = FileExists(proposed);
      if (c.m_act == kCancel) {
        QTest::mouseClick(Button(dialog, "&Cancel"), Qt::LeftButton);
        // Cancel has closed the dialog, so the OK click below must not follow.
        return;
      }
      if (c.m_act == kOkAfterBrowse)
        QTest::mouseClick(Button(dialog, "&Browse"), Qt::LeftButton);
      QTest::mouseClick(Button(dialog, "&OK"), Qt::LeftButton);
    });
    // A starting value that shows whether the path was written. Cancel leaves it alone, OK with
    // nothing to keep empties it although the call returns false, and OK after Browse replaces it
    // with the chosen file.
    std::string path = "earlier.wav";
    const bool accepted = RunAudioController(nullptr, setup.m_dialogs, setup.m_settings, setup.m_dir.Path(),
                                             "Trip", "", "", path);
    EXPECT_EQ(accepted, c.m_bAccepted) << c.m_pCase;
    // "TripSound" has nine characters: the "Trip" passed in, then "Sound". The number follows from
    // index 9 on.
    EXPECT_EQ(FileNameOf(proposed).substr(0, 9), "TripSound") << c.m_pCase;
    EXPECT_TRUE(proposedExisted) << c.m_pCase; // made empty when the dialog opened
    EXPECT_FALSE(FileExists(proposed)) << c.m_pCase;
    EXPECT_EQ(path, c.m_act == kCancel ? "earlier.wav" : c.m_act == kOkAfterBrowse ? tone : "") << c.m_pCase;
    EXPECT_TRUE(FileExists(tone)) << c.m_pCase;
  }
}

// Both dialogs are rejected, so this shows that the number moves on even when the earlier
// recording was not kept.
TEST(RunAudioController, ProposesTheNextNameEachTime) {
  CControllerSetup setup;
  std::vector<std::string> proposed;
  for (int i = 0; i < 2; ++i) {
    WhenModalOpens<CAudioControllerDlg>([&](CAudioControllerDlg& dialog) {
      proposed.push_back(dialog.GetTarget());
      dialog.reject();
    });
    std::string path;
    RunAudioController(nullptr, setup.m_dialogs, setup.m_settings, setup.m_dir.Path(), "Trip", "", "", path);
  }
  ASSERT_EQ(proposed.size(), 2u);
  // The first number is read from the name, not assumed to be 1. From "TripSound7.wav", substr(9)
  // gives "7.wav", stoi stops at the dot and returns 7, and the second name must then have 8.
  const int first = std::stoi(FileNameOf(proposed[0]).substr(9));
  EXPECT_EQ(proposed[0], setup.m_dir.Path("TripSound" + std::to_string(first) + ".wav"));
  EXPECT_EQ(proposed[1], setup.m_dir.Path("TripSound" + std::to_string(first + 1) + ".wav"));
}

int main(int argc, char** argv) {
  // The offscreen platform lets the tests run without a display. A platform already set in the
  // environment is kept, and Qt reads the variable when the application is built, so it must be
  // set before that.
  if (!std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // No sound server for this program, whatever the machine has.
  CTempDir noServer;
  // Also before QApplication, so that nothing in Qt can have reached a real server. The folder
  // lives until main returns, after the last test.
  PointAtNoSoundServer(noServer.Path());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
