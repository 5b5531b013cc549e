#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts of the Export Video dialog, of its progress window and of the messages after.

inline constexpr std::string_view kExportVideoCaption = "Export Video";
inline constexpr std::string_view kVideoFileLabel = "&File:";
inline constexpr std::string_view kVideoBrowse = "&Browse...";
inline constexpr std::string_view kVideoBrowseTitle = "Save the Video As";
inline constexpr std::string_view kVideoSizeLabel = "&Size:";
inline constexpr std::string_view kVideoFrameRateLabel = "F&rame Rate:";
inline constexpr std::string_view kVideoQualityLabel = "&Quality:";
inline constexpr std::string_view kVideoExport = "&Export";
inline constexpr std::string_view kVideoProgressCaption = "Making the Video";
inline constexpr std::string_view kVideoMaking = "Making the video %1...";
inline constexpr std::string_view kVideoCancelling = "Cancelling...";
inline constexpr std::string_view kVideoProgressName = "Progress";
inline constexpr std::string_view kVideoFramesName = "Frames done";
inline constexpr std::string_view kVideoTimeLeftName = "Time left";
inline constexpr std::string_view kVideoCancel = "Cancel";
inline constexpr std::string_view kVideoReady = "The video is ready.";
inline constexpr std::string_view kOpenVideo = "&Open Video";
inline constexpr std::string_view kCloseVideoMessage = "&Close";
inline constexpr std::string_view kVideoFailed = "The video could not be made.";
inline constexpr std::string_view kVideoNoAlbumCopy = "The album could not be copied for the video.";

// What the checks of the dialog's fields say; %s is the file, its name or its folder.
inline constexpr std::string_view kVideoNoName = "Please enter the name of the video file.";
inline constexpr std::string_view kVideoNoFullPath =
    "Please enter the video file's full path, beginning with /.";
inline constexpr std::string_view kVideoNoNameAfterFolder =
    "Please enter the name of the video file after its folder.";
inline constexpr std::string_view kVideoNoNameBeforeExtension =
    "Please enter a name for the video before its extension.";
inline constexpr std::string_view kVideoWrongKind = "A video is saved as an MP4 (.mp4) or a WebM (.webm) "
                                                    "file: \"%s\" ends otherwise. Please end the file name "
                                                    "with .mp4 or .webm.";
inline constexpr std::string_view kVideoNoFolder =
    "The folder \"%s\" does not exist. Please choose a folder that does.";
inline constexpr std::string_view kVideoIsFolder =
    "\"%s\" is a folder. Please enter a name for the video file.";
inline constexpr std::string_view kVideoNoSize = "Please choose the video's size from the list.";
inline constexpr std::string_view kVideoNoFrameRate = "Please choose the video's frame rate from the list.";
inline constexpr std::string_view kVideoNoQuality = "Please choose the video's quality from the list.";

// The question before a video replaces a file of its name.
std::string ReplaceVideoQuestion(std::string_view file);

// The frames done as the progress window shows them: "Frame 120 of 900".
std::string VideoFramesText(std::int64_t frame, std::int64_t frames);
// The time still to go, rounded up to whole seconds: "Estimating..." while not known (below
// 0), "Almost done" at none, "About 5 seconds left", "About 2 min 05 s left", "About 1 h 02 min left".
std::string VideoTimeLeftText(double seconds);
