#include "model/WizardDoc.h"

#include "model/AlbumStyles.h"
#include "model/LegacyProject.h"
#include "model/ModelPath.h"
#include "model/ProjectFile.h"
#include "model/ProjectName.h"
#include "platform/PathUtil.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view kCaption = "Slidewright";
constexpr std::string_view kUntitledTitle = "Untitled";
constexpr std::string_view kSaveAsTitle = "Save As";
constexpr std::string_view kSaveCopyTitle = "Save Copy As";
constexpr std::string_view kSaveChangesQuestion = "Do you want to save the changes to %s?";
constexpr std::string_view kNotAProject =
    "%s cannot be opened as an album: it is not a Slidewright project file, or it is damaged.";
constexpr std::string_view kNotTextName =
    "%s cannot be opened: its name is not UTF-8 text. Rename the file, then open it.";
constexpr std::string_view kNotProjectName =
    "%s cannot be opened as an album: a project's file name may not hold any of \\ / : * ? \" < > |.";
constexpr std::string_view kNotFullPath =
    "%s cannot be opened: the current folder cannot be found. Give the project's full path.";
constexpr std::string_view kCannotOpen = "%s cannot be opened. Check that the file may be read.";
constexpr std::string_view kCannotSave =
    "The album could not be saved to %s. Check that the folder exists, may be written and has room.";

bool Exists(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::exists(path, ignored);
}

// A name with the extension appended (unless it already holds it) in the working folder, or
// on its own when no working folder is set.
std::string InWorkingFolder(const CRegistrySettings& settings, std::string_view name) {
  const std::string folder = settings.GetWorkingFolder();
  if (!folder.empty())
    return MakeProjectPath(folder, name, kProjectExtension);
  std::string file(name);
  if (file.find(kProjectExtension) == std::string::npos)
    file += kProjectExtension;
  return file;
}

} // namespace

int DefaultPageCount() {
  const std::string_view text = ResourceString(43);
  int count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc() && end == text.data() + text.size() && count > 0 ? count : 10;
}

CWizardDoc::CWizardDoc(IUserDialogs& dialogs, IWizardView* view, CRegistrySettings settings)
    : m_dialogs(dialogs), m_settings(std::move(settings)), m_pView(view), m_strTitle(kUntitledTitle) {
  ResetProject();
}

void CWizardDoc::SetModifiedFlag(bool modified) {
  m_bModified = modified;
  if (!modified)
    m_undo.MarkSaved();
}

CProjectChange CWizardDoc::Execute(std::unique_ptr<CProjectEdit> edit, std::string name) {
  const CProjectChange change = m_undo.Do(*m_pData, std::move(edit), std::move(name));
  NotifyChanged(change);
  return change;
}

void CWizardDoc::Undo() {
  NotifyChanged(m_undo.Undo(*m_pData));
}

void CWizardDoc::Redo() {
  NotifyChanged(m_undo.Redo(*m_pData));
}

