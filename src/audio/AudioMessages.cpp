/*
 * Builds the texts of the controller's message boxes and shows none of them itself. The third
 * value of each result is the warning flag: true for the two limit messages, false for device
 * failures, which the dialog shows as errors.
 */
#include "audio/AudioMessages.h"

#include "platform/StringTable.h"

namespace {

// Resource 25 is the pattern of the caption. Its insert is resource 61511 for recording and a
// fixed name otherwise.
std::string Caption(bool recording) {
  return FormatText(ResourceString(25),
                    {recording ? ResourceString(61511) : std::string_view("Audio Controller")});
}

} // namespace

CAudioMessage RecordingLimitsMessage(int maxSizeMb, int maxRecordSeconds) {
  return {Caption(true),
          FormatText(ResourceString(40), {std::to_string(maxSizeMb), std::to_string(maxRecordSeconds)}),
          true};
}

CAudioMessage RecordingTooLongMessage(int maxRecordSeconds) {
  return {Caption(true), FormatText(ResourceString(39), {std::to_string(maxRecordSeconds)}), true};
}

CAudioMessage NoSoundDeviceMessage(bool recording) {
  if (recording)
    return {
        Caption(true),
        "No sound input device was found, so nothing can be recorded.\nConnect a microphone, or start the "
        "sound server, and try again.",
        false};
  return {
      Caption(false),
      "No sound output device was found, so the sound cannot be played.\nConnect speakers or headphones, or "
      "start the sound server, and try again.",
      false};
}

CAudioMessage SoundDeviceErrorMessage(bool recording, const std::string& detail) {
  std::string text = recording ? "The recording could not be made." : "The sound could not be played.";
  // The device's own words go on a second line. Without any, the general sentence stands alone.
  if (!detail.empty())
    text += "\n" + detail;
  return {Caption(recording), text, false};
}
