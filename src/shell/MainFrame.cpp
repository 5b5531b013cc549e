/*
 * Builds the main window around the wizard's pages and turns menu, toolbar, drop and page signals
 * into calls on the application and the open document. Menus and toolbar share the same actions,
 * so enabling or checking one changes it in both places. State flows back through the Refresh
 * methods, which read the document, the settings and the recent list anew. The window's size is
 * fixed, so code that shows or hides a bar must also adjust the height. A new project can lead
 * through the quick album wizard, whose previews are made on a worker thread.
 */
#include "shell/MainFrame.h"

#include "model/ProjectFile.h"
#include "model/SDAFrame.h"
#include "model/WizardDoc.h"
#include "objectdlg/UrlLinkDlg.h"
#include "platform/ProgramPath.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "qtcommon/ControlSearch.h"
#include "setup/AlbumWizardDlg.h"
#include "setup/DroppedPictures.h"
#include "shell/AboutBoxes.h"
#include "shell/AppProfile.h"
#include "shell/DesktopLinks.h"
#include "shell/FlashPreviewDlg.h"
#include "shell/KeyLockIndicators.h"
#include "shell/OptionsAccountPage.h"
#include "shell/OptionsSheet.h"
#include "shell/PreviewController.h"
#include "shell/PreviewMovie.h"
#include "shell/ProjectCommands.h"
#include "shell/SlidewrightApp.h"
#include "shell/WebLinks.h"
#include "videodlg/VideoExportCommand.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/SlidewrightWelcome.h"
#include "wizard/WizardSteps.h"
#include "wizard/WizardView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QUrl>

namespace {
constexpr char kWindowTitle[] = "Korvel Slidewright";

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QIcon Icon(const char* name) {
  return QIcon(QStringLiteral(":/slidewright/icons/%1.svg").arg(QLatin1String(name)));
}

// The address and target of the movie's redirection at its end, in the link dialog.
bool AskRedirect(QWidget* parent, std::string& url, std::string& target) {
  // url and target are input and output: they fill the dialog and are overwritten only after it is
  // accepted. Cancelling leaves the caller's strings as they were. Blanks around both are dropped,
  // so a value of spaces alone comes back empty.
  CUrlLinkDlg dialog(parent, "Movie Redirector URL");
  dialog.SetValues({url, target});
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const CUrlLinkValues values = dialog.Values();
  url = QString::fromStdString(values.m_strUrl).trimmed().toStdString();
  target = QString::fromStdString(values.m_strTarget).trimmed().toStdString();
  return true;
}
} // namespace

