#include "FileChanges.h"
#include "ScopedEnv.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "generate/MovieGenerator.h"
#include "generate/MovieTimeline.h"
#include "generate/Mp3Encoder.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

using nlohmann::json;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The movie's tags frame by frame (the ShowFrame that ends each left out).
std::vector<std::vector<json>> Frames(const json& movie) {
  std::vector<std::vector<json>> frames(1);
  for (const json& tag : movie["tags"]) {
    if (tag["type"] == "ShowFrame")
      frames.emplace_back();
    else if (tag["type"] != "End")
      frames.back().push_back(tag);
  }
  frames.pop_back();
  return frames;
}

std::vector<json> OfType(const std::vector<json>& tags, const std::string& type) {
  std::vector<json> found;
  std::copy_if(tags.begin(), tags.end(), std::back_inserter(found),
               [&](const json& t) { return t["type"] == type; });
  return found;
}

class MovieGenerationTest : public ::testing::Test {
protected:
  MovieGenerationTest() : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")) {
    std::ofstream(m_dir.Path("settings.ini"))
        << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\nPrintsPurchaseUrl=https://prints.example.org/buy\n";
    m_data.m_bControlPanel = 0;
  }

  // A picture of the given size in the album's library; its id.
  int AddPicture(const std::string& name, int width, int height) {
    const std::string path = m_dir.Path(name);
    EXPECT_TRUE(WriteFileBytes(path, MakeTestJpeg(width, height, kQuarters)));
    const int id = m_data.m_movie.AllocateId();
    EXPECT_EQ(m_data.m_movie.GetImages().AddPictureFile(path, id), id);
    return id;
  }

  CSDAFrame* AddPage(double seconds) {
    CSDAFrame* page = m_data.GetPage(m_data.AddPage(std::make_unique<CSDAFrame>()));
    page->m_dDuration = seconds;
    return page;
  }

  static CSDABitmapObject* AddPictureObject(CSDAFrame* page, int id) {
    auto object = std::make_unique<CSDABitmapObject>();
    object->m_nResourceId = id;
    CSDABitmapObject* raw = object.get();
    page->AddObject(std::move(object));
    return raw;
  }

  json Generate(int first = -1, int last = -1) {
    const std::string path = m_dir.Path("movie.swf");
    CMovieWriteReport report;
    EXPECT_TRUE(GenerateMovie(m_data, path, first, last, {}, &report));
    EXPECT_TRUE(report.m_bSaved);
    return ParseMovieIndependently(path);
  }

  CTempDir m_dir;
  CScopedEnv m_config;
  CSDAData m_data;
};

// The first action code of a DoAction tag, read from the file itself (the parser leaves the
// action bytes undecoded).
int FirstActionCode(const std::string& path, const json& doAction) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(ReadFileBytes(path, bytes));
  const std::size_t header = doAction["bodyLength"].get<int>() < 63 ? 2 : 6;
  const std::size_t at = doAction["offset"].get<std::size_t>() + header;
  return at < bytes.size() ? bytes[at] : -1;
}

std::vector<int> Depths(const std::vector<json>& tags, const std::string& type) {
  std::vector<int> depths;
  for (const json& t : OfType(tags, type))
    depths.push_back(t["depth"].get<int>());
  return depths;
}

TEST(PageFramesTest, DurationTimesRateTruncatedAndHeldToWhatAMovieHolds) {
  const struct {
    int rate;
    double seconds;
    int frames;
  } cases[] = {{12, 5.0, 60},     {12, 0.05, 0},       {15, 1.99, 29},       {12, -1.0, -12},
               {12, 1e12, 65535}, {12, -1e12, -65535}, {12, std::nan(""), 0}};
  for (const auto& c : cases)
    EXPECT_EQ(PageFrameCount(c.rate, c.seconds), c.frames) << c.seconds;
}

