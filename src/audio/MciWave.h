#pragma once

#include "audio/WaveWriter.h"

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

class QAudioOutput;
class QAudioSource;
class QMediaPlayer;

// One sound file on the sound device: play it, record into it from the start, stop, and tell
// its position and length in milliseconds. Playing goes through Qt Multimedia's media player
// (WAV and MP3); recording reads the default input device as 16-bit mono PCM at 44100 Hz into
// our own WAV writer, which replaces the file.
//
// The device's mode is "playing", "recording" or "stopped". Play and Record return false with
// GetError set when there is no device to use (no sound server, no input or output); they
// never wait for the device. A device that fails while playing or recording stops, and
// DeviceFailed says why.
class CMciWave : public QObject {
  Q_OBJECT
public:
  // SetFile(path), then Open.
  explicit CMciWave(const std::string& path, QObject* parent = nullptr);
  ~CMciWave() override; // Stop, Close

  // Takes the file; a path where nothing exists is created as the empty recording file
  // unless create is false (the device then opens on nothing).
  void SetFile(const std::string& path, bool create = true);
  const std::string& GetFile() const { return m_strPath; }
  // Opens the device on the file: reads its length.
  void Open();
  void Close();
  // Back to the start.
  void Rewind();

  std::string GetMode() const;
  bool IsPlaying() const;
  bool IsRecording() const;
  bool IsStopped() const;

  // While recording Play stops the recording first; while playing it does nothing.
  bool Play();
  // While playing Record stops the playback first; while recording it does nothing.
  bool Record();
  // A recording holds at most this much (ms; 0 for no limit): what comes later is dropped, so a
  // recording stopped a moment late is still within the limit.
  void SetRecordLimitMs(std::int64_t limitMs) { m_nRecordLimitMs = limitMs; }
  // Ends playback or recording (a recording is written to the file) and rewinds.
  void Stop();
  // Writes what was recorded to the file; true when it is there.
  bool Save();

  // The file's length; while recording, what has been recorded so far.
  std::int64_t GetLength() const;
  std::int64_t GetPosition() const;

  // Why the last Play or Record did not start ("" when it did).
  const std::string& GetError() const { return m_strError; }
  bool LastFailureWasNoDevice() const { return m_bNoDevice; }

  // Whether the system has a sound device to record from or to play to.
  static bool HasInputDevice();
  static bool HasOutputDevice();

signals:
  // The device failed while playing (recording false) or recording (true).
  void DeviceFailed(bool recording, const QString& detail);

private:
  void ReadRecorded();
  void StopRecording();
  void ReadLength();
  bool Fail(std::string error, bool noDevice);

  std::string m_strPath;
  bool m_bOpen = false;
  std::int64_t m_nLengthMs = 0;
  bool m_bNothingToPlay = true; // no file, or a WAV file without samples
  QMediaPlayer* m_pPlayer = nullptr;
  QAudioOutput* m_pOutput = nullptr;
  bool m_bSourceSet = false;
  std::unique_ptr<QAudioSource> m_pRecorder;
  QPointer<QIODevice> m_pRecorderIo; // the source's; gone when the source fails
  CWaveWriter m_writer;
  std::int64_t m_nRecordLimitMs = 0;
  std::string m_strError;
  bool m_bNoDevice = false;
};
