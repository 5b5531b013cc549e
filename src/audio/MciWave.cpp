/*
 * Plays a file through a media player or records into it through an audio source and a WAV writer,
 * never both at once. The presence of m_pRecorder is what marks a recording, and the mode and all
 * length and position answers follow from it. Recorded bytes arrive through readyRead, pass
 * ReadRecorded and its limit, and reach the writer; StopRecording then finishes the file and
 * measures it again. To change files, call Close, SetFile and Open in that order.
 */
#include "audio/MciWave.h"

#include "audio/SoundFileLength.h"
#include "platform/MediaFiles.h"
#include "platform/PathUtil.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {

QAudioFormat RecordingFormat() {
  QAudioFormat format;
  format.setSampleRate(CWaveWriter::kSampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

} // namespace

CMciWave::CMciWave(const std::string& path, QObject* parent) : QObject(parent) {
  SetFile(path);
  Open();
}

CMciWave::~CMciWave() {
  Stop();
  Close();
}

void CMciWave::SetFile(const std::string& path, bool create) {
  if (create && !path.empty() && !FileExists(path))
    WriteEmptyRecordingFile(path);
  m_strPath = path;
}

void CMciWave::Open() {
  ReadLength();
  m_bOpen = true;
}

// Stop comes first because ending a recording measures the file again; the length it sets is
// cleared below. Until the next Open, Play succeeds without a sound.
void CMciWave::Close() {
  Stop();
  if (m_bSourceSet) {
    // An empty source makes the player let go of the file.
    m_pPlayer->setSource(QUrl());
    m_bSourceSet = false;
  }
  m_bOpen = false;
  m_nLengthMs = 0;
  m_bNothingToPlay = true;
}

void CMciWave::Rewind() {
  // m_bSourceSet is true only while m_pPlayer exists, so it also guards the pointer here and in
  // the other methods that test it.
  if (m_bSourceSet)
    m_pPlayer->setPosition(0);
}

std::string CMciWave::GetMode() const {
  if (m_pRecorder)
    return "recording";
  if (m_pPlayer != nullptr && m_pPlayer->playbackState() == QMediaPlayer::PlayingState)
    return "playing";
  return "stopped";
}

bool CMciWave::IsPlaying() const {
  return GetMode() == "playing";
}
bool CMciWave::IsRecording() const {
  return GetMode() == "recording";
}
bool CMciWave::IsStopped() const {
  return GetMode() == "stopped";
}

bool CMciWave::Play() {
  m_strError.clear();
  m_bNoDevice = false;
  if (!IsStopped()) {
    if (!IsRecording())
      return true;
    Stop();
  }
  // Success, not failure, so the dialog shows no error for a new, still empty recording file. This
  // comes before the device check, so it also holds on a machine without sound.
  if (!m_bOpen || m_bNothingToPlay)
    return true; // nothing recorded yet: nothing to hear
  if (!HasOutputDevice())
    return Fail("No sound output device was found.", true);
  // The player and its output are made at the first Play: a dialog only opened and closed
  // starts nothing of the media framework.
  if (m_pPlayer == nullptr) {
    m_pPlayer = new QMediaPlayer(this);
    connect(m_pPlayer, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
              if (error == QMediaPlayer::NoError)
                return;
              m_pPlayer->stop();
              emit DeviceFailed(false, text);
            });
  }
  if (m_pOutput == nullptr) {
    // The default output is chosen once, at the first Play, and kept for the life of this object.
    m_pOutput = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
    m_pPlayer->setAudioOutput(m_pOutput);
  }
  // The source is loaded once and reused for replays. Close and Record clear the flag, so a
  // changed path or newly recorded content is loaded afresh.
  if (!m_bSourceSet) {
    m_pPlayer->setSource(QUrl::fromLocalFile(QString::fromStdString(m_strPath)));
    m_bSourceSet = true;
  }
  m_pPlayer->play();
  return true;
}