TEST_F(MovieGenerationTest, PagesFollowEachOtherWithTheirDepthsAndOneDefinitionPerPicture) {
  const int a = AddPicture("a.jpg", 40, 30);
  const int b = AddPicture("b.jpg", 20, 10);
  CSDAFrame* first = AddPage(1.0);
  AddPictureObject(first, a);
  AddPictureObject(first, b);
  AddPage(0.05); // no frames at all
  AddPictureObject(AddPage(1.5), a);
  AddPage(2.0); // empty pages at the end are left out
  AddPage(2.0);

  const json movie = Generate();
  ASSERT_TRUE(movie.is_object());
  EXPECT_EQ(movie["header"]["frameCount"], 12 + 18);
  const auto frames = Frames(movie);
  ASSERT_EQ(frames.size(), 30u);
  std::vector<json> all;
  for (const auto& f : frames)
    all.insert(all.end(), f.begin(), f.end());
  EXPECT_EQ(OfType(all, "DefineBitmap").size(), 2u);
  // The first object of a page is in front: two objects take depths 4 and 3, one object 3.
  EXPECT_EQ(Depths(frames[0], "PlaceObject"), (std::vector<int>{4, 3}));
  const std::vector<json> places = OfType(frames[12], "PlaceObject");
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0]["depth"], 3);
  // The picture of the first page is the one placed again on the third.
  EXPECT_EQ(places[0]["characterId"], OfType(frames[0], "PlaceObject")[0]["characterId"]);
  EXPECT_TRUE(OfType(frames[12], "PlaceObject")[0].contains("matrix"));
}

TEST_F(MovieGenerationTest, AnAlbumOfEmptyPagesIsItsFirstFrame) {
  for (int i = 0; i < 4; ++i)
    AddPage(2.0);
  // Nothing is shown, so the movie ends (and stops) where it starts.
  const json movie = Generate();
  EXPECT_EQ(movie["header"]["frameCount"], 1);
}

TEST_F(MovieGenerationTest, TheLastFrameStopsOrLoops) {
  AddPictureObject(AddPage(1.0), AddPicture("a.jpg", 40, 30));
  const std::string path = m_dir.Path("movie.swf");
  for (const int loop : {0, 1}) {
    m_data.m_bLoopMovie = loop;
    const json movie = Generate();
    const auto frames = Frames(movie);
    ASSERT_EQ(frames.size(), 12u);
    const std::vector<json> actions = OfType(frames.back(), "DoAction");
    ASSERT_EQ(actions.size(), 1u) << loop;
    EXPECT_EQ(FirstActionCode(path, actions[0]), loop ? 0x09 : 0x07) << loop; // StopSounds : Stop
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
      EXPECT_TRUE(OfType(frames[i], "DoAction").empty()) << i;
  }
}

TEST_F(MovieGenerationTest, OnePageAloneStartsAtTheFirstFrameWithTheBackground) {
  const int background = AddPicture("back.jpg", 100, 80);
  m_data.m_nBgPictureId = background;
  m_data.m_nBgPictureWidth = 200;
  m_data.m_nBgPictureHeight = 40;
  AddPictureObject(AddPage(1.0), AddPicture("a.jpg", 40, 30));
  AddPictureObject(AddPage(2.0), AddPicture("b.jpg", 40, 30));
  AddPictureObject(AddPage(1.0), AddPicture("c.jpg", 40, 30));

  const json movie = Generate(1, 1);
  EXPECT_EQ(movie["header"]["frameCount"], 24);
  const auto frames = Frames(movie);
  const std::vector<json> places = OfType(frames[0], "PlaceObject");
  ASSERT_EQ(places.size(), 2u);
  // The background, centred and scaled to its shown size; the writer scales about the
  // picture's centre, which moves its corner by half the growth.
  EXPECT_EQ(places[0]["depth"], 1);
  EXPECT_EQ(places[0]["matrix"]["translateX"], (460 - 100) / 2 * 20 - (200 - 100) * 20 / 2);
  EXPECT_EQ(places[0]["matrix"]["translateY"], (345 - 80) / 2 * 20 + (80 - 40) * 20 / 2);
  EXPECT_EQ(places[0]["matrix"]["scaleX"]["epsilons"], 2 * 65536);
  EXPECT_EQ(places[0]["matrix"]["scaleY"]["epsilons"], 65536 / 2);
  EXPECT_EQ(places[1]["depth"], 3);
}

