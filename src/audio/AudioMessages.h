#pragma once

#include <string>

// A message box of the audio controller: caption, text, and whether it warns (else it is an
// error).
struct CAudioMessage {
  std::string m_strCaption;
  std::string m_strText;
  bool m_bWarning = true;
};

// Shown before every recording: the size and time limits (resource 40), "Recording" caption.
CAudioMessage RecordingLimitsMessage(int maxSizeMb, int maxRecordSeconds);
// OK with a sound longer than the time limit (resource 39): the dialog stays open.
CAudioMessage RecordingTooLongMessage(int maxRecordSeconds);
// Play or Record on a machine where no sound device (or no sound server) is to be found.
CAudioMessage NoSoundDeviceMessage(bool recording);
// The sound device failed to play or record; detail says what it reported.
CAudioMessage SoundDeviceErrorMessage(bool recording, const std::string& detail);
