#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

class CSDAData;

// A project's bytes as a save writes them, taken when made: "Cancel changes nothing" and "Undo
// brings the project back" are checked against every byte, not against a few fields.
class CProjectSnapshot {
public:
  CProjectSnapshot() = default;
  explicit CProjectSnapshot(const CSDAData& data);

  // Whether data saves to exactly the bytes taken; a failure says how long each is and where
  // they first differ (instead of printing both).
  ::testing::AssertionResult Same(const CSDAData& data) const;

private:
  std::vector<std::uint8_t> m_bytes;
};
