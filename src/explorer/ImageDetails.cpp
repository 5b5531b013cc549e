/*
 * Builds the details text for one picture from its file data and its decoded properties, taking
 * the labels and units from the string table by id.
 */
#include "explorer/ImageDetails.h"

#include "platform/StringTable.h"

#include <cstdio>

namespace {
std::string DateText(std::time_t time) {
  std::tm local{};
  // A time that cannot be converted gives an empty date, and the label then stands alone.
  if (::localtime_r(&time, &local) == nullptr)
    return {};
  char buffer[128];
  const std::size_t length = std::strftime(buffer, sizeof buffer, "%A, %B %d, %Y", &local);
  return std::string(buffer, length);
}

std::string Text(int id) {
  return std::string(ResourceString(id));
}
} // namespace

std::string FileSizeText(std::uint64_t nSize) {
  // The unit is chosen before rounding: 1048575 bytes give "1024.00" in the smaller unit, 1048576
  // give "1.00" in the larger.
  const bool megabytes = nSize >= 1048576;
  const double value = static_cast<double>(nSize) / (megabytes ? 1048576.0 : 1024.0);
  char number[64];
  std::snprintf(number, sizeof number, "%.2f", value);
  return std::string(number) + " " + Text(megabytes ? 61639 : 61638);
}

std::string ImageDetailsText(const CShellFileInfo& info, const SImageDetails& details) {
  if (!details.m_bLoaded)
    return Text(61650);
  std::string text = Text(61636) + "\t " + info.m_strPath + "\n\n";
  text += Text(61637) + "\t " + FileSizeText(info.m_nSize) + "\n";
  text += Text(61640) + "\t " + std::to_string(details.m_nWidth) + "\n";
  text += Text(61641) + "\t " + std::to_string(details.m_nHeight) + "\n";
  text += Text(61642) + "\t " + std::to_string(details.m_nBpp) + "\n";
  // Formats 0 to 5 map to ids 61643 to 61648. The range test matters because the neighbours are
  // other labels: -1 would repeat the bit count label and 6 would show the creation date's.
  if (details.m_nFormat >= 0 && details.m_nFormat <= 5)
    text += Text(61643 + details.m_nFormat) + "\n";
  text += "\n";
  text += Text(61649) + "\t " + DateText(info.m_tCreation) + "\n";
  text += Text(61603) + DateText(info.m_tLastAccess) + "\n";
  text += Text(61604) + "\t " + DateText(info.m_tLastWrite);
  return text;
}
