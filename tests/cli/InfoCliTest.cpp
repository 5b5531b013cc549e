/*
 * Runs the info command on a saved album and checks what it prints, as indented text and as JSON.
 * MakeAlbum fills a model with distinct values, SetUp saves it before each test, and the tests
 * look for those same values in the output, so a change in MakeAlbum has to be matched in the
 * expectations. The last test feeds it unreadable files and wrong arguments and expects a message
 * on stderr with nothing on stdout.
 */
#include "Process.h"
#include "TempDir.h"
#include "model/ProjectFile.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Two pages: a picture that fades in while moving into its place, and a text; the first page
// still carries sound bytes the way older project files did.
CSDAData MakeAlbum() {
  CSDAData d;
  d.m_strAlbumName = "Holiday \xCE\xA3"; // needs the wide form in the file
  d.m_strAlbumTitle = "Beach days";
  d.m_nCanvasWidth = 640;
  d.m_nCanvasHeight = 480;
  d.m_nFrameRate = 15;
  // Blue is 0x33, green 0x66 and red 0x99, so the text output, which puts red first, shows
  // "#996633".
  d.m_crBackground = 0x00336699; // 0x00BBGGRR
  // The id of the sound adopted below; the first page uses the same one.
  d.m_nBgSoundId = 9;
  d.m_strBgSoundFile = "waves.mp3";
  d.m_bLoopBgSound = 1;
  d.m_strTourId = "T-42";

  auto first = std::make_unique<CSDAFrame>();
  first->m_dDuration = 3.5;
  first->m_nSoundId = 9;
  first->m_strSoundFile = "waves.mp3";
  // The output gives the number of these bytes, not their contents. The second page has none, and
  // its JSON leaves the key out.
  first->m_strSoundData = Bytes(5, 0xAB);
  auto picture = std::make_unique<CSDABitmapObject>();
  picture->m_nResourceId = 7;
  picture->m_strFileName = "beach.jpg";
  picture->m_nImageKind = CSDABitmapObject::kImageJpeg;
  // The text output puts these codes into words: "moves 200 px left into its place, fades in". The
  // JSON also gives the raw codes, such as 2 for moving.
  picture->m_nFade = 1;
  picture->m_nMoving = 2;
  picture->m_nDistance = 1;
  picture->m_nPositionRef = 1;
  first->AddObject(std::move(picture));
  d.AddPage(std::move(first));

  auto second = std::make_unique<CSDAFrame>();
  auto text = std::make_unique<CSDATextObject>();
  text->m_nResourceId = 8;
  text->m_strText = "Hello\nworld";
  text->m_strFont = "DejaVu Sans";
  second->AddObject(std::move(text));
  d.AddPage(std::move(second));

  auto image = std::make_unique<CImageData>();
  image->m_nId = 7;
  image->m_strFileName = "beach.jpg";
  // These bytes are not a real JPEG, so the size of 32 x 24 that info prints has to come from the
  // two fields set below and not from decoding the picture.
  image->SetJpeg(Bytes(123, 0x11));
  image->m_nWidth = 32;
  image->m_nHeight = 24;
  d.m_movie.m_images.Adopt(std::move(image));
  auto sound = std::make_unique<CAudioObject>();
  sound->m_nId = 9;
  sound->m_strFileName = "waves.mp3";
  sound->SetData(Bytes(77, 0x22));
  sound->m_nLengthMs = 1500;
  d.m_movie.m_sounds.Adopt(std::move(sound));
  // The ids 7, 8 and 9 are taken above, so the next free one is 10.
  d.m_movie.m_nNextId = 10;

  CFontStyle style;
  style.m_strName = "Titles";
  d.AddFontStyle(style);
  return d;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary that is closed at the end of this statement, so the bytes have left
  // its buffer before a command reads the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class CInfoCli : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(SaveProject(MakeAlbum(), m_strProject), 1); }
  CProcessResult Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), {SLIDEWRIGHT_CLI, "info"});
    return RunProcess(args, {"SLIDEWRIGHT_CONFIG=" + m_dir.Path("settings.ini")});
  }
  CTempDir m_dir;
  // Initialized from m_dir, which therefore has to be declared before it. The space in the name
  // shows that the path arrives as one argument.
  std::string m_strProject = m_dir.Path("album one.sdw");
};
} // namespace

TEST_F(CInfoCli, TextShowsTheAlbumPagesAndLibraries) {
  const CProcessResult run = Cli({m_strProject});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  // The strings include indentation and line ends, so they check the nesting and that nothing
  // follows a value. The line break inside the text object has to come out as a backslash and an
  // n, which keeps the value on one line.
  for (const char* line : {
           "  name: \"Holiday \xCE\xA3\"\n",
           "  canvas: 640 x 480\n",
           "    colour: \"#996633\"\n",
           "    loop sound: yes\n",
           "pages: 2\n",
           "  page 1\n    duration: 3.5\n",
           "    embedded sound bytes: 5\n",
           "      object 1 (picture)\n        resource id: 7\n        file: \"beach.jpg\"\n",
           "        effects: moves 200 px left into its place, fades in\n",
           "      object 1 (text)\n        resource id: 8\n        text: \"Hello\\nworld\"\n",
           "    image 1\n      id: 7\n",
           "      natural size: 32 x 24\n",
           "      jpeg bytes: 123\n",
           "      bytes: 77\n",
           "font styles: 1\n  font style 1\n    name: \"Titles\"\n",
       })
    EXPECT_THAT(run.m_strOut, HasSubstr(line));
}

