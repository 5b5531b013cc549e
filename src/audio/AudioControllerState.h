#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What one tick of the audio controller's timer shows and does.
struct CAudioTick {
  std::string m_strLength;   // the length, "%d:%02d.%03d"
  std::string m_strPosition; // the position, the same way
  int m_nSliderMin = 1;      // the slider's range and position, in whole seconds
  int m_nSliderMax = 1;
  int m_nSliderPos = 0;
  bool m_bRewind = false; // playback reached the end: back to the start
  bool m_bStop = false;   // the recording reached the time limit: stop it
};

// The audio controller's state between its buttons and its timer, without the device: whether
// a recording was made, whether the last transport command was Record, whether Browse may be
// used, and what the timer and OK make of the device's length and position.
//
// A time limit below one second counts as no limit (a missing setting reads as -1).
class CAudioControllerState {
public:
  // The controller's timer runs every 250 ms.
  static constexpr int kTimerMs = 250;

  // The transport buttons.
  void OnPlay();
  void OnStop();
  void OnRecord();
  // The device could not start the recording Record asked for: as before Record.
  void OnRecordFailed();

  bool IsRecording() const { return m_bRecording; }
  bool HasRecorded() const { return m_bRecorded; }
  bool IsBrowseEnabled() const { return m_bBrowseEnabled; }

  // One timer tick: the device's length and position (ms) and whether it is stopped, and the
  // recording time limit in seconds.
  CAudioTick Tick(std::int64_t lengthMs, std::int64_t positionMs, bool deviceStopped,
                  int maxRecordSeconds) const;

  // OK refuses a sound longer than the limit: its whole seconds exceed maxRecordSeconds.
  static bool IsTooLong(std::int64_t lengthMs, int maxRecordSeconds);
  // The dialog's answer on OK: a recording was made, or a file is named.
  bool Result(const std::string& fileText) const { return m_bRecorded || !fileText.empty(); }

private:
  bool m_bRecorded = false;
  bool m_bRecordedBefore = false;
  bool m_bRecording = false;
  bool m_bBrowseEnabled = true;
};

// The file picker's filter from a resource filter ("WAV Files (*.wav)|*.wav|MP3 Files
// (*.mp3)|*.mp3|"): each name with its patterns in brackets, ";;" between them, every pattern
// in both letter cases ("WAV Files (*.wav *.WAV);;MP3 Files (*.mp3 *.MP3)").
std::string FileDialogFilter(std::string_view resourceFilter);
