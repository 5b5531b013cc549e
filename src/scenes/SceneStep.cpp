/*
 * Works step 2 of the album without windows: widgets write their values into the fields, call a
 * method, then show the fields again. The album data is only read here; changes are built as edits
 * and handed to the document's Execute. The displayed page and the selected page are kept apart,
 * so that a page can be stored before another is loaded. ValidateDuration has to run before
 * StorePage, because it turns the box's text into the number StorePage writes. The two edited
 * flags decide what gets stored, and LoadPage clears them.
 */
#include "scenes/SceneStep.h"

#include "model/ModelPath.h"
#include "model/ProjectEdits.h"
#include "model/SequentialEdit.h"
#include "model/WizardDoc.h"
#include "platform/MediaFiles.h"
#include "platform/PathUtil.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The library picture the prints link shows.
constexpr std::string_view kPrintsLinkPicture = "BuyPhotos.bmp";

constexpr std::string_view kSaveQuestion = "The album %s has changes that are not saved yet.\n\n"
                                           "Do you want to save it before you go on to publish it?";
// A 64-bit factor makes the products with the size setting 64-bit too: 2048 megabytes are
// 2147483648 bytes, one more than a 32-bit int can hold.
constexpr std::int64_t kBytesPerMegabyte = 1048576;

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which bytes above 127 would give where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// A page sound must name a WAV or MP3 file that is there.
bool IsUsableSoundPath(const std::string& path) {
  const std::string lower = Lower(path);
  if (lower.find(".wav") == std::string::npos && lower.find(".mp3") == std::string::npos)
    return false;
  // The error_code overload reports a malformed or unreachable path as false instead of throwing.
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

// An edit made now, handed to a sequence as its step.
CEditStep Ready(std::unique_ptr<CProjectEdit> edit) {
  // A lambda holding a unique_ptr directly could not be copied; through the shared_ptr, copies of
  // the step share one edit. The first call moves that edit out, so a second call would return
  // null.
  auto held = std::make_shared<std::unique_ptr<CProjectEdit>>(std::move(edit));
  return [held](const CSDAData&) { return std::move(*held); };
}

// The result 0 stands for "no length known": id -1, an id that is not in the sound list, or a
// sound of 0 ms. A sound of 12340 ms gives 12.34.
double SoundSeconds(const CSDAData& data, int soundId) {
  const CAudioObject* sound = soundId == -1 ? nullptr : data.m_movie.GetSounds().Find(soundId);
  return sound != nullptr ? sound->m_nLengthMs * 0.001 : 0.0;
}

} // namespace

std::string SceneMessageTitle(int textId) {
  return FormatText(ResourceString(25), {ResourceString(textId)});
}

bool ReadDurationText(std::string_view text, double& seconds) {
  if (text.empty())
    return false;
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
  // hand. Reading stops at the first character that does not fit: " +2.5 s" gives 2.5 and "2,5"
  // gives 2.
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
    ++start;
  if (start < text.size() && text[start] == '+')
    ++start;
  seconds = 0;
  const char* first = text.data() + start;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), seconds);
  // Text without a leading number, or with one too large for a double, counts as 0 and still
  // returns true. The range check in ValidateDuration then refuses it, since 0 is below the
  // minimum.
  if (error != std::errc())
    seconds = 0;
  return true;
}

