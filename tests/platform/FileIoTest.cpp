/*
 * Runs the file layer against real files, links, FIFOs, sockets and device nodes: replacing a file
 * in one step, reading regular files only, the descriptor loops and the sweep of old temporaries.
 * Each test builds its scene in a temporary folder, makes the calls, then looks at the results
 * through plain system calls. Comparing the folder's whole set of names is how a leftover
 * temporary is noticed. An errno value is taken directly after the call that sets it, before
 * anything else can overwrite it. Steps that need root are conditional or stand last in their
 * test, because GTEST_SKIP leaves the test at that point.
 */
#include "platform/FileIo.h"

#include "FifoGuard.h"
#include "FolderNames.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "platform/CxImage.h"
#include "platform/MediaFiles.h"
#include "platform/PrivateFolder.h"
#include "platform/WaveFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A path that cannot be opened gives an empty string, just as an empty file does. On a FIFO this
// waits for a writer and returns when the last write end is closed.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed before chmod runs. chmod sets the
// bits exactly, whatever the umask. A failed ASSERT returns from this helper only; the calling
// test goes on.
void WriteText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Describes a link itself, not its target. The struct starts zeroed, so a missing path has mode 0
// and is neither a link, a FIFO nor a device in the checks below.
struct stat LinkStatus(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info;
}

// Follows links, so it gives the target's permissions. The mask keeps the setuid, setgid and
// sticky bits and drops the file type; a missing path gives 0.
unsigned ModeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// The process umask for a test's lifetime.
class CScopedUmask {
public:
  // umask returns the mask it replaces, which is the only way to learn it here. It belongs to the
  // whole process, so it affects other threads too.
  explicit CScopedUmask(mode_t mask) : m_nOld(::umask(mask)) {}
  ~CScopedUmask() { ::umask(m_nOld); }
  // A copy would put the old mask back as soon as it was destroyed, while the original was still
  // meant to hold.
  CScopedUmask(const CScopedUmask&) = delete;
  CScopedUmask& operator=(const CScopedUmask&) = delete;

private:
  mode_t m_nOld;
};

// Reads a FIFO to its end on a thread of its own, as the program on the other side would.
class CFifoReader {
public:
  explicit CFifoReader(std::string path)
      : m_thread([this, path = std::move(path)] { m_strRead = ReadText(path); }) {}
  // Joining first makes the read of m_strRead ordered after the thread's write. Call it exactly
  // once: a second join throws, and destroying a std::thread that was not joined ends the process.
  std::string Finish() {
    m_thread.join();
    return m_strRead;
  }

private:
  // Declared before the thread, so it is already constructed when the thread starts to fill it.
  std::string m_strRead;
  std::thread m_thread;
};

} // namespace

TEST(ReplacingFile, ReplacesTheFileALinkNamesAndKeepsItsPermissions) {
  // A file created with 0666 under this mask gets 0644, which the cases that create a file expect.
  // Without a fixed mask the result would depend on the shell running the tests.
  const CScopedUmask umask(022);
  struct Case {
    const char* name;
    std::function<void(const CTempDir&)> make; // what is there before; the file written is "out"
    // When empty, an existing file's permissions are to be kept.
    std::optional<unsigned> mode;              // asked of Commit
    // Relative to the temporary folder; it may name a file in a subfolder.
    const char* file;                          // where the content lands
    unsigned expectedMode;
  };
  const Case cases[] = {
      {"new file", [](const CTempDir&) {}, {}, "out", 0644},
      {"private file stays private",
       [](const CTempDir& d) { WriteText(d.Path("out"), "old", 0600); },
       {},
       "out",
       0600},
      {"read-only file stays read-only",
       [](const CTempDir& d) { WriteText(d.Path("out"), "old", 0444); },
       {},
       "out",
       0444},
      {"mode asked for", [](const CTempDir& d) { WriteText(d.Path("out"), "old", 0600); }, 0640, "out", 0640},
      {"link to a file",
       [](const CTempDir& d) {
         // The mode expected is the target's 0640, which shows that permissions are taken from the
         // file behind the link.
         WriteText(d.Path("real"), "old", 0640);
         std::filesystem::create_symlink("real", d.Path("out"));
       },
       {},
       "real",
       0640},
      {"dangling link",
       [](const CTempDir& d) { std::filesystem::create_symlink(d.Path("missing"), d.Path("out")); },
       {},
       "missing",
       0644},
      {"links relative to their own folders",
       [](const CTempDir& d) {
         std::filesystem::create_directory(d.Path("sub"));
         // Two hops: "out" leads to "sub/next", whose "last" counts from "sub" and so means
         // "sub/last". Resolving it from the outer folder would create "last" there instead, and
         // the check of names would fail.
         std::filesystem::create_symlink("sub/next", d.Path("out"));
         std::filesystem::create_symlink("last", d.Path("sub/next"));
       },
       {},
       "sub/last",
       0644},
  };
  for (const Case& c : cases) {
    CTempDir dir;
    c.make(dir);
    // Taken before the write. For a new file nothing exists yet, so this is false and the result
    // must not be a link either.
    const bool wasLink = S_ISLNK(LinkStatus(dir.Path("out")).st_mode);
    const std::set<std::string> before = Names(dir.Path());
    ASSERT_TRUE(WriteFileAtomically(dir.Path("out"), "new", 3, c.mode)) << c.name;
    EXPECT_EQ(ReadText(dir.Path(c.file)), "new") << c.name;
    EXPECT_EQ(ModeOf(dir.Path(c.file)), c.expectedMode) << c.name;
    EXPECT_EQ(S_ISLNK(LinkStatus(dir.Path("out")).st_mode), wasLink) << c.name;
    std::set<std::string> expected = before;
    // Names holds the folder's direct entries, so only the part before the slash is added:
    // "sub/last" adds "sub", which is there already, and "out" has no slash and is added whole.
    // One leftover temporary makes the sets differ.
    expected.insert(std::string(c.file).substr(0, std::string(c.file).find('/')));
    EXPECT_EQ(Names(dir.Path()), expected) << c.name;
  }
}

