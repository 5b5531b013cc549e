#include "generate/Mp3Encoder.h"

#include "model/AudioLibrary.h"
#include "platform/FileIo.h"
#include "platform/RegistrySettings.h"
#include "platform/WaveFile.h"
#include "swf/Mp3Frame.h"
#include "swf/SwfDiagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

constexpr const char* kCaption = "Sound encoding";
constexpr const char* kEncoderName = "lame";
constexpr int kDefaultBitRate = 24;

void ReportError(const std::string& text) {
  ReportSwfDiagnostic(ESwfDiagnostic::Error, kCaption, text);
}

std::string FileError(const char* what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

// A temporary file that is removed when it goes out of scope.
class CTempFile {
public:
  CTempFile() = default;
  CTempFile(const CTempFile&) = delete;
  CTempFile& operator=(const CTempFile&) = delete;
  ~CTempFile() {
    if (!m_strPath.empty())
      ::unlink(m_strPath.c_str());
  }

  // Takes over a file made elsewhere.
  void Adopt(std::string path) { m_strPath = std::move(path); }

  // Creates a new empty file; its descriptor, or -1 (reported).
  int Create() {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = folder && *folder ? folder : "/tmp";
    if (pattern.back() != '/')
      pattern += '/';
    pattern += "emhXXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
      ReportError(
          FileError("Cannot create a temporary file in", pattern.substr(0, pattern.rfind('/')), errno));
      return -1;
    }
    m_strPath = pattern;
    return fd;
  }

  const std::string& Path() const { return m_strPath; }
  std::string Release() { return std::exchange(m_strPath, {}); }

private:
  std::string m_strPath;
};

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ReportError(FileError("Cannot open the encoded sound", path, errno));
    return false;
  }
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      ReportError(FileError("Cannot read the encoded sound", path, errno));
      bytes.clear();
      ::close(fd);
      return false;
    }
    if (n == 0)
      break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return true;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string FileArgument(const std::string& path) {
  return path.starts_with('-') ? "./" + path : path;
}

// Runs the encoder and waits for it without a time limit. False when it cannot be started
// (reported); an exit status other than 0 is reported but still returns true, as the output
// file decides the result.
bool RunEncoder(const std::vector<std::string>& arguments) {
  const std::string encoder = FindMp3Encoder();
  if (encoder.empty()) {
    ReportError("MP3 encoder not found: install \"lame\" beside slidewright or on the PATH");
    return false;
  }
  std::vector<char*> argv;
  std::string name = kEncoderName;
  argv.push_back(name.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  // The encoder runs unseen: no input, its progress output dropped.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawnError = ::posix_spawn(&pid, encoder.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) {
    ReportError(FileError("MP3 encoder could not be started:", encoder, spawnError));
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      ReportError(FileError("Lost the MP3 encoder", encoder, errno));
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    ReportError("MP3 encoder failed with exit status " + std::to_string(WEXITSTATUS(status)));
  else if (WIFSIGNALED(status))
    ReportError("MP3 encoder was ended by signal " + std::to_string(WTERMSIG(status)));
  return true;
}

int WavSampleRate(const std::string& path) {
  CWaveFile wave;
  if (!wave.Load(path))
    return 0;
  const std::uint32_t rate = wave.GetFormat()->m_nSamplesPerSec;
  return rate > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(rate);
}

int Mp3SampleRate(std::span<const std::uint8_t> source) {
  CMp3StreamInfo info;
  return ScanMp3Stream(source, info) ? info.m_firstHeader.SampleRate() : 0;
}

bool Encode(EMp3Source form, std::span<const std::uint8_t> source, std::vector<std::uint8_t>& mp3,
            int bitRate, bool stereo) {
  std::string inputPath;
  if (!WriteTempInput(source, inputPath))
    return false;
  CTempFile input;
  input.Adopt(inputPath);
  const int sampleRate = form == EMp3Source::Mp3 ? Mp3SampleRate(source) : WavSampleRate(input.Path());
  // Sound data of old project files is known to be WAV; bytes that do not read as WAV would
  // come out as noise, so they are refused.
  if (form == EMp3Source::LegacyWav && sampleRate == 0) {
    ReportError("The sound kept in an old project file is not WAV data and cannot be converted");
    return false;
  }

  CTempFile output;
  const int fd = output.Create();
  if (fd < 0)
    return false;
  ::close(fd);
  if (!RunEncoder(BuildEncoderArguments(form, bitRate, stereo, sampleRate, input.Path(), output.Path())))
    return false;
  return ReadWhole(output.Path(), mp3);
}

bool EncodeForLibrary(std::span<const std::uint8_t> source, std::vector<std::uint8_t>& mp3, int bitRate,
                      bool stereo) {
  return EncodeWav(source, mp3, bitRate, stereo);
}

bool ReencodeForLibrary(std::span<const std::uint8_t> source, std::vector<std::uint8_t>& mp3, int bitRate,
                        bool stereo) {
  return ReencodeMp3(source, mp3, bitRate, stereo);
}

// The bit rate comes from the preferences; a missing or unusable value gives the default 24
// rather than an encoder run that can only fail and lose the sound.
bool ConvertLegacyForLibrary(std::span<const std::uint8_t> wav, std::vector<std::uint8_t>& mp3) {
  const int bitRate = CRegistrySettings().GetUsableBitRate();
  return ConvertLegacyWav(wav, mp3, bitRate != 0 ? bitRate : kDefaultBitRate);
}

} // namespace