TEST_F(MovieGenerationTest, AFadeChangesFrameByFrame) {
  AddPictureObject(AddPage(1.0), AddPicture("a.jpg", 40, 30))->m_nFade = 1; // fades in
  const auto frames = Frames(Generate());
  std::vector<int> alpha;
  for (const auto& f : frames)
    for (const json& p : OfType(f, "PlaceObject"))
      alpha.push_back(p["colorTransform"]["alphaMult"]["epsilons"].get<int>());
  ASSERT_GE(alpha.size(), 11u);
  EXPECT_EQ(alpha.front(), 0);
  EXPECT_TRUE(std::is_sorted(alpha.begin(), alpha.end()));
  EXPECT_GT(alpha.back(), 200);
  // Each frame's placement is taken away in the next, so exactly one is ever on the stage.
  for (std::size_t i = 1; i < frames.size(); ++i)
    EXPECT_EQ(Depths(frames[i], "RemoveObject"), (std::vector<int>{3})) << i;
}

// A movie is made from the album without changing it: the project's bytes are the same before
// and after, and so is the movie made again.
TEST_F(MovieGenerationTest, MakingAMovieLeavesTheProjectAsItWas) {
  AddPictureObject(AddPage(1.0), AddPicture("a.jpg", 40, 30))->m_nFade = 1;
  AddPictureObject(AddPage(1.0), AddPicture("b.jpg", 40, 30));
  m_data.m_bControlPanel = 1;
  m_data.m_nPanelStyle = 1;
  const std::vector<std::uint8_t> before = WriteProjectBytes(m_data);
  const json first = Generate();
  EXPECT_EQ(WriteProjectBytes(m_data), before);
  EXPECT_EQ(Generate(), first);
}

// A save of the desktop program carries the timeline of the whole album the way files always
// have; reading such a file and saving it again changes nothing.
TEST_F(MovieGenerationTest, ASavedProjectCarriesTheAlbumsTimeline) {
  AddPictureObject(AddPage(1.0), AddPicture("a.jpg", 40, 30))->m_nFade = 1;
  AddPictureObject(AddPage(1.0), AddPicture("b.jpg", 40, 30));
  m_data.m_nPanelStyle = 1;
  const CRegistrySettings settings(m_dir.Path("settings.ini"));
  StoreMovieStateForSave(m_data, settings);
  const CFlashManager& movie = m_data.m_movie;
  EXPECT_EQ(movie.GetInstances().GetCount(), 4);
  EXPECT_EQ(movie.GetTweens().GetCount(), 2);
  EXPECT_EQ(movie.m_nLastFrame, 23);
  EXPECT_EQ(m_data.m_rgbaPanelIcon, (CRgba{0, 0, 255, 255}));
  const std::vector<std::uint8_t> saved = WriteProjectBytes(m_data);
  CSDAData read;
  ASSERT_TRUE(ReadProjectBytes(saved, read));
  StoreMovieStateForSave(read, settings);
  EXPECT_EQ(WriteProjectBytes(read), saved);
}