// The order matters. The view must exist before the signals of its sheet and first step are
// connected, and the actions before CreateMenus adds them. The document is observed only after
// that, since OnProjectChanged touches the actions. FitToSheet comes last because the size hint
// has to include the menus and both bars.
CMainFrame::CMainFrame(CSlidewrightApp& app) : m_app(app) {
  setWindowIcon(Icon("slidewright"));
  m_pView = new CWizardView(app.Document(), this);
  setCentralWidget(m_pView);
  CreateActions();
  CreateMenus();
  statusBar()->setFixedHeight(kStatusBarHeight);
  statusBar()->setSizeGripEnabled(false);
  statusBar()->showMessage(Q(ResourceString(57345)));
  statusBar()->setAccessibleName(QStringLiteral("Status Bar"));
  m_pKeyLocks = new CKeyLockIndicators(*statusBar());
  connect(&app, &CSlidewrightApp::DocumentChanged, this, &CMainFrame::RefreshDocument);
  connect(&app, &CSlidewrightApp::FileCommandsChanged, this, &CMainFrame::RefreshCommands);
  // An empty text means the preview has nothing more to say, so the idle prompt set above comes
  // back.
  connect(&app.Preview(), &CPreviewController::StatusText, this, [this](const QString& text) {
    if (text.isEmpty())
      statusBar()->showMessage(Q(ResourceString(57345)));
    else
      statusBar()->showMessage(text);
  });
  connect(m_pView->Sheet(), &CFlashWizardSheet::PageChanged, this, [this] { RefreshEditMenu(); });
  // Step 1's album menu.
  connect(m_pView->FirstStep(), &CSlidewrightWelcome::AlbumCommand, this, [this](int command) {
    if (command == CSlidewrightWelcome::kNewAlbum)
      OnNewProject();
    else
      m_app.AlbumCommand(command);
  });
  setAcceptDrops(true);
  // Steps 3 and 4: their messages, the file commands while they work, the pages they open.
  for (int i = 0; i < m_pView->Sheet()->PageCount(); ++i) {
    // The pages are found by type, not by position, so reordering the steps needs no change here.
    if (auto* publish = qobject_cast<CFlashWizardPublish*>(m_pView->Sheet()->Page(i))) {
      publish->SetDialogs(&app.Dialogs());
      connect(publish, &CFlashWizardPublish::ToggleFileCommands, &app, &CSlidewrightApp::ToggleFileCommands);
      connect(publish, &CFlashWizardPublish::OpenWebPage, this,
              [this](const QString& page) { m_app.OpenWebPage(page.toStdString()); });
      connect(publish, &CFlashWizardPublish::OpenAccountPreferences, this, &CMainFrame::AccountPreferences);
      connect(publish, &CFlashWizardPublish::ExportVideo, this, &CMainFrame::ExportVideo);
    }
    if (auto* done = qobject_cast<CFlashWizardDone*>(m_pView->Sheet()->Page(i))) {
      done->SetDialogs(&app.Dialogs());
      connect(done, &CFlashWizardDone::OpenWebPage, this,
              [this](const QString& address) { m_app.OpenWebPage(address.toStdString()); });
      // One signal sets off the other: a project replaced from this step reaches RefreshDocument
      // through the application's DocumentChanged.
      connect(done, &CFlashWizardDone::ProjectReplaced, &app, &CSlidewrightApp::DocumentChanged);
      connect(done, &CFlashWizardDone::OpenAccountPreferences, this, &CMainFrame::AccountPreferences);
    }
  }
  setWindowTitle(Q(ResourceString(57344)));
  app.Document().AddObserver(this);
  RefreshDocument();
  FitToSheet();
}

CMainFrame::~CMainFrame() {
  // Pairs with AddObserver in the constructor; without it the document would go on notifying a
  // window that is gone. The application and its document must therefore outlive this window.
  m_app.Document().RemoveObserver(this);
}

// The kind of change is ignored: title and Edit menu are both renewed, because undo texts and
// check marks can differ after an edit.
void CMainFrame::OnProjectChanged(const CProjectChange& /*change*/) {
  // A name given in step 1 names the album's file too.
  setWindowTitle(CaptionFor(m_app.Document().GetTitle()));
  RefreshEditMenu();
}

QString CMainFrame::CaptionFor(const std::string& documentTitle) {
  return QString::fromStdString(documentTitle) + QStringLiteral(" - ") + QLatin1String(kWindowTitle);
}