std::string ResampleOption(int sampleRate) {
  return sampleRate >= 22050 ? "--resample 22.05 " : "--resample 11.025 ";
}

std::vector<std::string> BuildEncoderArguments(EMp3Source source, int bitRate, bool stereo, int sampleRate,
                                               const std::string& inputPath, const std::string& outputPath) {
  std::vector<std::string> args;
  if (source == EMp3Source::Mp3)
    args.emplace_back("--mp3input");
  char khz[32];
  std::snprintf(khz, sizeof khz, "%.3f", sampleRate * 0.001);
  const std::string resample = ResampleOption(sampleRate);
  const std::size_t space = resample.find(' ');
  const bool mono = source == EMp3Source::LegacyWav || !stereo;
  args.insert(args.end(), {"-m", mono ? "m" : "s", "-h", "-b", std::to_string(bitRate), "-s", khz,
                           resample.substr(0, space), resample.substr(space + 1, resample.size() - space - 2),
                           FileArgument(inputPath), FileArgument(outputPath)});
  return args;
}

std::string FindMp3Encoder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::string beside = (exe.parent_path() / kEncoderName).string();
    if (IsExecutableFile(beside))
      return beside;
  }
  const char* path = std::getenv("PATH");
  if (!path)
    return {};
  const std::string_view folders = path;
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string_view::npos)
      end = folders.size();
    // An empty entry would mean the current folder; only absolute folders are searched.
    const std::string_view folder = folders.substr(start, end - start);
    if (folder.starts_with('/')) {
      std::string candidate(folder);
      candidate += '/';
      candidate += kEncoderName;
      if (IsExecutableFile(candidate))
        return candidate;
    }
    start = end + 1;
  }
  return {};
}

bool WriteTempInput(std::span<const std::uint8_t> bytes, std::string& path) {
  path.clear();
  if (bytes.empty())
    return false;
  CTempFile file;
  const int fd = file.Create();
  if (fd < 0)
    return false;
  const bool written = WriteAllToFd(fd, bytes.data(), bytes.size());
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    ReportError(FileError("Cannot write", file.Path(), written ? errno : writeError));
    return false;
  }
  path = file.Release();
  return true;
}

bool EncodeWav(std::span<const std::uint8_t> source, std::vector<std::uint8_t>& mp3, int bitRate,
               bool stereo) {
  return Encode(EMp3Source::Wav, source, mp3, bitRate, stereo);
}

bool ReencodeMp3(std::span<const std::uint8_t> source, std::vector<std::uint8_t>& mp3, int bitRate,
                 bool stereo) {
  return Encode(EMp3Source::Mp3, source, mp3, bitRate, stereo);
}

bool ConvertLegacyWav(std::span<const std::uint8_t> wav, std::vector<std::uint8_t>& mp3, int bitRate) {
  return Encode(EMp3Source::LegacyWav, wav, mp3, bitRate, false);
}

void InstallMp3Encoder() {
  SetSoundEncoders({&EncodeForLibrary, &ReencodeForLibrary, &ConvertLegacyForLibrary});
}
