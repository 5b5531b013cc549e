/*
 * Runs the generate command on small albums and checks the movies it writes. The albums are built
 * with the model classes and saved to the test's temporary folder; a child process turns them into
 * SWF files, and ParseMovieIndependently gives their header and tags as JSON for the comparison.
 * The failing cases check the message and exit code, and also that the output path holds no new
 * movie or still holds the earlier file.
 */
#include "Process.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

class CGenerateCli : public ::testing::Test {
protected:
  // The settings path is added to whatever variables the caller passes; the encoder test uses this
  // to replace PATH.
  CProcessResult Cli(std::vector<std::string> args, std::vector<std::string> env = {}) const {
    args.insert(args.begin(), {SLIDEWRIGHT_CLI, "generate"});
    env.push_back("SLIDEWRIGHT_CONFIG=" + m_dir.Path("settings.ini"));
    return RunProcess(args, env);
  }

  // Three one-second pages at 12 frames a second, each showing the same picture.
  std::string WriteAlbum(bool withSound) const {
    CSDAData d;
    const std::string picture = m_dir.Path("p.jpg");
    EXPECT_TRUE(WriteFileBytes(picture, MakeTestJpeg(40, 30, kQuarters)));
    // The id is allocated first and handed to the library, which returns the same id on success.
    // All three pages then refer to this one picture, so it is stored once.
    const int id = d.m_movie.AllocateId();
    EXPECT_EQ(d.m_movie.GetImages().AddPictureFile(picture, id), id);
    for (int i = 0; i < 3; ++i) {
      CSDAFrame* page = d.GetPage(d.AddPage(std::make_unique<CSDAFrame>()));
      page->m_dDuration = 1.0;
      auto object = std::make_unique<CSDABitmapObject>();
      object->m_nResourceId = id;
      page->AddObject(std::move(object));
    }
    if (withSound) {
      EXPECT_TRUE(WriteFileBytes(m_dir.Path("s.wav"), MakeTestWav(22050, 1, 2000)));
      // The album refers to its background sound by id, so the same id goes into m_nBgSoundId and
      // into the sound library.
      d.m_nBgSoundId = d.m_movie.AllocateId();
      EXPECT_EQ(d.m_movie.GetSounds().AddSoundFile(m_dir.Path("s.wav"), d.m_nBgSoundId, false),
                d.m_nBgSoundId);
    }
    const std::string path = m_dir.Path(withSound ? "sound.sdw" : "album.sdw");
    EXPECT_EQ(SaveProject(d, path), 1);
    return path;
  }

  CTempDir m_dir;
};
} // namespace

TEST_F(CGenerateCli, WritesTheMovieOfTheWholeAlbumOrOfSomePages) {
  const std::string album = WriteAlbum(false);
  const std::string movie = m_dir.Path("out.swf");
  const CProcessResult run = Cli({album, "-o", movie});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  // Three pages of one second at 12 frames a second make 3 x 12 = 36 frames.
  EXPECT_THAT(run.m_strOut, HasSubstr("Wrote " + movie + ": 36 frames"));
  const nlohmann::json parsed = ParseMovieIndependently(movie);
  // Indexing a const nlohmann::json requires that the key exists, so a failed parse has to stop
  // the test here.
  ASSERT_TRUE(parsed.is_object());
  EXPECT_EQ(parsed["header"]["frameCount"], 36);

  // The range includes both ends: pages 2 and 3 give 24 frames, and page 3 alone gives 12. The
  // three runs write to the same path, so a movie left over from the run before would show up as a
  // wrong count.
  const CProcessResult some = Cli({album, "-o", movie, "--pages", "2-3"});
  ASSERT_EQ(some.m_nExit, 0) << some.m_strErr;
  EXPECT_EQ(ParseMovieIndependently(movie)["header"]["frameCount"], 24);
  const CProcessResult one = Cli({album, "--pages", "3", "-o", movie});
  ASSERT_EQ(one.m_nExit, 0) << one.m_strErr;
  EXPECT_EQ(ParseMovieIndependently(movie)["header"]["frameCount"], 12);
}

TEST_F(CGenerateCli, RefusesWhatItCannotDoAndLeavesNoPartialMovie) {
  const std::string album = WriteAlbum(false);
  const std::string notes = m_dir.Path("notes.sdw");
  ASSERT_TRUE(WriteFileBytes(notes, Bytes{'n', 'o'}));
  const std::string movie = m_dir.Path("out.swf");
  // The page rows cover both bounds and the order of a range: 0-2 starts below 1, 3-2 runs
  // backwards, and 2-4 goes past the last of the three pages. The last of these depends on the
  // album's contents but still counts as a wrong argument, with exit code 2.
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* message;
  } cases[] = {
      {{album}, 2, "missing -o"},
      {{"-o", movie}, 2, "missing project file"},
      {{album, "-o", movie, "--pages", "0-2"}, 2, "counted from 1"},
      {{album, "-o", movie, "--pages", "3-2"}, 2, "counted from 1"},
      {{album, "-o", movie, "--pages", "2-4"}, 2, "has 3 pages"},
      {{album, "-o", movie, "--fast"}, 2, "unknown option"},
      {{notes, "-o", movie}, 1, "not a Slidewright project"},
      {{m_dir.Path("none.sdw"), "-o", movie}, 1, "cannot open"},
      {{album, "-o", m_dir.Path("no/such/out.swf")}, 1, "cannot write the movie"},
  };
  for (const auto& c : cases) {
    const CProcessResult run = Cli(c.args);
    EXPECT_EQ(run.m_nExit, c.exit) << c.message << "\n" << run.m_strErr;
    EXPECT_THAT(run.m_strErr, HasSubstr(c.message));
  }
  // Apart from the first and the last row, the cases name this path as output, so one check after
  // the loop covers them.
  EXPECT_FALSE(std::filesystem::exists(movie));
}

