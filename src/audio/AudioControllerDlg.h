#pragma once

#include "audio/AudioControllerState.h"

#include <QDialog>
#include <memory>
#include <string>

class CMciWave;
class CRegistrySettings;
class IUserDialogs;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

// The audio controller dialog ("Korvel Audio Controller"): one sound file played, stopped or
// recorded, its position and length shown four times a second, Browse to take another WAV or
// MP3 file, OK and Cancel. The device opens on the target file when the dialog is first shown
// (an empty recording file is made there when nothing exists) and closes with the dialog.
//
// Record warns of the size and time limits first; the timer stops a recording at the time
// limit; OK refuses a sound longer than it and the dialog stays open. Playing or recording on
// a machine without a sound device shows why it cannot, and nothing else happens.
class CAudioControllerDlg : public QDialog {
  Q_OBJECT
public:
  CAudioControllerDlg(IUserDialogs& dialogs, const CRegistrySettings& settings, QWidget* parent = nullptr);
  ~CAudioControllerDlg() override;

  // The file the device opens first ("swRecorder.wav" unless set); after OK, the File text.
  void SetTarget(const std::string& path) { m_strTarget = path; }
  const std::string& GetTarget() const { return m_strTarget; }
  // Where Browse starts and what its picker is titled, when folder is not empty.
  void SetBrowse(const std::string& folder, const std::string& title);
  // The answer after OK: a recording was made or a file is named. False after Cancel.
  bool GetResult() const { return m_bResult; }

  // The device while the dialog is open (nullptr before it is shown and after it closed).
  CMciWave* Device() const { return m_pWave.get(); }
  const CAudioControllerState& State() const { return m_state; }
  // What the timer does every 250 ms.
  void OnTimer();

  void accept() override; // OK
  void reject() override; // Cancel, Escape, closing the window

protected:
  void showEvent(QShowEvent* event) override;

private:
  void OnPlay();
  void OnStop();
  void OnRecord();
  void OnBrowse();
  void OnFileEdited(const QString& text);
  void ReopenOn(const std::string& path, bool create);
  void ShowFailure(bool recording);
  void Finish();

  IUserDialogs& m_dialogs;
  const CRegistrySettings& m_settings;
  CAudioControllerState m_state;
  std::unique_ptr<CMciWave> m_pWave;
  QTimer* m_pTimer = nullptr;
  std::string m_strTarget = "swRecorder.wav";
  std::string m_strBrowseFolder;
  std::string m_strBrowseTitle;
  bool m_bResult = false;

  QLineEdit* m_pFile = nullptr;
  QPushButton* m_pBrowse = nullptr;
  QLineEdit* m_pPosition = nullptr;
  QLineEdit* m_pLength = nullptr;
  QSlider* m_pSlider = nullptr;
};
