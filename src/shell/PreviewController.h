#pragma once

#include "model/ProjectEdit.h"
#include "shell/PreviewFollow.h"
#include "wizard/WizardPreview.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFlashPreviewDlg;
class CWizardDoc;
class IUserDialogs;

// Makes preview movies of the open project on a worker thread and shows them in the preview
// window, one window reused for every preview. The window stays responsive while a long album
// is made; progress goes to the status text. One movie is made at a time: a preview asked for
// meanwhile is made when the one in hand is done.
// The preview follows the album: see PreviewFateOn for what another page, another step or
// another album does to it.
class CPreviewController : public QObject, public IProjectPreviewer, private IProjectObserver {
  Q_OBJECT
public:
  CPreviewController(CWizardDoc& document, IUserDialogs& dialogs, QObject* parent = nullptr);
  ~CPreviewController() override;

  void PreviewProject(QWidget* ownerPage, int firstPage, int lastPage) override;
  void StopPreview() override { Follow(EPreviewEvent::kPageChanged); }
  void ClosePreview() override { Follow(EPreviewEvent::kStepLeft); }

  bool IsBusy() const { return m_pWorker != nullptr; }
  CFlashPreviewDlg* Window() const;

signals:
  // What to show in the status bar ("" when the work is over).
  void StatusText(const QString& text);
  // A movie is shown in the preview window.
  void PreviewShown(CFlashPreviewDlg* window);

private:
  struct CRequest {
    QPointer<QWidget> m_pOwner;
    int m_nFirst = -1;
    int m_nLast = -1;
  };
  void Start(const CRequest& request);
  void Follow(EPreviewEvent event);
  // Another album opened or started: the preview goes.
  void OnProjectChanged(const CProjectChange& change) override;
  // error: why the movie could not be made, when the album's media say so.
  void OnMovieMade(bool made, const QByteArray& movie, int width, int height, const QString& albumName,
                   const std::string& error);

  CWizardDoc& m_document;
  IUserDialogs& m_dialogs;
  QThread* m_pWorker = nullptr;
  CRequest m_current;
  // The movie in hand is not to be shown: its page or album has gone meanwhile.
  bool m_bDropCurrent = false;
  bool m_bPending = false;
  CRequest m_pending;
  QPointer<CFlashPreviewDlg> m_pWindow;
  bool m_bShownAlbum = false;
  // The album the previews are of.
  const void* m_pAlbum = nullptr;
};