// Movies are numbered and written each on its own: two albums made at once on two threads give
// exactly the bytes they give one after the other, in memory as in a file.
TEST_F(MovieGenerationTest, TwoMoviesMadeAtOnceHaveTheBytesOfOneAfterTheOther) {
  const int a = AddPicture("a.jpg", 40, 30);
  const int b = AddPicture("b.jpg", 64, 48);
  AddPictureObject(AddPage(1.0), a)->m_nFade = 1;
  AddPictureObject(AddPage(2.0), b)->m_nSpin = 1;
  m_data.m_bControlPanel = 1;
  CSDAData other;
  const std::string path = m_dir.Path("c.jpg");
  ASSERT_TRUE(WriteFileBytes(path, MakeTestJpeg(30, 20, kQuarters)));
  const int c = other.m_movie.AllocateId();
  ASSERT_EQ(other.m_movie.GetImages().AddPictureFile(path, c), c);
  for (int i = 0; i < 3; ++i) {
    CSDAFrame* page = other.GetPage(other.AddPage(std::make_unique<CSDAFrame>()));
    page->m_dDuration = 1.5;
    auto object = std::make_unique<CSDABitmapObject>();
    object->m_nResourceId = c;
    object->m_nMoving = i + 1;
    page->AddObject(std::move(object));
  }

  const CRegistrySettings settings(m_dir.Path("settings.ini"));
  std::vector<std::uint8_t> alone[2];
  ASSERT_TRUE(GenerateMovie(m_data, settings, alone[0], -1, -1));
  ASSERT_TRUE(GenerateMovie(other, settings, alone[1], -1, -1));
  ASSERT_NE(alone[0], alone[1]);
  for (int round = 0; round < 3; ++round) {
    std::vector<std::uint8_t> together[2];
    {
      std::jthread t0([&] { GenerateMovie(m_data, settings, together[0], -1, -1); });
      std::jthread t1([&] { GenerateMovie(other, settings, together[1], -1, -1); });
    }
    EXPECT_EQ(together[0], alone[0]) << round;
    EXPECT_EQ(together[1], alone[1]) << round;
  }
  const std::string file = m_dir.Path("movie.swf");
  ASSERT_TRUE(GenerateMovie(m_data, settings, file, -1, -1));
  std::vector<std::uint8_t> written;
  ASSERT_TRUE(ReadFileBytes(file, written));
  EXPECT_EQ(written, alone[0]);
  EXPECT_TRUE(ParseMovieIndependently(file).is_object());
}

TEST_F(MovieGenerationTest, ExtrasTakeTheirPlacesAndDepths) {
  const int picture = AddPicture("a.jpg", 40, 30);
  AddPictureObject(AddPage(1.0), picture);
  m_data.m_bMovieLink = 1;
  m_data.m_strMovieLinkUrl = "https://example.org/album";
  m_data.m_bControlPanel = 1;
  m_data.m_bRedirect = 1;
  m_data.m_strRedirectUrl = "https://example.org/next";
  m_data.m_bImageLink = 1;
  m_data.m_nImageLinkId = picture;
  const std::string path = m_dir.Path("movie.swf");
  const auto frames = Frames(Generate());
  ASSERT_EQ(frames.size(), 12u);

  std::map<int, std::vector<json>> byDepth;
  for (const json& p : OfType(frames[0], "PlaceObject"))
    byDepth[p["depth"].get<int>()].push_back(p);
  // The movie link lies under everything.
  ASSERT_EQ(byDepth[0].size(), 1u);
  EXPECT_FALSE(byDepth[0][0].contains("matrix") && byDepth[0][0]["matrix"]["translateX"] != 0);
  // Three panel buttons at the top right, then the prints-purchase button centred at the
  // bottom, each on a depth of its own (a player ignores a placement on a depth in use).
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(byDepth[100 + i].size(), 1u) << i;
    EXPECT_EQ(byDepth[100 + i][0]["matrix"]["translateX"], 460 * 20 - 1200 + 400 * i);
    EXPECT_EQ(byDepth[100 + i][0]["matrix"]["translateY"], 100);
  }
  ASSERT_EQ(byDepth[103].size(), 1u);
  EXPECT_EQ(byDepth[103][0]["matrix"]["translateX"], (460 - 40) / 2 * 20);
  EXPECT_EQ(byDepth[103][0]["matrix"]["translateY"], (345 - 30) * 20);
  EXPECT_EQ(OfType(frames[0], "DefineButton").size(), 5u);

  const std::vector<json> last = OfType(frames.back(), "DoAction");
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(FirstActionCode(path, last[0]), 0x07); // Stop
  EXPECT_EQ(FirstActionCode(path, last[1]), 0x83); // GetURL of the redirect
}

