#pragma once

#include <functional>
#include <string>

class CWizardDoc;
class IUserDialogs;
class QWidget;

// Export Video, as File › Export Video and step 3's Video file destination run it: the Export
// Video dialog on the album's proposed file; the video made on a worker from a copy of the album
// (its media bytes shared) with its progress window and Cancel; then "The video is ready." with
// Open Video, which hands the file to openVideo, or the job's message when it failed. A
// cancelled video is not told. True when a video was written.
bool RunVideoExport(const CWizardDoc& document, IUserDialogs& dialogs,
                    const std::function<void(const std::string&)>& openVideo, QWidget* parent);
