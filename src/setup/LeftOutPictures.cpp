/*
 * Explains to the person why photos did not get into an album. TellLeftOutPictures drives the
 * rest: it decides whether all photos failed, reads the first few failures again to find a reason
 * for each, and hands the list to LeftOutMessage for the wording. The reasons come from a fresh
 * read, so they describe the files as they are now, not as they were when the album was built.
 */
#include "setup/LeftOutPictures.h"

#include "model/ModelPath.h"
#include "platform/CxImage.h"
#include "platform/FileIo.h"
#include "platform/JpegImport.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"

#include <cerrno>
#include <cstdint>
#include <utility>

namespace {

// The largest picture file the album builder reads.
constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{1} << 30;

// The texts of the message, in one place.
constexpr std::pair<ELeftOut, std::string_view> kReasonTexts[] = {
    {ELeftOut::kMissing, "the file is not there (any more)"},
    {ELeftOut::kCannotOpen, "the file cannot be opened"},
    {ELeftOut::kNotAPicture, "not a picture"},
    {ELeftOut::kCutShort, "cut short: the file ends before its picture does (a copy that did not finish?)"},
    {ELeftOut::kDamaged, "the picture is damaged"},
    {ELeftOut::kTooLarge, "the picture is too large"},
    {ELeftOut::kUnsupported, "a kind of picture this program cannot read"},
    {ELeftOut::kUnreadable, "the picture could not be read"},
};
constexpr std::string_view kCaption = "Photos Left Out";
constexpr std::string_view kOneLeftOut = "One photo could not be read and was left out of the album:";
constexpr std::string_view kSomeLeftOut = "%d photos could not be read and were left out of the album:";
constexpr std::string_view kNoneTaken = "None of the photos could be read, so the album was not changed:";
constexpr std::string_view kMore = "... and %d more.";
constexpr std::string_view kRestTaken = "The album was made from the other photos.";

} // namespace

ELeftOut LeftOutReasonOf(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  // The cause is taken from errno, so nothing that could overwrite it may come between this call
  // and the tests below. ENOTDIR means a parent in the path is not a folder, which counts as
  // missing too.
  if (!ReadRegularFile(path, bytes, kMaxPictureFileBytes)) {
    if (errno == ENOENT || errno == ENOTDIR)
      return ELeftOut::kMissing;
    return errno == EFBIG ? ELeftOut::kTooLarge : ELeftOut::kCannotOpen;
  }
  CxImage picture;
  // The smallest decode reads the whole file all the same: enough to learn what is wrong.
  if (picture.LoadMemory(bytes, 1, 1))
    return ELeftOut::kUnreadable;
  switch (picture.GetLoadError()) {
  case CxImage::kLoadCannotOpen:
    return ELeftOut::kCannotOpen;
  case CxImage::kLoadTooLarge:
    return ELeftOut::kTooLarge;
  case CxImage::kLoadUnsupported:
    return ELeftOut::kUnsupported;
  // Only data whose JPEG header can be read and which lack the end marker count as cut short;
  // other formats, and a JPEG that has its marker, are reported as damaged.
  case CxImage::kLoadDamaged: {
    CJpegHeader header;
    const bool jpeg = ReadJpegHeader(bytes, CxImage::kMaxPixels, header);
    return jpeg && !EndsWithEndMarker(bytes) ? ELeftOut::kCutShort : ELeftOut::kDamaged;
  }
  default:
    return ELeftOut::kNotAPicture;
  }
}

// A reason without a row in kReasonTexts gives an empty text, so a new ELeftOut value needs a row
// there.
std::string LeftOutReasonText(ELeftOut why) {
  for (const auto& [reason, text] : kReasonTexts)
    if (reason == why)
      return std::string(text);
  return {};
}

// For {"a.jpg", "", "b.jpg"} the count is 1, as nothing after the empty entry is looked at.
std::size_t GivenPictureCount(const std::vector<std::string>& pictures) {
  std::size_t count = 0;
  while (count < pictures.size() && !pictures[count].empty())
    ++count;
  return count;
}

// With 12 photos left out, ten are listed and "... and 2 more." follows. noneTaken decides the
// heading before the count does, and drops the closing sentence about the other photos.
std::string LeftOutMessage(const std::vector<CLeftOutPicture>& leftOut, bool noneTaken) {
  if (leftOut.empty())
    return {};
  const std::string count = std::to_string(leftOut.size());
  std::string text = noneTaken             ? std::string(kNoneTaken)
                     : leftOut.size() == 1 ? std::string(kOneLeftOut)
                                           : FormatText(kSomeLeftOut, {count});
  text += "\n";
  for (std::size_t i = 0; i < leftOut.size() && i < kShownLeftOut; ++i)
    text += "\n" + PathFileName(leftOut[i].m_strPath) + ": " + LeftOutReasonText(leftOut[i].m_eWhy);
  if (leftOut.size() > kShownLeftOut)
    text += "\n" + FormatText(kMore, {std::to_string(leftOut.size() - kShownLeftOut)});
  if (!noneTaken)
    text += "\n\n" + std::string(kRestTaken);
  return text;
}

// Only the counts are compared, so leftOut must come from the same pictures list, with one entry
// for each failure.
bool NoPictureTaken(const std::vector<std::string>& leftOut, const std::vector<std::string>& pictures) {
  return !leftOut.empty() && leftOut.size() == GivenPictureCount(pictures);
}

bool TellLeftOutPictures(IUserDialogs& dialogs, const std::vector<std::string>& leftOut,
                         const std::vector<std::string>& pictures) {
  if (leftOut.empty())
    return false;
  const bool noneTaken = NoPictureTaken(leftOut, pictures);
  // Paths past the shown ones still get an entry, because LeftOutMessage takes its totals from the
  // list's size; their placeholder reason is not printed.
  std::vector<CLeftOutPicture> named;
  {
    // The inner block ends the wait cursor's life before the message box opens.
    const CWaitCursor wait(dialogs);
    // Only the photos the message names are read again.
    for (std::size_t i = 0; i < leftOut.size(); ++i)
      named.push_back({leftOut[i], i < kShownLeftOut ? LeftOutReasonOf(leftOut[i]) : ELeftOut::kUnreadable});
  }
  dialogs.ShowMessage(FormatText(ResourceString(25), {kCaption}), LeftOutMessage(named, noneTaken),
                      noneTaken ? IUserDialogs::EIcon::kError : IUserDialogs::EIcon::kWarning);
  return noneTaken;
}
