/*
 * Checks the movie object as a whole: the bytes of its header, how frames come into being, the
 * order of tags, the numbering of characters and what a save leaves behind. The tests build a
 * movie in memory, write it with SaveMovie and compare the bytes that come back; some also have a
 * separate parser read the same movie.swf. Saving empties the movie, whether it succeeds or not,
 * so questions about its frames have to come before the save.
 */
#include "swf/SwfMovie.h"

#include "SwfOracle.h"
#include "SwfTestUtil.h"
#include "swf/SwfActions.h"
#include "swf/SwfRectObject.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {
// Five bits of width and four 17-bit coordinates make 73 bits, padded to these 10 bytes.
const Bytes kDefaultStage = {0x88, 0x00, 0x00, 0x55, 0xF0, 0x00, 0x00, 0x0F, 0xA0, 0x00};
}

using SwfMovieTest = SwfTest;

TEST_F(SwfMovieTest, EmptyMovieIsHeaderAndEndTag) {
  CSwfMovie movie;
  const Bytes bytes = SaveMovie(movie);
  // The length field counts the whole file: 8 bytes up to here, 10 of stage, 2 of rate, 2 of frame
  // count and a 2-byte End tag give 24.
  Bytes expected = {'F', 'W', 'S', 5, 24, 0, 0, 0};
  expected.insert(expected.end(), kDefaultStage.begin(), kDefaultStage.end());
  expected.insert(expected.end(), {0x00, 0x0C, 0x00, 0x00, 0x00, 0x00});
  EXPECT_THAT(bytes, ElementsAreArray(expected));
  EXPECT_EQ(TagTypes(ParseMovieIndependently(PathOf("movie.swf"))).size(), 0u);
}

TEST_F(SwfMovieTest, HeaderCarriesStageSizeRateAndFrameCount) {
  CSwfMovie movie;
  movie.m_nWidth = 65535; // the largest stage the 17-bit fields hold
  movie.m_nHeight = 20;
  movie.m_nFrameRate = 25;
  movie.GetFrame(2);
  const Bytes bytes = SaveMovie(movie);
  // 22 bytes of header, three ShowFrame tags of 2 bytes and the End tag make 30, so the length
  // fits in the first of its four bytes below.
  ASSERT_EQ(bytes.size(), 22u + 3 * 2 + 2);
  EXPECT_THAT(Slice(bytes, 4, 4), ElementsAre(bytes.size(), 0, 0, 0));
  EXPECT_THAT(Slice(bytes, 18, 4), ElementsAre(0x00, 25, 3, 0));

  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  ASSERT_TRUE(parsed.is_object());
  EXPECT_EQ(parsed["header"]["frameSize"]["xMax"], 65535);
  EXPECT_EQ(parsed["header"]["frameSize"]["yMax"], 20);
  EXPECT_EQ(parsed["header"]["frameCount"], 3);
}

TEST_F(SwfMovieTest, RequestingAFrameCreatesTheFramesBeforeIt) {
  CSwfMovie movie;
  EXPECT_EQ(movie.GetFrame(-1), nullptr);
  CSwfFrame* first = movie.GetFrame(0);
  CSwfFrame* fifth = movie.GetFrame(5);
  EXPECT_EQ(movie.GetFrameCount(), 6);
  EXPECT_EQ(movie.GetFrame(0), first) << "frames keep their identity as the movie grows";
  // Adds 95 frames at once; pointers handed out earlier would dangle if growth moved the frames.
  movie.GetFrame(100);
  EXPECT_EQ(movie.GetFrame(5), fifth);
  EXPECT_EQ(movie.GetFrame(3)->GetMovie(), &movie);
  EXPECT_EQ(movie.GetFrameCount(), 101);

  CSwfMovie six;
  six.GetFrame(5);
  const Bytes bytes = SaveMovie(six);
  // Slice stops at the end of the file, so asking for 100 bytes also proves that nothing follows
  // the 14 expected.
  EXPECT_THAT(Slice(bytes, 22, 100),
              ElementsAreArray(Bytes{0x40, 0, 0x40, 0, 0x40, 0, 0x40, 0, 0x40, 0, 0x40, 0, 0x00, 0x00}));
  EXPECT_EQ(bytes[20], 6);
  EXPECT_EQ(six.GetFrameCount(), 0) << "a saved movie holds no frames";
}

TEST_F(SwfMovieTest, FrameTagsComeInOrderEachFrameClosedByShowFrame) {
  CSwfMovie movie;
  CSwfStopAction stop;
  EXPECT_EQ(movie.GetFrame(0)->SetBackgroundColor(0x00112233), 1);
  EXPECT_EQ(movie.GetFrame(1)->AddActions(&stop), 1);
  // A short tag header is code * 64 + length, low byte first: DoAction is 12 * 64 + 2 = 0x0302,
  // written 02 03.
  const Bytes bytes = SaveMovie(movie);
  EXPECT_THAT(Slice(bytes, 22, 100),
              ElementsAreArray(Bytes{0x43, 0x02, 0x33, 0x22, 0x11, // background, red first
                                     0x40, 0x00,                   // ShowFrame
                                     0x02, 0x03, 0x07, 0x00,       // DoAction: Stop
                                     0x40, 0x00, 0x00, 0x00}));
  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  EXPECT_THAT(TagTypes(parsed), ElementsAre("SetBackgroundColor", "ShowFrame", "DoAction", "ShowFrame"));
}

TEST_F(SwfMovieTest, CharacterIdsStartAgainAfterASavedMovie) {
  {
    CSwfMovie movie;
    CSwfRectObject a(0, 0, 100, 100), b(0, 0, 200, 200);
    movie.GetFrame(0)->Place(&a);
    movie.GetFrame(0)->Place(&b);
    // Place hands out the id, so it can be read before the movie is saved.
    EXPECT_EQ(a.m_nId, 1);
    EXPECT_EQ(b.m_nId, 2);
    SaveMovie(movie);
  }
  CSwfMovie next;
  CSwfRectObject c(0, 0, 100, 100);
  next.GetFrame(0)->Place(&c);
  EXPECT_EQ(c.m_nId, 1);
}

// Two movies built side by side number their characters each on its own, in the order each
// defines them, as if built one after the other.
TEST_F(SwfMovieTest, EachMovieNumbersItsOwnCharacters) {
  CSwfMovie first, second;
  CSwfRectObject a(0, 0, 100, 100), b(0, 0, 200, 200), c(0, 0, 300, 300);
  first.GetFrame(0)->Place(&a);
  second.GetFrame(2)->Place(&b);
  first.GetFrame(1)->Place(&c);
  EXPECT_EQ(a.m_nId, 1);
  EXPECT_EQ(b.m_nId, 1);
  EXPECT_EQ(c.m_nId, 2);
}

TEST_F(SwfMovieTest, UnwritableFileReportsFailureAndStillEmptiesTheMovie) {
  CSwfMovie movie;
  CSwfRectObject rect(0, 0, 100, 100);
  // Makes four frames, so the count of 0 after the failed save shows that they were dropped.
  movie.GetFrame(3)->Place(&rect);
  const std::string path = PathOf("missing-folder/movie.swf");
  EXPECT_FALSE(movie.Save(path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(movie.GetFrameCount(), 0);

  CSwfMovie full; // the device accepts the open but no bytes
  CSwfRectObject other(0, 0, 100, 100);
  full.GetFrame(0)->Place(&other);
  // Buffered output may report no error until it is flushed, so a save that tested only the open
  // could miss this one.
  EXPECT_FALSE(full.Save("/dev/full"));
}
