/*
 * Joins the project document, the window around the wizard and the preview, and runs the file
 * commands on them. A file command looks at the switch that ToggleFileCommands flips, asks for a
 * path where it needs one, then lets the document do the work. Opening or saving a project also
 * puts the document's path among the recent files on success. DocumentChanged follows even when
 * the document reports failure, except in Start, which opens its project without looking at the
 * switch.
 */
#include "shell/SlidewrightApp.h"

#include "generate/MovieGenerator.h"
#include "platform/RegistrySettings.h"
#include "platform/UserDialogs.h"
#include "shell/AppProfile.h"
#include "shell/DesktopLinks.h"
#include "shell/MainFrame.h"
#include "shell/PreviewController.h"
#include "shell/QtUserDialogs.h"
#include "shell/StartUp.h"
#include "wizard/FlashWizardDone.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/SlidewrightWelcome.h"
#include "wizard/WizardView.h"

// The toolbar's icons are built into the library; a static library's resources are set up by
// a call from its own code.
static void InitIcons() {
  // Called from global scope, because Q_INIT_RESOURCE does not work inside a namespace.
  Q_INIT_RESOURCE(icons);
}

CSlidewrightApp::CSlidewrightApp(IUserDialogs& dialogs, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_document(dialogs), m_openWebPage(&::OpenWebPage) {
  // Comes before the frame is built, so that the toolbar finds its icons.
  InitIcons();
  // Saved files carry the last movie's timeline as they always have.
  m_document.SetBeforeSave(
      [this](CSDAData& data) { StoreMovieStateForSave(data, m_document.GetSettings()); });
  m_pPreview = new CPreviewController(m_document, m_dialogs, this);
  m_pFrame = std::make_unique<CMainFrame>(*this);
  m_pFrame->View()->SetPreviewer(m_pPreview);
  // Finish on the last step starts a new album as File New does, quick album wizard included.
  for (int i = 0; i < m_pFrame->View()->Sheet()->PageCount(); ++i)
    if (auto* done = qobject_cast<CFlashWizardDone*>(m_pFrame->View()->Sheet()->Page(i)))
      done->SetNewAlbum([this] { m_pFrame->OnNewProject(); });
}

CSlidewrightApp::~CSlidewrightApp() {
  // Deleted by hand: left to QObject's child clean-up, the preview would outlive m_document, which
  // it was built on, since members go before the base class.
  delete m_pPreview;
  m_pPreview = nullptr;
  m_pFrame.reset();
}

bool CSlidewrightApp::Start(const std::string& projectPath, EStartWizard wizard) {
  if (!projectPath.empty()) {
    // A failed open ends here: the window is not shown and no signal goes out.
    if (!m_document.OpenProject(projectPath))
      return false;
    Remember(m_document.GetPathName());
  }
  emit DocumentChanged();
  m_pFrame->PlaceAndShow();
  // The wizard is modal: it opens once the event loop runs, over the window.
  if (OpensWizardAtStart(projectPath, wizard == EStartWizard::kAsSettingsSay,
                         m_document.GetSettings().GetShowWizard()))
    QMetaObject::invokeMethod(
        m_pFrame.get(), [frame = m_pFrame.get()] { frame->OnNewProject(); }, Qt::QueuedConnection);
  return true;
}

void CSlidewrightApp::ToggleFileCommands() {
  // A flip, not a count: if two long tasks overlap, the second one's first call switches the
  // commands back on.
  m_bFileCommandsEnabled = !m_bFileCommandsEnabled;
  emit FileCommandsChanged(m_bFileCommandsEnabled);
}

void CSlidewrightApp::FileNew() {
  if (!m_bFileCommandsEnabled)
    return;
  m_document.NewDocument();
  emit DocumentChanged();
}

bool CSlidewrightApp::FileOpen() {
  return OpenChosen("Open", CRegistrySettings().GetWorkingFolder());
}

bool CSlidewrightApp::FileOpenTemplate() {
  const CRegistrySettings settings;
  const std::string folder = settings.GetProjectTemplateFolder();
  // Goes into the picker as the folder to start in and comes back as the file chosen.
  std::string chosen = folder.empty() ? settings.GetWorkingFolder() : folder;
  if (!m_bFileCommandsEnabled ||
      !m_dialogs.ChooseOpenFile("Open Project Templates", kProjectFileFilter, chosen))
    return false;
  // A new album from the template: no file yet, so it is not among the recent files either.
  const bool opened = m_document.OpenTemplate(chosen);
  emit DocumentChanged();
  return opened;
}

bool CSlidewrightApp::OpenChosen(std::string_view title, std::string start) {
  if (!m_bFileCommandsEnabled || !m_dialogs.ChooseOpenFile(title, kProjectFileFilter, start))
    return false;
  return OpenProject(start);
}

void CSlidewrightApp::AlbumCommand(int command) {
  switch (command) {
  case CSlidewrightWelcome::kBrowseAlbums:
    FileOpen();
    break;
  case CSlidewrightWelcome::kBrowseTemplates:
    FileOpenTemplate();
    break;
  case CSlidewrightWelcome::kPreviewAlbums:
    // After a cancelled picker or a failed open nothing is previewed, not even the project already
    // there.
    if (FileOpen())
      PreviewCurrentProject();
    break;
  case CSlidewrightWelcome::kPreviewTemplates:
    if (FileOpenTemplate())
      PreviewCurrentProject();
    break;
  default:
    break;
  }
}

bool CSlidewrightApp::OpenProject(const std::string& path) {
  if (!m_bFileCommandsEnabled)
    return false;
  const bool opened = m_document.OpenProject(path);
  if (opened)
    Remember(m_document.GetPathName());
  emit DocumentChanged();
  return opened;
}

void CSlidewrightApp::FileSave() {
  // With the commands off, Save is not even called; the signal still goes out, as it does after a
  // failed save.
  if (m_bFileCommandsEnabled && m_document.Save())
    Remember(m_document.GetPathName());
  emit DocumentChanged();
}

void CSlidewrightApp::FileSaveAs() {
  if (m_bFileCommandsEnabled && m_document.DoSave({}, true))
    Remember(m_document.GetPathName());
  emit DocumentChanged();
}

void CSlidewrightApp::PreviewCurrentProject() {
  if (m_bFileCommandsEnabled)
    m_pFrame->View()->PreviewProject();
}

void CSlidewrightApp::OpenWebPage(const std::string& address) const {
  // SetWebPageOpener may have stored an empty function, and calling one throws
  // std::bad_function_call.
  if (m_openWebPage)
    m_openWebPage(address);
}

void CSlidewrightApp::Remember(const std::string& path) {
  if (!path.empty())
    CAppProfile().AddRecentFile(path);
}
