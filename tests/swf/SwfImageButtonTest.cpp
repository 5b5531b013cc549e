/*
 * Checks how pictures, buttons and actions end up in a saved movie. Objects are placed on frames,
 * the movie is saved, and the file is then judged twice: ParseMovieIndependently gives the tags
 * and their fields, and slices of the raw bytes confirm layouts the parsed form does not show.
 * Placing an object is also what defines it and whatever it depends on, so the tests place objects
 * repeatedly and expect each definition once. Smaller tests write tags and action lists straight
 * into a CSwfBuffer.
 */
#include "SwfOracle.h"
#include "SwfTestUtil.h"
#include "TestJpeg.h"
#include "swf/SwfActions.h"
#include "swf/SwfBuffer.h"
#include "swf/SwfButtonObject.h"
#include "swf/SwfImageObject.h"
#include "swf/SwfMovie.h"
#include "swf/SwfRectObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {
const std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
}

using SwfImageTest = SwfTest;

TEST_F(SwfImageTest, BitmapIsDefinedBeforeTheShapeThatStretchesItOverTheBox) {
  const Bytes jpeg = MakeTestJpeg(100, 50, kQuarters);
  CSwfImageObject image(0, 0, 2000, 1000, 100, 50, jpeg.data(), jpeg.size());
  EXPECT_EQ(image.GetBitmapId(), 0) << "no id before the movie defines it";
  CSwfMovie movie;
  movie.GetFrame(0)->Place(&image);
  // The bitmap takes the first id and the shape that shows it the second, which is why the image's
  // own m_nId is 2 below.
  EXPECT_EQ(image.GetBitmapId(), 1);
  movie.GetFrame(1)->Remove(&image);
  movie.GetFrame(1)->Place(&image); // placed again: nothing is defined twice
  EXPECT_EQ(image.m_nId, 2);
  const Bytes bytes = SaveMovie(movie);

  // DefineBitsJPEG2: long header, id, the empty-JPEG prefix, the stream, an end marker.
  const std::size_t bodyLength = jpeg.size() + 8;
  EXPECT_THAT(Slice(bytes, 22, 12), ElementsAre(0x7F, 0x05, bodyLength & 0xFF, (bodyLength >> 8) & 0xFF, 0, 0,
                                                0x01, 0x00, 0xFF, 0xD9, 0xFF, 0xD8));
  EXPECT_EQ(Slice(bytes, 34, jpeg.size()), jpeg);
  EXPECT_THAT(Slice(bytes, 34 + jpeg.size(), 2), ElementsAre(0xFF, 0xD9));

  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  ASSERT_THAT(TagTypes(parsed), ElementsAre("DefineBitmap", "DefineShape", "PlaceObject", "ShowFrame",
                                            "RemoveObject", "PlaceObject", "ShowFrame"));
  const auto& tags = parsed["tags"];
  EXPECT_EQ(tags[0]["code"], 21);
  EXPECT_EQ(tags[0]["width"], 100);
  EXPECT_EQ(tags[0]["height"], 50);
  const auto& fills = tags[1]["shape"]["initialStyles"]["fill"];
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0]["bitmapId"], 65535);
  EXPECT_EQ(fills[0]["matrix"]["scaleX"]["epsilons"], 0xA0000);
  EXPECT_EQ(fills[1]["bitmapId"], 1);
  // Scales are 16.16 fixed point with the fraction dropped: 131137536 / 100 = 1311375.36.
  EXPECT_EQ(fills[1]["matrix"]["scaleX"]["epsilons"], 1311375); // 2001 * 65536 / 100
  EXPECT_EQ(fills[1]["matrix"]["scaleY"]["epsilons"], 1312030); // 1001 * 65536 / 50
  EXPECT_EQ(fills[1]["matrix"]["translateX"], 0);
  // Fill indexes in shape records start at 1, so 2 means fills[1].
  EXPECT_EQ(tags[1]["shape"]["records"][0]["rightFill"], 2) << "the rectangle is filled with the picture";
}

