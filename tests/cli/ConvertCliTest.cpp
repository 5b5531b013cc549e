/*
 * Runs the program's convert command as a child process and checks its exit code, its messages and
 * the files it leaves. An old-style project is built in memory and written to the test's temporary
 * folder; the child converts it, and the result is loaded back through the model or compared byte
 * for byte. The tests expect exit code 0 for success, 1 when the files stand in the way and 2 when
 * the arguments themselves are wrong.
 */
#include "Process.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

class CConvertCli : public ::testing::Test {
protected:
  CProcessResult Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), {SLIDEWRIGHT_CLI, "convert"});
    // Both variables point into the test's own folder, so the settings of whoever runs the tests
    // do not decide the result.
    return RunProcess(args, {"SLIDEWRIGHT_CONFIG=" + m_dir.Path("settings.ini"), "TMPDIR=" + m_dir.Path("")});
  }

  // An album as the previous version kept it: the picture and the text inside the page.
  std::string WriteOldProject(const std::string& name) const {
    CSDAData d;
    d.m_strProjectPath = "Trip.sda";
    // AddPage takes ownership and returns the index that GetPage turns back into a pointer; the
    // pointer is good while d lives.
    CSDAFrame* page = d.GetPage(d.AddPage(std::make_unique<CSDAFrame>()));
    auto picture = std::make_unique<CSDABitmapObject>();
    picture->m_strFileName = "beach.jpg";
    // The bytes sit in the page object and no library entry is made, which is what the conversion
    // has to change.
    picture->m_strImageData = MakeTestJpeg(40, 30, kQuarters);
    page->AddObject(std::move(picture));
    auto text = std::make_unique<CSDATextObject>();
    text->m_strText = "Summer";
    page->AddObject(std::move(text));
    const std::string path = m_dir.Path(name);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(WriteFileBytes(path, WriteProjectBytes(d)));
    return path;
  }

  static Bytes FileOf(const std::string& path) {
    Bytes bytes;
    EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
    return bytes;
  }

  CTempDir m_dir;
};
} // namespace

TEST_F(CConvertCli, AnOldFileBecomesANewFileBesideIt) {
  const std::string old = WriteOldProject("Trip.SDA");
  const Bytes before = FileOf(old);

  const CProcessResult run = Cli({old});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_THAT(run.m_strOut, HasSubstr("pictures 1, sounds 0, texts 1"));
  EXPECT_EQ(FileOf(old), before);
  CSDAData converted;
  ASSERT_EQ(LoadProject(m_dir.Path("Trip.sdw"), converted), 1);
  // The count is asserted first because the next lines read entry 0.
  ASSERT_EQ(converted.m_movie.GetImages().GetCount(), 1);
  EXPECT_EQ(converted.m_movie.GetImages().GetAt(0)->m_strFileName, "beach.jpg");
  // WriteOldProject adds the picture before the text, so it is object 0. After the conversion its
  // bytes are gone from the page and the resource id leads to the library entry instead.
  const auto* picture = dynamic_cast<const CSDABitmapObject*>(converted.GetPage(0)->GetObject(0));
  EXPECT_TRUE(picture->m_strImageData.empty());
  EXPECT_EQ(picture->m_nResourceId, converted.m_movie.GetImages().GetAt(0)->m_nId);
  EXPECT_EQ(converted.m_strProjectPath, "Trip.sdw");

  // Once there, the new file is not replaced without -o.
  const CProcessResult again = Cli({old});
  EXPECT_EQ(again.m_nExit, 1);
  EXPECT_THAT(again.m_strErr, HasSubstr("already exists"));
}

TEST_F(CConvertCli, ACurrentFileSavedAgainIsIdentical) {
  const std::string old = WriteOldProject("Trip.sda");
  ASSERT_EQ(Cli({old}).m_nExit, 0);
  const std::string current = m_dir.Path("Trip.sdw");
  const std::string copy = m_dir.Path("Copy.sdw");

  const CProcessResult run = Cli({current, "-o", copy});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(FileOf(copy), FileOf(current));
}

TEST_F(CConvertCli, RefusesWhatItCannotDo) {
  const std::string current = m_dir.Path("album.sdw");
  ASSERT_TRUE(WriteFileBytes(current, WriteProjectBytes(CSDAData())));
  const std::string notes = m_dir.Path("notes.sda");
  ASSERT_TRUE(WriteFileBytes(notes, Bytes{'n', 'o', 't', 'e', 's'}));
  // The path with "./" is a second spelling of the input file, so comparing the two strings would
  // not be enough to refuse it.
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* message;
  } cases[] = {
      {{}, 2, "missing project file"},
      {{current}, 2, "name the new file with -o"},
      {{current, "-o"}, 2, "needs one output file"},
      {{current, "--fast"}, 2, "unknown option"},
      {{current, "-o", current}, 1, "may not replace"},
      {{current, "-o", m_dir.Path("./album.sdw")}, 1, "may not replace"},
      {{m_dir.Path("missing.sda")}, 1, "cannot open"},
      {{notes}, 1, "is not a Slidewright project file"},
      {{current, "-o", m_dir.Path("no/such/folder/x.sdw")}, 1, "cannot write"},
  };
  for (const auto& c : cases) {
    const CProcessResult run = Cli(c.args);
    EXPECT_EQ(run.m_nExit, c.exit) << c.message << "\n" << run.m_strErr;
    EXPECT_THAT(run.m_strErr, HasSubstr(c.message));
  }
  // notes.sdw is the name a conversion of notes.sda would get without -o.
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("notes.sdw")));
  EXPECT_EQ(FileOf(notes), (Bytes{'n', 'o', 't', 'e', 's'}));
}
