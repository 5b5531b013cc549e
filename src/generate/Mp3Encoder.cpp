#include "generate/Mp3Encoder.h"

#include "model/AudioLibrary.h"
#include "platform/FileIo.h"
#include "platform/PathUtil.h"
#include "platform/PrivateFolder.h"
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
#include <memory>
#include <spawn.h>
#include <sys/mman.h>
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

// One of the encoder's two files. It is kept in memory without a name (memfd), and the
// encoder, which inherits it under the same number, opens it as /proc/self/fd/N: nothing is
// ever left behind, not even by a process that is killed. Where that cannot be done (no memfd
// or no /proc), it is a named file in a private folder made for the encoding and removed with
// it.
class CEncoderFile {
public:
  CEncoderFile() = default;
  CEncoderFile(const CEncoderFile&) = delete;
  CEncoderFile& operator=(const CEncoderFile&) = delete;
  ~CEncoderFile() {
    if (m_nFd >= 0)
      ::close(m_nFd);
  }

  // Makes the file, empty and open for reading and writing; folder is made on first need.
  // False when it cannot be made (reported).
  bool Create(const char* name, std::unique_ptr<CPrivateFolder>& folder) {
    m_nFd = ::memfd_create(name, MFD_CLOEXEC);
    if (m_nFd >= 0) {
      m_strPath = DescriptorPath(m_nFd);
      if (!m_strPath.empty()) {
        m_bInherited = true;
        return true;
      }
      ::close(m_nFd);
    }
    if (!folder)
      folder = std::make_unique<CPrivateFolder>();
    if (folder->Path().empty()) {
      ReportError(FileError("Cannot create a temporary file in", TemporaryFolder(), errno));
      return false;
    }
    m_strPath = folder->Path() + "/" + name;
    m_nFd = ::open(m_strPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_nFd < 0) {
      ReportError(FileError("Cannot create a temporary file", m_strPath, errno));
      return false;
    }
    return true;
  }

  int Fd() const { return m_nFd; }
  // The name the encoder opens.
  const std::string& Path() const { return m_strPath; }
  // Whether the encoder must inherit the descriptor to reach the file.
  bool IsInherited() const { return m_bInherited; }

private:
  int m_nFd = -1;
  std::string m_strPath;
  bool m_bInherited = false;
};

// Reads what the encoder wrote, from the start of the file.
bool ReadWhole(const CEncoderFile& file, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::uint8_t buffer[65536];
  for (std::uint64_t at = 0;; at += sizeof buffer) {
    const std::int64_t n = ReadFromFd(file.Fd(), buffer, sizeof buffer, at);
    if (n < 0) {
      ReportError(FileError("Cannot read the encoded sound", file.Path(), errno));
      bytes.clear();
      return false;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (static_cast<std::size_t>(n) < sizeof buffer)
      return true;
  }
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string FileArgument(const std::string& path) {
  return path.starts_with('-') ? "./" + path : path;
}

// Runs the encoder and waits for it without a time limit; the descriptors in inherited stay
// open in it under the same numbers. False when it cannot be started (reported); an exit
// status other than 0 is reported but still returns true, as the output file decides the
// result.
bool RunEncoder(const std::vector<std::string>& arguments, const std::vector<int>& inherited) {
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
  for (const int fd : inherited)
    posix_spawn_file_actions_adddup2(&actions, fd, fd); // the same number: close-on-exec is cleared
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

// The WAV file's sample rate; 0, with why in error, when the encoder cannot read it.
int WavSampleRate(const std::string& path, std::string& error) {
  CWaveFile wave;
  if (!wave.Load(path)) {
    error = wave.GetError();
    return 0;
  }
  const std::uint32_t rate = wave.GetFormat()->m_nSamplesPerSec;
  return rate > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(rate);
}

int Mp3SampleRate(std::span<const std::uint8_t> source) {
  CMp3StreamInfo info;
  return ScanMp3Stream(source, info) ? info.m_firstHeader.SampleRate() : 0;
}

bool Encode(EMp3Source form, std::span<const std::uint8_t> source, std::vector<std::uint8_t>& mp3,
            int bitRate, bool stereo) {
  if (source.empty())
    return false;
  std::unique_ptr<CPrivateFolder> folder; // only where files in memory cannot be made
  CEncoderFile input, output;
  if (!input.Create("slidewright-sound-in", folder) || !output.Create("slidewright-sound-out", folder))
    return false;
  if (!WriteAllToFd(input.Fd(), source.data(), source.size())) {
    ReportError(FileError("Cannot write", input.Path(), errno));
    return false;
  }
  std::string whyNotWav;
  const int sampleRate =
      form == EMp3Source::Mp3 ? Mp3SampleRate(source) : WavSampleRate(input.Path(), whyNotWav);
  // A WAV source the encoder would misread comes out as noise, so it is refused: sound data
  // of old project files, and WAV files of the album alike.
  if (form == EMp3Source::LegacyWav && sampleRate == 0) {
    ReportError("The sound kept in an old project file is not WAV data and cannot be converted");
    return false;
  }
  if (form == EMp3Source::Wav && sampleRate == 0) {
    ReportError("The sound is not a WAV file the encoder can read" +
                (whyNotWav.empty() ? "" : ": " + whyNotWav));
    return false;
  }

  std::vector<int> inherited;
  for (const CEncoderFile* file : {&input, &output}) {
    if (file->IsInherited())
      inherited.push_back(file->Fd());
  }
  if (!RunEncoder(BuildEncoderArguments(form, bitRate, stereo, sampleRate, input.Path(), output.Path()),
                  inherited))
    return false;
  return ReadWhole(output, mp3);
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
  std::string pattern = AddBackslash(TemporaryFolder()) + "emhXXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    ReportError(FileError("Cannot create a temporary file in", TemporaryFolder(), errno));
    return false;
  }
  const bool written = WriteAllToFd(fd, bytes.data(), bytes.size());
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    ReportError(FileError("Cannot write", pattern, written ? errno : writeError));
    ::unlink(pattern.c_str());
    return false;
  }
  path = std::move(pattern);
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
