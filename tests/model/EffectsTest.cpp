/*
 * Checks how page objects turn alignment, scale and effect codes into a start and an end state on
 * a movie timeline, and how copying a page carries those effects on. Helpers build a picture,
 * place it alone on a new timeline and return both states as tuples that compare in one step.
 * Boxes are in twips, 20 to the pixel, while timeline positions are in pixels. Later tests cover
 * effect presets, with a scripted generator in place of chance, and the measuring of texts and
 * pictures.
 */
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "model/EffectPreset.h"
#include "model/MovieTimelineData.h"
#include "model/SDAData.h"
#include "platform/TextMeasure.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// The effect fields in their packing order.
using Effect = std::tuple<int, int, int, int, int, int, int>;

// The order must match Effect and the std::tie assignments below, since the fields are all int and
// a swap would still compile.
Effect Fields(const CSDAObject& object) {
  return {object.m_nSizing,      object.m_nSizingRef, object.m_nMoving, object.m_nDistance,
          object.m_nPositionRef, object.m_nSpin,      object.m_nFade};
}

// The size is in pixels; ComputeSize turns 200 into 4000 twips. The owner is a plain pointer that
// this object does not own, and null stands for the default canvas.
std::unique_ptr<CSDABitmapObject> Picture(int width, int height, CSDAData* owner) {
  auto object = std::make_unique<CSDABitmapObject>();
  object->m_nDisplayWidth = width;
  object->m_nDisplayHeight = height;
  object->m_nResourceId = 7;
  object->m_pOwner = owner;
  return object;
}

// x, y, scale x, scale y, rotation, alpha.
using Look = std::tuple<int, int, float, float, float, int>;

Look LookOf(const CFOState& state) {
  return {state.m_nX, state.m_nY, state.m_fScaleX, state.m_fScaleY, state.m_fRotation, state.m_nAlpha};
}

// Places the object alone on a fresh movie (frames 0-59) and returns its start and end looks.
std::pair<Look, Look> Animate(CSDAObject& object) {
  // The object's own box as the timeline places it, for the tests to compare.
  object.ComputeSize();
  // Places the box from the size just computed, so it has to come second.
  object.UpdateBox();
  CMovieTimeline timeline;
  // The object adds one instance for its first frame and one for its last. Their looks are copied
  // out, because the timeline ends with this function.
  object.AddToTimeline(timeline, object.m_pOwner, 0, 59, 1);
  EXPECT_EQ(timeline.m_instances.GetCount(), 2);
  return {LookOf(timeline.m_instances.GetAt(0)->m_state), LookOf(timeline.m_instances.GetAt(1)->m_state)};
}

// From the lowest bit up, the fields take 2, 2, 3, 2, 2, 2 and 2 bits. 784 is 16 + 256 + 512:
// moving 1 from bit 4, distance 2 from bit 7 and position reference 1 from bit 9. A new object's
// 516 is 4 + 512, which sets both references to 1.
TEST(Effects, WordsAndFields) {
  const struct {
    int word;
    Effect fields;
  } cases[] = {
      {516, {0, 1, 0, 0, 1, 0, 0}},    // a new object
      {10549, {1, 1, 3, 2, 0, 1, 1}},  // grows, moves up far, spins clockwise, fades in
      {784, {0, 0, 1, 2, 1, 0, 0}},    // enters from the left
      {16384, {0, 0, 0, 0, 0, 0, 2}},  // fades out
      {0x7FFF, {3, 3, 7, 3, 3, 3, 3}}, // every bit
  };
  for (const auto& c : cases) {
    CSDATextObject object;
    object.UnpackEffects(c.word);
    EXPECT_EQ(Fields(object), c.fields) << c.word;
    EXPECT_EQ(object.PackEffects(), c.word);
  }
  EXPECT_EQ(CSDABitmapObject().PackEffects(), 516);
}

TEST(Effects, CentredPictureOnTheDefaultCanvas) {
  for (bool owned : {true, false}) {
    CSDAData data;
    auto picture = Picture(200, 100, owned ? &data : nullptr);
    const auto [start, end] = Animate(*picture);
    // The canvas is 9200 x 6900 twips and the box 4000 x 2000, so the left edge is 5200 / 2 = 2600
    // and the top 4900 / 2 = 2450. In pixels that is 130 and 122, the half pixel being dropped.
    EXPECT_EQ(picture->m_rcBox, (CRect{2600, 2450, 6600, 4450}));
    EXPECT_EQ(start, (Look{130, 122, 1.0f, 1.0f, 0.0f, 100}));
    EXPECT_EQ(end, start);
  }
}

