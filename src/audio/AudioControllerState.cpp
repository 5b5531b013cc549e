#include "audio/AudioControllerState.h"

#include "audio/AudioTime.h"

#include <algorithm>
#include <limits>

namespace {

int WholeSeconds(std::int64_t ms) {
  return static_cast<int>(std::clamp<std::int64_t>(ms / 1000, 0, std::numeric_limits<int>::max()));
}

} // namespace

void CAudioControllerState::OnPlay() {
  m_bBrowseEnabled = true;
  m_bRecording = false;
}

void CAudioControllerState::OnStop() {
  m_bRecording = false;
  m_bBrowseEnabled = true;
}

void CAudioControllerState::OnRecord() {
  m_bRecorded = true;
  m_bRecording = true;
  m_bBrowseEnabled = false;
}

CAudioTick CAudioControllerState::Tick(std::int64_t lengthMs, std::int64_t positionMs, bool deviceStopped,
                                       int maxRecordSeconds) const {
  CAudioTick tick;
  tick.m_strLength = FormatAudioTime(lengthMs);
  tick.m_strPosition = FormatAudioTime(positionMs);
  tick.m_nSliderMin = 1;
  tick.m_nSliderMax = m_bRecording ? std::max(maxRecordSeconds, 1) : WholeSeconds(lengthMs);
  tick.m_nSliderPos = WholeSeconds(positionMs);
  tick.m_bRewind = lengthMs == positionMs && deviceStopped;
  tick.m_bStop = m_bRecording && maxRecordSeconds >= 1 && WholeSeconds(lengthMs) >= maxRecordSeconds;
  return tick;
}

bool CAudioControllerState::IsTooLong(std::int64_t lengthMs, int maxRecordSeconds) {
  return maxRecordSeconds >= 1 && WholeSeconds(lengthMs) > maxRecordSeconds;
}
