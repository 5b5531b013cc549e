/*
 * Moves album settings between the open document and the setup page or quick album wizard. Values
 * are read out of the project data for the boxes, and what comes back is checked before it becomes
 * an edit that the document executes, so a refusal leaves the album as it was. The document's file
 * path is set beside these commands, not by them, and undo finds out from a command's name whether
 * the path has to move too. Imports of pictures and sounds pass a size check first, and both ways
 * of building an album into the document share one helper.
 */
#include "setup/SetupProject.h"

#include "model/AlbumStyles.h"
#include "model/ModelPath.h"
#include "model/ProjectEdits.h"
#include "model/ProjectName.h"
#include "model/SequentialEdit.h"
#include "model/WizardDoc.h"
#include "platform/CxImage.h"
#include "platform/MediaFiles.h"
#include "platform/PathUtil.h"
#include "platform/PictureTypes.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "setup/AlbumBuild.h"
#include "setup/LeftOutPictures.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {
constexpr std::int64_t kMegabyte = 1048576;
// These two names are more than labels: UndoOrRedo compares the document's undo or redo name with
// them, so the album's file follows a rename on undo just when the command carries one of them.
constexpr char kAlbumNameCommand[] = "Album Name";
constexpr char kAlbumSetupCommand[] = "Album Setup";

// Lowering byte by byte keeps the length, so a position found in the result is valid in the
// original text, which AlbumNameOf relies on. The lambda takes unsigned char because std::tolower
// is undefined for negative values.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool IsFile(const std::string& path) {
  // With an error code the query does not throw: a path that cannot be examined counts as no file,
  // as does a folder.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// A typed file is taken when its name says it is of a kind the album takes and it is there.
bool IsImportable(const std::string& path, std::initializer_list<std::string_view> endings) {
  const std::string lower = Lower(path);
  const bool known = std::any_of(endings.begin(), endings.end(), [&](std::string_view ending) {
    return lower.find(ending) != std::string::npos;
  });
  return known && IsFile(path);
}

std::string SaveProjectCaption() {
  return FormatText(ResourceString(25), {ResourceString(61613)});
}

// The message is shown before returning, so a caller has nothing left to tell. The outcome is a
// new one, in which m_bProjectFileExisted is false whatever the caller had found out.
CSetupOutcome Refuse(IUserDialogs& dialogs, ESetupField field, std::string_view caption,
                     std::string_view text) {
  dialogs.ShowMessage(caption, text, IUserDialogs::EIcon::kError);
  CSetupOutcome outcome;
  outcome.m_nResult = -1;
  outcome.m_field = field;
  return outcome;
}

bool PassesSizeCheck(const std::string& path, int limitMegabytes, int messageId, int captionId,
                     IUserDialogs& dialogs) {
  // The limit is widened before the multiplication: 2048 megabytes are 2147483648 bytes, one more
  // than a 32-bit int holds.
  const CMediaSizeCheck check =
      CheckMediaFileSize(path, static_cast<std::int64_t>(limitMegabytes) * kMegabyte, messageId,
                         std::string(ResourceString(captionId)));
  // A refusal that brings no text stays silent, but the file is still refused.
  if (!check.m_bAccepted && !check.m_strMessage.empty())
    dialogs.ShowMessage(check.m_strCaption, check.m_strMessage, IUserDialogs::EIcon::kError);
  return check.m_bAccepted;
}

// The display size of a background picture at path: its size brought within the largest
// background; {0, 0} when it cannot be read as a picture.
CCanvasSize BackgroundSizeOf(const std::string& path) {
  CxImage picture;
  if (!picture.LoadFile(path) || !picture.IsValid())
    return {};
  return FitBackgroundPicture(picture.GetWidth(), picture.GetHeight());
}

// The change is announced as album and resources whichever steps are given, because the steps are
// functions whose edits do not exist yet at this point.
void ExecuteSteps(CWizardDoc& document, std::vector<CEditStep> steps, const std::string& name) {
  CProjectChange change;
  change.m_nWhat = CProjectChange::kAlbum | CProjectChange::kResources;
  document.Execute(SequentialEdit(change, std::move(steps)), name);
}
} // namespace