// Alignment 0 keeps 100 twips from the near edge, 1 centres, and 2 keeps 100 from the far edge:
// 9200 - 4000 - 100 = 5100. Alignment 3 takes the offset in pixels, so -7 becomes -140. The wide
// box gives -801 / 2 = -400.
TEST(Effects, BoxFollowsTheAlignment) {
  const struct {
    int align, offset, width;
    int left;
  } cases[] = {
      {0, 0, 4000, 100},   {1, 0, 4000, 2600},  {2, 0, 4000, 5100},
      {3, -7, 4000, -140}, {1, 0, 10001, -400}, // wider than the canvas: truncated toward zero
  };
  for (const auto& c : cases) {
    CSDAData data; // 9200 x 6900 twips
    auto picture = Picture(0, 0, &data);
    picture->m_nHAlign = picture->m_nVAlign = c.align;
    picture->m_nX = picture->m_nY = c.offset;
    picture->m_nBoxWidth = c.width;
    picture->m_nBoxHeight = c.width / 2;
    // Called without ComputeSize, so that the box size set by hand stands.
    picture->UpdateBox();
    EXPECT_EQ(picture->m_rcBox.m_nLeft, c.left) << c.align;
    EXPECT_EQ(picture->m_rcBox.m_nRight, c.left + c.width);
    const int top = c.align == 0   ? 100
                    : c.align == 2 ? 6900 - c.width / 2 - 100
                    : c.align == 3 ? c.offset * 20
                                   : (6900 - c.width / 2) / 2;
    EXPECT_EQ(picture->m_rcBox.m_nTop, top) << c.align;
    EXPECT_EQ(picture->m_rcBox.m_nBottom, top + c.width / 2);
  }
}

// Scaling spreads the object around its centre, so holding an edge in place needs a shift of half
// the growth. At scale 2 the 4000 box grows by 4000 and moves by 2000, away from the near edge or
// back from the far one. A centred object needs no shift.
TEST(Effects, ScaledObjectKeepsItsAlignedEdge) {
  const struct {
    int align;
    float scale;
    int shift; // twips, both directions (the box is 4000 x 4000)
  } cases[] = {
      {0, 2.0f, 2000}, {3, 2.0f, 2000},  {2, 2.0f, -2000}, {1, 2.0f, 0},
      {0, 1.0f, 0},    {0, 0.5f, -1000}, {2, 0.5f, 1000},
  };
  for (const auto& c : cases) {
    CSDAData data;
    auto picture = Picture(200, 200, &data);
    picture->m_nHAlign = picture->m_nVAlign = c.align;
    picture->m_fScaleX = picture->m_fScaleY = c.scale;
    const auto [start, end] = Animate(*picture);
    EXPECT_EQ(picture->GetScaleShiftX(), c.shift) << c.align << " " << c.scale;
    EXPECT_EQ(picture->GetScaleShiftY(), c.shift);
    // Box and shift are turned into pixels separately. Alignment 0 at scale 2 gives 100 / 20 +
    // 2000 / 20 = 105.
    EXPECT_EQ(std::get<0>(start), picture->m_rcBox.m_nLeft / 20 + c.shift / 20);
    EXPECT_EQ(std::get<1>(start), picture->m_rcBox.m_nTop / 20 + c.shift / 20);
    EXPECT_EQ(std::get<2>(start), c.scale);
    EXPECT_EQ(start, end);
  }
}