std::string DurationText(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

// Goes through the text on purpose, so the number equals what a later read of the box yields:
// 2.346 becomes "2.35" and then 2.35. Otherwise an untouched box could differ from m_dDuration.
double RoundedDuration(double seconds) {
  double rounded = seconds;
  ReadDurationText(DurationText(seconds), rounded);
  return rounded;
}

CSceneStep::CSceneStep(CWizardDoc& document, IUserDialogs& dialogs)
    : m_document(document), m_dialogs(dialogs) {
  m_fields.m_strDuration = DurationText(m_dDuration);
}

int CSceneStep::PageCount() const {
  return m_document.GetData().GetPageCount();
}

bool CSceneStep::IsMultiPage() const {
  return m_document.GetData().m_bMultiPage == 1;
}

// In an album with several pages this can be -1 (nothing selected), so callers check the range or
// let the page lookup fail.
int CSceneStep::SelectedPage() const {
  return IsMultiPage() ? m_fields.m_nSelectedPage : 0;
}

bool CSceneStep::ValidateDuration() {
  // Cleared first, so an empty box ends with the message but no focus; only a filled box that
  // fails the range check sets kDuration.
  m_focus = ESceneFocus::kNone;
  const int maximum = m_document.GetSettings().GetMaxFrameDuration();
  double seconds = 0;
  const bool filled = ReadDurationText(m_fields.m_strDuration, seconds);
  if (filled) {
    m_dDuration = seconds;
    // Both ends are allowed: with a maximum of 60, the values 0.1 and 60 pass and 60.01 is
    // refused. A typed "nan" fails as well, because its comparisons are false.
    if (seconds >= kMinPageDuration && seconds <= static_cast<double>(maximum))
      return true;
    m_focus = ESceneFocus::kDuration;
  }
  m_dialogs.ShowMessage(
      SceneMessageTitle(kTextInvalidDurationTitle),
      FormatText(ResourceString(kTextInvalidDuration), {NumberText(kMinPageDuration), NumberText(maximum)}),
      IUserDialogs::EIcon::kError);
  return false;
}

bool CSceneStep::RefuseAudio(int textId) {
  m_dialogs.ShowMessage(SceneMessageTitle(kTextUpdateProject), ResourceString(textId),
                        IUserDialogs::EIcon::kError);
  m_focus = ESceneFocus::kAudio;
  return false;
}

// Collects the differences between fields and page as steps, then runs them as one command. All
// refusals come before Execute, so a refused sound leaves the page's other settings unstored too.
// With no displayed page there is nothing to store, which counts as success.
bool CSceneStep::StorePage(bool storeMatch) {
  CWizardDoc& document = m_document;
  const CSDAData& data = document.GetData();
  const int page = m_nDisplayed;
  const CSceneFields& fields = m_fields;
  double& duration = m_dDuration;
  bool& durationChanged = m_bDurationChanged;
  const CSDAFrame* p = data.GetPage(page);
  if (p == nullptr)
    return true;
  const std::string& audio = fields.m_strAudio;
  std::vector<CEditStep> steps;
  bool changes = false;
  // The edited flag matters because the box may show just a file name after a recording, which
  // differs from the stored path without anyone having typed.
  if (m_bSoundEdited && !audio.empty() && audio != p->m_strSoundFile) {
    if (!IsUsableSoundPath(audio))
      return RefuseAudio(kTextAudioNotFound);
    const CMediaSizeCheck check =
        CheckMediaFileSize(audio, document.GetSettings().GetMaxFrameAudioSize() * kBytesPerMegabyte,
                           kTextAudioTooLarge, std::string(ResourceString(kTextAudioImport)));
    if (!check.m_bAccepted) {
      if (!check.m_strMessage.empty())
        m_dialogs.ShowMessage(check.m_strCaption, check.m_strMessage, IUserDialogs::EIcon::kError);
      m_focus = ESceneFocus::kAudio;
      return false;
    }
    // The sound is read before the sequence is built, so an unreadable file can still be refused
    // without changing the album.
    std::unique_ptr<CProjectEdit> sound = SetPageSound(data, page, audio);
    if (!sound)
      return RefuseAudio(kTextAudioNotFound);
    steps.push_back(Ready(std::move(sound)));
    const bool match = fields.m_bMatch;
    // Must follow the sound step: the length is looked up by the sound id the page has by then.
    // Duration and flag are captured by reference, so that the duration step after this one sees
    // the new values.
    steps.push_back([page, audio, match, &duration, &durationChanged](const CSDAData& d) {
      return EditPage(d, page, [&](CPageSettings& s) {
        s.m_strSoundFile = audio; // the path as entered
        if (match) {
          durationChanged = true;
          duration = SoundSeconds(d, s.m_nSoundId);
        }
      });
    });
    changes = true;
  } else if (audio.empty() && (p->m_nSoundId != -1 || !p->m_strSoundFile.empty())) {
    steps.push_back([page](const CSDAData& d) { return ClearPageSound(d, page); });
    changes = true;
  }
  // Decides when it runs, not when it is queued, because the match step may just have changed the
  // duration. Null means there is nothing to change.
  steps.push_back([page, &duration, &durationChanged](const CSDAData& d) -> std::unique_ptr<CProjectEdit> {
    const CSDAFrame* now = d.GetPage(page);
    if (!durationChanged || now == nullptr || now->m_dDuration == duration)
      return nullptr;
    return SetPageDuration(d, page, duration);
  });
  // Compares with the page as it is before the steps run. A duration taken from a new sound needs
  // no test here, as the sound branch has already set changes.
  changes = changes || (durationChanged && p->m_dDuration != duration);
  const std::int32_t matchFlag = fields.m_bMatch ? 1 : 0;
  if (storeMatch && p->m_bMatchSoundLength != matchFlag) {
    steps.push_back([page, matchFlag](const CSDAData& d) {
      return EditPage(d, page, [matchFlag](CPageSettings& s) { s.m_bMatchSoundLength = matchFlag; });
    });
    changes = true;
  }
  if (changes)
    document.Execute(
        SequentialEdit({CProjectChange::kPage | CProjectChange::kResources, page}, std::move(steps)),
        "Page Settings");
  return true;
}

int CSceneStep::ExchangePage(bool storeOnly) {
  if (!ValidateDuration())
    return -1;
  if (!StorePage(false))
    return -1;
  if (storeOnly)
    return 0;
  LoadPage(SelectedPage());
  return 1;
}

int CSceneStep::UpdateProject() {
  if (!ValidateDuration())
    return -1;
  if (!StorePage(true))
    return -1;
  // No page is loaded here, so the flags LoadPage would clear are cleared by hand; otherwise the
  // next store would treat the same input as new.
  m_bSoundEdited = false;
  m_bDurationChanged = false;
  return 1;
}

void CSceneStep::LoadPage(int index) {
  const CSDAFrame* page = m_document.GetData().GetPage(index);
  // An index without a page leaves -1 here, which makes StorePage do nothing. The audio, match and
  // duration values then stay as they were.
  m_nDisplayed = page != nullptr ? index : -1;
  if (page != nullptr) {
    m_dDuration = RoundedDuration(page->m_dDuration);
    m_fields.m_strAudio = page->m_strSoundFile;
    m_fields.m_bMatch = page->m_bMatchSoundLength != 0;
  }
  m_fields.m_strDuration = DurationText(m_dDuration);
  m_fields.m_bDurationEnabled = !m_fields.m_bMatch;
  m_bSoundEdited = false;
  m_bDurationChanged = false;
  m_focus = ESceneFocus::kNone;
}

void CSceneStep::Reload() {
  if (m_fields.m_nSelectedPage < 0 || m_fields.m_nSelectedPage >= PageCount())
    m_fields.m_nSelectedPage = 0;
  LoadPage(SelectedPage());
}

void CSceneStep::Forget() {
  m_nDisplayed = -1;
  m_fields.m_nSelectedPage = 0;
}

bool CSceneStep::OnDurationLeft() {
  if (m_fields.m_strDuration.empty()) {
    // Called for its message alone, as an empty box cannot pass. The focus is set afterwards
    // because ValidateDuration leaves it at kNone in this case.
    ValidateDuration();
    m_focus = ESceneFocus::kDuration;
    return false;
  }
  if (!ValidateDuration())
    return false;
  const CSDAFrame* page = m_document.GetData().GetPage(m_nDisplayed);
  if (page != nullptr && page->m_dDuration != m_dDuration)
    m_document.Execute(SetPageDuration(m_document.GetData(), m_nDisplayed, m_dDuration), "Duration");
  return true;
}

bool CSceneStep::SelectPage(int index) {
  if (index < 0 || index >= PageCount())
    return false;
  // Only stores: the selection still names the old page at this point, so loading waits until the
  // new index is in the fields.
  if (ExchangePage(true) == -1) {
    m_fields.m_nSelectedPage = m_nDisplayed;
    return false;
  }
  m_fields.m_nSelectedPage = index;
  LoadPage(SelectedPage());
  return true;
}

bool CSceneStep::PreviousPage() {
  const int selected = SelectedPage();
  return selected > 0 && SelectPage(selected - 1);
}

bool CSceneStep::NextPage() {
  // With nothing selected (-1) the next page is 0, the first one.
  const int selected = SelectedPage();
  return selected + 1 < PageCount() && SelectPage(selected + 1);
}

bool CSceneStep::InsertPage() {
  if (m_dialogs.AskYesNoCancel(ResourceString(57344), ResourceString(kTextInsertPageQuestion)) !=
      IUserDialogs::EAnswer::kYes)
    return false;
  const int selected = SelectedPage();
  // The page count itself is allowed, which inserts behind the last page.
  if (selected < 0 || selected > PageCount())
    return false;
  m_document.Execute(::InsertPage(m_document.GetData(), selected), "Insert Page");
  m_fields.m_nSelectedPage = selected;
  Reload();
  return true;
}

bool CSceneStep::DeletePage() {
  if (PageCount() <= 1) {
    m_dialogs.ShowMessage(SceneMessageTitle(kTextDeleteScene), ResourceString(kTextLastPage),
                          IUserDialogs::EIcon::kError);
    return false;
  }
  if (m_dialogs.AskYesNoCancel(ResourceString(57344), ResourceString(kTextDeletePageQuestion)) !=
      IUserDialogs::EAnswer::kYes)
    return false;
  const int selected = SelectedPage();
  if (selected < 0 || selected >= PageCount())
    return false;
  m_document.Execute(::DeletePage(m_document.GetData(), selected), "Delete Page");
  // PageCount is read after the deletion. Deleting the last of three pages (index 2) selects index
  // 1; deleting index 0 keeps 0, now the following page.
  m_fields.m_nSelectedPage = std::min(selected, PageCount() - 1);
  Reload();
  return true;
}

bool CSceneStep::CopyPage(int from, int to, bool copyEffects, bool continueEffects) {
  CSDAData& data = m_document.GetData();
  const CSDAFrame* source = data.GetPage(from - 1);
  const int count = PageCount();
  if (source == nullptr || to < 1)
    return false;
  // The copy is made aside and inserted whole; the album is only read here.
  auto copy = std::make_unique<CSDAFrame>();
  data.CopyPage(source, copy.get(), copyEffects, continueEffects);
  std::vector<std::unique_ptr<CProjectEdit>> edits;
  // Inserted at the end, the copy is pushed back by the empty pages inserted before it.
  edits.push_back(::InsertPage(data, std::min(to - 1, count), std::move(copy)));
  for (int page = count; page < to - 1; ++page)
    edits.push_back(::InsertPage(data, count));
  m_document.Execute(EditList(std::move(edits)), "Copy Page");
  m_fields.m_nSelectedPage = to - 1;
  Reload();
  return true;
}

double CSceneStep::PageSoundSeconds(int index) const {
  const CSDAFrame* page = m_document.GetData().GetPage(index);
  return page != nullptr ? SoundSeconds(m_document.GetData(), page->m_nSoundId) : 0.0;
}

bool CSceneStep::ApplySound(const std::string& path, const std::string& shown) {
  const int page = m_nDisplayed;
  const CSDAData& data = m_document.GetData();
  if (data.GetPage(page) == nullptr)
    return false;
  std::unique_ptr<CProjectEdit> sound;
  {
    // The block ends the wait cursor before RefuseAudio can show its message.
    const CWaitCursor wait(m_dialogs);
    sound = SetPageSound(data, page, path);
  }
  if (!sound)
    return RefuseAudio(kTextAudioNotFound);
  std::vector<CEditStep> steps;
  steps.push_back(Ready(std::move(sound)));
  const bool match = m_fields.m_bMatch;
  steps.push_back([page, path, match](const CSDAData& d) {
    return EditPage(d, page, [&](CPageSettings& s) {
      s.m_strSoundFile = path;
      const double seconds = SoundSeconds(d, s.m_nSoundId);
      // A sound without a known length leaves the page's duration alone.
      if (match && seconds != 0)
        s.m_dDuration = seconds;
    });
  });
  m_document.Execute(
      SequentialEdit({CProjectChange::kPage | CProjectChange::kResources, page}, std::move(steps)),
      "Page Sound");
  if (match && PageSoundSeconds(page) != 0)
    m_dDuration = PageSoundSeconds(page);
  m_dDuration = RoundedDuration(m_dDuration);
  m_fields.m_strDuration = DurationText(m_dDuration);
  m_fields.m_strAudio = shown;
  // The box now shows a text that may differ from the stored path, so it must not count as edited.
  m_bSoundEdited = false;
  m_bDurationChanged = false;
  m_focus = ESceneFocus::kNone;
  return true;
}

bool CSceneStep::ChooseSound(const std::string& path) {
  const CMediaSizeCheck check =
      CheckMediaFileSize(path, m_document.GetSettings().GetMaxFrameAudioSize() * kBytesPerMegabyte,
                         kTextAudioTooLarge, std::string(ResourceString(kTextAudioImport)));
  if (!check.m_bAccepted) {
    if (!check.m_strMessage.empty())
      m_dialogs.ShowMessage(check.m_strCaption, check.m_strMessage, IUserDialogs::EIcon::kError);
    return false;
  }
  return ApplySound(path, path);
}

bool CSceneStep::TakeRecordedSound(const std::string& path, const std::string& tempFolder) {
  m_fields.m_strAudio.clear();
  const bool taken = ApplySound(path, PathFileName(path));
  std::error_code ignored;
  // The file goes only after the album has taken the sound, and only when it lies directly in
  // tempFolder. The canonical forms let different spellings of the same folder match.
  if (taken && !tempFolder.empty() &&
      std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), ignored) ==
          std::filesystem::weakly_canonical(tempFolder, ignored))
    std::filesystem::remove(path, ignored);
  return taken;
}

