#pragma once

#include "model/ProjectEdit.h"
#include "model/ProjectName.h"
#include "model/SDAData.h"
#include "model/UndoStack.h"
#include "platform/RegistrySettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IUserDialogs;

// The wizard as the document sees it: the step pages that show and edit the project.
class IWizardView {
public:
  virtual ~IWizardView() = default;
  // The active page stores the values being edited into the project. -1 refuses (the page
  // has told the user why); anything else is done.
  virtual int UpdateActivePage() = 0;
  // The active page shows the project again.
  virtual void ReactivatePage() = 0;
  // Shows the first step, with nothing chosen in its project box.
  virtual void ShowFirstStep() = 0;
};

// The open album: its project data, where it is kept, whether it has unsaved changes, and the
// file operations on it. Every change a person makes goes through Execute as one command that
// Undo takes back; the project counts as modified exactly when it differs from the last one
// saved or opened. Observers are told of every change made through the document. Questions and
// messages go through the dialogs; the wizard, when one is attached, stores and reloads its
// pages around a save. The settings are the document's (by default the user's settings file).
class CWizardDoc {
public:
  explicit CWizardDoc(IUserDialogs& dialogs, IWizardView* view = nullptr,
                      CRegistrySettings settings = CRegistrySettings());
  CWizardDoc(const CWizardDoc&) = delete;
  CWizardDoc& operator=(const CWizardDoc&) = delete;
  ~CWizardDoc();

  void SetView(IWizardView* view) { m_pView = view; }
  // Where the document's questions and messages go; the wizard's pages use them too.
  IUserDialogs& Dialogs() const { return m_dialogs; }

  CSDAData& GetData() { return *m_pData; }
  const CSDAData& GetData() const { return *m_pData; }
  // The picture files chosen for an album style to build pages from.
  std::vector<std::string>& GetPictureList() { return m_pictureList; }

  // The file the document is kept in ("" before its first save) and the title shown for it.
  const std::string& GetPathName() const { return m_strPathName; }
  void SetPathName(const std::string& path);
  const std::string& GetTitle() const { return m_strTitle; }
  // Unsaved changes: a command done or undone since the last save, or a change marked by hand.
  bool IsModified() const { return m_bModified || !m_undo.IsAtSaved(); }
  // Marks a change made outside the commands; false also counts the present state as saved.
  void SetModifiedFlag(bool modified = true);

  // The settings this document reads its preferences from.
  const CRegistrySettings& GetSettings() const { return m_settings; }
  // The open project's folder and bare name, as the project path check recorded them.
  const CProjectName& GetProjectName() const { return m_projectName; }

  // Makes the change as one command named name (the menu shows "Undo name") and tells the
  // observers; returns what changed.
  CProjectChange Execute(std::unique_ptr<CProjectEdit> edit, std::string name);
  bool CanUndo() const { return m_undo.CanUndo(); }
  bool CanRedo() const { return m_undo.CanRedo(); }
  const std::string& UndoName() const { return m_undo.UndoName(); }
  const std::string& RedoName() const { return m_undo.RedoName(); }
  void Undo();
  void Redo();
  void AddObserver(IProjectObserver* observer);
  void RemoveObserver(IProjectObserver* observer);
  // Tells the observers of a change made outside the commands.
  void NotifyChanged(const CProjectChange& change);

  // Called with the project just before it is written: whatever a saved file carries beyond
  // the project itself (the last movie's timeline) is put in here.
  void SetBeforeSave(std::function<void(CSDAData&)> beforeSave) { m_beforeSave = std::move(beforeSave); }

  // A new project: the project name forgotten, a new album of as many empty pages as a new
  // project has ("10"), the picture list emptied.
  void ResetProject();
  // File New: asks to save changes (Cancel abandons, false), then starts a new untitled
  // project and shows the first step.
  bool NewDocument();
  // Opens the project at path (a file of the previous version, "*.sda", is converted and will
  // be saved as "*.sdw"); a relative path is taken from the current folder. Asks to save
  // changes first. False when abandoned: the question was cancelled, or the path is not a
  // usable project path (not UTF-8, or a name a project cannot have; the user is told); the
  // open project is then untouched.
  bool OpenProject(const std::string& path);
  // Starts a new album from the template at path (a project file; one of the previous version
  // is converted): its pages and settings, named after the template's file, with no file of
  // its own (Untitled) and no unsaved changes. Its first save asks where, proposing the
  // template's name in the working folder, so the template itself is never written. Asks to
  // save changes first. False when abandoned: the path is not a usable project path, the
  // template cannot be read (the user is told of both; the open project is then untouched), or
  // the question was cancelled.
  bool OpenTemplate(const std::string& path);
  // The album at path when a file is there (one that cannot be read gives a new empty album,
  // and the user is told), else a new album of the default page count.
  void LoadOrCreate(const std::string& path);

  // Saves to path after the wizard stored its pending values; false when that was refused or
  // the file could not be written (the user is told).
  bool OnSaveDocument(const std::string& path);
  // Save As (replace set) and the first save: with no path the user chooses one, starting
  // from ProposedSavePath(). False when cancelled or the save failed.
  bool DoSave(const std::string& path, bool replace);
  // File Save: to the document's path, or through the save prompt before the first save; the
  // wizard's active page is stored first, as a name it is given may decide the path.
  bool Save();
  // Asked before New, Open and Exit: when there are unsaved changes, whether to save them.
  // False when the operation is to be abandoned (Cancel, or the save failed).
  bool SaveModified();
  // Builds the album from the picture files in the style (see AlbumStyles.h), with the
  // sample media the settings point at, the photos' bytes held as hold says (ImageLibrary.h).
  // The caller marks the document modified. Returns the files left out, in the order given.
  std::vector<std::string> BuildAlbum(const std::vector<std::string>& pictures, int styleCode,
                                      EPictureHold hold = EPictureHold::Memory);

  // Where a save with no path starts: the document's path, else the project path (a bare
  // name goes into the working folder with ".sdw"), else "untitled.sdw" in the working folder.
  std::string ProposedSavePath() const;

private:
  void ReplaceData(std::unique_ptr<CSDAData> data);
  // Whether the path given can name a project (its converted name included): path receives it
  // made absolute; when not, the user has been told why.
  bool OpenablePath(const std::string& given, std::string& path) const;
  // DoSave, with pageStored set when the wizard's active page has stored its values already.
  bool SaveAs(const std::string& path, bool replace, bool pageStored);
  // Writes the album to path, the wizard's values already stored (see OnSaveDocument).
  bool WriteDocument(const std::string& path);

  IUserDialogs& m_dialogs;
  CRegistrySettings m_settings;
  CProjectName m_projectName;
  CUndoStack m_undo;
  std::vector<IProjectObserver*> m_observers;
  std::function<void(CSDAData&)> m_beforeSave;
  IWizardView* m_pView;
  std::unique_ptr<CSDAData> m_pData;
  std::vector<std::string> m_pictureList;
  std::string m_strPathName;
  std::string m_strTitle;
  bool m_bModified = false;      // changed outside the commands
  bool m_bAskBeforeSave = false; // the path is only proposed: a file of that name already exists
};

// The number of pages of a new project.
int DefaultPageCount();