CSetupValues SetupValuesOf(const CSDAData& data) {
  CSetupValues values;
  const std::string& path = data.m_strProjectPath;
  // Both kinds of separator count. "/home/ann/Trip.sdw" shows as "Trip.sdw", with its ending, and
  // a path without a separator is shown whole.
  const std::size_t slash = path.find_last_of("/\\");
  values.m_strAlbumName = slash == std::string::npos ? path : path.substr(slash + 1);
  values.m_strAlbumTitle = data.m_strAlbumTitle;
  values.m_strImageFolder = data.m_strImageFolder;
  values.m_strWidth = std::to_string(data.m_nCanvasWidth);
  values.m_strHeight = std::to_string(data.m_nCanvasHeight);
  values.m_bPicture = data.m_bBgIsPicture != 0;
  values.m_strPicture = values.m_bPicture ? data.m_strBgPictureFile : std::string();
  values.m_strSound = data.m_strBgSoundFile;
  values.m_bLoopSound = data.m_bLoopBgSound != 0;
  values.m_bLoopMovie = data.m_bLoopMovie != 0;
  values.m_bControlPanel = data.m_bControlPanel != 0;
  values.m_nPanelStyle = data.m_nPanelStyle;
  return values;
}

namespace {
// Where the open album is kept: as the album records it, else the document's file.
std::string ProjectPathOf(const CWizardDoc& document) {
  const std::string& recorded = document.GetData().m_strProjectPath;
  return recorded.empty() ? document.GetPathName() : recorded;
}
} // namespace

CSetupValues SetupValuesOf(const CWizardDoc& document) {
  // The data alone would leave the name empty for an album that records no path, so the name is
  // worked out again from ProjectPathOf. It stays empty when the document has no file either.
  CSetupValues values = SetupValuesOf(document.GetData());
  const std::string path = ProjectPathOf(document);
  const std::size_t slash = path.find_last_of("/\\");
  values.m_strAlbumName = slash == std::string::npos ? path : path.substr(slash + 1);
  return values;
}

std::string AlbumFileOf(std::string_view projectPath, std::string_view documentPath,
                        const CRegistrySettings& settings) {
  if (projectPath.empty())
    return {};
  std::string file(projectPath);
  // The test uses a lowered copy, so "Trip.SDW" stays as typed, while "Trip.v2" becomes
  // "Trip.v2.sdw".
  if (!Lower(file).ends_with(".sdw"))
    file += ".sdw";
  if (file.find_first_of("/\\") != std::string::npos)
    return file;
  // "Trip" typed while the document is "/home/ann/Old.sdw" gives "/home/ann/Trip.sdw". A document
  // path without a separator leads to the working folder, like an empty one, and if that is empty
  // too the bare file name is returned.
  const std::size_t slash = documentPath.find_last_of("/\\");
  const std::string folder = slash != std::string_view::npos ? std::string(documentPath.substr(0, slash + 1))
                                                             : settings.GetWorkingFolder();
  return folder.empty() ? file : AddBackslash(folder) + file;
}

namespace {
// The document's file for the album named by projectPath: none when another file is there
// already, so that a save asks before replacing it. A project path that is a whole file's path,
// as every save records it, names the album's own file (back to it by Undo).
void FileAlbumAs(CWizardDoc& document, std::string_view projectPath, bool ownFile = false) {
  // A bare name is resolved against the folder of the document's present file, so this has to be
  // worked out before SetPathName replaces that path. An empty project path gives an empty file,
  // which leaves the document without one.
  const std::string file = AlbumFileOf(projectPath, document.GetPathName(), document.GetSettings());
  std::error_code error;
  // The album's present file is no clash with itself. ownFile excuses an existing file just when
  // the project path is that complete path, so a bare name is still checked. A failed existence
  // query counts as not taken.
  const bool taken = file != document.GetPathName() && !(ownFile && file == projectPath) &&
                     std::filesystem::exists(file, error);
  document.SetPathName(taken ? std::string() : file);
}

// A bare project path is completed with the document's own folder, so "Trip" matches
// "/x/Trip.sdw". An album with neither path nor file matches as well, which lets redoing its first
// name give it a file again.
bool FileFollowsName(const CWizardDoc& document) {
  return document.GetPathName() ==
         AlbumFileOf(document.GetData().m_strProjectPath, document.GetPathName(), document.GetSettings());
}
} // namespace