TEST_F(SwfImageTest, PictureBytesAreReferencedNotCopied) {
  const std::uint8_t jpeg[] = {0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9};
  CSwfJpegBitmapTag tag(jpeg, sizeof jpeg);
  CSwfBuffer out;
  tag.Write(out);
  ASSERT_EQ(out.DeferredBlocks().size(), 1u);
  EXPECT_EQ(out.DeferredBlocks()[0].data, jpeg);
  // The body is 6 + 8 = 14 bytes, below the 63 that would need the long header, so the total is
  // 22.
  EXPECT_EQ(out.Length(), 2 + sizeof jpeg + 8); // a stream this short takes the short header
}

TEST_F(SwfImageTest, WideBoxesKeepTheirScale) {
  // 1000 pixels shown 2 000 pixels wide: 40 000 twips, beyond what 32-bit arithmetic holds.
  const Bytes jpeg = MakeTestJpeg(1000, 10, kQuarters);
  CSwfImageObject image(1000, 0, 41000, 200, 1000, 10, jpeg.data(), jpeg.size());
  image.m_nLineWidth = 0;
  CSwfMovie movie;
  movie.GetFrame(0)->Place(&image);
  SaveMovie(movie);
  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  // Stops the test before the nested lookups if no movie could be parsed.
  ASSERT_TRUE(parsed.is_object());
  const auto& fill = parsed["tags"][1]["shape"]["initialStyles"]["fill"][1];
  // 40001 * 65536 is 2621505536, above the signed 32-bit limit of 2147483647, so the expected
  // value is worked out in 64 bits as well.
  EXPECT_EQ(fill["matrix"]["scaleX"]["epsilons"], 40001LL * 65536 / 1000);
  EXPECT_EQ(fill["matrix"]["translateX"], 1000);
}

using SwfButtonTest = SwfTest;

TEST_F(SwfButtonTest, OneObjectServingAllFourStatesIsDefinedOnce) {
  CSwfRectObject face(0, 0, 400, 200);
  face.m_nX = 20; // a state's own transform goes into its record
  CSwfButtonObject button(0, 0, 400, 200, &face, &face, &face, &face);
  CSwfGotoFrameAction gotoFive(5);
  CSwfPlayAction play;
  // Both actions have the same condition, so they are expected in a single block, in the order
  // they were added.
  button.AddAction(&gotoFive, CSwfButtonObject::kOverDownToOverUp);
  button.AddAction(&play, CSwfButtonObject::kOverDownToOverUp);
  button.m_nDepth = 9;
  button.m_nY = 100;

  CSwfMovie movie;
  movie.GetFrame(0)->Place(&button);
  movie.GetFrame(1)->Place(&button);
  EXPECT_FALSE(face.m_bDefineOnly) << "the state object is left as it was";
  const Bytes bytes = SaveMovie(movie);

  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  // The face is written once as a shape and gets no PlaceObject of its own; the second frame only
  // places the button again.
  ASSERT_THAT(TagTypes(parsed), ElementsAre("DefineShape", "DefineButton", "PlaceObject", "ShowFrame",
                                            "PlaceObject", "ShowFrame"));
  const auto& define = parsed["tags"][1];
  EXPECT_EQ(define["code"], 34);
  EXPECT_EQ(define["id"], 2);
  const auto& records = define["records"];
  ASSERT_EQ(records.size(), 4u);
  const char* states[] = {"stateUp", "stateOver", "stateDown", "stateHitTest"};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(records[i][states[j]], i == j) << i << " " << states[j];
    EXPECT_EQ(records[i]["characterId"], 1);
    EXPECT_EQ(records[i]["depth"], 1);
    EXPECT_EQ(records[i]["matrix"]["translateX"], 20);
  }
  // The button's own depth and shift belong to its PlaceObject, apart from the face's shift of 20
  // and depth 1 in the records.
  const auto& place = parsed["tags"][2];
  EXPECT_EQ(place["characterId"], 2);
  EXPECT_EQ(place["depth"], 9);
  EXPECT_EQ(place["matrix"]["translateY"], 100);

  // The condition-action block: mask 0x0008 (release over the button), GotoFrame 5, Play, end.
  const std::size_t offset = parsed["tags"][1]["offset"];
  const std::size_t length = parsed["tags"][1]["bodyLength"];
  const std::size_t header = length >= 63 ? 6 : 2;
  // Counted back from the end of the tag: two zero bytes for no further block, the mask (2),
  // GotoFrame with its length and operand (5), Play (1) and the closing zero (1) make 11 bytes.
  EXPECT_THAT(Slice(bytes, offset + header + length - 11, 11),
              ElementsAreArray(Bytes{0x00, 0x00, 0x08, 0x00, 0x81, 0x02, 0x00, 0x05, 0x00, 0x06, 0x00}));
  // Records are 1 + 2 + 2 + matrix + colour transform (the byte 0x04) each.
  EXPECT_EQ(bytes[offset + header + 5], 0x01);
}

