/*
 * Runs the recording dialog modally on a proposed path, then passes its outcome to
 * RemoveUnusedRecording whether it was accepted or not.
 */
#include "audio/AudioController.h"

#include "audio/AudioControllerDlg.h"
#include "audio/RecordingFiles.h"
#include "platform/MediaFiles.h"

bool RunAudioController(QWidget* parent, IUserDialogs& dialogs, const CRegistrySettings& settings,
                        const std::string& folder, const std::string& prefix, const std::string& browseFolder,
                        const std::string& browseTitle, std::string& path) {
  const std::string proposed = ProposeRecordingPath(folder, prefix);
  CAudioControllerDlg dialog(dialogs, settings, parent);
  dialog.SetTarget(proposed);
  dialog.SetBrowse(browseFolder, browseTitle);
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (ok)
    path = dialog.GetTarget();
  RemoveUnusedRecording(proposed, ok, dialog.GetTarget());
  // An accepted dialog whose GetResult is false still makes this return false, although path has
  // been overwritten by then.
  return ok && dialog.GetResult();
}