TEST(ReplacingFile, ContentWrittenByNameAndFailuresLeaveNothing) {
  CTempDir dir;
  const std::string out = dir.Path("movie.swf");
  WriteText(out, "old");
  {
    // The movie writer opens the file by name.
    CReplacingFile file(out);
    ASSERT_TRUE(file.IsOpen());
    // Giving up the descriptor must leave the temporary's name usable, since fopen opens it again
    // just below.
    file.CloseFd();
    EXPECT_EQ(file.Fd(), -1);
    std::FILE* written = std::fopen(file.TempPath().c_str(), "wb");
    ASSERT_NE(written, nullptr);
    std::fputs("by name", written);
    ASSERT_EQ(std::fclose(written), 0);
    // The new content is complete on disk, yet the target must still show the old text until
    // Commit.
    EXPECT_EQ(ReadText(out), "old");
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadText(out), "by name");
  {
    // Leaves its scope without Commit, so the seven bytes written must vanish and the target stay
    // as it was.
    CReplacingFile dropped(out);
    ASSERT_TRUE(WriteAllToFd(dropped.Fd(), "dropped", 7));
  }
  EXPECT_EQ(ReadText(out), "by name");

  // A folder in the way is never replaced; a missing folder cannot take a file.
  std::filesystem::create_directory(dir.Path("folder"));
  EXPECT_FALSE(WriteFileAtomically(dir.Path("folder"), "x", 1));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder")));
  EXPECT_FALSE(WriteFileAtomically(dir.Path("missing/x"), "x", 1));
  EXPECT_EQ(errno, ENOENT);
  // Also covers the dropped writer and the two failed writes above: none may leave a temporary.
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"folder", "movie.swf"}));

  // In a shared folder like /tmp, a link someone else planted is not followed, even when it
  // leads nowhere yet. Planting one as another user needs root.
  if (::geteuid() != 0)
    GTEST_SKIP() << "a link of another user needs root";
  const std::string shared = dir.Path("shared");
  std::filesystem::create_directory(shared);
  // Set by chmod because the umask would take bits from the mode given at creation. The leading 1
  // is the sticky bit that /tmp carries.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  // The first link leads to a file that does not exist, the second to one that does. Following the
  // first would create "planted", following the second would overwrite the movie; both are ruled
  // out after the loop.
  for (const char* name : {"planted", "movie.swf"}) {
    const std::string link = shared + "/" + name;
    std::filesystem::create_symlink(dir.Path(name), link);
    // lchown changes the owner of the link itself; chown would follow it, and fail for the one
    // that leads nowhere.
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(WriteFileAtomically(link, "x", 1)) << name;
    EXPECT_EQ(errno, EACCES) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path("planted")));
  EXPECT_EQ(ReadText(dir.Path("movie.swf")), "by name");
}