// The prints-purchase button shows the picture itself even when the picture carries an address
// of its own (and so is a link button on its pages), and defines it before anything uses it.
TEST_F(MovieGenerationTest, APrintsPurchasePictureWithALinkIsDefinedBeforeItsButtons) {
  const int picture = AddPicture("a.jpg", 40, 30);
  m_data.m_movie.GetImages().Find(picture)->m_strUrl = "https://example.org/picture";
  AddPage(1.0);
  AddPictureObject(AddPage(1.0), picture); // first shown on the second page
  m_data.m_bImageLink = 1;
  m_data.m_nImageLinkId = picture;
  const json movie = Generate(); // the parser refuses any use before a definition
  ASSERT_TRUE(movie.is_object());
  const auto frames = Frames(movie);
  std::map<int, std::string> kinds; // character id -> tag type
  for (const json& tag : movie["tags"])
    if (tag.contains("id") && tag["type"].get<std::string>().rfind("Define", 0) == 0)
      kinds[tag["id"].get<int>()] = tag["type"].get<std::string>();
  // In the first frame: the picture's bitmap and shape, then the prints-purchase button placed
  // at depth 103, whose four states all show the shape.
  const std::vector<json> buttons = OfType(frames[0], "DefineButton");
  ASSERT_EQ(buttons.size(), 1u);
  for (const json& record : buttons[0]["records"])
    EXPECT_EQ(kinds[record["characterId"].get<int>()], "DefineShape");
  EXPECT_EQ(Depths(frames[0], "PlaceObject"), std::vector<int>{103});
  // On the second page the picture is the link button, whose states show the same shape.
  const std::vector<json> linked = OfType(frames[12], "DefineButton");
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0]["records"][0]["characterId"], buttons[0]["records"][0]["characterId"]);
  EXPECT_EQ(OfType(frames[12], "PlaceObject").size(), 1u);
}

// Texts and pictures with a link become buttons wherever they are placed; sounds are defined
// once and started where their placements begin.
TEST_F(MovieGenerationTest, LinksBecomeButtonsAndSoundsStartWithTheirPages) {
  if (FindMp3Encoder().empty())
    GTEST_SKIP() << "the LAME encoder is not installed";
  const CSoundEncoders previous = SetSoundEncoders({});
  InstallMp3Encoder();
  CFlashManager& movie = m_data.m_movie;
  const int picture = AddPicture("a.jpg", 40, 30);
  movie.GetImages().Find(picture)->m_strUrl = "https://example.org/picture";
  auto text = std::make_unique<CTextObject>();
  text->SetText("Hello");
  const int textId = movie.AllocateId();
  text->SetId(textId);
  text->m_strUrl = "https://example.org/text";
  movie.GetTexts().Add(std::move(text));
  ASSERT_TRUE(WriteFileBytes(m_dir.Path("bg.wav"), MakeTestWav(22050, 1, 4000)));
  ASSERT_TRUE(WriteFileBytes(m_dir.Path("page.wav"), MakeTestWav(22050, 1, 2000)));
  m_data.m_nBgSoundId = movie.AllocateId();
  ASSERT_NE(movie.GetSounds().AddSoundFile(m_dir.Path("bg.wav"), m_data.m_nBgSoundId, true), -1);

  CSDAFrame* first = AddPage(1.0);
  AddPictureObject(first, picture);
  auto onPage = std::make_unique<CSDATextObject>();
  onPage->m_nResourceId = textId;
  first->AddObject(std::move(onPage));
  CSDAFrame* second = AddPage(1.0);
  second->m_nSoundId = movie.AllocateId();
  second->m_strSoundFile = "page.wav";
  ASSERT_NE(movie.GetSounds().AddSoundFile(m_dir.Path("page.wav"), second->m_nSoundId, false), -1);

  const auto frames = Frames(Generate());
  SetSoundEncoders(previous);
  // Sound placements last to the end of the movie, so a last page of sound alone ends the
  // movie where it starts (the sound plays on).
  ASSERT_EQ(frames.size(), 13u);
  EXPECT_EQ(OfType(frames[0], "DefineButton").size(), 2u);
  EXPECT_EQ(OfType(frames[0], "DefineSound").size(), 1u);
  EXPECT_EQ(OfType(frames[12], "DefineSound").size(), 1u);
  std::vector<int> started;
  for (std::size_t i = 0; i < frames.size(); ++i)
    started.insert(started.end(), OfType(frames[i], "StartSound").size(), static_cast<int>(i));
  EXPECT_EQ(started, (std::vector<int>{0, 12}));
  const json loop = OfType(frames[0], "StartSound")[0];
  const json once = OfType(frames[12], "StartSound")[0];
  EXPECT_EQ(loop["soundInfo"]["syncNoMultiple"], true); // the looping background sound
  EXPECT_EQ(loop["soundInfo"]["loopCount"], 65535);
  EXPECT_EQ(once["soundInfo"]["syncNoMultiple"], false);
  EXPECT_FALSE(once["soundInfo"].contains("loopCount"));
}