void CWizardDoc::AddObserver(IProjectObserver* observer) {
  if (observer != nullptr && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
    m_observers.push_back(observer);
}

void CWizardDoc::RemoveObserver(IProjectObserver* observer) {
  std::erase(m_observers, observer);
}

void CWizardDoc::NotifyChanged(const CProjectChange& change) {
  if (change.m_nWhat == CProjectChange::kNothing)
    return;
  // An observer may leave while being told.
  const std::vector<IProjectObserver*> observers = m_observers;
  for (IProjectObserver* observer : observers)
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
      observer->OnProjectChanged(change);
}

CWizardDoc::~CWizardDoc() = default;

void CWizardDoc::SetPathName(const std::string& path) {
  m_strPathName = path;
  m_strTitle = path.empty() ? std::string(kUntitledTitle) : PathFileName(path);
}

void CWizardDoc::ReplaceData(std::unique_ptr<CSDAData> data) {
  m_pData = std::move(data);
  m_pictureList.clear();
  m_undo.Clear();
  NotifyChanged({CProjectChange::kAlbum | CProjectChange::kPages | CProjectChange::kResources, -1});
}

void CWizardDoc::ResetProject() {
  m_projectName = CProjectName{};
  auto data = std::make_unique<CSDAData>();
  for (int i = DefaultPageCount(); i > 0; --i)
    data->AddPage(std::make_unique<CSDAFrame>());
  ReplaceData(std::move(data));
}

bool CWizardDoc::NewDocument() {
  if (!SaveModified())
    return false;
  ResetProject();
  SetPathName({});
  m_bAskBeforeSave = false;
  m_bModified = false;
  if (m_pView != nullptr)
    m_pView->ShowFirstStep();
  return true;
}

void CWizardDoc::LoadOrCreate(const std::string& path) {
  auto data = std::make_unique<CSDAData>();
  if (Exists(path)) {
    const int loaded = LoadProject(path, *data);
    if (loaded != 1)
      m_dialogs.ShowMessage(kCaption, FormatText(loaded == 0 ? kCannotOpen : kNotAProject, {path}),
                            IUserDialogs::EIcon::kError);
  } else {
    for (int i = DefaultPageCount(); i > 0; --i)
      data->AddPage(std::make_unique<CSDAFrame>());
  }
  ReplaceData(std::move(data));
}

bool CWizardDoc::OpenablePath(const std::string& given, std::string& path) const {
  // A name that is not UTF-8 would come back from the window as another name: the album would
  // be saved beside the file instead of over it.
  if (!IsWellFormedUtf8(given)) {
    m_dialogs.ShowMessage(kCaption, FormatText(kNotTextName, {given}), IUserDialogs::EIcon::kError);
    return false;
  }
  std::error_code ec;
  const std::filesystem::path current = std::filesystem::current_path(ec);
  path = AbsoluteProjectPath(given, ec ? std::string() : current.string());
  if (const EProjectPathCheck check = CheckProjectPath(ConvertedProjectPath(path));
      check != kProjectPathValid) {
    m_dialogs.ShowMessage(
        kCaption, FormatText(check == kProjectPathInvalidName ? kNotProjectName : kNotFullPath, {given}),
        IUserDialogs::EIcon::kError);
    return false;
  }
  return true;
}

bool CWizardDoc::OpenProject(const std::string& given) {
  std::string path;
  if (!OpenablePath(given, path))
    return false;
  const bool converting = IsLegacyProjectPath(path);
  const std::string newPath = ConvertedProjectPath(path);
  if (!SaveModified())
    return false;
  CheckProjectPath(newPath, &m_projectName);
  {
    const CWaitCursor wait(m_dialogs);
    LoadOrCreate(path);
  }
  SetPathName(newPath);
  // A converted album is saved under the new name; when a file of that name is already there,
  // the first save asks where to put it instead of replacing that file unseen.
  m_bAskBeforeSave = converting && Exists(newPath);
  if (converting && ConvertLegacyProject(m_pData.get()) == 1)
    m_dialogs.ShowMessage(kCaption, ResourceString(65), IUserDialogs::EIcon::kInformation);
  if (m_pView != nullptr)
    m_pView->ShowFirstStep();
  m_bModified = converting;
  return true;
}

bool CWizardDoc::OpenTemplate(const std::string& given) {
  std::string path;
  if (!OpenablePath(given, path))
    return false;
  // Read before anything is asked: a template that cannot be read changes nothing.
  auto data = std::make_unique<CSDAData>();
  int loaded = 0;
  {
    const CWaitCursor wait(m_dialogs);
    loaded = LoadProject(path, *data);
  }
  if (loaded != 1) {
    m_dialogs.ShowMessage(kCaption, FormatText(loaded == 0 ? kCannotOpen : kNotAProject, {path}),
                          IUserDialogs::EIcon::kError);
    return false;
  }
  if (!SaveModified())
    return false;
  const bool converted = IsLegacyProjectPath(path) && ConvertLegacyProject(data.get()) == 1;
  // A new album named after the template: its file is chosen at the first save, which starts in
  // the working folder and never goes back to the template's own file unasked.
  data->m_strProjectPath = PathFileName(ConvertedProjectPath(path));
  m_projectName = CProjectName{};
  ReplaceData(std::move(data));
  SetPathName({});
  m_bAskBeforeSave = true;
  m_bModified = false;
  if (converted)
    m_dialogs.ShowMessage(kCaption, ResourceString(65), IUserDialogs::EIcon::kInformation);
  if (m_pView != nullptr)
    m_pView->ShowFirstStep();
  return true;
}

bool CWizardDoc::OnSaveDocument(const std::string& path) {
  if (m_pView != nullptr && m_pView->UpdateActivePage() == -1)
    return false;
  return WriteDocument(path);
}

bool CWizardDoc::WriteDocument(const std::string& path) {
  m_pData->m_strProjectPath = path;
  if (m_beforeSave)
    m_beforeSave(*m_pData);
  std::string reason;
  if (SaveProjectAndReopen(*m_pData, path, &reason) != 1) {
    std::string message = FormatText(kCannotSave, {path});
    if (!reason.empty())
      message += "\n\n" + reason;
    m_dialogs.ShowMessage(kCaption, message, IUserDialogs::EIcon::kError);
    return false;
  }
  if (m_pView != nullptr)
    m_pView->ReactivatePage();
  SetModifiedFlag(false);
  return true;
}

std::string CWizardDoc::ProposedSavePath() const {
  if (!m_strPathName.empty())
    return m_strPathName;
  const std::string& projectPath = m_pData->m_strProjectPath;
  if (projectPath.empty())
    return InWorkingFolder(m_settings, ResourceString(61681));
  if (projectPath.find_first_of("/\\") == std::string::npos)
    return InWorkingFolder(m_settings, projectPath);
  return projectPath;
}

bool CWizardDoc::DoSave(const std::string& path, bool replace) {
  return SaveAs(path, replace, false);
}

bool CWizardDoc::SaveAs(const std::string& path, bool replace, bool pageStored) {
  std::string chosen = path;
  if (chosen.empty()) {
    chosen = ProposedSavePath();
    if (replace && chosen.empty())
      chosen = m_strTitle.substr(0, m_strTitle.find_first_of(" #%;/\\")) + std::string(kProjectExtension);
    if (!m_dialogs.ChooseSaveFile(replace ? kSaveAsTitle : kSaveCopyTitle, chosen))
      return false;
  }
  // The file is written whole to a temporary name and only then put in place, so a failed
  // save leaves nothing behind and never harms a file that was already there.
  const CWaitCursor wait(m_dialogs);
  if (!(pageStored ? WriteDocument(chosen) : OnSaveDocument(chosen)))
    return false;
  if (replace) {
    SetPathName(chosen);
    m_bAskBeforeSave = false;
  }
  return true;
}

bool CWizardDoc::Save() {
  // The active page stores what is being typed first: a name just typed in step 1 decides the
  // file the album is saved to.
  if (m_pView != nullptr && m_pView->UpdateActivePage() == -1)
    return false;
  return SaveAs(m_bAskBeforeSave ? std::string() : m_strPathName, true, true);
}

bool CWizardDoc::SaveModified() {
  if (!IsModified())
    return true;
  const std::string proposal = ProposedSavePath();
  switch (m_dialogs.AskYesNoCancel(kCaption, FormatText(kSaveChangesQuestion, {proposal}))) {
  case IUserDialogs::EAnswer::kCancel:
    return false;
  case IUserDialogs::EAnswer::kNo:
    return true;
  case IUserDialogs::EAnswer::kYes:
    break;
  }
  const std::string previous = m_strPathName;
  const bool askedBefore = m_bAskBeforeSave;
  if (proposal != m_strPathName) {
    SetPathName(proposal);
    // An album without a file of its own never replaces a file already at the proposed name
    // unseen: the save asks where, starting there.
    if (Exists(proposal))
      m_bAskBeforeSave = true;
  }
  if (!Save()) {
    SetPathName(previous);
    m_bAskBeforeSave = askedBefore;
    return false;
  }
  return true;
}

std::vector<std::string> CWizardDoc::BuildAlbum(const std::vector<std::string>& pictures, int styleCode,
                                                EPictureHold hold) {
  const CWaitCursor wait(m_dialogs);
  CAlbumStyleEnv env;
  env.m_strAudioFolder = m_settings.ReadString("AudioTemplateFolder");
  env.m_strProgramPath = m_settings.GetProgramPath();
  env.m_pictureHold = hold;
  return ::BuildAlbum(*m_pData, pictures, styleCode, env);
}