void CMainFrame::CreateActions() {
  // Each action made here is a child of the window, which therefore deletes it and lets FindAction
  // find it. A shortcut is set only when a key is given.
  auto make = [this](const char* text, const char* prompt, const QKeySequence& key = {}) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setStatusTip(QString::fromUtf8(prompt));
    if (!key.isEmpty())
      action->setShortcut(key);
    return action;
  };
  m_pNew = make("&New", "Create a new album", QKeySequence::New);
  m_pNew->setIcon(Icon("new"));
  m_pOpen = make("&Open...", "Open an existing album", QKeySequence::Open);
  m_pOpen->setIcon(Icon("open"));
  m_pSave = make("&Save", "Save the album", QKeySequence::Save);
  m_pSave->setIcon(Icon("save"));
  m_pSaveAs = make("Save &As...", "Save the album under a new name");
  m_pExportVideo = make("&Export Video...", "Make the album into an MP4 or WebM video file");
  m_pExit = make("E&xit", "Quit the program; asks to save the album");
  m_pUndo = make("&Undo", "Take back the last change", QKeySequence(Qt::CTRL | Qt::Key_Z));
  m_pRedo = make("&Redo", "Make the change taken back again", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  m_pLoopMovie = make("Loop Movie", "Play the movie again from the start when it ends");
  m_pLoopMovie->setCheckable(true);
  m_pRedirector = make("Movie Redirector", "Open a web page when the movie ends");
  m_pControlPanel = make("Add Control Panel", "Show buttons to pause, play and go back in the movie");
  m_pControlPanel->setCheckable(true);
  m_pStyleGroup = new QActionGroup(this);
  const char* styles[3] = {"Black", "Blue", "Silver"};
  for (int i = 0; i < 3; ++i) {
    m_pStyles[i] = make(styles[i], "The colours of the control panel");
    m_pStyles[i]->setCheckable(true);
    m_pStyleGroup->addAction(m_pStyles[i]);
    // i is captured by value because the loop variable is gone when the action fires. It is the
    // number m_nPanelStyle holds: 0 for Black, 1 for Blue, 2 for Silver.
    connect(m_pStyles[i], &QAction::triggered, this, [this, i] { SetPanelStyle(i); });
  }
  m_pPreferences = make("&Preferences", "Folders, compression, limits and program settings");
  m_pShowToolBar = make("&Toolbar", "Show or hide the toolbar");
  m_pShowToolBar->setCheckable(true);
  m_pShowToolBar->setChecked(true);
  m_pShowStatusBar = make("&Status Bar", "Show or hide the status bar");
  m_pShowStatusBar->setCheckable(true);
  m_pShowStatusBar->setChecked(true);
  m_pHelp = make("Help &Contents", "The guide to Slidewright");
  m_pHelp->setIcon(Icon("help"));
  m_pVisit = make("Visit &Korvel OnLine", "The Slidewright web site");
  m_pVisit->setIcon(Icon("web"));
  m_pVisit->setToolTip(QStringLiteral("Visit Korvel Online"));
  m_pDownloads = make("&Get New Downloads OnLine", "New versions and album material");
  m_pDownloads->setIcon(Icon("downloads"));
  m_pDownloads->setToolTip(QStringLiteral("Get New Downloads Online"));
  m_pAbout = make("&About Slidewright", "The program's version and notices");
  m_pAboutLame = make("About Lame", "The sound encoder's version and licence");
  m_pPreview = make("Preview Current Project", "Play the whole album in the preview window");
  m_pPreview->setIcon(Icon("preview"));

  // These connections use triggered, which fires when an action is chosen and not on setChecked.
  // RefreshEditMenu can therefore set check marks without changing the album again.
  connect(m_pNew, &QAction::triggered, this, [this] { OnNewProject(); });
  connect(m_pOpen, &QAction::triggered, &m_app, &CSlidewrightApp::FileOpen);
  connect(m_pSave, &QAction::triggered, &m_app, &CSlidewrightApp::FileSave);
  connect(m_pSaveAs, &QAction::triggered, &m_app, &CSlidewrightApp::FileSaveAs);
  connect(m_pExportVideo, &QAction::triggered, this, &CMainFrame::ExportVideo);
  // Exit only closes the window, so closeEvent decides whether it may go, just as for the close
  // box.
  connect(m_pExit, &QAction::triggered, this, &QWidget::close);
  connect(m_pPreview, &QAction::triggered, &m_app, &CSlidewrightApp::PreviewCurrentProject);
  connect(m_pUndo, &QAction::triggered, this, &CMainFrame::Undo);
  connect(m_pRedo, &QAction::triggered, this, &CMainFrame::Redo);
  connect(m_pLoopMovie, &QAction::triggered, this, &CMainFrame::ToggleLoopMovie);
  connect(m_pRedirector, &QAction::triggered, this, &CMainFrame::MovieRedirector);
  connect(m_pControlPanel, &QAction::triggered, this, &CMainFrame::ToggleControlPanel);
  connect(m_pPreferences, &QAction::triggered, this, &CMainFrame::Preferences);
  connect(m_pShowToolBar, &QAction::triggered, this, &CMainFrame::ToggleToolBar);
  connect(m_pShowStatusBar, &QAction::triggered, this, &CMainFrame::ToggleStatusBar);
  connect(m_pHelp, &QAction::triggered, this, &CMainFrame::HelpContents);
  connect(m_pVisit, &QAction::triggered, this, [this] {
    m_app.OpenWebPage(WebLinkAddress(m_app.Document().GetSettings().GetHomePageUrl(), ProgramPath()));
  });
  connect(m_pDownloads, &QAction::triggered, this, [this] {
    m_app.OpenWebPage(WebLinkAddress(m_app.Document().GetSettings().GetDownloadsPageUrl(), ProgramPath()));
  });
  connect(m_pAbout, &QAction::triggered, this, [this] {
    CAboutDlg about(this);
    about.exec();
  });
  connect(m_pAboutLame, &QAction::triggered, this, [this] {
    CAboutLameDlg about(this);
    about.exec();
  });
}

