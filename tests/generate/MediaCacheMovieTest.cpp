// The movie's bytes do not depend on the media cache being warm or cold, nor on the number of
// threads; a movie made again after one picture's edit makes only that picture again.
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "generate/MovieGenerator.h"
#include "generate/Mp3Encoder.h"
#include "model/FileBytes.h"
#include "model/MediaCache.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A folder that cannot be opened counts as 0, so a cache folder that was never created passes the
// check for an empty one. Names without the .media ending, the "." and ".." entries among them,
// are not counted.
int CountCacheFiles(const std::string& folder) {
  int count = 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return 0;
  while (const dirent* entry = readdir(dir))
    count += std::string(entry->d_name).ends_with(".media") ? 1 : 0;
  closedir(dir);
  return count;
}

class MediaCacheMovieTest : public ::testing::Test {
protected:
  MediaCacheMovieTest()
      : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")),
        m_cacheMode("SLIDEWRIGHT_MEDIA_CACHE", "on") {
    // Just the section header, with no values under it.
    std::ofstream(m_dir.Path("settings.ini")) << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\n";
    m_data.m_bControlPanel = 0;
    const std::uint32_t quarters[3][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                                          {0x102030, 0xA0B0C0, 0x808000, 0x00FFFF},
                                          {0xFFFF00, 0x000000, 0xC08040, 0x4080C0}};
    // Three different pictures, each shown on a page of its own, so that a cold run leaves one
    // cache file per picture.
    const int sizes[3][2] = {{320, 240}, {97, 131}, {640, 480}};
    for (int i = 0; i < 3; ++i) {
      const std::string path = m_dir.Path("photo" + std::to_string(i) + ".jpg");
      EXPECT_TRUE(WriteFileBytes(path, MakeTestJpeg(sizes[i][0], sizes[i][1], quarters[i])));
      const int id = m_data.m_movie.AllocateId();
      EXPECT_EQ(m_data.m_movie.GetImages().AddPictureFile(path, id), id);
      // Integer division: the 97 by 131 picture gets a target of 32 by 43.
      m_data.m_movie.GetImages().SetTargetWidth(id, sizes[i][0] / 3);
      m_data.m_movie.GetImages().SetTargetHeight(id, sizes[i][1] / 3);
      CSDAFrame* page = m_data.GetPage(m_data.AddPage(std::make_unique<CSDAFrame>()));
      page->m_dDuration = 1.0;
      auto object = std::make_unique<CSDABitmapObject>();
      object->m_nResourceId = id;
      page->AddObject(std::move(object));
      m_ids.push_back(id);
    }
  }

  // The movie made with an empty memory cache over the disk cache of folder (under the test's
  // own folder) on that many threads.
  Bytes Movie(const std::string& cacheHome, const char* threads, bool clearMemory = true) {
    // Both variables stay set until this function returns, so they cover the whole of
    // GenerateMovie.
    const CScopedEnv xdg("XDG_CACHE_HOME", m_dir.Path(cacheHome));
    const CScopedEnv count("SLIDEWRIGHT_THREADS", threads);
    // The memory cache is shared by the whole process. Unless it is emptied, entries from an
    // earlier call could answer and the disk cache would not be put to the test.
    if (clearMemory)
      CMediaCache::Shared().ClearMemory();
    const CRegistrySettings settings(m_dir.Path("settings.ini"));
    Bytes bytes;
    EXPECT_TRUE(GenerateMovie(m_data, settings, bytes, -1, -1));
    return bytes;
  }
  // Must name the folder the cache uses under XDG_CACHE_HOME, since CountCacheFiles gives 0 for a
  // wrong path just as for an empty folder.
  std::string Folder(const std::string& cacheHome) const {
    return m_dir.Path(cacheHome) + "/slidewright/media";
  }

  // Declared before m_config, whose initializer already asks it for a path; members are built in
  // the order of declaration.
  CTempDir m_dir;
  CScopedEnv m_config;
  CScopedEnv m_cacheMode;
  CSDAData m_data;
  std::vector<int> m_ids;
};

TEST_F(MediaCacheMovieTest, BytesAreTheSameColdOrWarmAndOnOneOrManyThreads) {
  // Without an MP3 encoder the test still runs, on the pictures alone.
  const bool sounds = !FindMp3Encoder().empty();
  const CSoundEncoders previous = SetSoundEncoders({});
  if (sounds) {
    InstallMp3Encoder();
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("music.wav"), MakeTestWav(22050, 1, 3000)));
    m_data.m_nBgSoundId = m_data.m_movie.AllocateId();
    ASSERT_NE(m_data.m_movie.GetSounds().AddSoundFile(m_dir.Path("music.wav"), m_data.m_nBgSoundId, true),
              -1);
  }
  const Bytes reference = Movie("cold-1", "1");
  ASSERT_FALSE(reference.empty());
  // Three pictures, and the background sound as a fourth entry when it could be encoded.
  EXPECT_EQ(CountCacheFiles(Folder("cold-1")), sounds ? 4 : 3);
  struct SCase {
    const char* m_name;
    const char* m_home;
    const char* m_threads;
    bool m_bClearMemory;
  };
  // The order matters: the first case needs the memory left by the reference run, the next two the
  // disk entries in cold-1. The fourth is cold because nothing has used cold-3 yet, and it fills
  // the memory for the last.
  const SCase cases[] = {
      {"one thread, warm memory", "cold-1", "1", false},    {"one thread, warm disk", "cold-1", "1", true},
      {"three threads, warm disk", "cold-1", "3", true},    {"three threads, cold", "cold-3", "3", true},
      {"three threads, warm memory", "cold-3", "3", false},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(Movie(c.m_home, c.m_threads, c.m_bClearMemory), reference) << c.m_name;
  {
    // Overrides the fixture's "on" within this block. Movie empties the memory too, so neither
    // cache has anything to offer.
    const CScopedEnv off("SLIDEWRIGHT_MEDIA_CACHE", "off");
    EXPECT_EQ(Movie("unused", "2"), reference) << "disk cache off";
    EXPECT_EQ(CountCacheFiles(Folder("unused")), 0);
  }
  SetSoundEncoders(previous);
}

TEST_F(MediaCacheMovieTest, AfterOnePicturesEditOnlyThatPictureIsMadeAgain) {
  const Bytes before = Movie("cache", "2");
  ASSERT_EQ(CountCacheFiles(Folder("cache")), 3);
  CImageLibrary& images = m_data.m_movie.GetImages();
  // The target width goes from 32 to 37 while the JPEG bytes stay as they were.
  images.SetTargetWidth(m_ids[1], images.GetTargetWidth(m_ids[1]) + 5);
  const Bytes after = Movie("cache", "2");
  EXPECT_NE(after, before);
  // The edited picture adds an entry under a new name and its old one stays: 3 + 1 = 4.
  EXPECT_EQ(CountCacheFiles(Folder("cache")), 4);
  // The new movie is the one an empty cache makes.
  EXPECT_EQ(Movie("empty", "2"), after);
}

} // namespace
