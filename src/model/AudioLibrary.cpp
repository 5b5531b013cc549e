/*
 * Keeps a project's sounds and produces the MP3 bytes the movie carries. Files are read into sound
 * objects whose format and length are worked out on entry, and these are then looked up by id or
 * by file name. Encoding reads a sound's bytes back and goes through the shared media cache. The
 * encoders are process-wide function pointers that start out null, so SetSoundEncoders must run
 * before legacy data is converted or a movie sound is encoded.
 */
#include "model/AudioLibrary.h"

#include "model/FileBytes.h"
#include "model/MediaCache.h"
#include "model/ModelPath.h"
#include "model/SoundLength.h"

#include <algorithm>
#include <utility>

namespace {

CSoundEncoders g_encoders;

// Turns the 16-bit form of -1 back into -1: a sound stored with id -1 holds 65535.
int IdOf(const CAudioObject& sound) {
  return sound.m_nId == 0xFFFF ? -1 : sound.m_nId;
}

} // namespace

CSoundEncoders SetSoundEncoders(CSoundEncoders encoders) {
  return std::exchange(g_encoders, encoders);
}

void ConvertLegacySoundData(std::vector<std::uint8_t>& data) {
  if (data.empty())
    return;
  // The converter reads data while it writes, so its output goes to a separate vector; whatever a
  // failed call left there is cleared before the move.
  std::vector<std::uint8_t> mp3;
  if (g_encoders.m_pConvertLegacyWav == nullptr || !g_encoders.m_pConvertLegacyWav(data, mp3))
    mp3.clear();
  data = std::move(mp3);
}

std::unique_ptr<CAudioObject> ReadSoundFile(const std::string& path, int id, bool loop) {
  auto sound = std::make_unique<CAudioObject>();
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, bytes) || bytes.empty())
    return nullptr;
  // Measured before SetData, which takes the bytes away.
  sound->m_nLengthMs = SoundLengthMs(bytes);
  sound->SetData(std::move(bytes));
  sound->m_strFolder = PathFolder(path);
  sound->m_strFileName = PathFileName(path);
  // Extensions match without regard to case: "Song.MP3" and "VOICE.WAV" are as good as any.
  std::string lowered = sound->m_strFileName;
  // Only A to Z shift, by 32 ('M' 77 becomes 'm' 109); other bytes, such as those of UTF-8
  // letters, stay as they are in any locale.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  if (lowered.find(".mp3") != std::string::npos)
    sound->m_nFormat = 0;
  else if (lowered.find(".wav") != std::string::npos)
    sound->m_nFormat = 1;
  sound->m_nId = static_cast<std::uint16_t>(id);
  sound->m_bLoop = loop ? 1 : 0;
  return sound;
}

int CAudioLibrary::AddSoundFile(const std::string& path, int id, bool loop) {
  if (HasFileName(path))
    return -1;
  std::unique_ptr<CAudioObject> sound = ReadSoundFile(path, id, loop);
  if (!sound)
    return -1;
  // Read before the move empties the pointer. An id of 65537 is stored, and returned, as 1.
  const int stored = sound->m_nId;
  m_sounds.push_back(std::move(sound));
  return stored;
}

int CAudioLibrary::FindIdByFileName(const std::string& path) const {
  const std::string name = PathFileName(path);
  for (const auto& sound : m_sounds) {
    if (EqualsNoCase(sound->m_strFileName, name))
      return IdOf(*sound);
  }
  return -1;
}

int CAudioLibrary::GetIdAt(int index) const {
  // The range check comes before the cast, which would turn -1 into a huge index.
  return index >= 0 && index < GetCount() ? IdOf(*m_sounds[static_cast<std::size_t>(index)]) : -1;
}

int CAudioLibrary::Remove(int id) {
  // The sound Take hands over is a temporary here, so it is destroyed once tested.
  return Take(id) ? 0 : -1;
}

int CAudioLibrary::EncodeForMovie(int id, std::vector<std::uint8_t>& mp3, int bitRate,
                                  std::string* readError) const {
  mp3.clear();
  const CAudioObject* sound = Find(id);
  if (!sound)
    return -1;
  if (sound->m_nFormat != 0 && sound->m_nFormat != 1)
    return 1;
  const SoundEncoder encode = sound->m_nFormat == 1 ? g_encoders.m_pEncodeWav : g_encoders.m_pReencodeMp3;
  if (!encode)
    return -1;
  std::vector<std::uint8_t> source;
  std::string error;
  if (!sound->ReadData(source, error)) {
    if (readError != nullptr)
      *readError = std::move(error);
    return -2;
  }
  // The encoded sound is kept under a key of everything it is made from; bump the version when
  // the encoding changes its bytes.
  constexpr std::uint32_t kMovieSoundVersion = 1;
  // Settled before the key is built, so an override of 128 and a sound's own rate of 128 lead to
  // the same key.
  const int rate = bitRate != 0 ? bitRate : sound->m_nBitRate;
  const std::string key = CMediaKeyBuilder("movie sound", kMovieSoundVersion)
                              .Add(std::int64_t{sound->m_nFormat})
                              .Add(std::int64_t{rate})
                              .Add(std::int64_t{sound->m_bStereo != 0})
                              .Add(source)
                              .Finish();
  const bool stereo = sound->m_bStereo != 0;
  // The callback encodes from the same source, rate and stereo flag that went into the key.
  return CMediaCache::Shared().FindOrMake(
             key, mp3, [&](std::vector<std::uint8_t>& made) { return encode(source, made, rate, stereo); })
             ? 1
             : -1;
}

int CAudioLibrary::GetLoop(int id) const {
  const CAudioObject* sound = Find(id);
  return sound ? sound->m_bLoop : -1;
}

void CAudioLibrary::SetLoop(int id, bool loop) {
  if (CAudioObject* sound = Find(id))
    sound->m_bLoop = loop ? 1 : 0;
}

int CAudioLibrary::GetBitRate(int id) const {
  const CAudioObject* sound = Find(id);
  return sound ? sound->m_nBitRate : -1;
}

// The next EncodeForMovie without an override picks this up, since the rate is part of its key.
void CAudioLibrary::SetBitRate(int id, int bitRate) {
  if (CAudioObject* sound = Find(id))
    sound->m_nBitRate = bitRate;
}

int CAudioLibrary::GetLengthMs(int id) const {
  const CAudioObject* sound = Find(id);
  return sound ? sound->m_nLengthMs : -1;
}

int CAudioLibrary::GetFormat(int id) const {
  const CAudioObject* sound = Find(id);
  return sound ? sound->m_nFormat : -1;
}

int CAudioLibrary::GetStereo(int id) const {
  const CAudioObject* sound = Find(id);
  return sound ? sound->m_bStereo : -1;
}

void CAudioLibrary::SetStereo(int id, bool stereo) {
  if (CAudioObject* sound = Find(id))
    sound->m_bStereo = stereo ? 1 : 0;
}
