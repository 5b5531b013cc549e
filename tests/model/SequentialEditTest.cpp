#include "model/SequentialEdit.h"

#include "TempDir.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using EditPtr = std::unique_ptr<CProjectEdit>;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

class SequentialEditTest : public ::testing::Test {
protected:
  SequentialEditTest() {
    EXPECT_TRUE(WriteFileBytes(m_dir.Path("a.jpg"), MakeTestJpeg(40, 30, kQuarters)));
    EXPECT_TRUE(WriteFileBytes(m_dir.Path("b.jpg"), MakeTestJpeg(20, 10, kQuarters)));
    m_data.AddPage(std::make_unique<CSDAFrame>());
  }

  int ResourceIdOf(int object) const { return m_data.GetPage(0)->GetObject(object)->m_nResourceId; }

  CTempDir m_dir;
  CSDAData m_data;
};

// Two pictures added by one command each take their own resource id: the second step is made
// from the project the first one left, not from the project the command started from.
TEST_F(SequentialEditTest, EachStepSeesWhatTheStepsBeforeItDid) {
  std::vector<CEditStep> steps;
  for (const char* name : {"a.jpg", "b.jpg"})
    steps.push_back(
        [this, path = m_dir.Path(name)](const CSDAData& d) { return AddPictureObject(d, 0, path); });
  steps.push_back([](const CSDAData& d) {
    // Reads the two objects just added: a step made up front would find none.
    return SetPageDuration(d, 0, d.GetPage(0)->GetObjectCount());
  });
  ApplyEdit(m_data, SequentialEdit({CProjectChange::kObjects, 0}, std::move(steps)));

  ASSERT_EQ(m_data.GetPage(0)->GetObjectCount(), 2);
  EXPECT_NE(ResourceIdOf(0), ResourceIdOf(1));
  EXPECT_DOUBLE_EQ(m_data.GetPage(0)->m_dDuration, 2.0);
}

// Undoing takes the project back to its exact bytes, and the undo's own inverse redoes the
// steps to the exact bytes they made; a step that gives no edit is left out on the way.
TEST_F(SequentialEditTest, UndoAndRedoRestoreTheExactBytes) {
  const std::vector<std::uint8_t> before = WriteProjectBytes(m_data);
  std::vector<CEditStep> steps;
  steps.push_back([this](const CSDAData& d) { return AddPictureObject(d, 0, m_dir.Path("a.jpg")); });
  steps.push_back([](const CSDAData&) { return EditPtr(); });
  steps.push_back([this](const CSDAData& d) { return AddPictureObject(d, 0, m_dir.Path("b.jpg")); });
  steps.push_back([](const CSDAData& d) { return MoveObject(d, 0, 1, 0); });
  const CProjectChange change{CProjectChange::kObjects | CProjectChange::kResources, 0};
  EditPtr edit = SequentialEdit(change, std::move(steps));
  EXPECT_EQ(edit->Change(), change);
  EXPECT_EQ(WriteProjectBytes(m_data), before) << "making the edit changes nothing";

  EditPtr undo = ApplyEdit(m_data, std::move(edit));
  const std::vector<std::uint8_t> after = WriteProjectBytes(m_data);
  ASSERT_NE(after, before);
  const auto* first = dynamic_cast<const CSDABitmapObject*>(m_data.GetPage(0)->GetObject(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_strFileName, "b.jpg") << "the move saw both pictures";

  EditPtr redo = ApplyEdit(m_data, std::move(undo));
  EXPECT_EQ(WriteProjectBytes(m_data), before);
  ApplyEdit(m_data, std::move(redo));
  EXPECT_EQ(WriteProjectBytes(m_data), after);
}

} // namespace
