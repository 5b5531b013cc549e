#pragma once

#include "publish/ServicePublisher.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CSDAData;

// The texts of the publish step, made from the album and from where a publication has got to.

// The movie's size as the summary shows it: "%.2f KB" below 1 MiB, else "%.2f MB".
std::string MovieSizeText(std::uint64_t bytes);

// What the size line shows until the movie has been measured.
inline constexpr std::string_view kCalculatingSize = "Calculating file size...";

// The album's summary, one value a line (CR LF): name, description (the album's title) and an
// empty line, then the file size (kCalculatingSize until measured), canvas width and height,
// the number of pages and the frame rate.
std::string PublishSummary(const CSDAData& data);
// The summary with its size line filled in.
std::string SummaryWithSize(std::string summary, std::string_view sizeText);

// A number of seconds as H:M:S, each part two digits at least ("00:00:15", "27:46:40").
std::string DurationText(std::uint64_t seconds);
// The status line while a request of requestBytes is sent: the time it takes over DSL and
// over a 56k modem.
std::string UploadEstimateText(std::size_t requestBytes);

// The transport's stages (10 resolving ... 100 complete) as the status line tells them; "" for
// a stage it does not tell.
std::string_view TransportStageText(int stage);

// The status line for a step of a publication to the service.
std::string ServiceStepText(EServiceStep step, std::size_t requestBytes);

// A use of the service with no user id in the settings: the question before the preferences
// open on their Account page (OK), where the account is entered. neededFor names the use, as
// the question begins ("Publishing to the hosting service").
std::string AccountNeededText(std::string_view neededFor);
// Publishing to the service.
inline constexpr std::string_view kAccountNeededCaption = "Publication Error";
inline constexpr std::string_view kPublishNeedsAccount = "Publishing to the hosting service";
// Sending the published presentation to friends (step 4's Send).
inline constexpr std::string_view kSendAccountNeededCaption = "Send Presentation";
inline constexpr std::string_view kSendNeedsAccount =
    "Sending your presentation to friends through the hosting service";