void CMainFrame::CreateMenus() {
  m_pFileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  m_pFileMenu->addAction(m_pNew);
  m_pFileMenu->addAction(m_pOpen);
  m_pFileMenu->addSeparator();
  m_pFileMenu->addAction(m_pSave);
  m_pFileMenu->addAction(m_pSaveAs);
  m_pFileMenu->addSeparator();
  m_pFileMenu->addAction(m_pExportVideo);
  m_pRecentSeparator = m_pFileMenu->addSeparator();
  // The placeholder does two jobs: it is the greyed entry of an empty list, and the mark before
  // which RefreshRecentFiles inserts the real entries. It must stay in the menu even while hidden.
  m_pRecentPlaceholder = m_pFileMenu->addAction(QStringLiteral("Recent File"));
  m_pRecentPlaceholder->setEnabled(false);
  m_pFileMenu->addSeparator();
  m_pFileMenu->addAction(m_pExit);
  connect(m_pFileMenu, &QMenu::aboutToShow, this, &CMainFrame::RefreshRecentFiles);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addAction(m_pUndo);
  edit->addAction(m_pRedo);
  // Cut, Copy and Paste of step 2's objects (its object list also takes their keys itself).
  edit->addSeparator();
  // One row per command keeps text, key and handler together. Paste has to stay last, because the
  // code that runs when the menu opens reaches it with objectActions.back().
  const struct {
    const char* text;
    QKeySequence::StandardKey key;
    void (CFlashWizardFrameInfo::*command)();
  } objectCommands[] = {{"Cu&t", QKeySequence::Cut, &CFlashWizardFrameInfo::OnCut},
                        {"&Copy", QKeySequence::Copy, &CFlashWizardFrameInfo::OnCopy},
                        {"&Paste", QKeySequence::Paste, &CFlashWizardFrameInfo::OnPaste}};
  std::vector<QAction*> objectActions;
  for (const auto& entry : objectCommands) {
    QAction* action = edit->addAction(QString::fromUtf8(entry.text));
    action->setShortcut(entry.key);
    action->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the keys stay the focus's
    // The member pointer is copied into the handler, since the table is local to this method. The
    // page is looked up at each use: when another step is in front, the cast gives null and
    // nothing happens.
    connect(action, &QAction::triggered, this, [this, command = entry.command] {
      if (auto* scenes = qobject_cast<CFlashWizardFrameInfo*>(m_pView->ActivePage()))
        (scenes->*command)();
    });
    objectActions.push_back(action);
  }
  // Cut, Copy and Paste are available only while step 2 is in front, and Paste only if the
  // wizard's clipboard also holds something.
  connect(edit, &QMenu::aboutToShow, this, [this, objectActions] {
    auto* scenes = qobject_cast<CFlashWizardFrameInfo*>(m_pView->ActivePage());
    for (QAction* action : objectActions)
      action->setEnabled(scenes != nullptr);
    if (scenes != nullptr)
      objectActions.back()->setEnabled(!m_pView->Clipboard().IsEmpty());
  });
  edit->addSeparator();
  edit->addAction(m_pLoopMovie);
  edit->addAction(m_pRedirector);
  QMenu* panel = edit->addMenu(QStringLiteral("Control Panel"));
  panel->addAction(m_pControlPanel);
  panel->addSeparator();
  QMenu* style = panel->addMenu(QStringLiteral("Style"));
  for (QAction* action : m_pStyles)
    style->addAction(action);
  edit->addSeparator();
  edit->addAction(m_pPreferences);
  connect(edit, &QMenu::aboutToShow, this, &CMainFrame::RefreshEditMenu);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->addAction(m_pShowToolBar);
  view->addAction(m_pShowStatusBar);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(m_pHelp);
  help->addSeparator();
  help->addAction(m_pVisit);
  help->addAction(m_pDownloads);
  help->addSeparator();
  help->addAction(m_pAbout);
  help->addAction(m_pAboutLame);
  connect(help, &QMenu::aboutToShow, this, &CMainFrame::RefreshWebLinks);

  m_pToolBar = addToolBar(QStringLiteral("Toolbar"));
  m_pToolBar->setObjectName(QStringLiteral("toolbar"));
  m_pToolBar->setAccessibleName(QStringLiteral("Toolbar"));
  m_pToolBar->setMovable(false);
  m_pToolBar->setIconSize(QSize(16, 16));
  m_pToolBar->setFixedHeight(kToolBarHeight);
  // The toolbar's own toggle would hide it without adjusting the window's fixed height, so
  // ToggleToolBar does that job instead. The window's context menu, turned off below, would offer
  // that same toggle.
  m_pToolBar->toggleViewAction()->setEnabled(false);
  m_pToolBar->addAction(m_pNew);
  m_pToolBar->addAction(m_pOpen);
  m_pToolBar->addAction(m_pSave);
  m_pToolBar->addSeparator();
  m_pToolBar->addAction(m_pPreview);
  m_pToolBar->addSeparator();
  m_pToolBar->addAction(m_pDownloads);
  m_pToolBar->addAction(m_pVisit);
  m_pToolBar->addAction(m_pHelp);
  setContextMenuPolicy(Qt::NoContextMenu);
  // Needed once here although the Help menu refreshes the links on opening: the toolbar shows the
  // same two actions from the start.
  RefreshWebLinks();
}