TEST(ReplacingFile, FifosAndDevicesAreWrittenNeverReplaced) {
  CTempDir dir;
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const bool byName : {false, true}) {
    // Opening a FIFO for writing needs a reader on the other end, so the reading thread is started
    // before the writer is constructed.
    CFifoReader reader(fifo);
    CReplacingFile file(fifo);
    ASSERT_TRUE(file.IsOpen());
    if (byName) {
      file.CloseFd();
      std::FILE* written = std::fopen(file.TempPath().c_str(), "wb");
      ASSERT_NE(written, nullptr);
      std::fputs("through the name", written);
      ASSERT_EQ(std::fclose(written), 0);
    } else {
      ASSERT_TRUE(WriteAllToFd(file.Fd(), "through the descriptor", 22));
    }
    EXPECT_TRUE(file.Commit());
    // The reader ends only when no write end is open, and file is still in scope, so Finish
    // returning shows that Commit kept no descriptor.
    EXPECT_EQ(reader.Finish(), byName ? "through the name" : "through the descriptor");
    EXPECT_TRUE(S_ISFIFO(LinkStatus(fifo).st_mode));
  }
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"pipe"});

  // Device nodes of our own, like /dev/null and /dev/full; making them needs root.
  const std::string null = dir.Path("null"), full = dir.Path("full");
  if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  // Read back rather than assumed to be 0666, because mknod applies the umask. Both nodes are made
  // under the same mask, so one value serves for both.
  const unsigned mode = ModeOf(null);
  EXPECT_TRUE(WriteFileAtomically(null, "movie", 5));
  // Cleared so that ENOSPC can only come from the write to the full device.
  errno = 0;
  EXPECT_FALSE(WriteFileAtomically(full, "movie", 5));
  EXPECT_EQ(errno, ENOSPC);
  for (const std::string& device : {null, full}) {
    EXPECT_TRUE(S_ISCHR(LinkStatus(device).st_mode)) << device;
    EXPECT_EQ(ModeOf(device), mode) << device;
  }
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"full", "null", "pipe"}));
}

