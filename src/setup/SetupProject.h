#pragma once

#include "model/ModelTypes.h"
#include "setup/AlbumSize.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CRegistrySettings;
class CSDAData;
class CWizardDoc;
class IUserDialogs;
struct CAlbumSettings;

// What the boxes of step 1 hold: the texts as typed, the choices as made.
struct CSetupValues {
  std::string m_strAlbumName; // the project path, as typed: "Trip", "/home/ann/Albums/Trip.sdw"
  std::string m_strAlbumTitle;
  std::string m_strImageFolder; // "Path" of the Add Pictures group
  std::string m_strWidth;
  std::string m_strHeight;
  bool m_bPicture = false; // Image chosen rather than Color
  std::string m_strPicture;
  std::string m_strSound;
  bool m_bLoopSound = false;
  bool m_bLoopMovie = false;
  bool m_bControlPanel = true;
  int m_nPanelStyle = 0; // 0 Black, 1 Blue, 2 Silver

  bool operator==(const CSetupValues&) const = default;
};

// The boxes as the project fills them when step 1 becomes active.
CSetupValues SetupValuesOf(const CSDAData& data);
// The same for the open album: an album opened from a file that does not record its path
// shows the file's name.
CSetupValues SetupValuesOf(const CWizardDoc& document);

// The album name a project path gives: the part after the last folder separator with every
// ".sdw" (in any letter case) taken out.
std::string AlbumNameOf(std::string_view projectPath);

// The file an album of that project path is kept in: a path with a folder as it is, a bare
// name in the folder of the album's present file (documentPath) or, for an album never saved,
// in the working folder of the settings; ".sdw" added unless the name ends in it (any letter
// case). "" for no name.
std::string AlbumFileOf(std::string_view projectPath, std::string_view documentPath,
                        const CRegistrySettings& settings);

// Step 1's Album Name box left with a name: the album takes it as its name and project path,
// exactly as from the quick album wizard, as one command ("Album Name"); the album's file
// becomes the file that name gives, so File Save keeps the album there (and the caption names
// it). A file already there under that name is never replaced unasked: the album is then
// without a file, and the next save asks where. Nothing happens (false) for an empty name, the
// name shown already, or one CheckProjectPath refuses (the store on Next or Save says why).
bool NameAlbum(CWizardDoc& document, const std::string& typed);

// Edit › Undo (or Redo): when the command takes back (or gives again) a name given in step 1
// while the album's file is the one that name gave, the file follows the name.
void UndoOrRedo(CWizardDoc& document, bool redo);

// Which box a refusal points at, so the page focuses it and selects its text.
enum class ESetupField { kNone, kAlbumName, kWidth, kHeight, kPicture, kSound };

struct CSetupOutcome {
  int m_nResult = 1; // 1 stored, -1 refused after a message
  ESetupField m_field = ESetupField::kNone;
  bool m_bProjectFileExisted = false; // the file at the project path was there before
};

// Step 1's store: checks the boxes in this order and refuses at the first fault with its
// message (no album name, width, height, Image without a picture, the project path's name and
// folder, the picture's type and presence, its size, the sound's type and presence, its size),
// then makes every change as one command ("Album Setup"): the album's names, title, folder,
// size and flags, the background picture typed in (imported, brought within 1625 x 1079), the
// colour chosen (the picture released when nothing else uses it), the background sound
// imported or removed. Nothing changes when the boxes show the project as it is.
// A save stores the page without a name (kNameOptional): the file chosen names the project.
enum class ESetupName { kNameRequired, kNameOptional };
CSetupOutcome StoreSetup(CWizardDoc& document, const CSetupValues& values, IUserDialogs& dialogs,
                         ESetupName name = ESetupName::kNameRequired);

// An album-wide value changed at once by a control (a check box, the size when its box loses
// focus): one command named name, none when the value is already so.
void ChangeAlbum(CWizardDoc& document, const std::string& name,
                 const std::function<void(CAlbumSettings&)>& change);

// "Color" chosen: the colour as background, the picture released when nothing else uses it;
// one command, none when the album already shows that colour without a picture.
void UseBackgroundColour(CWizardDoc& document, COLORREF colour);

// "Loop Background Audio": stored in the album and in its sound only while a sound is set.
void SetLoopBackgroundSound(CWizardDoc& document, bool loop);

// The size checks of the pickers: true when the file may be imported, else the user has been
// told (message 42 "Image Import" or 41 "Audio Import").
bool CheckBackgroundPictureSize(const CRegistrySettings& settings, const std::string& path,
                                IUserDialogs& dialogs);
bool CheckBackgroundSoundSize(const CRegistrySettings& settings, const std::string& path,
                              IUserDialogs& dialogs);

// A background picture chosen with "Browse": the size check, the picture read (an unreadable
// one changes nothing), brought within 1625 x 1079, then adjust asks for its display size
// (given its file name and that size; none when cancelled, which keeps that size). The
// picture, found by file name or added, becomes the background as one command ("Background
// Picture"). False when nothing changed.
using AdjustBackground =
    std::function<std::optional<CCanvasSize>(const std::string& fileName, CCanvasSize size)>;
bool ImportBackgroundPicture(CWizardDoc& document, const std::string& path, IUserDialogs& dialogs,
                             const AdjustBackground& adjust);

// The organizer's choice in "Add Pictures": the album built from the pictures in the style
// (the organizer's style code), the picture folder the organizer showed last; one command ("Add
// Pictures"). The photos the style could not take in are named in one message, with why. False,
// changing nothing, when no picture was chosen (the list is empty or starts with an empty cell)
// or none of them could be taken in.
bool AddAlbumPictures(CWizardDoc& document, const std::vector<std::string>& pictures, int styleCode,
                      const std::string& folder, IUserDialogs& dialogs);

// The quick album wizard: a new album from a list of photos in one of its styles.
struct CQuickAlbum {
  std::string m_strAlbumName;
  int m_nStyle = 7; // index into QuickAlbumStyles(); the album style code is this + 5
  std::vector<std::string> m_pictures;
  bool m_bShowAtStart = true;
  bool m_bPublish = false; // the person asked to go on to publishing
};
// The styles the quick album wizard offers, in the order of their index.
const std::vector<std::string>& QuickAlbumStyles();
int QuickAlbumStyleCode(int styleIndex);
// The folder the chosen pictures are in ("" for none): the project's picture folder after it.
std::string QuickAlbumFolder(const std::vector<std::string>& pictures);
// The new album of the document from the wizard's choices: picture folder, title and project
// path, then the album built in the style, as one command ("New Album") that leaves the
// document modified. The photos the style could not take in are named in one message, with
// why; when photos were chosen and none of them could be, nothing changes (false).
bool ApplyQuickAlbum(CWizardDoc& document, const CQuickAlbum& album, IUserDialogs& dialogs);
// The album the wizard's Preview plays, made apart from the open document: titled with the
// album name and built in the style with the sample media the settings point at. The photos left
// out are told as above; false when photos were chosen and none of them could be taken in.
bool BuildQuickAlbum(CSDAData& data, const CQuickAlbum& album, const CRegistrySettings& settings,
                     IUserDialogs& dialogs);
