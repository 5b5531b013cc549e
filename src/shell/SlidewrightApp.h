#pragma once

#include "model/WizardDoc.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class CMainFrame;
class CPreviewController;
class IUserDialogs;

// The desktop program: the project document, the main window around the wizard, the preview,
// and the commands on files. The file commands (New, Open, Save, Save As, the previews and the
// recent files) can be switched off while long work runs (ToggleFileCommands, sent in pairs).
class CSlidewrightApp : public QObject {
  Q_OBJECT
public:
  // dialogs answers every message and picker; the settings file is the user's.
  explicit CSlidewrightApp(IUserDialogs& dialogs, QObject* parent = nullptr);
  ~CSlidewrightApp() override;

  // Start-up: the main window, with the project at path loaded when one is given (a path where
  // no file is yet starts an empty project of that name; a relative one is taken from the
  // current folder). False when the path cannot be a project's (the user has been told).
  // Without a project and with wizard kAsSettingsSay, the quick album wizard then opens over
  // the window as for File New, when the setting "ShowWizard" asks for it.
  enum class EStartWizard { kNever, kAsSettingsSay };
  bool Start(const std::string& projectPath, EStartWizard wizard = EStartWizard::kNever);

  CWizardDoc& Document() { return m_document; }
  CMainFrame& Frame() { return *m_pFrame; }
  CPreviewController& Preview() { return *m_pPreview; }
  IUserDialogs& Dialogs() { return m_dialogs; }

  bool FileCommandsEnabled() const { return m_bFileCommandsEnabled; }
  void ToggleFileCommands();

  // The file commands. FileOpen and FileOpenTemplate are true when a project was opened.
  void FileNew();
  bool FileOpen();
  // Open on the project templates' folder (the working folder when none is set): the template
  // chosen starts a new, untitled album (CWizardDoc::OpenTemplate), never reopened as its file.
  bool FileOpenTemplate();
  // An entry of step 1's album menu that opens (CSlidewrightWelcome::EAlbumCommand): a project
  // or a template opened, or one opened and then previewed. A new album is the frame's.
  void AlbumCommand(int command);
  bool OpenProject(const std::string& path);
  void FileSave();
  void FileSaveAs();
  void PreviewCurrentProject();

  // Where web pages and help go (the desktop's browser unless replaced).
  void SetWebPageOpener(std::function<void(const std::string&)> opener) { m_openWebPage = std::move(opener); }
  void OpenWebPage(const std::string& address) const;

signals:
  // The document was replaced, saved or renamed: captions and menus show it again.
  void DocumentChanged();
  void FileCommandsChanged(bool enabled);

private:
  void Remember(const std::string& path);
  bool OpenChosen(std::string_view title, std::string start);

  IUserDialogs& m_dialogs;
  CWizardDoc m_document;
  std::unique_ptr<CMainFrame> m_pFrame;
  CPreviewController* m_pPreview = nullptr;
  bool m_bFileCommandsEnabled = true;
  std::function<void(const std::string&)> m_openWebPage;
};