TEST(ReplacingFile, AProcessKilledWhileWritingLeavesNothingBehind) {
  struct Case {
    const char* name;
    bool existing;
  };
  for (const Case& c : {Case{"replacing a file", true}, Case{"a new file", false}}) {
    CTempDir dir;
    const std::string out = dir.Path("movie.swf");
    if (c.existing)
      WriteText(out, "old");
    // Carries one byte from the child, so the parent knows the file is half written before it
    // kills.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves this branch only through _exit or the signal. Returning would run the
    // parent's test code and CTempDir's cleanup a second time.
    if (child == 0) {
      CReplacingFile file(out);
      const std::string half(100000, 'x');
      const bool written = file.IsOpen() && WriteAllToFd(file.Fd(), half.data(), half.size());
      // A failed open or write is reported as 'f', so the parent fails with a clear cause instead
      // of waiting.
      const char byte = written ? 'w' : 'f';
      if (::write(ready[1], &byte, 1) != 1)
        ::_exit(1);
      for (;;)
        ::pause(); // killed here, in the middle of the file
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that dies early gives a read of 0 here
    // rather than a hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << c.name;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone ensures that its descriptors are closed before the folder is
    // looked at. SIGKILL lets no cleanup code run, so nothing but the kernel could have removed
    // the unfinished file.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(byte, 'w') << c.name;
    EXPECT_EQ(Names(dir.Path()), c.existing ? std::set<std::string>{"movie.swf"} : std::set<std::string>{})
        << c.name;
    if (c.existing) {
      EXPECT_EQ(ReadText(out), "old") << c.name;
    }
  }
}

TEST(RegularFileReaders, RefuseWhatIsNotARegularFile) {
  CTempDir dir;
  const std::string fifo = dir.Path("photo.jpg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  WriteText(dir.Path("file"), "bytes");
  std::filesystem::create_symlink("file", dir.Path("link"));
  std::filesystem::create_directory(dir.Path("folder"));

  struct PathCase {
    std::string path;
    int error; // 0: read
  };
  // /dev/zero has no end, so a reader that did not check the type would not finish. The link is
  // accepted because its target is a regular file.
  const PathCase paths[] = {
      {fifo, kErrorNotRegularFile}, {"/dev/zero", kErrorNotRegularFile},
      {dir.Path("folder"), EISDIR}, {dir.Path("missing"), ENOENT},
      {dir.Path("file"), 0},        {dir.Path("link"), 0},
  };
  for (const PathCase& c : paths) {
    // Starts with one element, so the refused cases also show that old content is cleared.
    Bytes bytes{1};
    bool read = false;
    int error = 0;
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] {
      read = ReadRegularFile(c.path, bytes);
      // Kept inside the callback, before the helper's own calls can change errno.
      error = read ? 0 : errno;
    })) << c.path;
    EXPECT_EQ(read, c.error == 0) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(bytes, (read ? Bytes{'b', 'y', 't', 'e', 's'} : Bytes{})) << c.path;
  }
  EXPECT_EQ(FileErrorText(kErrorNotRegularFile), "not a regular file");
  Bytes bytes;
  // The file holds five bytes and the limit is four, so it is refused as too big rather than cut
  // short.
  EXPECT_FALSE(ReadRegularFile(dir.Path("file"), bytes, 4));
  EXPECT_EQ(errno, EFBIG);

  // Every reader of outside files says why, and none waits for a writer.
  struct Reader {
    const char* name;
    std::function<std::string()> read; // why the FIFO was refused
  };
  const Reader readers[] = {
      {"picture",
       [&] {
         CxImage image;
         errno = 0;
         const bool loaded = image.LoadFile(fifo);
         const int error = errno;
         // A failure of another kind also returns "loaded", which lacks the text searched for and
         // so fails the test.
         return loaded || image.GetLoadError() != CxImage::kLoadCannotOpen ? "loaded" : FileErrorText(error);
       }},
      {"sound",
       [&] {
         CWaveFile wave;
         return wave.Load(fifo) ? "loaded" : wave.GetError();
       }},
      {"media size check",
       [&] {
         const CMediaSizeCheck check = CheckMediaFileSize(fifo, 1 << 20, 41, "Image Import");
         return check.m_bFileError ? check.m_strMessage : "accepted";
       }},
  };
  for (const Reader& r : readers) {
    std::string why;
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] { why = r.read(); })) << r.name;
    // Searched for as a part, since the readers may put words of their own around the reason.
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << r.name << ": " << why;
  }

  // The same readers still take a picture through a link.
  const std::uint32_t quarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const Bytes jpeg = MakeTestJpeg(8, 8, quarters);
  std::ofstream(dir.Path("real.jpg"), std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  std::filesystem::create_symlink("real.jpg", dir.Path("linked.jpg"));
  CxImage image;
  EXPECT_TRUE(image.LoadFile(dir.Path("linked.jpg")));
  EXPECT_TRUE(CheckMediaFileSize(dir.Path("linked.jpg"), 1 << 20, 41, "Image Import").m_bAccepted);
}