void CSceneStep::DeleteSound() {
  const CSDAFrame* page = m_document.GetData().GetPage(m_nDisplayed);
  if (page != nullptr && (page->m_nSoundId != -1 || !page->m_strSoundFile.empty()))
    m_document.Execute(ClearPageSound(m_document.GetData(), m_nDisplayed), "Delete Sound");
  m_fields.m_strAudio.clear();
  m_bSoundEdited = false;
}

void CSceneStep::SetMatchDuration(bool match) {
  m_fields.m_bMatch = match;
  m_fields.m_bDurationEnabled = !match;
  const CSDAFrame* page = m_document.GetData().GetPage(m_nDisplayed);
  if (page == nullptr)
    return;
  const double seconds = PageSoundSeconds(m_nDisplayed);
  const bool follow = match && !m_fields.m_strAudio.empty() && seconds != 0;
  const std::int32_t flag = match ? 1 : 0;
  // Flag and duration change in one command, and clicking to the state the page already has makes
  // none.
  if (page->m_bMatchSoundLength != flag || (follow && page->m_dDuration != seconds))
    m_document.Execute(EditPage(m_document.GetData(), m_nDisplayed,
                                [&](CPageSettings& s) {
                                  s.m_bMatchSoundLength = flag;
                                  if (follow)
                                    s.m_dDuration = seconds;
                                }),
                       "Match Duration");
  if (follow) {
    m_dDuration = seconds;
    m_fields.m_strDuration = DurationText(seconds);
    // Keeps the exact length on the page: for 12346 ms the page holds 12.346 while the box reads
    // 12.35, and StorePage would write the rounded value if this flag were set.
    m_bDurationChanged = false;
  }
}

