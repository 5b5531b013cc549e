#pragma once

#include "model/LibraryElements.h"
#include "model/MediaBytes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The MP3 encoders of the generation layer, which sits above this one and installs them
// (InstallMp3Encoder). Each turns source bytes into MP3 bytes at a bit rate in kbit/s.
using SoundEncoder = bool (*)(std::span<const std::uint8_t> source, std::vector<std::uint8_t>& mp3,
                              int bitRate, bool stereo);
// Turns the WAV data kept by older project files into mono MP3 bytes at the preferred bit rate.
using LegacySoundConverter = bool (*)(std::span<const std::uint8_t> wav, std::vector<std::uint8_t>& mp3);
struct CSoundEncoders {
  SoundEncoder m_pEncodeWav = nullptr;
  SoundEncoder m_pReencodeMp3 = nullptr;
  LegacySoundConverter m_pConvertLegacyWav = nullptr;
};
// Installs the process-wide encoders and returns the ones installed before.
CSoundEncoders SetSoundEncoders(CSoundEncoders encoders);

// Replaces WAV data read from an older project file by its MP3 encoding. When it cannot be
// encoded (no encoder installed, or the encoder fails) the data is emptied: the sound is lost
// rather than kept in a form the movie cannot carry. Empty data stays empty.
void ConvertLegacySoundData(std::vector<std::uint8_t>& data);

// One sound of the project: the MP3 or WAV bytes of its source file and how the movie
// encodes it.
class CAudioObject {
public:
  // The source file's bytes: in memory, or where they lie in the project file.
  const CMediaBytes& GetDataBytes() const { return m_data; }
  // The bytes themselves; false (out empty) with a message when the project file they lie in
  // cannot be read or changed since it was opened.
  bool ReadData(std::vector<std::uint8_t>& out, std::string& error) const { return m_data.Read(out, error); }
  void SetData(std::vector<std::uint8_t> bytes) { m_data = CMediaBytes(std::move(bytes)); }

  std::int32_t m_bLoop = 0;      // the sound loops in the movie
  std::int32_t m_nReserved1 = 0; // kept in the project file only
  std::uint16_t m_nId = 0xFFFF;
  std::uint16_t m_nFormat = 0; // 0 MP3 bytes, 1 WAV bytes
  std::string m_strFolder;     // folder of the source file, with its trailing separator
  std::string m_strFileName;   // source file name without folder: the sound's identity
  CMediaBytes m_data;
  std::int32_t m_nLengthMs = 0;       // playing time, measured when added
  std::int32_t m_nReserved2 = 0;      // kept in the project file only
  std::int32_t m_bStereo = 0;         // encode as stereo rather than mono
  std::int32_t m_nBitRate = 24;       // kbit/s of the movie's MP3
  std::int32_t m_nSampleRate = 22050; // kept only; the encoder takes its rates from the source
  std::int32_t m_nSampleBits = 16;    // kept only
};

// A sound file read as the library keeps it (see AddSoundFile), under id; null when the file
// cannot be read or is empty.
std::unique_ptr<CAudioObject> ReadSoundFile(const std::string& path, int id, bool loop);

// The sounds of a project, in the order they were added. Ids compare as 16 bits. Sounds are
// found by file name (the part after the last '/' or '\', ASCII letters compared without
// regard to case), so two files of the same name share one sound.
class CAudioLibrary {
public:
  // Reads a sound file and keeps its bytes under id: format from the file name (".mp3" 0,
  // ".wav" 1, else 0), length measured from the bytes. Returns the id as stored (16 bits);
  // -1 when a sound of that file name is present or the file cannot be read or is empty (the
  // library is then unchanged).
  int AddSoundFile(const std::string& path, int id, bool loop);
  bool HasFileName(const std::string& path) const { return FindIdByFileName(path) != -1; }
  int FindIdByFileName(const std::string& path) const;

  // Null when absent.
  CAudioObject* Find(int id) const { return FindElement(m_sounds, id); }
  // -1 when the index is out of range.
  int GetIdAt(int index) const;
  int GetCount() const { return static_cast<int>(m_sounds.size()); }
  // Elements in stored order, and one taken over as read from a project file.
  const CAudioObject* GetAt(int index) const { return m_sounds[static_cast<std::size_t>(index)].get(); }
  void Adopt(std::unique_ptr<CAudioObject> element) { m_sounds.push_back(std::move(element)); }
  // 0 removed, -1 absent.
  int Remove(int id);
  // Takes the sound of that id out and hands it over, with the index it stood at when index
  // is given; null when absent.
  std::unique_ptr<CAudioObject> Take(int id, int* index = nullptr) {
    return TakeElement(m_sounds, id, index);
  }
  // Puts a sound in at index (held within 0..count): what Take took goes back where it was.
  void Insert(std::unique_ptr<CAudioObject> sound, int index) {
    InsertElement(m_sounds, std::move(sound), index);
  }

  // The MP3 bytes for the movie, at the sound's bit rate, mono or stereo: WAV sources are
  // encoded, MP3 sources encoded again. 1 done (a sound of neither format gives no bytes), -1
  // failure, absent, or no encoder installed; -2 when the sound's bytes could not be read (the
  // file they lie in changed or cannot be read), and readError (when given) says why.
  // bitRate, when not 0, replaces the sound's own.
  int EncodeForMovie(int id, std::vector<std::uint8_t>& mp3, int bitRate = 0,
                     std::string* readError = nullptr) const;

  // Each -1 when absent; setters do nothing then.
  int GetLoop(int id) const;
  void SetLoop(int id, bool loop);
  int GetBitRate(int id) const;
  void SetBitRate(int id, int bitRate);
  int GetLengthMs(int id) const;
  int GetFormat(int id) const;
  int GetStereo(int id) const;
  void SetStereo(int id, bool stereo);

private:
  std::vector<std::unique_ptr<CAudioObject>> m_sounds;
};