// Compares without mnemonic marks, so "Exit" finds "E&xit". The tooltip is tried as well, which
// lets "Visit Korvel Online" find the action whose menu text spells the last word differently. The
// first match wins; null means that no action has the text.
QAction* CMainFrame::FindAction(const QString& text) const {
  const QString wanted = WithoutMnemonics(text);
  for (QAction* action : findChildren<QAction*>()) {
    if (WithoutMnemonics(action->text()) == wanted || WithoutMnemonics(action->toolTip()) == wanted)
      return action;
  }
  return nullptr;
}

// Only the stored position is used, since FitToSheet has already fixed the size.
void CMainFrame::PlaceAndShow() {
  const CAppProfile profile;
  move(profile.MainLeft(), profile.MainTop());
  show();
}

// The layout is activated first so that pending changes count in the size hint; setFixedSize would
// otherwise freeze an outdated one.
void CMainFrame::FitToSheet() {
  if (QLayout* frameLayout = layout())
    frameLayout->activate();
  setFixedSize(sizeHint());
}

void CMainFrame::RefreshDocument() {
  setWindowTitle(CaptionFor(m_app.Document().GetTitle()));
  RefreshCommands();
}

// The file commands go on and off together with the application's flag. The recent entries follow
// the same flag, which is why their list is rebuilt here too. Exit and the preferences are left
// alone.
void CMainFrame::RefreshCommands() {
  const bool enabled = m_app.FileCommandsEnabled();
  for (QAction* action : {m_pNew, m_pOpen, m_pSave, m_pSaveAs, m_pExportVideo, m_pPreview})
    action->setEnabled(enabled);
  RefreshRecentFiles();
  RefreshEditMenu();
}

// Shows the document's state in the Edit menu without changing the document. Undo and Redo take
// their whole text from CUndoState, not just their enabled state.
void CMainFrame::RefreshEditMenu() {
  const CSDAData& album = m_app.Document().GetData();
  m_pLoopMovie->setChecked(album.m_bLoopMovie != 0);
  m_pControlPanel->setChecked(album.m_bControlPanel != 0);
  for (int i = 0; i < 3; ++i)
    m_pStyles[i]->setChecked(album.m_nPanelStyle == i);
  const CUndoState undo = UndoStateOf(m_app.Document());
  m_pUndo->setEnabled(undo.m_bCanUndo);
  m_pUndo->setText(QString::fromStdString(undo.m_strUndo));
  m_pRedo->setEnabled(undo.m_bCanRedo);
  m_pRedo->setText(QString::fromStdString(undo.m_strRedo));
}

// Rebuilds the numbered entries from the settings file. Old actions leave the menu at once but are
// deleted later, because this can run while one of them is still handling its own click: opening a
// project can lead back here through DocumentChanged.
void CMainFrame::RefreshRecentFiles() {
  for (QAction* action : m_recent) {
    m_pFileMenu->removeAction(action);
    action->deleteLater();
  }
  m_recent.clear();
  const std::vector<std::string> files = CAppProfile().RecentFiles();
  m_pRecentPlaceholder->setVisible(files.empty());
  int number = 1;
  for (const std::string& file : files) {
    const QString path = QString::fromStdString(file);
    // The number doubles as the mnemonic: if the newest project is /home/ann/trip.abc, the first
    // entry reads "1 trip.abc" and the 1 key chooses it. The status tip gives the full path.
    auto* action = new QAction(QStringLiteral("&%1 %2").arg(number++).arg(QFileInfo(path).fileName()), this);
    action->setStatusTip(path);
    action->setEnabled(m_app.FileCommandsEnabled());
    connect(action, &QAction::triggered, this, [this, file] { m_app.OpenProject(file); });
    // Inserting before the placeholder each time keeps the list's order, newest on top.
    m_pFileMenu->insertAction(m_pRecentPlaceholder, action);
    m_recent.push_back(action);
  }
}