bool CMciWave::Record() {
  m_strError.clear();
  m_bNoDevice = false;
  if (!IsStopped()) {
    if (!IsPlaying())
      return true;
    Stop();
  }
  const QAudioDevice device = QMediaDevices::defaultAudioInput();
  // Checked before the writer opens the file, so a missing microphone leaves the existing sound as
  // it was.
  if (device.isNull())
    return Fail("No sound input device was found.", true);
  // The player lets go of the file that the recording replaces.
  if (m_bSourceSet) {
    m_pPlayer->setSource(QUrl());
    m_bSourceSet = false;
  }
  if (!m_writer.Open(m_strPath))
    return Fail("The file " + m_strPath + " could not be written.", false);
  m_pRecorder = std::make_unique<QAudioSource>(device, RecordingFormat());
  connect(m_pRecorder.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
    // An ordinary stop also reports StoppedState, but without an error. Only a stop caused by an
    // error goes on.
    if (state != QAudio::StoppedState || !m_pRecorder || m_pRecorder->error() == QAudio::NoError)
      return;
    // Not from inside the source's own signal: the source is deleted on the way.
    QTimer::singleShot(0, this, [this] {
      // Stop or Close may have ended the recording before this delayed call runs.
      if (!m_pRecorder)
        return;
      m_pRecorderIo = nullptr; // a failed source has closed it: what it held is lost
      StopRecording();
      emit DeviceFailed(true, QStringLiteral("The sound device stopped recording."));
    });
  });
  m_pRecorderIo = m_pRecorder->start();
  if (m_pRecorderIo == nullptr || m_pRecorder->error() != QAudio::NoError) {
    m_pRecorder.reset();
    m_pRecorderIo = nullptr;
    // The writer has already replaced the file, so it is finished properly and measured again to
    // keep the length and m_bNothingToPlay in line with what is now on disk.
    m_writer.Finish();
    ReadLength();
    return Fail("The sound device did not start recording.", false);
  }
  connect(m_pRecorderIo, &QIODevice::readyRead, this, &CMciWave::ReadRecorded);
  return true;
}

void CMciWave::Stop() {
  if (m_pRecorder) {
    StopRecording();
  } else if (m_pPlayer != nullptr && m_pPlayer->playbackState() != QMediaPlayer::StoppedState) {
    m_pPlayer->stop();
  }
  // Leaves playback at the start, so the next Play begins there. After a recording no source is
  // set and this does nothing.
  Rewind();
}

bool CMciWave::Save() {
  if (m_pRecorder)
    StopRecording();
  return FileExists(m_strPath);
}

std::int64_t CMciWave::GetLength() const {
  if (m_pRecorder)
    return m_writer.LengthMs();
  // Applies only once Play has loaded the file; before that, an unmeasured file reports 0.
  if (m_nLengthMs == 0 && m_bSourceSet)
    return m_pPlayer->duration(); // a sound file that could not be measured: as the player found it
  return m_nLengthMs;
}

std::int64_t CMciWave::GetPosition() const {
  // The recording grows at its end, so its position is the same as its length.
  if (m_pRecorder)
    return m_writer.LengthMs();
  return m_bSourceSet ? m_pPlayer->position() : 0;
}

bool CMciWave::HasInputDevice() {
  return !QMediaDevices::defaultAudioInput().isNull();
}
bool CMciWave::HasOutputDevice() {
  return !QMediaDevices::defaultAudioOutput().isNull();
}

void CMciWave::ReadRecorded() {
  if (m_pRecorderIo == nullptr)
    return;
  const QByteArray bytes = m_pRecorderIo->readAll();
  auto size = static_cast<std::uint64_t>(bytes.size());
  if (m_nRecordLimitMs > 0) {
    const auto limitBytes = static_cast<std::uint64_t>(m_nRecordLimitMs) * CWaveWriter::kSampleRate *
                            CWaveWriter::kBytesPerSample / 1000;
    // Keeps only what still fits. At 44100 Hz and 2 bytes a sample, 30000 ms allow 2646000 bytes;
    // with 2640000 written, at most 6000 more are taken. The inner min stops the unsigned
    // subtraction from wrapping once the limit is reached.
    size = std::min(size, limitBytes - std::min<std::uint64_t>(limitBytes, m_writer.DataBytes()));
  }
  if (size != 0)
    m_writer.Append(bytes.constData(), static_cast<std::size_t>(size));
}

void CMciWave::StopRecording() {
  // Fetches what the source still holds, since stopping it closes the stream. The writer has to
  // finish before ReadLength, which measures the file on disk. Callers make sure m_pRecorder
  // exists.
  ReadRecorded();
  m_pRecorderIo = nullptr;
  m_pRecorder->stop();
  m_pRecorder.reset();
  m_writer.Finish();
  ReadLength();
}

void CMciWave::ReadLength() {
  const CSoundFileLength length = MeasureSoundFile(m_strPath);
  m_nLengthMs = length.m_nMs;
  // A file that exists but could not be measured stays playable; the player may still understand
  // it.
  m_bNothingToPlay = !length.m_bExists || length.m_bEmptyWave;
}

// Returns false so that Play and Record can record the reason and leave in one statement.
bool CMciWave::Fail(std::string error, bool noDevice) {
  m_strError = std::move(error);
  m_bNoDevice = noDevice;
  return false;
}
