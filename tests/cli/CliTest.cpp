/*
 * Runs the command line program as a child process and checks its usage texts, its error messages
 * and the movies that swf-demo writes. Errors are judged by exit code and stderr: 2 for a bad
 * command line, 1 for work that failed. Movies are read by a separate parser into JSON, and the
 * tests walk its tag list, counting types and collecting what the placements do.
 */
#include "Process.h"
#include "SwfOracle.h"
#include "TempDir.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

using ::testing::HasSubstr;

namespace {
// The child gets no settings of the test's own here; the test that needs another data folder calls
// RunProcess directly.
CProcessResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), SLIDEWRIGHT_CLI);
  return RunProcess(args);
}
} // namespace

TEST(CliUsage, HelpAndBadUsage) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* text; // expected on stdout for success, on stderr otherwise
  };
  const Case cases[] = {
      {{"--help"}, 0, "swf-demo"},
      {{"swf-demo", "--help"}, 0, "Usage: slidewright-cli swf-demo"},
      {{"swf-demo", "out.swf", "-h"}, 0, "Usage: slidewright-cli swf-demo"},
      {{}, 2, "Usage: slidewright-cli COMMAND"},
      {{"no-such-command"}, 2, "unknown command 'no-such-command'"},
      {{"swf-demo"}, 2, "missing output file"},
      {{"swf-demo", "--bogus", "x.swf"}, 2, "unknown option --bogus"},
      {{"swf-demo", "a.swf", "b.swf"}, 2, "only one output file"},
  };
  for (const Case& c : cases) {
    const CProcessResult run = Cli(c.args);
    // The label takes at most the first two arguments, which is enough to tell these rows apart.
    const std::string joined =
        c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(run.m_nExit, c.exit) << joined;
    EXPECT_THAT(c.exit == 0 ? run.m_strOut : run.m_strErr, HasSubstr(c.text)) << joined;
  }
}

TEST(CliSwfDemo, UnwritableOutputFailsWithAMessage) {
  CTempDir dir;
  const std::string missing = dir.Path("no-folder/demo.swf");
  CProcessResult run = Cli({"swf-demo", missing});
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_THAT(run.m_strErr, HasSubstr("cannot write the movie to " + missing));
  EXPECT_THAT(run.m_strErr, HasSubstr("No such file or directory"));
  EXPECT_FALSE(std::filesystem::exists(missing));

  // On Linux this device opens normally and refuses every write for lack of space, so the failure
  // shows only if the program checks its writes and not just the opening.
  run = Cli({"swf-demo", "/dev/full"});
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_THAT(run.m_strErr, HasSubstr("No space left on device"));
}