TEST(SwfButtonConditions, EachConditionSetsItsBit) {
  // Conditions 1 to 9 give 1 << (9 - condition), so 6 gives 0x08; 0 and 10 lie outside that range
  // and give no bit.
  const std::uint16_t bits[] = {0, 0x0100, 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0};
  for (int condition = 0; condition <= 10; ++condition)
    EXPECT_EQ(CSwfButtonObject::ConditionBit(condition), bits[condition]) << condition;

  CSwfRectObject face(0, 0, 10, 10);
  CSwfButtonObject button(0, 0, 10, 10, &face, &face, &face, &face);
  CSwfStopAction stop;
  button.AddAction(&stop, 1);
  button.AddAction(&stop, 9);
  button.AddAction(&stop, 42); // no bit, but the action is still added
  EXPECT_EQ(button.GetConditionMask(), 0x0101);
}

TEST(SwfActionRecords, Bytes) {
  struct Case {
    const char* name;
    // Held by reference, so the actions have to be declared before the cases and outlive them.
    const CSwfActionSource& source;
    Bytes bytes;
  };
  const CSwfGetUrlAction url("a.htm", "");
  const CSwfGetUrlAction urlWithTarget("x", "_blank");
  const CSwfGotoFrameAction gotoLate(0x1234);
  const CSwfPlayAction play;
  const CSwfStopAction stop;
  const CSwfStopSoundsAction stopSounds;
  // Codes from 0x80 up carry a 16-bit length, low byte first: "x" and "_blank" with their closing
  // zeros are 2 + 7 = 9 bytes. Lower codes stand alone, and a zero byte ends each list.
  const Case cases[] = {
      {"GetURL, empty target", url, {0x83, 0x07, 0x00, 'a', '.', 'h', 't', 'm', 0x00, 0x00, 0x00}},
      {"GetURL with target",
       urlWithTarget,
       {0x83, 0x09, 0x00, 'x', 0, '_', 'b', 'l', 'a', 'n', 'k', 0, 0x00}},
      {"GotoFrame", gotoLate, {0x81, 0x02, 0x00, 0x34, 0x12, 0x00}},
      {"Play", play, {0x06, 0x00}},
      {"Stop", stop, {0x07, 0x00}},
      {"StopSounds", stopSounds, {0x09, 0x00}},
  };
  for (const Case& c : cases) {
    CSwfActionList list;
    c.source.AddToFrame(list);
    CSwfBuffer out;
    list.Write(out);
    EXPECT_EQ(out.Flatten(), c.bytes) << c.name;
  }
}

TEST_F(SwfButtonTest, EveryActionKindReadsBack) {
  CSwfMovie movie;
  CSwfGetUrlAction url("https://example.org/album/", "_blank");
  CSwfGotoFrameAction gotoFrame(3);
  CSwfPlayAction play;
  CSwfStopAction stop;
  CSwfStopSoundsAction stopSounds;
  const CSwfActionSource* sources[] = {&url, &gotoFrame, &play, &stop, &stopSounds};
  // Each action gets a frame of its own, so each must come back as one DoAction ahead of that
  // frame's ShowFrame.
  for (int i = 0; i < 5; ++i)
    movie.GetFrame(i)->AddActions(sources[i]);
  SaveMovie(movie);
  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  EXPECT_THAT(TagTypes(parsed), ElementsAre("DoAction", "ShowFrame", "DoAction", "ShowFrame", "DoAction",
                                            "ShowFrame", "DoAction", "ShowFrame", "DoAction", "ShowFrame"));
}
