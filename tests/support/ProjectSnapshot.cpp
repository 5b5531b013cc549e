/*
 * Compares two states of a project by serialising both with WriteProjectBytes, so a difference
 * counts only if it reaches the saved bytes.
 */
#include "ProjectSnapshot.h"

#include "model/ProjectFile.h"

#include <algorithm>

CProjectSnapshot::CProjectSnapshot(const CSDAData& data) : m_bytes(WriteProjectBytes(data)) {}

::testing::AssertionResult CProjectSnapshot::Same(const CSDAData& data) const {
  const std::vector<std::uint8_t> now = WriteProjectBytes(data);
  if (now == m_bytes)
    return ::testing::AssertionSuccess() << "the project saves to the same " << now.size() << " bytes";
  // The four-iterator form stops at the shorter end: if 100 bytes grew to 120 with the first 100
  // alike, it reports byte 100.
  const auto [was, is] = std::mismatch(m_bytes.begin(), m_bytes.end(), now.begin(), now.end());
  return ::testing::AssertionFailure()
         << "the project saves to " << now.size() << " bytes against " << m_bytes.size()
         << " before, first different at byte " << (was - m_bytes.begin());
}
