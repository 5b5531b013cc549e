/*
 * Leads from the choice of a file to a written video or a message. The album's name, project file
 * and folders give the dialog its proposal, and the dialog's checked result becomes the worker's
 * request. The progress window runs the worker, and how it closes decides what the person is told.
 * Both windows must live to the end of the function: checked refers into dialog, and worker
 * belongs to progress.
 */
#include "videodlg/VideoExportCommand.h"

#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "model/WizardDoc.h"
#include "platform/UserDialogs.h"
#include "videodlg/VideoExportDlg.h"
#include "videodlg/VideoExportProgressDlg.h"
#include "videodlg/VideoExportTexts.h"
#include "videodlg/VideoExportWorker.h"

#include <QDir>
#include <QString>
#include <atomic>
#include <memory>

bool RunVideoExport(const CWizardDoc& document, IUserDialogs& dialogs,
                    const std::function<void(const std::string&)>& openVideo, QWidget* parent) {
  CAlbumPlace place;
  place.m_strAlbumName = document.GetData().m_strAlbumName;
  place.m_strProjectFile = document.GetPathName();
  place.m_strWorkingFolder = document.GetSettings().GetWorkingFolder();
  place.m_strHomeFolder = QDir::homePath().toStdString();
  CVideoExportDlg dialog(dialogs, DefaultVideoFile(place), AlbumFolder(place), parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const CVideoExportCheck& checked = dialog.Checked();

  CVideoExportRequest request;
  request.m_strOutput = checked.m_strFile;
  request.m_options = checked.m_options;
  auto* worker = new CVideoExportWorker(CopyAlbum(document.GetData()), document.GetSettings(), request,
                                        std::make_shared<std::atomic<bool>>(false));
  CVideoExportProgressDlg progress(worker, QString::fromStdString(checked.m_strFile), parent);
  const bool written = progress.Run() == QDialog::Accepted;
  if (written) {
    if (dialogs.AskTwoWay(kExportVideoCaption, kVideoReady, kOpenVideo, kCloseVideoMessage) && openVideo)
      openVideo(checked.m_strFile);
    return true;
  }
  // Only a failure is told here: the person who cancelled knows already. An error without text
  // falls back to kVideoFailed.
  if (!worker->Cancelled()) {
    const std::string& error = worker->Error();
    dialogs.ShowMessage(kExportVideoCaption, error.empty() ? std::string(kVideoFailed) : error,
                        IUserDialogs::EIcon::kError);
  }
  return false;
}