// The new value is the opposite of the document's, not of the action's check mark, which
// RefreshEditMenu then sets to match. If step 1 is in front, it is activated again after the
// change.
void CMainFrame::ToggleLoopMovie() {
  ::SetLoopMovie(m_app.Document(), m_app.Document().GetData().m_bLoopMovie == 0);
  RefreshEditMenu();
  if (m_pView->IsFirstStepActive())
    m_pView->ReactivatePage();
}

void CMainFrame::ToggleControlPanel() {
  ::SetControlPanel(m_app.Document(), m_app.Document().GetData().m_bControlPanel == 0);
  RefreshEditMenu();
  if (m_pView->IsFirstStepActive())
    m_pView->ReactivatePage();
}

// The leading :: below is needed: inside the class the plain name means this method, which takes
// no document.
void CMainFrame::SetPanelStyle(int style) {
  ::SetPanelStyle(m_app.Document(), style);
  RefreshEditMenu();
  if (m_pView->IsFirstStepActive())
    m_pView->ReactivatePage();
}

void CMainFrame::MovieRedirector() {
  const CSDAData& album = m_app.Document().GetData();
  // The dialog works on copies, so cancelling leaves the album untouched.
  std::string url = album.m_strRedirectUrl;
  std::string target = album.m_strRedirectTarget;
  if (AskRedirect(this, url, target))
    SetMovieRedirect(m_app.Document(), url, target);
}

void CMainFrame::ExportVideo() {
  // Checked here as well as on the action, because the publish step asks for the export by signal,
  // where a greyed menu entry holds nothing back.
  if (!m_app.FileCommandsEnabled())
    return;
  // Open Video hands the file to the desktop's player, as web pages go to its browser.
  RunVideoExport(
      m_app.Document(), m_app.Dialogs(),
      [this](const std::string& file) {
        m_app.OpenWebPage(QUrl::fromLocalFile(QString::fromStdString(file)).toString().toStdString());
      },
      this);
}

void CMainFrame::Preferences() {
  OpenPreferences(false);
}

void CMainFrame::AccountPreferences() {
  OpenPreferences(true);
}

void CMainFrame::OpenPreferences(bool accountPage) {
  COptionsSheet sheet(m_app.Document(), m_pView, m_app.Dialogs(), this);
  if (accountPage)
    sheet.ShowPage(sheet.Account());
  sheet.exec();
  // The sheet's result is not looked at: title, commands and web links are refreshed however it
  // was closed.
  RefreshDocument();
  RefreshWebLinks();
}

// An action without an address is hidden in both menu and toolbar, as both use the same object.
void CMainFrame::RefreshWebLinks() {
  const CRegistrySettings& settings = m_app.Document().GetSettings();
  const std::string programPath = ProgramPath();
  m_pVisit->setVisible(!WebLinkAddress(settings.GetHomePageUrl(), programPath).empty());
  m_pDownloads->setVisible(!WebLinkAddress(settings.GetDownloadsPageUrl(), programPath).empty());
}

void CMainFrame::changeEvent(QEvent* event) {
  // The settings may have changed while another program was in front.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    RefreshWebLinks();
  QMainWindow::changeEvent(event);
}

// The window's size is fixed, so the bar's height is added or taken away by hand; otherwise the
// wizard's page would be squeezed or stretched. This relies on the bar being exactly
// kToolBarHeight high, as CreateMenus sets it.
void CMainFrame::ToggleToolBar() {
  const bool show = !m_pToolBar->isVisible();
  m_pToolBar->setVisible(show);
  m_pShowToolBar->setChecked(show);
  setFixedSize(width(), height() + (show ? kToolBarHeight : -kToolBarHeight));
}

