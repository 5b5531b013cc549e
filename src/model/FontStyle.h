#pragma once

#include <cstdint>
#include <string>

// A saved font configuration: the texts the font dialog's lists show, so applying one selects
// the same texts again.
class CFontStyle {
public:
  // Same configuration: everything but the name, texts compared exactly.
  bool IsSameConfiguration(const CFontStyle& other) const {
    return m_bStrikeOut == other.m_bStrikeOut && m_bUnderline == other.m_bUnderline &&
           m_strColor == other.m_strColor && m_strScript == other.m_strScript &&
           m_strSize == other.m_strSize && m_strStyle == other.m_strStyle && m_strFont == other.m_strFont;
  }

  std::string m_strName = "Default";
  std::string m_strFont = "Times New Roman";
  std::string m_strSize = "12";
  std::string m_strScript = "Western";
  std::string m_strColor = "Black";
  std::string m_strStyle = "Regular";
  std::int32_t m_nUnused1 = 0; // neither set nor kept in the project file
  std::int32_t m_nUnused2 = 0;
  std::int32_t m_bStrikeOut = 0;
  std::int32_t m_bUnderline = 0;
};
