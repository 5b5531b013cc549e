#pragma once

#include <string>
#include <vector>

class IUserDialogs;

// Why a photo given to the album builder was left out of the album.
enum class ELeftOut {
  kMissing,     // no file of that name (any more): a card taken out, a file moved away
  kCannotOpen,  // there, but it cannot be read (no permission, a folder, a device)
  kNotAPicture, // a file of some other kind under a picture's name
  kCutShort,    // a JPEG that ends before its picture does: a copy that did not finish
  kDamaged,     // a picture whose data do not decode
  kTooLarge,    // more pixels, or a larger file, than the program takes
  kUnsupported, // a kind of picture that is known but not read here
  kUnreadable   // it reads now: it changed since, or could not be kept
};

struct CLeftOutPicture {
  std::string m_strPath;
  ELeftOut m_eWhy = ELeftOut::kUnreadable;
};

// Why the file at path is no picture an album can take, found by reading it again: only for
// the few photos the album builder has left out.
ELeftOut LeftOutReasonOf(const std::string& path);

// The reason in plain words, as a line of the message goes on after the file's name.
std::string LeftOutReasonText(ELeftOut why);

// How many pictures a list given to the album builder holds: an empty entry ends it.
std::size_t GivenPictureCount(const std::vector<std::string>& pictures);

// The message naming the photos left out, each by its file name with its reason, the first
// kShownLeftOut of them and then how many more; noneTaken says that every photo was left out
// and the album was not changed. "" for an empty list.
inline constexpr std::size_t kShownLeftOut = 10;
std::string LeftOutMessage(const std::vector<CLeftOutPicture>& leftOut, bool noneTaken);

// Whether the builder left out every one of the pictures given (and at least one was given).
bool NoPictureTaken(const std::vector<std::string>& leftOut, const std::vector<std::string>& pictures);

// After an album was built from the given pictures (or not, when none could be taken): tells the
// person once which photos the builder left out and why; nothing when none was. True when none
// of the pictures was taken (the album was not changed).
bool TellLeftOutPictures(IUserDialogs& dialogs, const std::vector<std::string>& leftOut,
                         const std::vector<std::string>& pictures);