// The read and write loops: at the descriptor's position or at an offset that leaves the
// position alone, carrying on after short reads (a packet socket hands over one message a
// read), stopping where the file ends.
TEST(DescriptorLoops, ReadAndWriteWholeAtThePositionOrAtAnOffset) {
  CTempDir dir;
  WriteText(dir.Path("file"), "0123456789");
  const int file = ::open(dir.Path("file").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(file, 0);
  // This socket type keeps message boundaries: asking for ten bytes first yields "abcd" and then
  // "efghij", so one read call cannot satisfy the request.
  int packets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, packets), 0);
  ASSERT_EQ(::write(packets[1], "abcd", 4), 4);
  ASSERT_EQ(::write(packets[1], "efghij", 6), 6);

  struct SReadCase {
    const char* m_name;
    int m_nFd;
    std::size_t m_nLength;
    std::optional<std::uint64_t> m_offset;
    std::int64_t m_nRead;
    std::string m_strRead;
    int m_nError;   // errno after a failed ReadAllFromFd
    off_t m_nAfter; // the file's position afterwards, from 2
  };
  // Each case starts at position 2. Reading four bytes there moves it to 6, while a read at offset
  // 7 leaves it at 2. With offset 6 and length 8 only "6789" is left, so 4 is returned and that is
  // no error.
  const SReadCase cases[] = {
      {"from the position", file, 4, std::nullopt, 4, "2345", 0, 6},
      {"at an offset", file, 3, 7, 3, "789", 0, 2},
      {"the file ends first", file, 8, 6, 4, "6789", 0, 2},
      {"from the position to the end", file, 20, std::nullopt, 8, "23456789", 0, 10},
      {"in short reads", packets[0], 10, std::nullopt, 10, "abcdefghij", 0, 2},
      {"no descriptor", -1, 4, std::nullopt, -1, "", EBADF, 2},
  };
  for (const SReadCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    ASSERT_EQ(::lseek(file, 2, SEEK_SET), 2);
    std::string read(c.m_nLength, '-');
    const std::int64_t got = ReadFromFd(c.m_nFd, read.data(), read.size(), c.m_offset);
    EXPECT_EQ(got, c.m_nRead);
    // A failed read returns -1, which is raised to 0 so that substr gives an empty string instead
    // of taking a huge length.
    EXPECT_EQ(read.substr(0, static_cast<std::size_t>(std::max<std::int64_t>(got, 0))), c.m_strRead);
    EXPECT_EQ(::lseek(file, 0, SEEK_CUR), c.m_nAfter);
    // The exact read agrees, and says why it fell short.
    const bool whole = got == static_cast<std::int64_t>(c.m_nLength);
    if (c.m_nFd != packets[0]) { // the packets are read once
      ASSERT_EQ(::lseek(file, 2, SEEK_SET), 2);
      // A value that no system call sets. The cases that end early expect 0, so ReadAllFromFd must
      // itself set errno to 0 when the file simply ends.
      errno = -1;
      EXPECT_EQ(ReadAllFromFd(c.m_nFd, read.data(), read.size(), c.m_offset), whole);
      if (!whole) {
        EXPECT_EQ(errno, c.m_nError);
      }
    }
  }
  ::close(packets[0]);
  ::close(packets[1]);

  // The write at offset 6 turns the digits into "012345ab89" without moving the position; the next
  // one lands at 2 and gives "01xy45ab89".
  ASSERT_EQ(::lseek(file, 2, SEEK_SET), 2);
  EXPECT_TRUE(WriteAllToFd(file, "ab", 2, 6));
  EXPECT_EQ(::lseek(file, 0, SEEK_CUR), 2);
  EXPECT_TRUE(WriteAllToFd(file, "xy", 2));
  EXPECT_EQ(::lseek(file, 0, SEEK_CUR), 4);
  EXPECT_FALSE(WriteAllToFd(-1, "xy", 2, 0));
  ::close(file);
  EXPECT_EQ(ReadText(dir.Path("file")), "01xy45ab89");
}

TEST(PrivateFolder, StaleTemporariesOfThisUserAreSweptTheRestIsLeft) {
  CTempDir dir;
  const auto age = [&](const std::string& name, std::time_t seconds) {
    // Sets the access and modification times alike. Not following links lets the test age a link
    // without touching the file it leads to.
    const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.Path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
  };
  constexpr std::time_t kTwoDays = 2 * 24 * 60 * 60;
  std::filesystem::create_directory(dir.Path("emhA1b2C3"));
  WriteText(dir.Path("emhA1b2C3/in"), "sound");
  // Aged after the file inside was made, because creating an entry renews the folder's
  // modification time.
  age("emhA1b2C3", kTwoDays);
  WriteText(dir.Path("emhD4e5F6"), "old encoder file");
  age("emhD4e5F6", kTwoDays);
  WriteText(dir.Path("emhG7h8I9"), "in use"); // fresh
  // Begins like a temporary but is longer than the other names, so matching the prefix alone would
  // wrongly remove it.
  WriteText(dir.Path("emhJ1k2L3longer"), "not ours");
  age("emhJ1k2L3longer", kTwoDays);
  WriteText(dir.Path("notes.txt"), "not ours");
  age("notes.txt", kTwoDays);
  // Old and named like a temporary, but a link: it must stay, and so must the file it leads to.
  std::filesystem::create_symlink(dir.Path("notes.txt"), dir.Path("emhM4n5O6"));
  age("emhM4n5O6", kTwoDays);
  const bool root = ::geteuid() == 0;
  if (root) {
    WriteText(dir.Path("emhP7q8R9"), "another user's");
    ASSERT_EQ(::chown(dir.Path("emhP7q8R9").c_str(), 65534, 65534), 0);
    age("emhP7q8R9", kTwoDays);
  }

  // The limit is one day, so the entries aged by two days are past it and "emhG7h8I9" is not.
  RemoveStaleTemporaries(dir.Path(), 24 * 60 * 60);
  std::set<std::string> left = {"emhG7h8I9", "emhJ1k2L3longer", "emhM4n5O6", "notes.txt"};
  if (root)
    left.insert("emhP7q8R9");
  EXPECT_EQ(Names(dir.Path()), left);
  EXPECT_EQ(ReadText(dir.Path("notes.txt")), "not ours");
}