// A sound that cannot be made (no encoder, a damaged file) is left out of the movie: an empty
// looping sound would have the player restart it without end. The rest of the movie is made.
TEST_F(MovieGenerationTest, ASoundThatCannotBeMadeIsLeftOut) {
  const CSoundEncoders previous = SetSoundEncoders({});
  CFlashManager& movie = m_data.m_movie;
  ASSERT_TRUE(WriteFileBytes(m_dir.Path("bg.wav"), MakeTestWav(22050, 1, 4000)));
  m_data.m_nBgSoundId = movie.AllocateId();
  ASSERT_NE(movie.GetSounds().AddSoundFile(m_dir.Path("bg.wav"), m_data.m_nBgSoundId, true), -1);
  AddPictureObject(AddPage(1.0), AddPicture("a.jpg", 40, 30));

  const std::string path = m_dir.Path("movie.swf");
  CMovieWriteReport report;
  const bool written = GenerateMovie(m_data, path, -1, -1, {}, &report);
  SetSoundEncoders(previous);
  ASSERT_TRUE(written);
  EXPECT_EQ(report.m_nSounds, 1);
  EXPECT_EQ(report.m_nSoundsFailed, 1);
  const auto frames = Frames(ParseMovieIndependently(path));
  ASSERT_FALSE(frames.empty());
  for (const auto& frame : frames) {
    EXPECT_TRUE(OfType(frame, "DefineSound").empty());
    EXPECT_TRUE(OfType(frame, "StartSound").empty());
  }
  EXPECT_EQ(OfType(frames[0], "DefineBitmap").size(), 1u);
}

