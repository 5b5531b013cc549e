#pragma once

#include <string>
#include <string_view>

class CWizardDoc;
class IUserDialogs;

// The texts of step 2 and of its object list, by resource number.
enum ESceneText : int {
  kTextModifyNoSelection = 14,
  kTextDeleteNoSelection = 15,
  kTextDeleteObjectQuestion = 16,
  kTextMoveUpNoSelection = 17,
  kTextMoveDownNoSelection = 18,
  kTextDeletePageQuestion = 36,
  kTextInsertPageQuestion = 37,
  kTextAudioTooLarge = 38,
  kTextLastPage = 45,
  kTextSampleAudioTitle = 46,
  kTextInvalidDuration = 47,
  kTextAudioNotFound = 54,
  kTextAudioFilter = 58,
  kTextPreviewCaption = 64,
  kTextReplacePicture = 61468,
  kTextTypeColumn = 61533,
  kTextDescriptionColumn = 61534,
  kTextAudioImport = 61535,
  kTextUpdateProject = 61536,
  kTextImageRow = 61537,
  kTextTextRow = 61538,
  kTextNewTextFont = 61539,
  kTextDeleteScene = 61540,
  kTextSelectSampleAudio = 61541,
  kTextInvalidDurationTitle = 61542,
};

// "Slidewright - <the resource text>", the title of the step's messages.
std::string SceneMessageTitle(int textId);

// The smallest page duration in seconds; the largest is the "MaxFrameDuration" setting.
constexpr double kMinPageDuration = 0.1;
// A duration as the Duration box reads it: the number its text begins with (0 when it does
// not begin with one); nullopt-like false for an empty box.
bool ReadDurationText(std::string_view text, double& seconds);
// A duration as the box shows it, "%.2f".
std::string DurationText(double seconds);
// The duration rounded to two decimals the way the box shows it and reads it back.
double RoundedDuration(double seconds);

// Which box a refusal leaves selected and focused.
enum class ESceneFocus { kNone, kDuration, kAudio };

// What step 2's controls show of the displayed page, as the widgets hand it to the step and
// take it back.
struct CSceneFields {
  int m_nSelectedPage = 0;   // the page box (counted from 0; -1: nothing selected)
  std::string m_strDuration; // the Duration box
  std::string m_strAudio;    // the Audio box
  bool m_bMatch = false;     // "Match Duration to Audio"
  bool m_bDurationEnabled = true;
};

// Step 2 without its windows: the displayed page stored from the controls and loaded into
// them, the page sound, the durations, and inserting, deleting and copying pages. Every change
// to the project is one command of the document; a refusal tells the user through the dialogs
// and changes nothing.
class CSceneStep {
public:
  CSceneStep(CWizardDoc& document, IUserDialogs& dialogs);

  CWizardDoc& Document() const { return m_document; }
  // The controls' values: the widgets write them before a call and show them after it.
  CSceneFields& Fields() { return m_fields; }
  const CSceneFields& Fields() const { return m_fields; }
  // The box to select and focus after the last refusal (kNone after success).
  ESceneFocus Focus() const { return m_focus; }

  // The page shown, -1 before the first load (and after a new project).
  int DisplayedPage() const { return m_nDisplayed; }
  // The page the page box names: its selection when the album has several pages, else 0.
  int SelectedPage() const;
  int PageCount() const;
  bool IsMultiPage() const;

  // The person typed in a box.
  void OnAudioEdited() { m_bSoundEdited = true; }
  void OnDurationEdited() { m_bDurationChanged = true; }

  // Stores the displayed page (one command when something changed), then, unless storeOnly,
  // loads the selected page into the fields. -1 refused (after a message), 0 stored, 1 loaded.
  int ExchangePage(bool storeOnly);
  // Stores the displayed page and the match box without loading another: 1, or -1 refused.
  int UpdateProject();
  // Loads the selected page without storing the displayed one (after the page list changed).
  void Reload();
  // Forgets the displayed page so that nothing is stored into a new project.
  void Forget();

  // The Duration box's check: false after message 47 (focus on the box unless it is empty).
  bool ValidateDuration();
  // The box lost focus: checked, and on success the page takes the duration at once.
  bool OnDurationLeft();

  // Previous / Next page: the displayed page is stored first; false when refused or at the end.
  bool PreviousPage();
  bool NextPage();
  // The page box chose another page: false (the displayed page selected again) when the
  // displayed page could not be stored.
  bool SelectPage(int index);

  // Insert Page (after question 37), Delete Page (message 45 with one page, question 36).
  bool InsertPage();
  bool DeletePage();
  // Copy Page as the dialog set it: page from (counted from 1) copied into a new page that
  // becomes page to; pages beyond the end are added empty first.
  bool CopyPage(int from, int to, bool copyEffects, bool continueEffects);
  // Stores and reloads the displayed page before the Copy Page dialog; false when refused.
  bool PrepareCopyPage() { return ExchangePage(false) != -1; }

  // Gives the page the sound of a file chosen with Browse (the size check first): false when
  // the file was refused (a message said why) or could not be read.
  bool ChooseSound(const std::string& path);
  // Gives the page a sound the audio controller returned; the Audio box shows its file name.
  // A file in the temporary folder tempFolder is deleted afterwards (the album keeps the sound).
  bool TakeRecordedSound(const std::string& path, const std::string& tempFolder);
  // What the audio controller names its recordings after ("<name>Sound<n>.wav"): the album's
  // bare name, that is its project file's name as step 1 shows it (the album's recorded path,
  // else the document's file, else the album's name) without the folder and without an ".sdw"
  // or ".sda" ending; "" for an album without a name.
  std::string RecordingName() const;
  // Removes the page sound ("&Delete" of the sound menu).
  void DeleteSound();
  // "Match Duration to Audio" was clicked: the page follows the sound's length when it has one.
  void SetMatchDuration(bool match);
  // Every page takes the duration in the box.
  bool SetAllDurations();

  // Where the sound pickers start: the project's sound folder, else the sample sounds.
  std::string SoundBrowseFolder() const;
  std::string SampleSoundFolder() const;

  // Leaving forwards: the displayed page stored, and when the project has unsaved changes,
  // the question whether to save it (Yes saves). False: stay on the step.
  bool LeaveForwards();
  // Leaving backwards: only the duration is checked.
  bool LeaveBackwards() { return ValidateDuration(); }

private:
  // Fields from the selected page; the duration rounded as the box shows it.
  void LoadPage(int index);
  // The stored sound's length in seconds; 0 when the page has no stored sound.
  double PageSoundSeconds(int index) const;
  bool RefuseAudio(int textId);
  // Stores the fields into the displayed page: its sound when the Audio box was edited to
  // another file or emptied, its duration when the box was edited, and with storeMatch the
  // match flag. One command, none when nothing differs. False after a refusal.
  bool StorePage(bool storeMatch);
  bool ApplySound(const std::string& path, const std::string& shown);

  CWizardDoc& m_document;
  IUserDialogs& m_dialogs;
  CSceneFields m_fields;
  ESceneFocus m_focus = ESceneFocus::kNone;
  int m_nDisplayed = -1;
  double m_dDuration = 5.0; // the value last read from the Duration box
  bool m_bSoundEdited = false;
  bool m_bDurationChanged = false;
};
