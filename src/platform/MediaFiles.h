#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// What the size check of an imported picture or sound decided, and the message box it calls
// for: the UI shows it (error or warning icon as its caller chooses), the CLI prints it.
struct CMediaSizeCheck {
  bool m_bAccepted = false;
  bool m_bFileError = false; // the file could not be opened or measured
  std::string m_strCaption;  // "Slidewright - <caption text>"; empty when there is no message
  std::string m_strMessage;  // empty when accepted or refused without a message
};

// Accepts a file strictly smaller than limitBytes. An empty path is refused without a
// message; a file that cannot be opened is refused with the file error as the message. A
// file too large is refused with the message resource (38, 41 or 42) filled with the file's
// name and the limit in whole megabytes. Callers pass a limit setting times 1048576 and a
// caption text such as resource 61535 or 61612.
CMediaSizeCheck CheckMediaFileSize(const std::string& path, std::int64_t limitBytes, int messageResource,
                                   const std::string& captionText);

// The 58-byte WAV file a recording starts from: 16-bit mono PCM at 44100 Hz, with a "fact"
// chunk and an empty "data" chunk.
const std::array<std::uint8_t, 58>& EmptyRecordingWav();
// Creates a new file holding EmptyRecordingWav(); false when something already exists at the
// path or the file cannot be written.
bool WriteEmptyRecordingFile(const std::string& path);

// The name proposed for a new recording: folder (with AddBackslash) + resource 1
// ("%sSound%d.wav") with the prefix and the next value of a counter that all prefixes in the
// process share (1 first); skips the names of files that exist.
std::string ProposeRecordingPath(const std::string& folder, const std::string& prefix);