TEST(CliSwfDemo, WritesAnAnimationTheParserAccepts) {
  CTempDir dir;
  const std::string path = dir.Path("demo.swf");
  const CProcessResult run = Cli({"swf-demo", path});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_TRUE(run.m_strOut.empty() && run.m_strErr.empty()) << "success is quiet";

  const auto movie = ParseMovieIndependently(path);
  ASSERT_TRUE(movie.is_object());
  EXPECT_EQ(movie["header"]["swfVersion"], 5);
  EXPECT_EQ(movie["header"]["frameSize"]["xMax"], 480 * 20);
  EXPECT_EQ(movie["header"]["frameSize"]["yMax"], 360 * 20);
  EXPECT_EQ(movie["header"]["frameCount"], 48);

  // A multiset keeps repeated entries, so count gives the number of tags of a type, while the set
  // of depths below counts each depth once.
  std::multiset<std::string> types;
  std::set<int> depthsPlaced;
  bool rotated = false, scaled = false, faded = false, moved = false;
  for (const auto& tag : movie["tags"]) {
    types.insert(tag["type"].get<std::string>());
    // Only placements go further, since the fields read below belong to them and a missing key
    // must not be read through a const JSON value.
    if (tag["type"] != "PlaceObject")
      continue;
    depthsPlaced.insert(tag["depth"].get<int>());
    if (tag.contains("matrix")) {
      const auto& m = tag["matrix"];
      // The values are raw 16.16 fixed-point numbers, so 65536 is a scale of 1.0 and any skew
      // other than 0 means a turn.
      rotated = rotated || m["rotateSkew0"]["epsilons"] != 0;
      // A turn alone already changes scaleX, which then holds a cosine, so scaling is counted only
      // where there is no skew.
      scaled = scaled || (m["rotateSkew0"]["epsilons"] == 0 && m["scaleX"]["epsilons"] != 65536);
      moved = moved || m["translateX"] != 0;
    }
    faded = faded || tag.contains("colorTransform");
  }
  EXPECT_EQ(types.count("SetBackgroundColor"), 1u);
  EXPECT_EQ(types.count("DefineShape"), 6u) << "each object is defined once";
  EXPECT_EQ(types.count("ShowFrame"), 48u);
  EXPECT_EQ(types.count("DoAction"), 1u);
  EXPECT_GT(types.count("RemoveObject"), 48u);
  EXPECT_EQ(depthsPlaced.size(), 6u);
  EXPECT_TRUE(rotated && scaled && faded && moved);
  // The diamonds are shown only in the middle: fewer placements at their depth than frames.
  int diamonds = 0;
  // Each comparison adds 0 or 1. The type is tested first so that depth is not looked up in tags
  // that have none. The expected 24 is half of the 48 frames.
  for (const auto& tag : movie["tags"])
    diamonds += tag["type"] == "PlaceObject" && tag["depth"] == 6;
  EXPECT_EQ(diamonds, 24);
}

TEST(CliSwfDemo, MediaDemoCarriesEveryKindOfContent) {
  CTempDir dir;
  const std::string path = dir.Path("media.swf");
  const CProcessResult run = Cli({"swf-demo", "--media", path});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(run.m_strErr, "") << "every font resolves and every glyph is drawn";

  const auto movie = ParseMovieIndependently(path);
  ASSERT_TRUE(movie.is_object());
  std::multiset<std::string> types;
  for (const auto& tag : movie["tags"]) {
    types.insert(tag["type"].get<std::string>());
    if (tag["type"] == "DefineSound") {
      EXPECT_EQ(tag["format"], "Mp3");
      EXPECT_EQ(tag["soundRate"], 22000) << "the parser names the 22 kHz rate code so";
      EXPECT_EQ(tag["soundType"], "Mono");
      // Two seconds of chime; the encoder adds a header frame and its padding.
      EXPECT_NEAR(tag["sampleCount"].get<double>(), 2 * 22050, 4 * 576);
    }
    if (tag["type"] == "StartSound") {
      // This is the largest count a 16-bit field can hold, so the chime goes on repeating. The
      // flag checked next keeps the sound from being started again while it is already playing.
      EXPECT_EQ(tag["soundInfo"]["loopCount"], 65535);
      EXPECT_TRUE(tag["soundInfo"]["syncNoMultiple"]);
    }
  }
  EXPECT_EQ(types.count("DefineBitmap"), 1u);
  EXPECT_EQ(types.count("DefineButton"), 3u);
  EXPECT_EQ(types.count("DefineSound"), 1u);
  EXPECT_EQ(types.count("StartSound"), 1u);
  EXPECT_EQ(types.count("DefineShape"), 1u + 2u + 12u) << "picture, two texts, four faces per button";
  EXPECT_EQ(types.count("DoAction"), 1u);
}

TEST(CliSwfDemo, MediaDemoWithoutItsSoundFailsClearly) {
  CTempDir dir;
  const std::string path = dir.Path("media.swf");
  // The data folder named here is never created, so the chime cannot be found whatever is
  // installed on the machine.
  const CProcessResult run =
      RunProcess({SLIDEWRIGHT_CLI, "swf-demo", "--media", path}, {"SLIDEWRIGHT_DATA=" + dir.Path("no-data")});
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_THAT(run.m_strErr, HasSubstr("cannot read the sound " + dir.Path("no-data") + "/demo/chime.mp3"));
  // A failed run must not leave a movie without its sound behind, which could pass for a finished
  // one.
  EXPECT_FALSE(std::filesystem::exists(path));
}