void CMainFrame::ToggleStatusBar() {
  const bool show = !statusBar()->isVisible();
  statusBar()->setVisible(show);
  m_pShowStatusBar->setChecked(show);
  setFixedSize(width(), height() + (show ? kStatusBarHeight : -kStatusBarHeight));
}

void CMainFrame::HelpContents() {
  const std::string address = HelpContentsAddress(ProgramPath());
  if (!address.empty())
    m_app.OpenWebPage(address);
}

void CMainFrame::Undo() {
  UndoLastEdit(m_app.Document());
  // The page is activated again whichever step is in front, since the change taken back may
  // concern what it shows.
  m_pView->ReactivatePage();
  RefreshDocument();
}

void CMainFrame::Redo() {
  RedoLastEdit(m_app.Document());
  m_pView->ReactivatePage();
  RefreshDocument();
}

// The placement is stored before the save question, so it is kept even if closing is then
// cancelled. When SaveModified returns false the event is ignored, and the preview stays open too.
void CMainFrame::closeEvent(QCloseEvent* event) {
  CAppProfile::CPlacement placement;
  placement.m_bMaximized = isMaximized();
  const QRect normal = isMaximized() ? normalGeometry() : frameGeometry();
  placement.m_nLeft = normal.left();
  placement.m_nTop = normal.top();
  // QRect's right and bottom are the last pixels inside, so one is added to store the edge just
  // outside: left 100 and width 800 give right() 899, stored as 900.
  placement.m_nRight = normal.right() + 1;
  placement.m_nBottom = normal.bottom() + 1;
  CAppProfile().WritePlacement(placement);
  if (!m_app.Document().SaveModified()) {
    event->ignore();
    return;
  }
  // The preview belongs to the album's window and goes with it.
  if (CFlashPreviewDlg* preview = m_app.Preview().Window())
    preview->close();
  event->accept();
}

namespace {
// Plays an album made apart from the open project (the quick album wizard's) in a preview
// window owned by owner, made on a worker thread; the owner's window is reused.
void PreviewApart(QWidget* owner, std::unique_ptr<CSDAData> album, const CRegistrySettings& settings,
                  IUserDialogs& dialogs) {
  struct CMade {
    bool m_bMade = false;
    std::vector<std::uint8_t> m_movie;
    std::string m_strError; // why it could not be made, when known
  };
  // Shared between the thread and the handler below, because this function returns while the
  // worker still runs. The worker fills it in, and the handler reads it only after the thread has
  // finished, so it needs no lock.
  auto made = std::make_shared<CMade>();
  // Canvas and name are taken now, since album is empty once it has been moved below.
  const CPreviewCanvas canvas = PreviewCanvasOf(*album);
  const std::string name = album->m_strAlbumName;
  // The album is the worker's alone: nothing else holds it.
  std::shared_ptr<const CSDAData> shown = std::move(album);
  // The thread gets its own copy of the settings and a share of the album, so neither depends on
  // the wizard staying open.
  QThread* worker = QThread::create([made, shown, settings] {
    made->m_bMade = MakePreviewMovie(*shown, settings, -1, -1, {}, made->m_movie, &made->m_strError);
  });
  QPointer<QWidget> guard(owner);
  // The worker object is the context and lives in the thread that created it, so this handler runs
  // there, where widgets may be made, and not in the worker.
  QObject::connect(worker, &QThread::finished, worker, [worker, made, guard, canvas, name, &dialogs] {
    worker->deleteLater();
    // The wizard may have gone while the movie was being made; the result is then dropped without
    // a message.
    if (!guard)
      return;
    const QString caption = QString::fromStdString(FormatText(ResourceString(64), {name}));
    if (!made->m_bMade) {
      dialogs.ShowMessage(FormatText(ResourceString(25), {"Preview"}), PreviewFailureText(made->m_strError),
                          IUserDialogs::EIcon::kError);
      return;
    }
    const QByteArray movie(reinterpret_cast<const char*>(made->m_movie.data()),
                           static_cast<qsizetype>(made->m_movie.size()));
    CFlashPreviewDlg* window = nullptr;
    // An earlier preview is recognised by its owner, so one that belongs to another window is left
    // alone.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* preview = qobject_cast<CFlashPreviewDlg*>(top);
          preview != nullptr && preview->Owner() == guard)
        window = preview;
    if (window != nullptr) {
      window->StopMovie();
      window->Reload(movie, canvas.m_nWidth, canvas.m_nHeight);
    } else {
      window = CFlashPreviewDlg::Create(movie, canvas.m_nWidth, canvas.m_nHeight, guard);
      // The window goes with the wizard.
      if (window != nullptr)
        QObject::connect(guard, &QObject::destroyed, window, &QWidget::close);
    }
    if (window != nullptr) {
      window->setWindowTitle(caption);
      window->raise();
    }
  });
  worker->start();
}