// A reference of 0 makes the object start from its normal size or place, and 1 makes it end there.
// Moving up by 200 and ending in place therefore starts lower, at 122 + 200 = 322, while moving
// right by 400 from its place ends at 130 + 400 = 530. Position reference 2 cancels the movement
// even though a direction is set.
TEST(Effects, StartAndEndLooks) {
  // A centred 200 x 100 picture on the default canvas stands at (130, 122).
  const struct {
    const char* name;
    Effect effect;
    Look start, end;
  } cases[] = {
      {"grows to 3x", {1, 0, 0, 0, 0, 0, 0}, {130, 122, 1, 1, 0, 100}, {130, 122, 3, 3, 0, 100}},
      {"grows from nothing", {1, 1, 0, 0, 0, 0, 0}, {130, 122, 0, 0, 0, 100}, {130, 122, 1, 1, 0, 100}},
      {"shrinks to nothing", {2, 0, 0, 0, 0, 0, 0}, {130, 122, 1, 1, 0, 100}, {130, 122, 0, 0, 0, 100}},
      {"shrinks from 3x", {2, 1, 0, 0, 0, 0, 0}, {130, 122, 3, 3, 0, 100}, {130, 122, 1, 1, 0, 100}},
      {"up, medium, ends in place",
       {0, 1, 3, 1, 1, 0, 0},
       {130, 322, 1, 1, 0, 100},
       {130, 122, 1, 1, 0, 100}},
      {"right, long, from its place",
       {0, 1, 1, 2, 0, 0, 0},
       {130, 122, 1, 1, 0, 100},
       {530, 122, 1, 1, 0, 100}},
      {"left, small, ends in place",
       {0, 1, 2, 0, 1, 0, 0},
       {205, 122, 1, 1, 0, 100},
       {130, 122, 1, 1, 0, 100}},
      {"down, code 3, from its place",
       {0, 1, 4, 3, 0, 0, 0},
       {130, 122, 1, 1, 0, 100},
       {130, 202, 1, 1, 0, 100}},
      {"unknown reference stays", {0, 1, 1, 2, 2, 0, 0}, {130, 122, 1, 1, 0, 100}, {130, 122, 1, 1, 0, 100}},
      {"clockwise", {0, 1, 0, 0, 1, 1, 0}, {130, 122, 1, 1, 0, 100}, {130, 122, 1, 1, 360, 100}},
      {"spin 3", {0, 1, 0, 0, 1, 3, 0}, {130, 122, 1, 1, 0, 100}, {130, 122, 1, 1, -360, 100}},
      {"fade in", {0, 1, 0, 0, 1, 0, 1}, {130, 122, 1, 1, 0, 0}, {130, 122, 1, 1, 0, 100}},
      {"fade out", {0, 1, 0, 0, 1, 0, 2}, {130, 122, 1, 1, 0, 100}, {130, 122, 1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    auto picture = Picture(200, 100, nullptr);
    std::tie(picture->m_nSizing, picture->m_nSizingRef, picture->m_nMoving, picture->m_nDistance,
             picture->m_nPositionRef, picture->m_nSpin, picture->m_nFade) = c.effect;
    const auto [start, end] = Animate(*picture);
    EXPECT_EQ(start, c.start) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
}

TEST(Effects, TimelineRecordsOfTwoObjects) {
  CMovieTimeline timeline;
  CTweenLibrary& tweens = timeline.m_tweens;
  tweens.Add(std::make_unique<CTweenObject>(5, 5, 5)); // an earlier tween
  auto first = Picture(10, 10, nullptr);
  auto second = Picture(10, 10, nullptr);
  second->m_nResourceId = 9;
  // Tween 0 is already taken, so these two calls must link to tweens 1 and 2 by position in the
  // shared list.
  first->AddToTimeline(timeline, nullptr, 12, 71, 3);
  second->AddToTimeline(timeline, nullptr, 72, 131, 4);

  ASSERT_EQ(tweens.GetCount(), 3);
  for (int t : {1, 2}) {
    const CTweenObject* tween = tweens.GetAt(t);
    EXPECT_EQ(std::tie(tween->m_nParam1, tween->m_nParam2, tween->m_nParam3), std::make_tuple(1, 1, 0));
  }
  // An object's first instance has end frame -1, a tween and the index of the second instance. The
  // second sits on the last frame, ends one frame later and has -1 for both links. Instance
  // indices run on across objects, so the second object's pair is 2 and 3.
  ASSERT_EQ(timeline.m_instances.GetCount(), 4);
  // resource, start frame, end frame, depth, tween, next instance
  const std::tuple<int, int, int, int, int, int> expected[] = {
      {7, 12, -1, 3, 1, 1}, {7, 71, 72, 3, -1, -1}, {9, 72, -1, 4, 2, 3}, {9, 131, 132, 4, -1, -1}};
  for (int i = 0; i < 4; ++i) {
    const CFOInstance* instance = timeline.m_instances.GetAt(i);
    EXPECT_EQ(std::make_tuple(instance->m_nResourceId, instance->m_nStartFrame, instance->m_nEndFrame,
                              instance->m_nDepth, instance->m_link.m_nTween,
                              instance->m_link.m_nNextInstance),
              expected[i])
        << i;
  }
}

// Code 3 and the out-of-range -1 both give 80.
TEST(Effects, DistancesInPixels) {
  const int expected[] = {75, 200, 400, 80};
  for (int code = 0; code < 4; ++code)
    EXPECT_EQ(CSDAObject::GetMovingDistance(code), expected[code]);
  EXPECT_EQ(CSDAObject::GetMovingDistance(-1), 80);
}

// A page copied with "continue from end of page" starts each object as the original ended:
// same place, size and opacity. The canvas is 460 x 340 so that every position is whole pixels.
TEST(Effects, ContinuedCopyStartsWhereTheOriginalEnded) {
  int checked = 0;
  // Fade 2 is left out because CopyPage does not copy such objects when continuing, and the object
  // count below would fail.
  for (int align : {0, 1, 2, 3})
    for (float scale : {1.0f, 2.0f})
      for (int sizing : {0, 1, 2})
        for (int moving : {0, 1, 2, 3, 4})
          for (int distance : {0, 1, 2, 3})
            for (int ref : {0, 1})
              for (int fade : {0, 1, 3}) {
                CSDAData data;
                // The height is in pixels, so the canvas is 6800 twips high and a centred picture
                // starts at 2400, exactly 120 pixels. The default height would give 122.5.
                data.m_nCanvasHeight = 340;
                auto source = std::make_unique<CSDAFrame>();
                auto picture = Picture(200, 100, &data);
                picture->m_nHAlign = picture->m_nVAlign = align;
                picture->m_nX = 13;
                picture->m_nY = -9;
                picture->m_fScaleX = picture->m_fScaleY = scale;
                std::tie(picture->m_nSizing, picture->m_nSizingRef, picture->m_nMoving, picture->m_nDistance,
                         picture->m_nPositionRef, picture->m_nSpin, picture->m_nFade) =
                    Effect{sizing, ref, moving, distance, ref, 1, fade};
                // The frame takes ownership and picture is null from here on, so later lines reach
                // the object through source.
                source->AddObject(std::move(picture));
                const auto [sourceStart, sourceEnd] = Animate(*source->GetObject(0));
                CSDAFrame target;
                ASSERT_TRUE(data.CopyPage(source.get(), &target, true, true));
                ASSERT_EQ(target.GetObjectCount(), 1);
                const auto [copyStart, copyEnd] = Animate(*target.GetObject(0));
                // The source ends its spin at 360 degrees, which looks the same as the 0 the copy
                // starts from, so rotation is the one value not taken over.
                const Look ended{std::get<0>(sourceEnd),
                                 std::get<1>(sourceEnd),
                                 std::get<2>(sourceEnd),
                                 std::get<3>(sourceEnd),
                                 0.0f,
                                 std::get<5>(sourceEnd)};
                EXPECT_EQ(copyStart, ended) << "align " << align << " scale " << scale << " word "
                                            << source->GetObject(0)->PackEffects();
                ++checked;
              }
  // Guards against a loop that silently runs too few combinations; the product is 2880.
  EXPECT_EQ(checked, 4 * 2 * 3 * 5 * 4 * 2 * 3);
}

// The copy's effect has to begin where the source's effect stopped. Growing from 1x to 3x (1, 0)
// is followed by shrinking from 3x to 1x (2, 1), and an object that ended at normal size gets no
// sizing. One that moved away is pinned with alignment 3 at its end point, for example 122 - 80 =
// 42, and travels on; one that arrived keeps its alignment and stops.
TEST(Effects, ContinuedEffectFields) {
  const struct {
    const char* name;
    Effect source, copy;
    int align, x, y;
  } cases[] = {
      {"grown ends shrinking back", {1, 0, 0, 0, 1, 0, 0}, {2, 1, 0, 0, 1, 0, 0}, 1, 0, 0},
      {"vanished grows back", {2, 0, 0, 0, 1, 0, 0}, {1, 1, 0, 0, 1, 0, 0}, 1, 0, 0},
      {"normal size stays", {2, 1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 1, 0, 0}, 1, 0, 0},
      {"travels on right", {0, 1, 1, 2, 0, 0, 0}, {0, 1, 1, 2, 0, 0, 0}, 3, 530, 122},
      {"travels on up, code 3", {0, 1, 3, 3, 0, 0, 0}, {0, 1, 3, 3, 0, 0, 0}, 3, 130, 42},
      {"arrived stays", {0, 1, 4, 1, 1, 0, 0}, {0, 1, 0, 1, 0, 0, 0}, 1, 0, 0},
      {"spin stops, faded in stays", {0, 1, 0, 0, 1, 2, 1}, {0, 1, 0, 0, 1, 0, 0}, 1, 0, 0},
      {"faded away fades back", {0, 1, 0, 0, 1, 0, 3}, {0, 1, 0, 0, 1, 0, 1}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    CSDAData data;
    auto source = Picture(200, 100, &data);
    std::tie(source->m_nSizing, source->m_nSizingRef, source->m_nMoving, source->m_nDistance,
             source->m_nPositionRef, source->m_nSpin, source->m_nFade) = c.source;
    // The end point of a moved object depends on its box, so size and box are brought up to date
    // before CopyTo.
    source->ComputeSize();
    source->UpdateBox();
    CSDABitmapObject copy;
    source->CopyTo(&copy, &data, true, true);
    EXPECT_EQ(Fields(copy), c.copy) << c.name;
    EXPECT_EQ(std::make_tuple(copy.m_nHAlign, copy.m_nVAlign, copy.m_nX, copy.m_nY),
              std::make_tuple(c.align, c.align, c.x, c.y))
        << c.name;
  }
}

TEST(Effects, CopyWithoutEffectsKeepsPlacementOnly) {
  CSDAData data;
  auto source = Picture(200, 100, &data);
  source->UnpackEffects(10549);
  source->m_nHAlign = 2;
  source->m_nVAlign = 3;
  source->m_nY = 40;
  source->m_fScaleX = 1.5f;
  CSDABitmapObject copy; // size and box never computed: the copy works them out
  copy.m_nDisplayWidth = 200;
  copy.m_nDisplayHeight = 100;
  source->CopyTo(&copy, &data, false, false);
  EXPECT_EQ(copy.PackEffects(), 516);
  EXPECT_EQ(copy.m_pOwner, &data);
  EXPECT_EQ(copy.m_nResourceId, 7);
  EXPECT_EQ(copy.m_fScaleX, 1.5f);
  // Right-aligned: 9200 - 4000 - 100 = 5100. The top is the offset 40 * 20 = 800. The scale of 1.5
  // is copied but does not widen the box.
  EXPECT_EQ(copy.m_rcBox, (CRect{5100, 800, 9100, 2800}));
}

TEST(Effects, CopyPage) {
  CSDAData data;
  CSDAFrame source;
  source.m_nFlags = 6;
  source.m_strSoundFile = "a.wav";
  source.m_strReserved1 = "r1";
  source.m_strReserved2 = "r2";
  source.m_dDuration = 7.5;
  source.m_nSoundId = 4;
  // Fade 2 makes this the object that is dropped when effects continue. It stands first, so
  // dropping it also moves the index of the copies after it.
  auto leaving = Picture(50, 50, &data);
  leaving->m_nFade = 2;
  source.AddObject(std::move(leaving));
  auto picture = Picture(200, 100, &data);
  picture->m_strFileName = "p.jpg";
  picture->m_nImageKind = CSDABitmapObject::kImageJpeg;
  picture->m_strImageData = {1, 2};
  picture->UnpackEffects(784);
  source.AddObject(std::move(picture));
  auto text = std::make_unique<CSDATextObject>();
  text->m_strText = "Hello";
  text->m_strFont = "Courier New";
  text->m_nPointSize = 24;
  text->m_nFontHeight = 40;
  text->m_crColor = 0x0000FF;
  text->m_bBold = text->m_bItalic = 1;
  text->m_nBoxWidth = 1000;
  text->m_nBoxHeight = 400;
  text->m_rcBox = {10, 20, 1010, 420};
  source.AddObject(std::move(text));

  for (const bool continueEffects : {false, true}) {
    CSDAFrame target;
    target.AddObject(std::make_unique<CSDATextObject>()); // kept, copies go after it
    ASSERT_TRUE(data.CopyPage(&source, &target, true, continueEffects));
    EXPECT_EQ(target.m_nFlags, 6);
    EXPECT_EQ(target.m_strSoundFile, "a.wav");
    EXPECT_EQ(target.m_strReserved1 + target.m_strReserved2, "r1r2");
    EXPECT_EQ(target.m_dDuration, 7.5);
    EXPECT_EQ(target.m_nSoundId, 4);
    // The target's own text plus three copies, or plus two without the fading picture.
    ASSERT_EQ(target.GetObjectCount(), continueEffects ? 3 : 4)
        << "fade-out objects stay behind when continuing";
    const int first = continueEffects ? 1 : 2;
    // The cast fails if the copy has lost its concrete type.
    const auto* pictureCopy = dynamic_cast<const CSDABitmapObject*>(target.GetObject(first));
    ASSERT_NE(pictureCopy, nullptr);
    EXPECT_EQ(pictureCopy->m_strFileName, "p.jpg");
    EXPECT_EQ(pictureCopy->m_nImageKind, CSDABitmapObject::kImageJpeg);
    EXPECT_EQ(pictureCopy->m_strImageData, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(std::make_pair(pictureCopy->m_nDisplayWidth, pictureCopy->m_nDisplayHeight),
              std::make_pair(200, 100));
    EXPECT_EQ(pictureCopy->m_nBoxWidth, 4000);
    EXPECT_EQ(pictureCopy->m_pOwner, &data);
    EXPECT_EQ(pictureCopy->m_nMoving, continueEffects ? 0 : 1); // arrived: it stays
    const auto* textCopy = dynamic_cast<const CSDATextObject*>(target.GetObject(first + 1));
    ASSERT_NE(textCopy, nullptr);
    EXPECT_EQ(textCopy->m_strText, "Hello");
    EXPECT_EQ(textCopy->m_strFont, "Courier New");
    EXPECT_EQ(std::make_tuple(textCopy->m_nPointSize, textCopy->m_nFontHeight, textCopy->m_crColor,
                              textCopy->m_bBold, textCopy->m_bItalic),
              std::make_tuple(24, 40, COLORREF{0x0000FF}, 1, 1));
    // The text's box comes over as it was set by hand, not measured again from the font.
    EXPECT_EQ(textCopy->m_rcBox, (CRect{10, 20, 1010, 420}));
    EXPECT_EQ(textCopy->m_nBoxHeight, 400);
  }

  // Onto itself: the copies follow the originals.
  ASSERT_TRUE(data.CopyPage(&source, &source, false, true));
  // Three originals and two copies. With source and target the same, the copying must not go on to
  // the objects it has just added.
  EXPECT_EQ(source.GetObjectCount(), 5);
  EXPECT_FALSE(data.CopyPage(nullptr, &source, true, true));
  EXPECT_FALSE(data.CopyPage(&source, nullptr, true, true));
}

// Plays back a fixed list and counts the draws.
struct CFixedRandom {
  std::vector<int> values;
  int drawn = 0;
  // Starts again from the front when the list runs out. The list must not be empty, as the index
  // is taken modulo its size.
  int operator()() { return values[static_cast<std::size_t>(drawn++) % values.size()]; }
};

// Phase 0 enters and phase 2 leaves. Preset 1 moves right over the long distance: 784 ends in
// place, while 272 lacks the 512 and so starts there. Other phases and unknown presets give 0, not
// the 516 of a new object, so the old effect is cleared either way. Position and alignment are
// reset to the centre.
TEST(Effects, FixedPresets) {
  const struct {
    int phase, preset, word;
  } cases[] = {
      {0, 0, 8192}, {2, 0, 16384}, {0, 1, 784}, {2, 1, 272}, {0, 2, 800}, {2, 2, 288}, {0, 3, 832},
      {2, 3, 320},  {0, 4, 816},   {2, 4, 304}, {1, 0, 0},   {3, 6, 0},   {0, 9, 0},   {2, -1, 0},
  };
  for (const auto& c : cases) {
    CSDATextObject object;
    object.m_nX = object.m_nY = 12;
    object.m_nHAlign = 0;
    object.m_nVAlign = 2;
    CFixedRandom random{{100}};
    // std::ref keeps the count in this object even if the generator is passed on by value.
    ApplyEffectPreset(&object, c.phase, c.preset, std::ref(random));
    EXPECT_EQ(object.PackEffects(), c.word) << c.phase << " " << c.preset;
    EXPECT_EQ(random.drawn, 0);
    EXPECT_EQ(std::make_tuple(object.m_nX, object.m_nY, object.m_nHAlign, object.m_nVAlign, object.m_nKind),
              std::make_tuple(0, 0, 1, 1, int{CSDAObject::kPicture}));
  }
  ApplyEffectPreset(nullptr, 0, 0);
}

// The first three draws choose sizing, moving and spin, scaled by 2, 5 and 3 over 32767 and
// rounded down. 13107 * 5 / 32767 is just over 2, so moving is 2; 32766 gives 1, 4 and 2. The
// distance stays 2, and the phase sets both references and the fade. Presets 5 to 8 give the same
// results.
TEST(Effects, RandomPresets) {
  const struct {
    int phase;
    std::vector<int> draws;
    Effect effect;
  } cases[] = {
      {0, {0, 0, 0, 0}, {0, 1, 0, 2, 1, 0, 1}},
      {0, {32766, 32766, 32766, 32766}, {1, 1, 4, 2, 1, 2, 1}},
      {0, {32767, 32767, 32767, 0}, {2, 1, 5, 2, 1, 3, 1}}, // only the top value reaches these
      {2, {16384, 13107, 10923, 5}, {1, 0, 2, 2, 0, 1, 2}},
      {2, {0, 6554, 0, 0}, {0, 0, 1, 2, 0, 0, 2}},
  };
  for (const auto& c : cases) {
    for (int preset = 5; preset <= 8; ++preset) {
      CSDABitmapObject object;
      CFixedRandom random{c.draws};
      ApplyEffectPreset(&object, c.phase, preset, std::ref(random));
      EXPECT_EQ(Fields(object), c.effect) << c.phase << " " << c.draws[0];
      EXPECT_EQ(random.drawn, 4);
    }
  }
  // The program's own generator: a leaving effect, fields in range.
  for (int i = 0; i < 20; ++i) {
    CSDABitmapObject object;
    ApplyEffectPreset(&object, 2, 7);
    // The limits are 2 and 5, not 1 and 4, because the top draw can reach one step further.
    EXPECT_LE(object.m_nSizing, 2);
    EXPECT_LE(object.m_nMoving, 5);
    EXPECT_EQ(std::make_tuple(object.m_nSizingRef, object.m_nDistance, object.m_nPositionRef, object.m_nFade),
              std::make_tuple(0, 2, 0, 2));
  }
}

// The size comes from the text with a space on both sides, in plain style although the object is
// bold and italic. Comparing with MeasureTextBox avoids fixed numbers that would depend on the
// installed font.
TEST(Effects, TextIsMeasuredPaddedUprightAndNormalWeight) {
  CSDATextObject text;
  text.m_strText = "Summer 2004";
  text.m_strFont = "DejaVu Sans";
  text.m_nPointSize = 20;
  text.m_bBold = text.m_bItalic = 1;
  text.ComputeSize();
  CTextExtent padded, bare;
  ASSERT_TRUE(MeasureTextBox("DejaVu Sans", 20, false, false, " Summer 2004 ", padded));
  ASSERT_TRUE(MeasureTextBox("DejaVu Sans", 20, false, false, "Summer 2004", bare));
  EXPECT_EQ(text.m_nBoxWidth, padded.m_nWidth);
  EXPECT_EQ(text.m_nBoxHeight, padded.m_nHeight);
  // Shows that the spaces do add width; otherwise the comparison above could pass without the
  // padding.
  EXPECT_GT(padded.m_nWidth, bare.m_nWidth);
}

TEST(Effects, PictureOfNaturalSizeTakesTheLibrarySize) {
  CTempDir dir;
  const std::uint32_t quarters[4] = {0x101010, 0x202020, 0x303030, 0x404040};
  WriteTestFile(dir.Path("p.jpg"), MakeTestJpeg(16, 8, quarters));
  CSDAData data;
  const int id = data.m_movie.m_images.AddPictureFile(dir.Path("p.jpg"), data.m_movie.AllocateId());
  ASSERT_NE(id, -1);
  // A display size of -1 means the natural size, looked up through the owner by resource id: 16 x
  // 8 pixels become 320 x 160 twips.
  auto picture = Picture(-1, -1, &data);
  picture->m_nResourceId = id;
  picture->ComputeSize();
  EXPECT_EQ(std::make_pair(picture->m_nBoxWidth, picture->m_nBoxHeight), std::make_pair(320, 160));
  picture->m_pOwner = nullptr; // nothing to ask: an empty box, never a negative one
  picture->ComputeSize();
  EXPECT_EQ(std::make_pair(picture->m_nBoxWidth, picture->m_nBoxHeight), std::make_pair(0, 0));
}

} // namespace