bool NameAlbum(CWizardDoc& document, const std::string& typed) {
  const CSDAData& data = document.GetData();
  // The box shows just the last part of the path, so a full path typed again differs from it; the
  // second test catches that case by comparing with the recorded path and name.
  if (typed.empty() || typed == SetupValuesOf(document).m_strAlbumName ||
      (typed == data.m_strProjectPath && AlbumNameOf(typed) == data.m_strAlbumName) ||
      CheckProjectPath(typed) != kProjectPathValid)
    return false;
  // The file first: the views the command tells show the new caption.
  FileAlbumAs(document, typed);
  document.Execute(EditAlbum(data,
                             [&typed](CAlbumSettings& s) {
                               s.m_strAlbumName = AlbumNameOf(typed);
                               s.m_strProjectPath = typed;
                             }),
                   kAlbumNameCommand);
  return true;
}

void UndoOrRedo(CWizardDoc& document, bool redo) {
  // Only a name given in step 1 moves the file: the quick album wizard's name leaves the file
  // to be chosen at the first save, done again as well.
  const std::string& command = redo ? document.RedoName() : document.UndoName();
  const bool named = command == kAlbumNameCommand || command == kAlbumSetupCommand;
  // This has to be a copy, because the undo or redo below changes the path in the document's data.
  // Whether the file follows the name is likewise asked beforehand, while path and file still
  // belong together.
  const std::string before = document.GetData().m_strProjectPath;
  const bool follows = named && FileFollowsName(document);
  if (redo)
    document.Redo();
  else
    document.Undo();
  const std::string& after = document.GetData().m_strProjectPath;
  // "Album Setup" also covers stores that change no name, so the file moves just when the project
  // path really differs.
  if (follows && after != before)
    FileAlbumAs(document, after, true);
}

std::string AlbumNameOf(std::string_view projectPath) {
  const std::size_t slash = projectPath.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? projectPath : projectPath.substr(slash + 1));
  // The search starts again from the front after each removal, because joining the rest can form a
  // new match: "a.s.sdwdw" becomes "a.sdw" and then "a". It ends because each pass shortens the
  // name by four characters.
  for (std::size_t at = Lower(name).find(".sdw"); at != std::string::npos; at = Lower(name).find(".sdw"))
    name.erase(at, 4);
  return name;
}

