/*
 * Builds the strings the publish step displays, keeping no state between calls. The summary is
 * made in two passes: PublishSummary writes a placeholder on its size line, and SummaryWithSize
 * later swaps that for a size text such as MovieSizeText gives. ServiceStepText chooses the status
 * line for a service step and goes through UploadEstimateText and DurationText while data is being
 * sent.
 */
#include "publishstep/PublishStepTexts.h"

#include "model/SDAData.h"

#include <array>
#include <cstdio>
#include <utility>

std::string MovieSizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMegabyte = 1048576;
  char text[64];
  // 1536 bytes give "1.50 KB" and 1572864 give "1.50 MB"; 1048575, one byte short of the limit,
  // rounds to "1024.00 KB".
  if (bytes < kMegabyte)
    std::snprintf(text, sizeof text, "%.2f KB", static_cast<double>(bytes) / 1024.0);
  else
    std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(bytes) / static_cast<double>(kMegabyte));
  return text;
}

std::string PublishSummary(const CSDAData& data) {
  std::string text;
  text += "Name: \t\t" + data.m_strAlbumName + "\r\n";
  text += "Description: \t" + data.m_strAlbumTitle + "\r\n\r\n";
  text += "File Size: \t\t" + std::string(kCalculatingSize) + "\r\n";
  text += "Width: \t\t" + std::to_string(data.m_nCanvasWidth) + "\r\n";
  text += "Height: \t\t" + std::to_string(data.m_nCanvasHeight) + "\r\n";
  text += "Total Scenes: \t" + std::to_string(data.GetPageCount()) + "\r\n";
  text += "Frame Rate: \t" + std::to_string(data.m_nFrameRate) + " fps\r\n";
  return text;
}

std::string SummaryWithSize(std::string summary, std::string_view sizeText) {
  // This label must match the one PublishSummary writes, tabs included, or the size is never
  // filled in. A summary whose size has already been filled in has no placeholder left and comes
  // back unchanged.
  const std::string line = "File Size: \t\t";
  const std::size_t at = summary.find(line + std::string(kCalculatingSize));
  if (at != std::string::npos)
    summary.replace(at + line.size(), kCalculatingSize.size(), sizeText);
  return summary;
}

std::string DurationText(std::uint64_t seconds) {
  char text[64];
  // Hours are not reduced by a modulus, so they can grow past two digits; even the largest 64-bit
  // count fits the buffer.
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

std::string UploadEstimateText(std::size_t requestBytes) {
  // Bytes a second over DSL and over a 56k modem, and the service's own share of the time.
  const std::uint64_t bytes = requestBytes;
  // Each division drops its remainder: 280000 bytes give 20 + 10 = 30 seconds here and 93 + 10 =
  // 103 on the next line, shown as 00:00:30 and 00:01:43.
  const std::uint64_t dsl = bytes / 14000 + bytes / 26666;
  const std::uint64_t modem = bytes / 3000 + bytes / 26666;
  return "Sending data...    Est Time: " + DurationText(dsl) + " (DSL)      " + DurationText(modem) +
         " (56k)";
}

std::string_view TransportStageText(int stage) {
  // The views point at string literals, so the text returned stays valid after the call.
  static constexpr std::array<std::pair<int, std::string_view>, 13> kStages = {{
      {10, "Resolving name..."},
      {11, "Name resolved!"},
      {20, "Connecting to server..."},
      {21, "Connected to server!"},
      {30, "Sending request..."},
      {31, "Request sent!"},
      {40, "Waiting for response..."},
      {41, "Response Received!"},
      {50, "Closing connection..."},
      {51, "Connection closed!"},
      {60, "Handle Created..."},
      {70, "Handle Closing..."},
      {100, "Request completed!"},
  }};
  for (const auto& [code, text] : kStages)
    if (code == stage)
      return text;
  return {};
}

std::string ServiceStepText(EServiceStep step, std::size_t requestBytes) {
  switch (step) {
  case EServiceStep::kBeginning:
    return "Beginning Publication Process...";
  case EServiceStep::kPreparing:
    return "Preparing publication data...";
  case EServiceStep::kSending:
    return UploadEstimateText(requestBytes);
  case EServiceStep::kReading:
    return "Reading response from server...";
  }
  return {};
}

std::string AccountNeededText(std::string_view neededFor) {
  return std::string(neededFor) +
         " needs your account: its user id, your e-mail address and the service's address.\n\nPress OK to "
         "enter them in Preferences, on the Account page.";
}