// A movie without one of the album's pictures would show its pages empty: when a picture (or
// a sound's bytes) cannot be had, as when the album file its media lie in changes while the
// movie is made, nothing is written (an earlier movie stays, bytes come back empty) and the
// report says why.
TEST_F(MovieGenerationTest, AMovieMissingAPictureOrSoundOfTheAlbumIsNotWritten) {
  enum class EChange { kTruncated, kAppended, kRewrittenKeepingTimes, kPictureNotAJpeg };
  struct CCase {
    const char* what;
    EChange change;
    EMovieStep during; // the album file changes as this step begins
    bool toBytes;
    const char* reason;
  };
  const CCase cases[] = {
      {"truncated", EChange::kTruncated, EMovieStep::kPictures, false, "changed since it was opened"},
      {"appended to", EChange::kAppended, EMovieStep::kPictures, true, "changed since it was opened"},
      // The same length and modification time: only the bytes tell.
      {"rewritten, its times put back", EChange::kRewrittenKeepingTimes, EMovieStep::kPictures, false,
       "changed since it was opened"},
      {"a sound's bytes rewritten, its times put back", EChange::kRewrittenKeepingTimes, EMovieStep::kSounds,
       true, "changed since it was opened"},
      {"a picture whose bytes are no picture", EChange::kPictureNotAJpeg, EMovieStep::kPictures, false,
       "\"b.jpg\" is damaged"},
  };
  // Any encoder: the sound's bytes are read before it is asked.
  const CSoundEncoders previous =
      SetSoundEncoders({[](std::span<const std::uint8_t>, std::vector<std::uint8_t>& mp3, int, bool) {
                          mp3.assign(16, 0);
                          return true;
                        },
                        nullptr, nullptr});
  CFlashManager& media = m_data.m_movie;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    AddPictureObject(AddPage(1.0), AddPicture(name, 40, 30));
  ASSERT_TRUE(WriteFileBytes(m_dir.Path("bg.wav"), MakeTestWav(22050, 1, 2000)));
  m_data.m_nBgSoundId = media.AllocateId();
  ASSERT_NE(media.GetSounds().AddSoundFile(m_dir.Path("bg.wav"), m_data.m_nBgSoundId, true), -1);
  const std::string project = m_dir.Path("album.sdw");
  const std::string path = m_dir.Path("movie.swf");
  const std::vector<std::uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};

  for (const CCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SaveProject(m_data, project), 1);
    CSDAData loaded;
    ASSERT_EQ(LoadProject(project, loaded), 1);
    const CImageLibrary& images = loaded.m_movie.GetImages();
    ASSERT_EQ(images.GetCount(), 3);
    ASSERT_FALSE(images.GetAt(0)->GetJpegBytes().IsInMemory());
    std::vector<const CMediaBytes*> changed;
    if (c.during == EMovieStep::kSounds)
      changed.push_back(&loaded.m_movie.GetSounds().GetAt(0)->GetDataBytes());
    else
      for (int i = 0; i < images.GetCount(); ++i)
        changed.push_back(&images.GetAt(i)->GetJpegBytes());
    if (c.change == EChange::kPictureNotAJpeg)
      images.Find(images.GetIdAt(1))->SetJpeg(std::vector<std::uint8_t>(64, 0x5A));

    bool done = false;
    const MovieProgress change = [&](EMovieStep step, int, int) {
      if (done || step != c.during)
        return;
      done = true;
      switch (c.change) {
      case EChange::kTruncated:
        ASSERT_EQ(::truncate(project.c_str(), static_cast<off_t>(changed[0]->GetOffset() + 10)), 0);
        break;
      case EChange::kAppended:
        std::ofstream(project, std::ios::binary | std::ios::app) << "more";
        break;
      case EChange::kRewrittenKeepingTimes: {
        std::vector<std::pair<std::uint64_t, TestBytes>> pieces;
        for (const CMediaBytes* bytes : changed)
          pieces.emplace_back(bytes->GetOffset() + 8, TestBytes(bytes->GetSize() / 2, 0x5A));
        ASSERT_TRUE(OverwriteKeepingTimes(project, pieces));
        break;
      }
      case EChange::kPictureNotAJpeg:
        break;
      }
    };

    CMovieWriteReport report;
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    ASSERT_TRUE(WriteFileBytes(path, earlier));
    const bool written = c.toBytes
                             ? GenerateMovie(loaded, CRegistrySettings(), bytes, -1, -1, change, &report)
                             : GenerateMovie(loaded, path, -1, -1, change, &report);
    EXPECT_TRUE(done);
    EXPECT_FALSE(written);
    EXPECT_FALSE(report.m_bSaved);
    EXPECT_NE(report.m_strError.find(c.reason), std::string::npos) << report.m_strError;
    if (c.change != EChange::kPictureNotAJpeg) {
      EXPECT_NE(report.m_strError.find(project), std::string::npos) << report.m_strError;
    }
    EXPECT_GT(report.m_nPicturesFailed + report.m_nSoundsFailed, 0);
    if (c.toBytes) {
      EXPECT_TRUE(bytes.empty());
    }
    std::vector<std::uint8_t> kept;
    EXPECT_TRUE(ReadFileBytes(path, kept));
    EXPECT_EQ(kept, earlier);
  }
  SetSoundEncoders(previous);
}

TEST_F(MovieGenerationTest, AMovieThatCannotBeWrittenLeavesNothing) {
  AddPictureObject(AddPage(1.0), AddPicture("a.jpg", 40, 30));
  CMovieWriteReport report;
  EXPECT_FALSE(GenerateMovie(m_data, m_dir.Path("missing/movie.swf"), -1, -1, {}, &report));
  EXPECT_FALSE(report.m_bSaved);
  EXPECT_EQ(report.m_nPictures, 1);
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("missing")));
}

} // namespace