TEST_F(CInfoCli, JsonHoldsTheSameStructure) {
  const CProcessResult run = Cli({"--json", m_strProject});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  // The whole of stdout is parsed, so any other text printed there would make this throw and fail
  // the test.
  const nlohmann::json info = nlohmann::json::parse(run.m_strOut);
  EXPECT_EQ(info["album"]["name"], "Holiday \xCE\xA3");
  EXPECT_EQ(info["album"]["canvas"]["width"], 640);
  EXPECT_EQ(info["album"]["background"]["sound_file"], "waves.mp3");
  EXPECT_EQ(info["album"]["publish"]["tour_id"], "T-42");
  // The sizes of the lists are asserted before their entries are read, since indexing a const JSON
  // array past its end is undefined.
  ASSERT_EQ(info["pages"].size(), 2u);
  const nlohmann::json& first = info["pages"][0];
  EXPECT_EQ(first["embedded_sound_bytes"], 5);
  EXPECT_FALSE(info["pages"][1].contains("embedded_sound_bytes"));
  ASSERT_EQ(first["objects"].size(), 1u);
  EXPECT_EQ(first["objects"][0]["kind"], "picture");
  EXPECT_EQ(first["objects"][0]["resource_id"], 7);
  EXPECT_EQ(first["objects"][0]["effect_codes"]["moving"], 2);
  EXPECT_EQ(info["pages"][1]["objects"][0]["text"], "Hello\nworld");
  ASSERT_EQ(info["libraries"]["images"].size(), 1u);
  EXPECT_EQ(info["libraries"]["images"][0]["jpeg_bytes"], 123);
  EXPECT_EQ(info["libraries"]["sounds"][0]["length_ms"], 1500);
  EXPECT_EQ(info["libraries"]["next_id"], 10);
  EXPECT_EQ(info["font_styles"][0]["name"], "Titles");
}

TEST_F(CInfoCli, AnEmptyAlbumHasNoPages) {
  // Replaces the album that SetUp saved under the same name.
  ASSERT_EQ(SaveProject(CSDAData(), m_strProject), 1);
  const CProcessResult text = Cli({m_strProject});
  EXPECT_EQ(text.m_nExit, 0) << text.m_strErr;
  EXPECT_THAT(text.m_strOut, HasSubstr("\npages: none\n"));
  // Here --json follows the path, while the test above puts it first; both orders have to work.
  const CProcessResult json = Cli({m_strProject, "--json"});
  ASSERT_EQ(json.m_nExit, 0) << json.m_strErr;
  EXPECT_TRUE(nlohmann::json::parse(json.m_strOut)["pages"].empty());
}

TEST_F(CInfoCli, RefusesWhatItCannotRead) {
  const Bytes whole = WriteProjectBytes(MakeAlbum());
  // The first half of a valid project: it begins correctly and then breaks off, so recognizing the
  // start of the file is not enough to accept it.
  WriteFile(m_dir.Path("half.sdw"),
            Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
  WriteFile(m_dir.Path("notes.txt"), Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  // A folder with a project's extension exists, so the expected message is that it is not a
  // project file, not that it cannot be opened.
  std::filesystem::create_directory(m_dir.Path("folder.sdw"));
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string message;
  };
  const Case cases[] = {
      {{m_dir.Path("missing.sdw")}, 1, "missing.sdw: cannot open (No such file or directory)"},
      {{m_dir.Path("notes.txt")}, 1, "notes.txt is not a Slidewright project file"},
      {{m_dir.Path("half.sdw")}, 1, "half.sdw is not a Slidewright project file"},
      {{m_dir.Path("folder.sdw")}, 1, "folder.sdw is not a Slidewright project file"},
      {{}, 2, "missing project file"},
      {{"--json"}, 2, "missing project file"},
      {{m_strProject, m_strProject}, 2, "exactly one project file"},
      {{m_strProject, "--yaml"}, 2, "unknown option --yaml"},
  };
  for (const Case& c : cases) {
    const CProcessResult run = Cli(c.args);
    EXPECT_EQ(run.m_nExit, c.exit) << c.message;
    EXPECT_THAT(run.m_strErr, HasSubstr(c.message));
    // A refused file must leave stdout empty, so that a script reading the output does not take
    // half a report for a whole one.
    EXPECT_EQ(run.m_strOut, "") << c.message;
  }
}
