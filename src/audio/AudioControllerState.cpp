/*
 * Holds the controller's decisions without touching a device or a widget. The button methods set
 * flags, and Tick combines those flags with the device's numbers into display texts, slider values
 * and the rewind and stop requests that the caller carries out. Tick changes nothing itself. The
 * filter conversion at the end is independent of this state.
 */
#include "audio/AudioControllerState.h"

#include "audio/AudioTime.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

namespace {

// Rounds down, so 1999 ms is 1 second. Negative times become 0, and times too long for an int
// become its maximum.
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
  // Remembers the answer from before this attempt. If the device then fails to start,
  // OnRecordFailed puts it back, so an earlier successful recording still counts.
  m_bRecordedBefore = m_bRecorded;
  m_bRecorded = true;
  m_bRecording = true;
  m_bBrowseEnabled = false;
}

void CAudioControllerState::OnRecordFailed() {
  m_bRecorded = m_bRecordedBefore;
  m_bRecording = false;
  m_bBrowseEnabled = true;
}

CAudioTick CAudioControllerState::Tick(std::int64_t lengthMs, std::int64_t positionMs, bool deviceStopped,
                                       int maxRecordSeconds) const {
  CAudioTick tick;
  tick.m_strLength = FormatAudioTime(lengthMs);
  tick.m_strPosition = FormatAudioTime(positionMs);
  tick.m_nSliderMin = 1;
  // While recording, the scale is the time limit, so the slider shows how much of the allowance is
  // used. Otherwise it is the length of the sound.
  tick.m_nSliderMax = m_bRecording ? std::max(maxRecordSeconds, 1) : WholeSeconds(lengthMs);
  tick.m_nSliderPos = WholeSeconds(positionMs);
  // While recording, length and position are equal too, so the device must also be stopped before
  // this means the end of playback.
  tick.m_bRewind = lengthMs == positionMs && deviceStopped;
  // Stops on reaching the limit, while IsTooLong refuses only beyond it. With a limit of 30,
  // recording stops at 30000 ms and OK still accepts 30999 ms.
  tick.m_bStop = m_bRecording && maxRecordSeconds >= 1 && WholeSeconds(lengthMs) >= maxRecordSeconds;
  return tick;
}

bool CAudioControllerState::IsTooLong(std::int64_t lengthMs, int maxRecordSeconds) {
  return maxRecordSeconds >= 1 && WholeSeconds(lengthMs) > maxRecordSeconds;
}

std::string FileDialogFilter(std::string_view resourceFilter) {
  std::string out;
  std::size_t at = 0;
  // Each round takes one name and its patterns. For "WAV Files (*.wav)|*.wav|" nameEnd is 17,
  // patternsEnd is 23 and at moves to 24, the end. A last name with no bar after it is dropped.
  while (at < resourceFilter.size()) {
    const std::size_t nameEnd = resourceFilter.find('|', at);
    if (nameEnd == std::string_view::npos)
      break;
    const std::size_t patternsEnd = std::min(resourceFilter.find('|', nameEnd + 1), resourceFilter.size());
    std::string_view name = resourceFilter.substr(at, nameEnd - at);
    // Cuts off the bracketed patterns in the name, since the list built below brings its own.
    if (const std::size_t bracket = name.find(" ("); bracket != std::string_view::npos)
      name = name.substr(0, bracket);
    std::vector<std::string> patterns;
    const std::string_view list = resourceFilter.substr(nameEnd + 1, patternsEnd - nameEnd - 1);
    for (std::size_t from = 0; from <= list.size();) {
      const std::size_t end = std::min(list.find(';', from), list.size());
      if (end > from) {
        std::string pattern(list.substr(from, end - from));
        // Adds the lower case form, then the upper case one. A pattern without letters, such as
        // *.*, gives the same text twice and is kept once.
        for (int upper = 0; upper < 2; ++upper) {
          for (char& c : pattern)
            c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                        : std::tolower(static_cast<unsigned char>(c)));
          if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
            patterns.push_back(pattern);
        }
      }
      from = end + 1;
    }
    if (!out.empty())
      out += ";;";
    out += std::string(name) + " (";
    for (std::size_t i = 0; i < patterns.size(); ++i)
      out += (i ? " " : "") + patterns[i];
    out += ")";
    at = patternsEnd + 1;
  }
  return out;
}