TEST_F(CGenerateCli, AnAlbumWithSoundsNeedsTheEncoder) {
  const std::string album = WriteAlbum(true);
  const std::string empty = m_dir.Path("bin");
  std::filesystem::create_directory(empty);
  // PATH holds just an empty folder, so lame is not found even on a machine that has it installed.
  const CProcessResult run = Cli({album, "-o", m_dir.Path("out.swf")}, {"PATH=" + empty});
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_THAT(run.m_strErr, HasSubstr("\"lame\""));
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out.swf")));
}

// An older project keeps its pictures and texts inside the pages; the movie shows them as the
// desktop program would after opening the file, and the file itself is left as it was.
TEST_F(CGenerateCli, AnOlderProjectIsConvertedInMemoryAndNotWritten) {
  CSDAData d;
  // The count of shapes below allows for the picture and the text alone, so the control panel is
  // switched off.
  d.m_bControlPanel = 0;
  CSDAFrame* page = d.GetPage(d.AddPage(std::make_unique<CSDAFrame>()));
  page->m_dDuration = 1.0;
  auto picture = std::make_unique<CSDABitmapObject>();
  // A Windows path as an older project may carry it. The picture's bytes travel in m_strImageData,
  // so the movie does not depend on this file being there.
  picture->m_strFileName = "C:\\Photos\\beach.jpg";
  picture->m_strImageData = MakeTestJpeg(40, 30, kQuarters);
  page->AddObject(std::move(picture));
  auto text = std::make_unique<CSDATextObject>();
  text->m_strText = "Beach";
  text->m_strFont = "DejaVu Sans";
  text->m_nPointSize = 24;
  page->AddObject(std::move(text));
  const std::string old = m_dir.Path("trip.sda");
  ASSERT_EQ(SaveProject(d, old), 1);
  // The reference is read back from the saved file, before the command has touched it.
  Bytes before;
  ASSERT_TRUE(ReadFileBytes(old, before));

  const std::string movie = m_dir.Path("trip.swf");
  const CProcessResult run = Cli({old, "-o", movie});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  const nlohmann::json parsed = ParseMovieIndependently(movie);
  ASSERT_TRUE(parsed.is_object());
  const std::vector<std::string> types = TagTypes(parsed);
  EXPECT_EQ(std::count(types.begin(), types.end(), "DefineBitmap"), 1);
  EXPECT_EQ(std::count(types.begin(), types.end(), "DefineShape"), 2); // the picture's and the text's
  Bytes after;
  ASSERT_TRUE(ReadFileBytes(old, after));
  EXPECT_EQ(after, before);
  // trip.sdw is the file the convert command would have put beside the old one.
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("trip.sdw")));
}

// A picture of the album that cannot be shown would leave its pages empty: the movie is not
// made, the command fails with the reason and an earlier movie stays as it was.
TEST_F(CGenerateCli, AMovieMissingAPictureOfTheAlbumFailsAndKeepsTheEarlierOne) {
  CSDAData d;
  ASSERT_EQ(LoadProject(WriteAlbum(false), d), 1);
  CImageLibrary& images = d.m_movie.GetImages();
  // A JPEG starts with the bytes FF D8, so 64 bytes of 5A cannot be decoded. The other fields of
  // the entry are left alone, and its file name p.jpg is what the error message quotes.
  images.Find(images.GetIdAt(0))->SetJpeg(Bytes(64, 0x5A));
  const std::string album = m_dir.Path("damaged.sdw");
  ASSERT_EQ(SaveProject(d, album), 1);
  const std::string movie = m_dir.Path("out.swf");
  // These bytes are no movie, so any write to the file would show in the comparison at the end.
  const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  ASSERT_TRUE(WriteFileBytes(movie, earlier));

  const CProcessResult run = Cli({album, "-o", movie});
  EXPECT_EQ(run.m_nExit, 1) << run.m_strErr;
  EXPECT_THAT(run.m_strErr, HasSubstr(movie + ": the movie was not made: The picture \"p.jpg\" is damaged"));
  EXPECT_THAT(run.m_strOut, Not(HasSubstr("Wrote")));
  Bytes kept;
  ASSERT_TRUE(ReadFileBytes(movie, kept));
  EXPECT_EQ(kept, earlier);
}