// The work runs in three stages: check the boxes, compare with the album, execute the steps. The
// document is not changed before the comparison has found a difference, so a refusal can return
// from any check without undoing anything.
CSetupOutcome StoreSetup(CWizardDoc& document, const CSetupValues& values, IUserDialogs& dialogs,
                         ESetupName name) {
  const CSDAData& data = document.GetData();
  const CRegistrySettings& settings = document.GetSettings();
  const std::string saveCaption = SaveProjectCaption();

  const bool unnamed = values.m_strAlbumName.empty();
  if (unnamed && name == ESetupName::kNameRequired)
    return Refuse(dialogs, ESetupField::kAlbumName, saveCaption, ResourceString(19));
  // The check also hands back the parsed number, which settle stores later, so the text is not
  // read a second time.
  const CCanvasCheck width = CheckCanvasWidth(values.m_strWidth, settings.GetMaxCanvasWidth());
  if (!width.m_bValid)
    return Refuse(dialogs, ESetupField::kWidth, width.m_strCaption, width.m_strMessage);
  const CCanvasCheck height = CheckCanvasHeight(values.m_strHeight, settings.GetMaxCanvasHeight());
  if (!height.m_bValid)
    return Refuse(dialogs, ESetupField::kHeight, height.m_strCaption, height.m_strMessage);
  if (values.m_bPicture && values.m_strPicture.empty())
    return Refuse(dialogs, ESetupField::kPicture, saveCaption, ResourceString(23));

  CSetupOutcome outcome;
  // This is looked up before the rename below, after which ProjectPathOf would give the new path.
  outcome.m_bProjectFileExisted = IsFile(ProjectPathOf(document)) || IsFile(values.m_strAlbumName);
  // A save with an empty name box skips the path check, which would otherwise judge an empty text.
  switch (unnamed ? kProjectPathValid : CheckProjectPath(values.m_strAlbumName)) {
  case kProjectPathInvalidName:
    return Refuse(dialogs, ESetupField::kAlbumName, saveCaption, ResourceString(32));
  case kProjectPathNotAbsolute:
    return Refuse(dialogs, ESetupField::kAlbumName, saveCaption, ResourceString(33));
  case kProjectPathValid:
    break;
  }

  // A picture typed in that is not the album's yet.
  const bool importPicture = values.m_bPicture && values.m_strPicture != data.m_strBgPictureFile;
  CCanvasSize pictureSize;
  if (importPicture) {
    if (!IsPictureExtension(values.m_strPicture) || !IsFile(values.m_strPicture))
      return Refuse(dialogs, ESetupField::kPicture, saveCaption, ResourceString(53));
    // PassesSizeCheck has told the user already, so the outcome is filled in by hand; Refuse would
    // show a second message.
    if (!PassesSizeCheck(values.m_strPicture, settings.GetMaxBgImageSize(), 42, 61612, dialogs)) {
      outcome.m_nResult = -1;
      outcome.m_field = ESetupField::kPicture;
      return outcome;
    }
    // The picture is read last, after the cheaper tests of name, presence and size. One that
    // cannot be read gives a width of 0 and the same message as a wrong type.
    pictureSize = BackgroundSizeOf(values.m_strPicture);
    if (pictureSize.m_nWidth <= 0)
      return Refuse(dialogs, ESetupField::kPicture, saveCaption, ResourceString(53));
  }
  // A sound typed in that is not the album's yet, or none any more.
  const bool importSound = !values.m_strSound.empty() && values.m_strSound != data.m_strBgSoundFile;
  // An id of -1 means no sound. The file name is tested too, so a name left without an id is
  // cleared, while an album without either gets no needless step.
  const bool removeSound =
      values.m_strSound.empty() && (data.m_nBgSoundId != -1 || !data.m_strBgSoundFile.empty());
  if (importSound) {
    if (!IsImportable(values.m_strSound, {".wav", ".mp3"}))
      return Refuse(dialogs, ESetupField::kSound, saveCaption, ResourceString(54));
    if (!PassesSizeCheck(values.m_strSound, settings.GetMaxBgAudioSize(), 41, 61535, dialogs)) {
      outcome.m_nResult = -1;
      outcome.m_field = ESetupField::kSound;
      return outcome;
    }
  }
  const bool releasePicture = !values.m_bPicture && data.m_nBgPictureId != -1;

  // The box shows the project path's file name only: while it still does, the path (with its
  // folder) and the album's name stay as they are; an emptied box (a save) keeps them too.
  const bool renamed = !unnamed && values.m_strAlbumName != SetupValuesOf(document).m_strAlbumName;
  // This runs on a trial copy for the comparison and again inside the first step, so it must give
  // the same result both times. It holds references to this function's locals, and a copy of it is
  // valid no longer than they are.
  const auto settle = [&](CAlbumSettings& s) {
    if (renamed) {
      s.m_strAlbumName = AlbumNameOf(values.m_strAlbumName);
      s.m_strProjectPath = values.m_strAlbumName;
    }
    s.m_strAlbumTitle = values.m_strAlbumTitle;
    // This is set whatever the boxes hold, so an album with another value here counts as changed
    // even when the boxes were left alone.
    s.m_bMultiPage = 1;
    s.m_strImageFolder = values.m_strImageFolder;
    s.m_nCanvasWidth = width.m_nValue;
    s.m_nCanvasHeight = height.m_nValue;
    if (!values.m_bPicture)
      s.m_bBgIsPicture = 0;
    // A sound imported by this same store is not in the album yet when this runs; its loop flag
    // travels with the import step instead.
    if (s.m_nBgSoundId != -1)
      s.m_bLoopBgSound = values.m_bLoopSound ? 1 : 0;
    s.m_bLoopMovie = values.m_bLoopMovie ? 1 : 0;
    s.m_bControlPanel = values.m_bControlPanel ? 1 : 0;
    s.m_nPanelStyle = values.m_nPanelStyle;
  };
  CAlbumSettings after = AlbumSettingsOf(data);
  settle(after);
  // The settings do not show a file import, a sound to clear or a picture to release, so those
  // four flags are tested beside them. Returning here still reports success, with no command made.
  if (after == AlbumSettingsOf(data) && !importPicture && !importSound && !removeSound && !releasePicture)
    return outcome;
  if (renamed)
    FileAlbumAs(document, values.m_strAlbumName);

  // The settings come first, then the picture, then the sound. Release and import of a picture
  // exclude each other, as do import and removal of a sound, so there are at most three steps.
  std::vector<CEditStep> steps;
  steps.emplace_back([settle](const CSDAData& d) { return EditAlbum(d, settle); });
  // The colour passed is the one the album already has, so this step gives up the picture without
  // changing the colour.
  if (releasePicture)
    steps.emplace_back([](const CSDAData& d) { return SetBackgroundColour(d, d.m_crBackground); });
  if (importPicture)
    steps.emplace_back([path = values.m_strPicture, pictureSize](const CSDAData& d) {
      return SetBackgroundPicture(d, path, pictureSize.m_nWidth, pictureSize.m_nHeight);
    });
  if (importSound)
    steps.emplace_back([path = values.m_strSound, loop = values.m_bLoopSound](const CSDAData& d) {
      return SetBackgroundMusic(d, path, loop);
    });
  if (removeSound)
    steps.emplace_back([](const CSDAData& d) { return ClearBackgroundMusic(d); });
  ExecuteSteps(document, std::move(steps), kAlbumSetupCommand);
  return outcome;
}