bool CSceneStep::SetAllDurations() {
  if (!ValidateDuration())
    return false;
  const CSDAData& data = m_document.GetData();
  std::vector<std::unique_ptr<CProjectEdit>> edits;
  for (int page = 0; page < data.GetPageCount(); ++page)
    if (data.GetPage(page)->m_dDuration != m_dDuration)
      edits.push_back(SetPageDuration(data, page, m_dDuration));
  if (!edits.empty())
    m_document.Execute(EditList(std::move(edits)), "Set All Durations");
  // The displayed page was among those set, so no typed duration is left to store.
  m_bDurationChanged = false;
  return true;
}

std::string CSceneStep::SampleSoundFolder() const {
  return AddBackslash(m_document.GetSettings().GetAudioTemplateFolder()) + "SoundFX";
}

std::string CSceneStep::RecordingName() const {
  const CSDAData& data = m_document.GetData();
  const std::string& path = !data.m_strProjectPath.empty()      ? data.m_strProjectPath
                            : !m_document.GetPathName().empty() ? m_document.GetPathName()
                                                                : data.m_strAlbumName;
  std::string name = PathFileName(path);
  // A name made up of the ending alone stays whole; "Summer.sdw" becomes "Summer".
  if (name.size() > 4) {
    const std::string_view ending = std::string_view(name).substr(name.size() - 4);
    if (EqualsNoCase(ending, ".sdw") || EqualsNoCase(ending, ".sda"))
      name.resize(name.size() - 4);
  }
  return name;
}

