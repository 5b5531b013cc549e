/*
 * Runs the picture commands of the command line tool as separate processes and checks exit status,
 * output streams and the files left behind. The fixture writes fresh inputs into a temporary
 * folder for each test. Status 1 stands for a file that cannot be read, decoded or written, 2 for
 * a wrong command line. Converted pictures are decoded again with CxImage, so size and format come
 * from the file itself.
 */
#include "Process.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "platform/CxImage.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {
CProcessResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), SLIDEWRIGHT_CLI);
  return RunProcess(args);
}

// The stream is a temporary, closed and flushed at the end of the statement, so the tool finds the
// whole file when it starts.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// A folder with a 64x48 JPEG, a text file and a JPEG whose header claims 60000 x 60000.
class CPictureCli : public ::testing::Test {
protected:
  void SetUp() override {
    const std::vector<std::uint8_t> jpeg = MakeTestJpeg(64, 48, kQuarters);
    WriteFile(m_dir.Path("in.jpg"), jpeg);
    WriteFile(m_dir.Path("note.txt"), {'h', 'e', 'l', 'l', 'o', '\n'});
    std::vector<std::uint8_t> huge = jpeg;
    // The search starts behind the two-byte start marker and stops at the first baseline frame
    // header, FF C0. Two length bytes and a precision byte follow, then the height at i+5 and the
    // width at i+7, high byte first: 0xEA60 is 234 * 256 + 96 = 60000. The loop bound keeps i+8
    // inside the buffer. Decoding by this header would take 60000 * 60000 * 3 bytes, over 10 GB.
    for (std::size_t i = 2; i + 9 < huge.size(); ++i)
      if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
        huge[i + 5] = huge[i + 7] = 0xEA, huge[i + 6] = huge[i + 8] = 0x60;
        break;
      }
    WriteFile(m_dir.Path("huge.jpg"), huge);
  }
  CTempDir m_dir;
};
} // namespace

TEST_F(CPictureCli, InfoPrintsSizeBitsAndFormat) {
  const CProcessResult run = Cli({"picture", "info", m_dir.Path("in.jpg")});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(run.m_strOut, "width 64\nheight 48\nbits 24\nformat 2 (JPEG)\n");
  EXPECT_TRUE(run.m_strErr.empty());
}

TEST_F(CPictureCli, FailuresAndBadUsage) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string text; // expected on stdout for success, on stderr otherwise
  };
  const std::string in = m_dir.Path("in.jpg"), out = m_dir.Path("out.jpg");
  // m_dir.Path() is the folder itself, which exists but is no picture file. The size cases cover a
  // zero side, a wrong separator and a missing height.
  const Case cases[] = {
      {{"picture", "--help"}, 0, "Usage: slidewright-cli picture info FILE"},
      {{"picture", "convert", "--help"}, 0, "--quality Q"},
      {{"--help"}, 0, "picture"},
      {{"picture", "info", m_dir.Path("note.txt")}, 1, "note.txt: not a picture"},
      {{"picture", "info", m_dir.Path("missing.jpg")}, 1, "cannot open the file (No such file or directory)"},
      {{"picture", "info", m_dir.Path()}, 1, "cannot open the file"},
      {{"picture", "info", m_dir.Path("huge.jpg")}, 1, "too large"},
      {{"picture", "convert", m_dir.Path("note.txt"), out}, 1, "not a picture"},
      {{"picture", "convert", in, m_dir.Path("no-folder/out.jpg")}, 1, "cannot write"},
      {{"picture"}, 2, "missing subcommand"},
      {{"picture", "show", in}, 2, "unknown subcommand 'show'"},
      {{"picture", "info"}, 2, "missing picture file"},
      {{"picture", "info", in, in}, 2, "exactly one"},
      {{"picture", "convert", in}, 2, "missing output file"},
      {{"picture", "convert", in, out, out}, 2, "too many files"},
      {{"picture", "convert", in, out, "--size"}, 2, "--size needs a value"},
      {{"picture", "convert", in, out, "--size", "0x10"}, 2, "bad size '0x10'"},
      {{"picture", "convert", in, out, "--size", "10*10"}, 2, "bad size"},
      {{"picture", "convert", in, out, "--size", "10x"}, 2, "bad size"},
      {{"picture", "convert", in, out, "--quality", "high"}, 2, "bad quality 'high'"},
      {{"picture", "convert", in, out, "--sharpen"}, 2, "unknown option --sharpen"},
  };
  for (const Case& c : cases) {
    const CProcessResult run = Cli(c.args);
    std::string joined;
    for (const std::string& a : c.args)
      joined += a + " ";
    EXPECT_EQ(run.m_nExit, c.exit) << joined << "\n" << run.m_strErr;
    EXPECT_THAT(c.exit == 0 ? run.m_strOut : run.m_strErr, HasSubstr(c.text)) << joined;
  }
  // The convert cases that name this output share it, so one look after the loop covers them; a
  // conversion that succeeds must not join the table.
  EXPECT_FALSE(std::filesystem::exists(out)) << "failed conversions write nothing";
}

TEST_F(CPictureCli, ConvertResizesAndEncodes) {
  struct Case {
    std::vector<std::string> options;
    int width, height;
  };
  // 100x20 does not keep the 4:3 shape of the 64x48 source, so the size is taken as asked and not
  // fitted. The -3 counts as a value although it starts with a dash.
  const Case cases[] = {
      {{}, 64, 48},
      {{"--size", "32x24"}, 32, 24},
      {{"--size", "100x20", "--quality", "95"}, 100, 20},
      {{"--quality", "150"}, 64, 48}, // clamped, not refused
      {{"--quality", "-3", "--size", "8x8"}, 8, 8},
  };
  for (const Case& c : cases) {
    const std::string out = m_dir.Path("out.jpg");
    // Without this, a run that wrote nothing would be judged by the previous case's picture.
    std::filesystem::remove(out);
    std::vector<std::string> args = {"picture", "convert", m_dir.Path("in.jpg"), out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CProcessResult run = Cli(args);
    ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
    EXPECT_TRUE(run.m_strOut.empty() && run.m_strErr.empty()) << "success is quiet";
    CxImage image(out);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetType(), CxImage::kFormatJpeg);
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
  }
  // The natural size keeps the quarters where they were.
  ASSERT_EQ(Cli({"picture", "convert", m_dir.Path("in.jpg"), m_dir.Path("same.jpg")}).m_nExit, 0);
  CxImage same(m_dir.Path("same.jpg"));
  ASSERT_TRUE(same.IsValid());
  // Row 24 is the first of the lower half and column 40 lies right of the middle at 32; with three
  // bytes a pixel the offset is (1536 + 40) * 3 = 4728. The low first byte rules out white, the
  // high third byte red and green.
  const std::uint8_t* p = &same.GetPixels()[(24 * 64 + 40) * 3]; // third quarter: blue
  EXPECT_LT(p[0], 30);
  EXPECT_GT(p[2], 220);
}