void ChangeAlbum(CWizardDoc& document, const std::string& name,
                 const std::function<void(CAlbumSettings&)>& change) {
  // The change is tried on a copy first and then passed on to EditAlbum, so it must be repeatable
  // and have no side effects.
  const CAlbumSettings before = AlbumSettingsOf(document.GetData());
  CAlbumSettings after = before;
  change(after);
  if (after == before)
    return;
  document.Execute(EditAlbum(document.GetData(), change), name);
}

void UseBackgroundColour(CWizardDoc& document, COLORREF colour) {
  const CSDAData& data = document.GetData();
  // The same colour still needs a command while a picture, its id or its file name remains in the
  // album.
  if (data.m_crBackground == colour && data.m_bBgIsPicture == 0 && data.m_nBgPictureId == -1 &&
      data.m_strBgPictureFile.empty())
    return;
  document.Execute(SetBackgroundColour(data, colour), "Background Colour");
}

void SetLoopBackgroundSound(CWizardDoc& document, bool loop) {
  if (document.GetData().m_nBgSoundId == -1)
    return;
  ChangeAlbum(document, "Loop Background Audio",
              [loop](CAlbumSettings& s) { s.m_bLoopBgSound = loop ? 1 : 0; });
}

// StoreSetup passes the same limit, message and caption for a typed picture, so a change here
// belongs there too.
bool CheckBackgroundPictureSize(const CRegistrySettings& settings, const std::string& path,
                                IUserDialogs& dialogs) {
  return PassesSizeCheck(path, settings.GetMaxBgImageSize(), 42, 61612, dialogs);
}

bool CheckBackgroundSoundSize(const CRegistrySettings& settings, const std::string& path,
                              IUserDialogs& dialogs) {
  return PassesSizeCheck(path, settings.GetMaxBgAudioSize(), 41, 61535, dialogs);
}

bool ImportBackgroundPicture(CWizardDoc& document, const std::string& path, IUserDialogs& dialogs,
                             const AdjustBackground& adjust) {
  if (!CheckBackgroundPictureSize(document.GetSettings(), path, dialogs))
    return false;
  CCanvasSize size;
  {
    // The block ends the wait cursor before adjust is called, since that may ask the user
    // something.
    const CWaitCursor wait(dialogs);
    size = BackgroundSizeOf(path);
  }
  if (size.m_nWidth <= 0)
    return false;
  // Both an empty adjust and a cancelled one leave the fitted size in place.
  if (adjust)
    if (const std::optional<CCanvasSize> chosen = adjust(PathFileName(path), size))
      size = *chosen;
  std::vector<CEditStep> steps;
  steps.emplace_back([path, size](const CSDAData& d) {
    return SetBackgroundPicture(d, path, size.m_nWidth, size.m_nHeight);
  });
  ExecuteSteps(document, std::move(steps), "Background Picture");
  return true;
}