std::string CSceneStep::SoundBrowseFolder() const {
  const std::string& folder = m_document.GetData().m_strSoundFolder;
  return folder.empty() ? SampleSoundFolder() : folder;
}

bool CSceneStep::LeaveForwards() {
  const CSDAData& data = m_document.GetData();
  // The prints link is set again at each publication: leaving the pages drops it, and its
  // picture with it once nothing else shows that picture.
  const int picture = data.m_movie.GetImages().FindIdByFileName(std::string(kPrintsLinkPicture));
  // Also true when the link is already off but its picture is still in the album unused.
  if (data.m_bImageLink != 0 || data.m_nImageLinkId != -1 ||
      (picture != -1 && !data.IsResourceInUse(picture))) {
    std::vector<std::unique_ptr<CProjectEdit>> edits;
    edits.push_back(EditAlbum(data, [](CAlbumSettings& s) {
      s.m_bImageLink = 0;
      s.m_nImageLinkId = -1;
    }));
    edits.push_back(RemoveUnusedPicture(data, std::string(kPrintsLinkPicture)));
    m_document.Execute(EditList(std::move(edits)), "Prints Link");
  }
  // Stores and reloads the displayed page before IsModified is asked, so that input still in the
  // boxes counts as a change.
  if (ExchangePage(false) == -1)
    return false;
  if (!m_document.IsModified())
    return true;
  const IUserDialogs::EAnswer answer = m_dialogs.AskYesNoCancel(
      ResourceString(57344),
      FormatText(kSaveQuestion,
                 {data.m_strProjectPath.empty() ? m_document.GetTitle() : data.m_strProjectPath}));
  // Cancel stays on the step; No goes on with the changes unsaved.
  if (answer == IUserDialogs::EAnswer::kCancel)
    return false;
  if (answer == IUserDialogs::EAnswer::kYes)
    m_document.Save();
  return true;
}