// The album is still the empty one a new project starts with.
bool IsEmptyAlbum(const CWizardDoc& document) {
  // An album that was changed or has a file is not taken for empty, even if its pages hold
  // nothing.
  if (document.IsModified() || !document.GetPathName().empty())
    return false;
  const CSDAData& album = document.GetData();
  // Pages themselves do not count: an album of three blank pages is empty, but a single object on
  // one of them makes it not.
  for (int i = 0; i < album.GetPageCount(); ++i)
    if (!album.GetPage(i)->m_objects.empty())
      return false;
  return true;
}

std::vector<std::string> LocalPaths(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (mime == nullptr || !mime->hasUrls())
    return paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile())
      paths.push_back(url.toLocalFile().toStdString());
  return paths;
}
} // namespace

// Serves the menu, step 1 and a drop of pictures. The application first starts a new document, the
// wizard then collects what is wanted, ApplyQuickAlbum puts it into the document, and the sheet is
// stepped on if the album is to be published.
void CMainFrame::OnNewProject(const std::vector<std::string>& pictures) {
  CWizardDoc& document = m_app.Document();
  if (!m_app.FileCommandsEnabled())
    return;
  m_app.FileNew();
  if (document.IsModified())
    return; // the save question was cancelled, or the save failed
  CRegistrySettings settings = document.GetSettings();
  const bool showAtStart = settings.GetShowWizard() != 0;
  // Pictures passed in open the wizard even when it is turned off at start.
  if (!showAtStart && pictures.empty())
    return;
  CAlbumWizardDlg wizard(
      m_app.Dialogs(), settings,
      [this, &settings](QWidget* owner, std::unique_ptr<CSDAData> album) {
        PreviewApart(owner, std::move(album), settings, m_app.Dialogs());
      },
      pictures, this);
  wizard.SetShowAtStart(showAtStart);
  const bool made = wizard.exec() == QDialog::Accepted;
  // The choice about showing the wizard is kept after cancelling as well, so this comes before the
  // result is acted on.
  settings.SetShowWizard(wizard.ShowAtStart() ? 1 : 0);
  // After a cancel the new, empty album stays open at step 1.
  if (!made) {
    m_pView->ShowFirstStep();
    return;
  }
  const CQuickAlbum album = wizard.Result();
  // None of the photos could be taken in (the person has been told): nothing to publish.
  const bool built = ApplyQuickAlbum(document, album, m_app.Dialogs());
  m_pView->ShowFirstStep();
  RefreshDocument();
  if (built && album.m_bPublish) {
    // Step 1 stores itself and step 2 opens; step 2, finding nothing unsaved, goes on to the
    // publish step without asking to save; the album counts as unsaved again after.
    CFlashWizardSheet* sheet = m_pView->Sheet();
    sheet->PressNext();
    document.SetModifiedFlag(false);
    sheet->PressNext();
    document.SetModifiedFlag(true);
    RefreshDocument();
  }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // All three must hold: the album is empty, the file commands are enabled and at least one
  // dropped file is a picture DroppedPictures takes. A drop therefore cannot replace an album
  // someone has worked on.
  if (IsEmptyAlbum(m_app.Document()) && m_app.FileCommandsEnabled() &&
      !DroppedPictures(LocalPaths(event->mimeData())).empty())
    event->acceptProposedAction();
  else
    QMainWindow::dragEnterEvent(event);
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // The data is examined again because the result from the drag is not kept. The file commands are
  // not asked about here, as OnNewProject does so itself when it runs.
  const std::vector<std::string> pictures = DroppedPictures(LocalPaths(event->mimeData()));
  if (pictures.empty() || !IsEmptyAlbum(m_app.Document())) {
    QMainWindow::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  // The wizard is modal: it opens once the drop is over.
  QMetaObject::invokeMethod(
      this, [this, pictures] { OnNewProject(pictures); }, Qt::QueuedConnection);
}
