/*
 * Checks the containers a movie's timeline is built from. The state and link constructors are read
 * back field by field, and the instance and tween libraries must hand out indices in order of
 * adding. The object library owns what is put into it and deletes an object when its id is reused
 * or the library goes. The last test takes ids from the movie's one counter for a picture, a sound
 * and a text, and checks that no library answers to another's id.
 */
#include "TestWav.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/FOInstance.h"
#include "model/FOLibrary.h"
#include "model/FlashManager.h"
#include "model/TweenLibrary.h"

#include <gtest/gtest.h>
#include <set>

namespace {

TEST(FOState, UniformScaleSetsAllThreeScalesFullLeavesTheUniformOne) {
  const CFOState uniform(10, 20, 2.5f, 90.0f, 50);
  EXPECT_EQ(uniform.m_fScale, 2.5f);
  EXPECT_EQ(uniform.m_fScaleX, 2.5f);
  EXPECT_EQ(uniform.m_fScaleY, 2.5f);
  const CFOState full(10, 20, 2.0f, 3.0f, 90.0f, 50);
  EXPECT_EQ(full.m_fScale, 1.0f);
  EXPECT_EQ(full.m_fScaleX, 2.0f);
  EXPECT_EQ(full.m_fScaleY, 3.0f);
  // Both constructors fill these four the same way, so one set of checks serves for both states.
  for (const CFOState& state : {uniform, full}) {
    EXPECT_EQ(state.m_nX, 10);
    EXPECT_EQ(state.m_nY, 20);
    EXPECT_EQ(state.m_fRotation, 90.0f);
    EXPECT_EQ(state.m_nAlpha, 50);
  }
  const CTweenData link(3, 8); // (tween, next instance)
  EXPECT_EQ(link.m_nTween, 3);
  EXPECT_EQ(link.m_nNextInstance, 8);
}

TEST(TimelineLibraries, AddReturnsIndicesAndOutOfRangeIsNull) {
  CFOInstanceLibrary instances;
  CTweenLibrary tweens;
  for (int i = 0; i < 3; ++i) {
    auto instance = std::make_unique<CFOInstance>();
    instance->m_nDepth = i;
    EXPECT_EQ(instances.Add(std::move(instance)), i);
    EXPECT_EQ(tweens.Add(std::make_unique<CTweenObject>()), i);
  }
  EXPECT_EQ(instances.GetAt(2)->m_nDepth, 2);
  EXPECT_EQ(instances.GetAt(3), nullptr);
  EXPECT_EQ(instances.GetAt(-1), nullptr);
  EXPECT_EQ(tweens.GetAt(3), nullptr);
  instances.RemoveAll();
  tweens.RemoveAll();
  EXPECT_EQ(instances.GetCount(), 0);
  EXPECT_EQ(tweens.GetCount(), 0);
}

// Counts destructions through a reference, so the counter has to be declared outside the block
// that holds the library and outlive it.
class CCountedObject : public CSwfObject {
public:
  explicit CCountedObject(int& destroyed) : m_destroyed(destroyed) {}
  ~CCountedObject() override { ++m_destroyed; }
  void Place(CSwfFrame*, CSwfMovie*) override {}

private:
  int& m_destroyed;
};

TEST(FOLibrary, PuttingUnderAPresentIdDeletesTheOldObject) {
  int destroyed = 0;
  {
    CFOLibrary objects;
    CSwfObject* first = objects.Put(7, std::make_unique<CCountedObject>(destroyed));
    EXPECT_EQ(objects.Lookup(7), first);
    // 65536 + 7 is 65543; cut to 16 bits it is 7 again, so the first object is found.
    EXPECT_EQ(objects.Lookup(65536 + 7), first); // ids are 16 bits
    EXPECT_EQ(objects.Lookup(8), nullptr);
    CSwfObject* second = objects.Put(7, std::make_unique<CCountedObject>(destroyed));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(objects.Lookup(7), second);
    objects.Put(9, std::make_unique<CCountedObject>(destroyed));
    EXPECT_EQ(objects.GetCount(), 2);
  }
  // One object went when its id was reused, and the two still held went with the library.
  EXPECT_EQ(destroyed, 3);
}

TEST(FlashManager, IdsAreUniqueAcrossTheLibraries) {
  CTempDir dir;
  const std::uint32_t quarters[4] = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  // The files must be on disk first, as the pictures and sounds are added by path.
  WriteTestFile(dir.Path("p.jpg"), MakeTestJpeg(8, 8, quarters));
  WriteTestFile(dir.Path("s.wav"), MakeTestWav(8000, 1, 800));

  CFlashManager movie;
  const int pictureId = movie.AllocateId();
  ASSERT_EQ(movie.m_images.AddPictureFile(dir.Path("p.jpg"), pictureId), pictureId);
  const int soundId = movie.AllocateId();
  ASSERT_EQ(movie.m_sounds.AddSoundFile(dir.Path("s.wav"), soundId, false), soundId);
  auto text = std::make_unique<CTextObject>();
  const int textId = movie.AllocateId();
  text->SetId(textId);
  movie.m_texts.Add(std::move(text));

  EXPECT_EQ(std::set<int>({pictureId, soundId, textId}).size(), 3u);
  // Three ids were taken and the counter stands at 3, so no library took one on its own.
  EXPECT_EQ(movie.m_nNextId, 3);
  EXPECT_EQ(movie.m_images.Find(soundId), nullptr);
  EXPECT_EQ(movie.m_sounds.Find(textId), nullptr);
  EXPECT_EQ(movie.m_texts.Find(pictureId), nullptr);
}

} // namespace
