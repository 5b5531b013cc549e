#pragma once

#include "model/ProjectEdit.h"

#include <QMainWindow>
#include <QString>
#include <string>
#include <vector>

class CKeyLockIndicators;
class CSlidewrightApp;
class CWizardView;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;

// The main window: the wizard view inside, the menus, the toolbar, the status bar and the
// commands on the album's movie settings, the preferences, the view and the help. Its size
// follows the wizard sheet; the person cannot resize it. Its place is kept in the settings
// file when it closes and taken again when it opens.
class CMainFrame : public QMainWindow, public IProjectObserver {
  Q_OBJECT
public:
  explicit CMainFrame(CSlidewrightApp& app);
  ~CMainFrame() override;

  CWizardView* View() const { return m_pView; }
  QToolBar* ToolBar() const { return m_pToolBar; }
  // The action whose menu or toolbar text is text (without '&'); nullptr when there is none.
  QAction* FindAction(const QString& text) const;
  QMenu* RecentMenuHolder() const { return m_pFileMenu; }
  const std::vector<QAction*>& RecentActions() const { return m_recent; }

  // Moves the window where it was last closed and shows it.
  void PlaceAndShow();

  // The window's caption: the document's title, a dash and "Korvel Slidewright".
  static QString CaptionFor(const std::string& documentTitle);

  // File New: a new project, then (when the setting "ShowWizard" asks for it, or when photos
  // are given) the quick album wizard makes its album, with those photos already chosen.
  void OnNewProject(const std::vector<std::string>& pictures = {});

  // The commands of the window.
  void ToggleLoopMovie();
  void ToggleControlPanel();
  void SetPanelStyle(int style);
  void MovieRedirector();
  // File › Export Video: the album made into a video file.
  void ExportVideo();
  void Preferences();
  // The preferences opened on their Account page (the publish step asks for it when the account
  // is missing).
  void AccountPreferences();
  void ToggleToolBar();
  void ToggleStatusBar();
  void HelpContents();
  // Help's web commands open the pages their settings name; one with no page is hidden.
  void RefreshWebLinks();
  CKeyLockIndicators* KeyLocks() const { return m_pKeyLocks; }
  void Undo();
  void Redo();

  // The Edit menu and the caption follow every change of the album.
  void OnProjectChanged(const CProjectChange& change) override;

  // The heights the toolbar and the status bar add to the window.
  static constexpr int kToolBarHeight = 24;
  static constexpr int kStatusBarHeight = 18;

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Photos or a folder dropped on the empty main window open the quick album wizard with them.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // The preferences sheet, opened on its Account page or on its first one; the web links follow
  // whatever it changed.
  void OpenPreferences(bool accountPage);
  void CreateActions();
  void CreateMenus();
  void RefreshDocument();
  void RefreshCommands();
  void RefreshEditMenu();
  void RefreshRecentFiles();
  void FitToSheet();

  CSlidewrightApp& m_app;
  CWizardView* m_pView = nullptr;
  QToolBar* m_pToolBar = nullptr;
  QMenu* m_pFileMenu = nullptr;
  QAction* m_pRecentSeparator = nullptr;
  QAction* m_pRecentPlaceholder = nullptr;
  std::vector<QAction*> m_recent;
  QAction* m_pNew = nullptr;
  QAction* m_pOpen = nullptr;
  QAction* m_pSave = nullptr;
  QAction* m_pSaveAs = nullptr;
  QAction* m_pExportVideo = nullptr;
  QAction* m_pExit = nullptr;
  QAction* m_pUndo = nullptr;
  QAction* m_pRedo = nullptr;
  QAction* m_pLoopMovie = nullptr;
  QAction* m_pRedirector = nullptr;
  QAction* m_pControlPanel = nullptr;
  QAction* m_pStyles[3] = {};
  QActionGroup* m_pStyleGroup = nullptr;
  QAction* m_pPreferences = nullptr;
  QAction* m_pShowToolBar = nullptr;
  QAction* m_pShowStatusBar = nullptr;
  QAction* m_pHelp = nullptr;
  QAction* m_pVisit = nullptr;
  QAction* m_pDownloads = nullptr;
  QAction* m_pAbout = nullptr;
  QAction* m_pAboutLame = nullptr;
  QAction* m_pPreview = nullptr;
  CKeyLockIndicators* m_pKeyLocks = nullptr;
};
