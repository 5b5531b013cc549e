#pragma once

// Library: slidewright_audio (Qt Multimedia). Link it to use this.

#include <string>

class CRegistrySettings;
class IUserDialogs;
class QWidget;

// The audio controller as step 2 runs it for "&Record" and "&Preview Templates".
//
// Proposes a new recording file in folder (the folder, then prefix + "Sound<n>.wav", n the next
// value of a counter the whole program shares, skipping names of files that exist), opens the
// audio controller dialog on it, modal over parent, and tidies up after it:
// - OK: path becomes the file the dialog ended on; the proposed file (created empty when the
//   dialog opened) is deleted unless it is that file.
// - Cancel: the proposed file is deleted and path is left as it was.
// Returns true when the person pressed OK after recording, or pressed OK with a file named in
// the File box; false otherwise.
//
// browseFolder and browseTitle are where "&Browse" starts and what its picker is titled when
// browseFolder is not empty. Messages (the recording limits, a recording that is too long, no
// sound device) go through dialogs; the limits are read from settings at each use. A machine
// with no sound device gets a clear message when it is asked to play or record, never a hang.
bool RunAudioController(QWidget* parent, IUserDialogs& dialogs, const CRegistrySettings& settings,
                        const std::string& folder, const std::string& prefix, const std::string& browseFolder,
                        const std::string& browseTitle, std::string& path);
