/*
 * Runs one preview at a time on a worker thread and brings the result back to the controller's own
 * thread by queued calls. A request starts at once or waits in a single pending slot; the finished
 * movie is shown, reported as failed or dropped, and then the pending request starts. Page, step
 * and album events are applied separately to the movie being made, the pending request and the
 * open window. A non-null worker pointer marks the controller as busy, so it must be cleared
 * before the next start.
 */
#include "shell/PreviewController.h"

#include "model/ProjectFile.h"
#include "model/WizardDoc.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "shell/FlashPreviewDlg.h"
#include "shell/PreviewMovie.h"

#include <QMetaObject>

CPreviewController::CPreviewController(CWizardDoc& document, IUserDialogs& dialogs, QObject* parent)
    : QObject(parent), m_document(document), m_dialogs(dialogs), m_pAlbum(&document.GetData()) {
  m_document.AddObserver(this);
}

CPreviewController::~CPreviewController() {
  m_document.RemoveObserver(this);
  // The worker's code uses this controller, so it has to finish before the members go. A QThread
  // must not be deleted while it is still running either.
  if (m_pWorker != nullptr) {
    m_pWorker->wait();
    delete m_pWorker;
  }
  if (m_pWindow)
    delete m_pWindow.data();
}

void CPreviewController::PreviewProject(QWidget* ownerPage, int firstPage, int lastPage) {
  const CRequest request{ownerPage, firstPage, lastPage};
  if (m_pWorker != nullptr) {
    // There is one slot, so a later request replaces the one waiting: with page 1 in the making,
    // asking for 2 and then 3 makes only 3 next.
    m_pending = request;
    m_bPending = true;
    return;
  }
  Start(request);
}

// A first page of -1 marks a whole-album preview, which a page change leaves alone. The worker is
// not interrupted; its result is only flagged to be thrown away on arrival.
void CPreviewController::Follow(EPreviewEvent event) {
  if (m_pWorker != nullptr && PreviewFateOn(event, m_current.m_nFirst == -1) != EPreviewFate::kKeep)
    m_bDropCurrent = true;
  if (m_bPending && PreviewFateOn(event, m_pending.m_nFirst == -1) != EPreviewFate::kKeep)
    m_bPending = false;
  if (!m_pWindow)
    return;
  switch (PreviewFateOn(event, m_bShownAlbum)) {
  case EPreviewFate::kKeep:
    break;
  case EPreviewFate::kStop:
    m_pWindow->StopMovie();
    break;
  case EPreviewFate::kClose: {
    // The window deletes itself later; the next preview opens a new one.
    CFlashPreviewDlg* window = m_pWindow;
    m_pWindow = nullptr;
    window->close();
    break;
  }
  }
}

void CPreviewController::OnProjectChanged(const CProjectChange&) {
  const void* album = &m_document.GetData();
  // The album's address serves as its identity, so a change notice that leaves the same object in
  // place does not disturb the preview.
  if (album == m_pAlbum)
    return;
  m_pAlbum = album;
  Follow(EPreviewEvent::kAlbumReplaced);
}

void CPreviewController::Start(const CRequest& request) {
  m_current = request;
  m_bDropCurrent = false;
  // The worker gets a copy of the album as it stands now, sharing only its pictures and sounds:
  // the open album may change meanwhile.
  std::shared_ptr<const CSDAData> album = CopyAlbum(m_document.GetData());
  // Canvas, name and settings are read here, before the thread starts, so the worker never touches
  // the document.
  const CPreviewCanvas canvas = PreviewCanvasOf(m_document.GetData());
  const QString albumName = QString::fromStdString(m_document.GetData().m_strAlbumName);
  const CRegistrySettings settings = m_document.GetSettings();
  emit StatusText(QString::fromStdString(PreviewProgressText(EMovieStep::kPictures, 0, 0)));
  m_pWorker = QThread::create([this, album = std::move(album), settings, canvas, albumName, request] {
    std::vector<std::uint8_t> movie;
    const auto progress = [this](EMovieStep step, int done, int total) {
      const QString text = QString::fromStdString(PreviewProgressText(step, done, total));
      // Progress is reported on the worker thread; the queued call carries the text to the
      // controller's thread before the signal is emitted.
      QMetaObject::invokeMethod(
          this, [this, text] { emit StatusText(text); }, Qt::QueuedConnection);
    };
    std::string why;
    // A null album copy counts as a failure too, with the reason left empty.
    const bool made =
        album && MakePreviewMovie(*album, settings, request.m_nFirst, request.m_nLast, progress, movie, &why);
    // This constructor copies the bytes, so they outlive the local vector when the queued call
    // runs later.
    QByteArray bytes(reinterpret_cast<const char*>(movie.data()), static_cast<qsizetype>(movie.size()));
    QMetaObject::invokeMethod(
        this,
        [this, made, bytes, canvas, albumName, error = std::move(why)] {
          OnMovieMade(made, bytes, canvas.m_nWidth, canvas.m_nHeight, albumName, error);
        },
        Qt::QueuedConnection);
  });
  m_pWorker->start();
}

void CPreviewController::OnMovieMade(bool made, const QByteArray& movie, int width, int height,
                                     const QString& albumName, const std::string& error) {
  // The queued call can arrive while the thread is still winding down, so it is waited for before
  // being deleted.
  m_pWorker->wait();
  delete m_pWorker;
  m_pWorker = nullptr;
  emit StatusText(QString());
  if (m_bDropCurrent) {
    m_bDropCurrent = false;
  } else if (!made) {
    m_dialogs.ShowMessage(FormatText(ResourceString(25), {"Preview"}), PreviewFailureText(error),
                          IUserDialogs::EIcon::kError);
  } else {
    if (m_pWindow) {
      m_pWindow->Reload(movie, width, height);
    } else {
      m_pWindow = CFlashPreviewDlg::Create(movie, width, height, m_current.m_pOwner);
      if (m_pWindow == nullptr)
        m_dialogs.ShowMessage(FormatText(ResourceString(25), {"Preview"}), ResourceString(61651),
                              IUserDialogs::EIcon::kError);
    }
    if (m_pWindow) {
      // Remembered for the shown movie separately from the current request, which the next start
      // overwrites while this window is still open.
      m_bShownAlbum = m_current.m_nFirst == -1;
      m_pWindow->setWindowTitle(
          QString::fromStdString(FormatText(ResourceString(64), {albumName.toStdString()})));
      m_pWindow->raise();
      emit PreviewShown(m_pWindow);
    }
  }
  if (m_bPending) {
    m_bPending = false;
    Start(m_pending);
  }
}

CFlashPreviewDlg* CPreviewController::Window() const {
  return m_pWindow;
}