const std::vector<std::string>& QuickAlbumStyles() {
  // The order matters, because a style is stored as its index: "Classy" is 0 and "Standard Album"
  // is 7, which QuickAlbumStyleCode turns into 5 and 12.
  static const std::vector<std::string> styles = {"Classy",   "Peaceful",        "Energetic",
                                                  "Random",   "Summer Vacation", "Graduation",
                                                  "Holidays", "Standard Album"};
  return styles;
}

int QuickAlbumStyleCode(int styleIndex) {
  return styleIndex + 5;
}

std::string QuickAlbumFolder(const std::vector<std::string>& pictures) {
  if (pictures.empty())
    return {};
  // The first picture alone decides, and the separator is kept: "/p/a.jpg" gives "/p/".
  const std::size_t slash = pictures.front().find_last_of("/\\");
  return slash == std::string::npos ? std::string() : pictures.front().substr(0, slash + 1);
}

namespace {
// The album built from the pictures in the style as one command named name, then the photos left
// out told. False, changing nothing, when the album cannot be copied or photos were given and
// none of them could be taken in.
bool BuildIntoDocument(CWizardDoc& document, const std::vector<std::string>& pictures, int styleCode,
                       const std::function<void(CAlbumSettings&)>& settle, const std::string& name,
                       IUserDialogs& dialogs) {
  std::vector<std::string> leftOut;
  std::unique_ptr<CProjectEdit> build;
  {
    const CWaitCursor wait(dialogs);
    build = BuildAlbumEdit(document.GetData(), pictures, styleCode, document.GetSettings(), leftOut, settle);
  }
  if (!build)
    return false;
  // When none of the photos could be taken in, the finished edit is dropped and the document stays
  // untouched, but the message below is still given.
  if (!NoPictureTaken(leftOut, pictures)) {
    // The list is set on the document directly, outside the command.
    document.GetPictureList() = pictures;
    document.Execute(std::move(build), name);
  }
  // One call both tells the user and settles the result: true from it becomes false here.
  return !TellLeftOutPictures(dialogs, leftOut, pictures);
}
} // namespace

// A typed "Trip.sdw" becomes title and project path as it is, and "Trip" becomes the name. The
// document's file is left alone.
bool ApplyQuickAlbum(CWizardDoc& document, const CQuickAlbum& album, IUserDialogs& dialogs) {
  return BuildIntoDocument(
      document, album.m_pictures, QuickAlbumStyleCode(album.m_nStyle),
      [&](CAlbumSettings& s) {
        s.m_strImageFolder = QuickAlbumFolder(album.m_pictures);
        s.m_strAlbumTitle = album.m_strAlbumName;
        s.m_strAlbumName = AlbumNameOf(album.m_strAlbumName);
        s.m_strProjectPath = album.m_strAlbumName;
      },
      "New Album", dialogs);
}

bool AddAlbumPictures(CWizardDoc& document, const std::vector<std::string>& pictures, int styleCode,
                      const std::string& folder, IUserDialogs& dialogs) {
  // An empty first entry counts as no choice at all. Unlike the wizard's index, styleCode is
  // passed on without adding 5.
  if (pictures.empty() || pictures.front().empty())
    return false;
  return BuildIntoDocument(
      document, pictures, styleCode, [&](CAlbumSettings& s) { s.m_strImageFolder = folder; }, "Add Pictures",
      dialogs);
}

bool BuildQuickAlbum(CSDAData& data, const CQuickAlbum& album, const CRegistrySettings& settings,
                     IUserDialogs& dialogs) {
  std::vector<std::string> leftOut;
  {
    const CWaitCursor wait(dialogs);
    // The title is written straight into data before the build and stays there even when false is
    // returned, so data should be a project the caller can throw away.
    data.m_strAlbumTitle = album.m_strAlbumName;
    leftOut =
        BuildAlbum(data, album.m_pictures, QuickAlbumStyleCode(album.m_nStyle), AlbumStyleEnvOf(settings));
  }
  return !TellLeftOutPictures(dialogs, leftOut, album.m_pictures);
}
