/*
 * Reports on a sound file or encodes one to MP3, in both cases through a temporary CAudioLibrary
 * that holds just that sound. RunSound picks the subcommand. RunInfo and RunEncode share AddSound,
 * which loads the file and gives the id for later library calls, and LoadWave, which rejects a WAV
 * file the encoder cannot read. RunEncode then sets the rate and channels, installs the encoder,
 * encodes into memory and writes the output file last, so a failed encoding leaves an existing
 * output file untouched.
 */
#include "CliCommand.h"
#include "OutputFiles.h"
#include "generate/Mp3Encoder.h"
#include "model/AudioLibrary.h"
#include "model/FileBytes.h"
#include "platform/FileIo.h"
#include "platform/WaveFile.h"
#include "swf/Mp3Frame.h"
#include "swf/SwfDiagnostics.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {
constexpr const char* kName = "slidewright-cli sound";
constexpr int kMinBitRate = 8;
constexpr int kMaxBitRate = 320;

// Accepts only text that is a number from end to end: "128" passes, "128k" and "" do not.
bool ParseInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool IsOption(std::string_view arg) {
  // A lone "-" counts as a file name.
  return arg.starts_with("-") && arg != "-";
}

// Reads the sound into a library as an album does; the id, or -1 (reported).
int AddSound(CAudioLibrary& sounds, const std::string& path, const char* command) {
  // Cleared first, so that a code still 0 after a failure means no system error was met; that case
  // is reported as an empty file.
  errno = 0;
  const int id = sounds.AddSoundFile(path, 1, false);
  if (id < 0) {
    // Saved before the output below can change errno.
    const int code = errno;
    std::cerr << kName << " " << command << ": " << path << ": cannot read the sound";
    std::cerr << (code != 0 ? " (" + FileErrorText(code) + ")" : std::string(" (empty file)")) << "\n";
  }
  return id;
}

// A WAV sound must be one the encoder reads as it is meant; false (reported) when it is not.
bool LoadWave(CWaveFile& wave, const std::string& path, const char* command) {
  if (wave.Load(path))
    return true;
  std::cerr << kName << " " << command << ": " << path
            << ": not a WAV file the encoder can read: " << wave.GetError() << "\n";
  return false;
}

int RunInfo(std::span<const std::string_view> args) {
  if (args.size() != 1 || IsOption(args[0])) {
    std::cerr << kName
              << " info: " << (args.empty() ? "missing sound file" : "expects exactly one sound file")
              << " (see --help)\n";
    return kCliUsage;
  }
  const std::string path(args[0]);
  CAudioLibrary sounds;
  const int id = AddSound(sounds, path, "info");
  if (id < 0)
    return kCliFailed;
  const CAudioObject& sound = *sounds.Find(id);
  int sampleRate = 0, channels = 0;
  // A WAV file is read a second time, by CWaveFile, to get its header values; for MP3 the
  // library's own bytes are scanned.
  if (sound.m_nFormat == 1) {
    CWaveFile wave;
    if (!LoadWave(wave, path, "info"))
      return kCliFailed;
    sampleRate = static_cast<int>(wave.GetFormat()->m_nSamplesPerSec);
    channels = wave.GetFormat()->m_nChannels;
  } else {
    CMp3StreamInfo info;
    // If the scan fails, both values stay 0 and are printed so.
    if (ScanMp3Stream(sound.GetDataBytes().GetMemory(), info)) {
      sampleRate = info.m_firstHeader.SampleRate();
      channels = info.m_firstHeader.IsMono() ? 1 : 2;
    }
  }
  std::cout << "format " << sound.m_nFormat << " (" << (sound.m_nFormat == 1 ? "WAV" : "MP3") << ")\nlength "
            << sound.m_nLengthMs << " ms\nsample rate " << sampleRate << "\nchannels " << channels << "\n";
  return kCliOk;
}

int RunEncode(std::span<const std::string_view> args) {
  std::string files[2];
  int fileCount = 0;
  // Without options the sound is encoded at 24 kbit/s in mono.
  int bitRate = 24;
  bool stereo = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--stereo") {
      stereo = true;
      continue;
    }
    if (arg == "--bitrate") {
      if (i + 1 >= args.size()) {
        std::cerr << kName << " encode: --bitrate needs a value\n";
        return kCliUsage;
      }
      const std::string_view value = args[++i];
      if (!ParseInt(value, bitRate) || bitRate < kMinBitRate || bitRate > kMaxBitRate) {
        std::cerr << kName << " encode: bad bit rate '" << value << "' (expected kbit/s, " << kMinBitRate
                  << ".." << kMaxBitRate << ")\n";
        return kCliUsage;
      }
      continue;
    }
    if (IsOption(arg)) {
      std::cerr << kName << " encode: unknown option " << arg << "\n";
      return kCliUsage;
    }
    // Keeps fileCount at 2 at most, within the files array.
    if (fileCount == 2) {
      std::cerr << kName << " encode: too many files (expects IN and OUT)\n";
      return kCliUsage;
    }
    files[fileCount++] = arg;
  }
  if (fileCount < 2) {
    std::cerr << kName << " encode: missing " << (fileCount == 0 ? "input and output files" : "output file")
              << " (see --help)\n";
    return kCliUsage;
  }

  // Checked before anything is read or written, so the output cannot replace the input.
  if (OutputReplacesInput(std::string(kName) + " encode", {files[1]}, {files[0]}))
    return kCliFailed;
  CAudioLibrary sounds;
  const int id = AddSound(sounds, files[0], "encode");
  if (id < 0)
    return kCliFailed;
  // An MP3 input skips the check because the format test comes first. The loaded wave is not used
  // further; EncodeForMovie works from the library.
  if (CWaveFile wave; sounds.Find(id)->m_nFormat == 1 && !LoadWave(wave, files[0], "encode"))
    return kCliFailed;
  sounds.SetBitRate(id, bitRate);
  sounds.SetStereo(id, stereo);

  InstallMp3Encoder();
  // The handler is set just for this one call and cleared before the result is looked at, so no
  // later return leaves it in place; only errors are passed on.
  SetSwfDiagnosticHandler([](ESwfDiagnostic kind, std::string_view, std::string_view text) {
    if (kind == ESwfDiagnostic::Error)
      std::cerr << kName << " encode: " << text << "\n";
  });
  std::vector<std::uint8_t> mp3;
  const int result = sounds.EncodeForMovie(id, mp3);
  SetSwfDiagnosticHandler({});
  if (result != 1) {
    std::cerr << kName << " encode: " << files[0] << ": the sound could not be encoded\n";
    return kCliFailed;
  }
  // Success with no bytes is treated as a failure, so no empty file is written.
  if (mp3.empty()) {
    std::cerr << kName << " encode: " << files[0] << ": the encoder gave no sound\n";
    return kCliFailed;
  }
  errno = 0;
  if (!WriteFileBytes(files[1], mp3)) {
    const int code = errno;
    std::cerr << kName << " encode: cannot write " << files[1];
    if (code != 0)
      std::cerr << ": " << std::strerror(code);
    std::cerr << "\n";
    return kCliFailed;
  }
  return kCliOk;
}
} // namespace

int RunSound(std::span<const std::string_view> args) {
  if (args.empty()) {
    std::cerr << kName << ": missing subcommand: info or encode (see --help)\n";
    return kCliUsage;
  }
  if (args[0] == "info")
    return RunInfo(args.subspan(1));
  if (args[0] == "encode")
    return RunEncode(args.subspan(1));
  std::cerr << kName << ": unknown subcommand '" << args[0] << "' (expected info or encode)\n";
  return kCliUsage;
}
