/*
 * Places sounds on a track counted in samples, decodes them and adds them up into interleaved
 * stereo. FromTimeline or Add fills the list, Decode then attaches the samples, and MixPart reads
 * them without changing anything, so parts can be asked for in any order. A sound with no decoded
 * samples is silent in the mix, so Decode has to come before MixPart and cover the length that
 * will be mixed.
 */
#include "video/VideoSoundTrack.h"

#include "model/AudioLibrary.h"
#include "model/MovieTimelineData.h"
#include "video/SoundDecoder.h"
#include "video/VideoEncoder.h"

#include <algorithm>
#include <set>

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
  // The position in the timeline is kept as well, because std::sort may swap equal elements:
  // sounds starting on one frame stay in timeline order.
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
  // Holds library sounds by address. As the starts are sorted, the one that gets in is the
  // earliest, and later starts of that looping sound are skipped.
  std::set<const CAudioObject*> looping;
  for (const CStart& start : starts) {
    const bool loop = start.m_pSound->m_bLoop == 1;
    if (loop && !looping.insert(start.m_pSound).second)
      continue; // still playing from its first start
    // Widened before multiplying, as an int would overflow from frame 44740 on. Frame 45 at 30
    // frames a second starts at sample 72000.
    const std::int64_t sample = static_cast<std::int64_t>(start.m_nFrame) * kVideoSampleRate / frameRate;
    track.Add(start.m_pSound->GetDataBytes(), sample, loop, start.m_pSound->m_strFileName);
  }
  return track;
}

void CVideoSoundTrack::Add(CMediaBytes bytes, std::int64_t startSample, bool loop, std::string name) {
  // A negative start is moved to 0; the sound is not cut at its front.
  m_sounds.push_back(
      {std::move(bytes), std::max<std::int64_t>(startSample, 0), loop, std::move(name), nullptr});
}

bool CVideoSoundTrack::Decode(std::int64_t frameCount, std::string& error,
                              std::vector<std::string>* leftOut) {
  // Earlier results may have been cut for a shorter video, so each call decodes afresh.
  for (CPlacedSound& sound : m_sounds)
    sound.m_pDecoded.reset();
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < m_sounds.size(); ++i) {
    CPlacedSound& sound = m_sounds[i];
    if (sound.m_pDecoded || sound.m_nStart >= frameCount)
      continue;
    // The same file placed again shares one decoding, as long as the earliest placement needs.
    std::int64_t start = sound.m_nStart;
    // Add keeps no order, so a later entry may start earlier and need more samples. With starts
    // 96000 and 48000 in a track of 240000, 192000 are decoded.
    for (std::size_t j = i + 1; j < m_sounds.size(); ++j)
      if (m_sounds[j].m_bytes.SameBytes(sound.m_bytes))
        start = std::min(start, m_sounds[j].m_nStart);
    if (!sound.m_bytes.Read(bytes, error)) {
      // A failed read drops what was already decoded too, so no partial mix can follow.
      for (CPlacedSound& each : m_sounds)
        each.m_pDecoded.reset();
      return false;
    }
    auto decoded = std::make_shared<std::vector<float>>();
    std::string reason;
    // Only what the video reaches is decoded: a longer sound is cut before it could loop.
    if (!DecodeSoundForVideo(bytes, *decoded, reason, frameCount - start)) {
      // This is not a failure of the call: the sound keeps a null m_pDecoded and MixPart passes
      // over it.
      if (leftOut != nullptr)
        leftOut->push_back(sound.m_strName);
      continue;
    }
    for (std::size_t j = i; j < m_sounds.size(); ++j)
      if (j == i || m_sounds[j].m_bytes.SameBytes(sound.m_bytes))
        m_sounds[j].m_pDecoded = decoded;
  }
  return true;
}

void CVideoSoundTrack::MixPart(std::int64_t first, std::int64_t count, std::vector<float>& samples) const {
  // A negative first is raised to 0 without shortening count: -10 and 100 give samples 0 to 99.
  first = std::max<std::int64_t>(first, 0);
  count = std::max<std::int64_t>(count, 0);
  samples.assign(static_cast<std::size_t>(count) * kVideoChannels, 0.0f);
  const std::int64_t end = first + count;
  for (const CPlacedSound& sound : m_sounds) {
    // An empty sound must be skipped here, since its length divides below.
    if (!sound.m_pDecoded || sound.m_pDecoded->empty())
      continue;
    const std::vector<float>& decoded = *sound.m_pDecoded;
    const auto length = static_cast<std::int64_t>(decoded.size() / kVideoChannels);
    std::int64_t at = std::max(first, sound.m_nStart);
    // For a sound that does not loop and ended before this part, stop is not above at, so nothing
    // is added.
    const std::int64_t stop = sound.m_bLoop ? end : std::min(end, sound.m_nStart + length);
    while (at < stop) {
      // From this sample of the sound to its end, or to the end of the part.
      const std::int64_t from = (at - sound.m_nStart) % length;
      // A loop of 48000 samples starting at 0, mixed for 40000 to 60000, takes two runs: 8000
      // samples from its position 40000, then 12000 from its beginning.
      const std::int64_t run = std::min(length - from, stop - at);
      const float* in = decoded.data() + from * kVideoChannels;
      float* out = samples.data() + (at - first) * kVideoChannels;
      for (std::int64_t k = 0; k < run * kVideoChannels; ++k)
        out[k] += in[k];
      at += run;
    }
  }
  // Limited only after all sounds are added. Limiting on the way would turn 0.8 + 0.7 - 0.6 into
  // 0.4 instead of 0.9.
  for (float& sample : samples)
    sample = std::clamp(sample, -1.0f, 1.0f);
}

bool CVideoSoundTrack::Mix(std::int64_t frameCount, std::vector<float>& samples, std::string& error,
                           std::vector<std::string>* leftOut) {
  if (!Decode(frameCount, error, leftOut)) {
    samples.clear();
    return false;
  }
  MixPart(0, frameCount, samples);
  return true;
}
