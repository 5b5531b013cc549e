/*
 * Runs project, byte and sound readers against a FIFO, and saves a project over an existing file.
 * The readers must give up at once with one shared error text. The save must leave the old file's
 * mode in place while replacing its content.
 */
#include "FifoGuard.h"
#include "TempDir.h"
#include "model/AudioLibrary.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

TEST(ModelFileReaders, AFifoIsRefusedWithoutWaitingForAWriter) {
  CTempDir dir;
  const std::string fifo = dir.Path("album.sdw");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Reader {
    const char* name;
    std::function<bool()> refused; // true when the reader gave up on the FIFO
  };
  const Reader readers[] = {
      {"project file",
       [&] {
         CSDAData data;
         return LoadProject(fifo, data) == 0;
       }},
      {"file bytes",
       [&] {
         std::vector<std::uint8_t> bytes;
         return !ReadFileBytes(fifo, bytes);
       }},
      {"sound library",
       [&] {
         CAudioLibrary sounds;
         return sounds.AddSoundFile(fifo, 1, false) < 0;
       }},
  };
  for (const Reader& r : readers) {
    bool refused = false;
    int error = 0;
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] {
      // Cleared before the reader and copied right after it, so neither an earlier reader's errno
      // nor a later call's can reach the text check below.
      errno = 0;
      refused = r.refused();
      error = errno;
    })) << r.name;
    EXPECT_TRUE(refused) << r.name;
    EXPECT_EQ(FileErrorText(error), "not a regular file") << r.name;
  }
}

TEST(ModelFileReaders, ASavedProjectKeepsThePermissionsOfTheFileItReplaces) {
  CTempDir dir;
  const std::string path = dir.Path("private.sdw");
  ASSERT_EQ(SaveProject(CSDAData(), path), 1);
  // Set explicitly, so the expected mode doesn't depend on the umask the first save ran under.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  CSDAData album;
  album.m_strAlbumName = "Kept private";
  ASSERT_EQ(SaveProject(album, path), 1);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // st_mode also holds the file type; 07777 leaves the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  CSDAData back;
  ASSERT_EQ(LoadProject(path, back), 1);
  EXPECT_EQ(back.m_strAlbumName, "Kept private");
}
