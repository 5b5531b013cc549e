#include "video/VideoSoundTrack.h"

#include "model/AudioLibrary.h"
#include "model/MovieTimelineData.h"
#include "video/SoundDecoder.h"
#include "video/VideoEncoder.h"

#include <algorithm>
#include <set>

namespace {

// Adds a sound's samples into the track from start on: once, or repeated to the track's end.
void MixInto(std::vector<float>& track, const std::vector<float>& sound, std::int64_t start, bool loop) {
  const std::size_t end = track.size();
  std::size_t at = static_cast<std::size_t>(start) * kVideoChannels;
  do {
    const std::size_t count = std::min(sound.size(), end - std::min(at, end));
    for (std::size_t i = 0; i < count; ++i)
      track[at + i] += sound[i];
    at += count;
  } while (loop && at < end);
}

} // namespace

CVideoSoundTrack CVideoSoundTrack::FromTimeline(const CMovieTimeline& timeline, const CAudioLibrary& sounds,
                                                int frameRate) {
  CVideoSoundTrack track;
  if (frameRate <= 0)
    return track;
  struct CStart {
    int m_nFrame;
    int m_nOrder;
    const CAudioObject* m_pSound;
  };
  std::vector<CStart> starts;
  for (int i = 0; i < timeline.m_instances.GetCount(); ++i) {
    const CFOInstance& instance = *timeline.m_instances.GetAt(i);
    const CAudioObject* sound = sounds.Find(instance.m_nResourceId);
    if (sound != nullptr && !sound->GetDataBytes().IsEmpty() && instance.m_nStartFrame >= 0 &&
        instance.m_nStartFrame < kMaxMovieFrames)
      starts.push_back({instance.m_nStartFrame, i, sound});
  }
  std::sort(starts.begin(), starts.end(), [](const CStart& a, const CStart& b) {
    return a.m_nFrame != b.m_nFrame ? a.m_nFrame < b.m_nFrame : a.m_nOrder < b.m_nOrder;
  });
  std::set<const CAudioObject*> looping;
  for (const CStart& start : starts) {
    const bool loop = start.m_pSound->m_bLoop == 1;
    if (loop && !looping.insert(start.m_pSound).second)
      continue; // still playing from its first start
    const std::int64_t sample = static_cast<std::int64_t>(start.m_nFrame) * kVideoSampleRate / frameRate;
    track.Add(start.m_pSound->GetDataBytes(), sample, loop, start.m_pSound->m_strFileName);
  }
  return track;
}

void CVideoSoundTrack::Add(CMediaBytes bytes, std::int64_t startSample, bool loop, std::string name) {
  m_sounds.push_back({std::move(bytes), std::max<std::int64_t>(startSample, 0), loop, std::move(name)});
}

bool CVideoSoundTrack::Mix(std::int64_t frameCount, std::vector<float>& samples, std::string& error,
                           std::vector<std::string>* leftOut) const {
  samples.assign(static_cast<std::size_t>(std::max<std::int64_t>(frameCount, 0)) * kVideoChannels, 0.0f);
  std::vector<std::uint8_t> bytes;
  std::vector<float> decoded;
  for (const CPlacedSound& sound : m_sounds) {
    if (sound.m_nStart >= frameCount)
      continue;
    if (!sound.m_bytes.Read(bytes, error)) {
      samples.clear();
      return false;
    }
    std::string reason;
    // Only what the video reaches is decoded: a longer sound is cut before it could loop.
    if (!DecodeSoundForVideo(bytes, decoded, reason, frameCount - sound.m_nStart)) {
      if (leftOut != nullptr)
        leftOut->push_back(sound.m_strName);
      continue;
    }
    MixInto(samples, decoded, sound.m_nStart, sound.m_bLoop);
  }
  for (float& sample : samples)
    sample = std::clamp(sample, -1.0f, 1.0f);
  return true;
}
