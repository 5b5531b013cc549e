// The page object dialogs as a person uses them, on Qt's offscreen platform: each dialog's
// main path and refusals, nested dialogs answered as they come up, and, through a small
// harness that writes a dialog's values into the project as one command, that Cancel leaves
// the project's bytes as they were and OK followed by Undo brings them back.
#include "ModalAnswers.h"
#include "ProjectSnapshot.h"
#include "QtControls.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "model/ImageLibrary.h"
#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "model/SDAObject.h"
#include "model/WizardDoc.h"
#include "objectdlg/CopyPageDlg.h"
#include "objectdlg/EffectPreview.h"
#include "objectdlg/EffectsDlg.h"
#include "objectdlg/FontDlg.h"
#include "objectdlg/FontLists.h"
#include "objectdlg/ImageAdjustDlg.h"
#include "objectdlg/PageImageDlg.h"
#include "objectdlg/PageTextDlg.h"
#include "objectdlg/PictureConversion.h"
#include "objectdlg/UrlLinkDlg.h"
#include "platform/CxImage.h"
#include "platform/FileIo.h"
#include "platform/PathUtil.h"
#include "platform/UserDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Colours as 0xRRGGBB for the test pictures. The pixel checks further down read the first entry
// back channel by channel as 0x20, 0x60 and 0xC0, so a change to it has to be made there too.
constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};

// Types the text key by key, so that length limits and handlers for edited text act as they do for
// a person. The old text is selected first and the first key replaces it. The assertion for a
// missing box leaves this helper but not the calling test.
void SetText(QWidget* root, const QString& name, const QString& text) {
  QLineEdit* box = FindControl<QLineEdit>(root, name);
  ASSERT_NE(box, nullptr);
  box->selectAll();
  box->setFocus();
  QTest::keyClicks(box, text.isEmpty() ? QString() : text);
  // Typing nothing leaves the selected text in place, so an empty value needs an explicit clear.
  if (text.isEmpty())
    box->clear();
}

// Presses the button and runs its handlers before returning. A button that opens a modal dialog
// therefore holds the test here until that dialog closes, and the answer has to be arranged with
// WhenModalOpens beforehand. A disabled button ignores the click.
void Click(QWidget* root, const QString& name) {
  QAbstractButton* button = FindControl<QAbstractButton>(root, name);
  ASSERT_NE(button, nullptr);
  // A radio button or check box stretched by its layout only answers a click on its text.
  button->click();
}

// The temporary stream closes at the end of the statement, so the file is complete on disk when
// the function returns. Binary mode keeps picture bytes from being changed as line ends.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An open album of its own settings: page 1 holds a 200 x 150 picture "photo.jpg" and a text.
struct CProject {
  // The order of these members matters. The settings file is written into the directory, and the
  // document is built from the dialogs and that file. Destruction runs the other way, so the
  // document goes before the dialogs it refers to and before the directory.
  CTempDir m_dir;
  CScriptedDialogs m_dialogs;
  // Initialising this member also writes the settings file, which has to exist before m_doc reads
  // it. The limit of 1 set here is the "1 MB" quoted when huge.jpg is refused.
  std::string m_strSettings = MakeSettings(m_dir, "MaxFrameImageSize=1\n");
  CWizardDoc m_doc{m_dialogs, nullptr, CRegistrySettings(m_strSettings, false)};

  CProject() {
    CSDAData& data = m_doc.GetData();
    CSDAFrame* page = AddPicturePage(data, m_dir.Path("photo.jpg"), 200, 150, kQuarters);
    // An assertion that returns cannot be used in a constructor, so this one only records the
    // failure.
    EXPECT_NE(page, nullptr);
    // The bare file name is stored in place of the full path. Picture() and Text() cast without a
    // check, so the picture has to stay object 0 and the text object 1.
    static_cast<CSDABitmapObject*>(page->GetObject(0))->m_strFileName = "photo.jpg";
    auto text = std::make_unique<CSDATextObject>();
    text->m_strText = "Hello";
    page->AddObject(std::move(text));
    // The folder holding photo.jpg becomes the image folder; the Browse test expects the file
    // picker to start there.
    data.SetImageFolder(m_dir.Path());
  }
  // Static because it runs while the object is still being built. It writes the entries first and
  // returns the path, so the call can serve as the initialiser of m_strSettings.
  static std::string MakeSettings(const CTempDir& dir, const std::string& entries) {
    WriteTestSettings(dir.Path("settings.ini"), entries);
    return dir.Path("settings.ini");
  }
  // Index of the last page, worked out on each call. Once a page has been appended it names the
  // new page, so a test that needs the original index takes it beforehand.
  int PageIndex() const { return m_doc.GetData().GetPageCount() - 1; }
  const CSDAFrame& Page() const { return *m_doc.GetData().GetPage(PageIndex()); }
  const CSDABitmapObject& Picture() const {
    return static_cast<const CSDABitmapObject&>(*Page().GetObject(0));
  }
  const CSDATextObject& Text() const { return static_cast<const CSDATextObject&>(*Page().GetObject(1)); }
  // Builds a new settings object over the same file the document was given, so a dialog under test
  // sees the same limits as the project.
  CRegistrySettings Settings() const { return CRegistrySettings(m_strSettings, false); }
};

// The harness step 2 stands for: a picture dialog's values written into the project as one
// command (a new picture imported, the object replaced or added).
void ApplyPageImage(CWizardDoc& doc, int page, int index, const CPageImageValues& values) {
  const CSDAData& data = doc.GetData();
  // The image and the object are gathered in one list and executed together, so that a single Undo
  // takes back both.
  std::vector<std::unique_ptr<CProjectEdit>> edits;
  // Works on a clone, so the project's own object is untouched until the command runs. A negative
  // index means a new picture is being added.
  std::unique_ptr<CSDAObject> object =
      index >= 0 ? data.GetPage(page)->GetObject(index)->Clone() : std::make_unique<CSDABitmapObject>();
  auto* picture = static_cast<CSDABitmapObject*>(object.get());
  // An empty converted file means the picture itself was not changed: the object keeps its
  // resource id and file name, and just placement, scale, size and effects are written.
  if (!values.m_strConvertedFile.empty()) {
    // The image and the object that shows it must carry the same id, so it is taken once, before
    // either edit is made.
    const int id = NextResourceId(data);
    std::unique_ptr<CImageData> image = ReadPictureFile(values.m_strConvertedFile, id);
    // Returns before anything is executed, so a picture that cannot be read leaves the project as
    // it was.
    ASSERT_NE(image, nullptr);
    image->m_nTargetWidth = values.m_nAdjustedWidth;
    image->m_nTargetHeight = values.m_nAdjustedHeight;
    edits.push_back(AddImage(data, std::move(image)));
    picture->m_nResourceId = id;
    picture->m_strFileName = FileNameOf(values.m_strConvertedFile);
  }
  picture->m_nHAlign = values.m_nHAlign;
  picture->m_nVAlign = values.m_nVAlign;
  picture->m_nX = values.m_nX;
  picture->m_nY = values.m_nY;
  picture->m_fScaleX = values.m_fScaleX;
  picture->m_fScaleY = values.m_fScaleY;
  picture->m_nDisplayWidth = values.m_nAdjustedWidth;
  picture->m_nDisplayHeight = values.m_nAdjustedHeight;
  picture->UnpackEffects(values.m_nEffects);
  if (index >= 0)
    edits.push_back(ReplaceObject(data, page, index, std::move(object)));
  else
    edits.push_back(InsertObject(data, page, -1, std::move(object)));
  doc.Execute(EditList(std::move(edits)), "Picture");
}

// Writes the text dialog's values into a clone and swaps it in as one command. The index has to
// name a text object, because the cast is unchecked; there is no case for adding one.
void ApplyPageText(CWizardDoc& doc, int page, int index, const CPageTextValues& values) {
  const CSDAData& data = doc.GetData();
  std::unique_ptr<CSDAObject> object = data.GetPage(page)->GetObject(index)->Clone();
  auto* text = static_cast<CSDATextObject*>(object.get());
  text->m_strText = values.m_strText;
  text->m_strFont = values.m_strFont;
  text->m_nPointSize = values.m_nPointSize;
  text->m_nFontHeight = values.m_nFontHeight;
  text->m_crColor = values.m_crColor;
  // The style is a single number, 1 for bold and 2 for italic, so the two flags are never both
  // set. Bold italic comes out of the dialog as 1 and is stored as bold alone.
  text->m_bBold = values.m_nStyle == 1 ? 1 : 0;
  text->m_bItalic = values.m_nStyle == 2 ? 1 : 0;
  text->m_nHAlign = values.m_nHAlign;
  text->m_nVAlign = values.m_nVAlign;
  text->m_nX = values.m_nX;
  text->m_nY = values.m_nY;
  text->UnpackEffects(values.m_nEffects);
  doc.Execute(ReplaceObject(data, page, index, std::move(object)), "Text");
}

// Fills a picture dialog's values from an object in the project. The result points at that object
// without owning it, so it is good only while the object lives. The adjusted size and the
// converted file keep their defaults.
CPageImageValues ValuesOf(const CSDABitmapObject& picture) {
  CPageImageValues values;
  values.m_strPath = picture.m_strFileName;
  values.m_nHAlign = picture.m_nHAlign;
  values.m_nVAlign = picture.m_nVAlign;
  values.m_nX = picture.m_nX;
  values.m_nY = picture.m_nY;
  values.m_fScaleX = picture.m_fScaleX;
  values.m_fScaleY = picture.m_fScaleY;
  values.m_nEffects = picture.PackEffects();
  values.m_pObject = &picture;
  return values;
}

TEST(EffectsDialog, RadiosAndCombosMakeTheEffectWord) {
  CEffectsDlg dlg;
  dlg.show();
  // The last word puts a value other than zero in every field, so a field that spilled into its
  // neighbour or was dropped on the way through the controls would show.
  for (int word : {516, 10549, 0, 1 | 1 << 2 | 4 << 4 | 1 << 7 | 1 << 9 | 2 << 11 | 2 << 13}) {
    dlg.SetEffects(word);
    dlg.accept();
    EXPECT_EQ(dlg.Effects(), word) << word; // opened and closed: the same word
  }
  // 10549 is 1 + 4 + 48 + 256 + 2048 + 8192, that is 1, 1<<2, 3<<4, 2<<7, 1<<11 and 1<<13, with
  // nothing at bit 9. The controls checked below each show one of these fields.
  dlg.SetEffects(10549);
  EXPECT_TRUE(FindControl<QRadioButton>(&dlg, "Smaller to Bigger")->isChecked());
  EXPECT_TRUE(FindControl<QRadioButton>(&dlg, "Move Up")->isChecked());
  EXPECT_TRUE(FindControl<QRadioButton>(&dlg, "Spin Clockwise")->isChecked());
  EXPECT_TRUE(FindControl<QRadioButton>(&dlg, "Fade In")->isChecked());
  EXPECT_EQ(FindControl<QComboBox>(&dlg, "Distance")->currentText().toStdString(), "Move Long Distance");
  EXPECT_EQ(FindControl<QComboBox>(&dlg, "Position Reference")->currentText().toStdString(),
            "Start at Original Position");
  EXPECT_EQ(FindControl<QComboBox>(&dlg, "Sizing Reference")->currentText().toStdString(),
            "End at Normal Size");

  // The preview follows each choice; the combos keep theirs whatever radio is chosen.
  EXPECT_DOUBLE_EQ(dlg.Preview()->States().m_start.m_dAlpha, 0.0);
  Click(&dlg, "Fade Out");
  // Fading out puts the transparent state at the end, where fading in had it at the start.
  EXPECT_DOUBLE_EQ(dlg.Preview()->States().m_end.m_dAlpha, 0.0);
  Click(&dlg, "No Movement");
  Click(&dlg, "No Sizing");
  EXPECT_EQ(FindControl<QComboBox>(&dlg, "Distance")->currentIndex(), 2);
  Click(&dlg, "OK");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // Starting from 10549, "No Sizing" clears the 1 at bit 0 and "No Movement" the 3<<4, while "Fade
  // Out" turns 1<<13 into 2<<13. The combo fields 1<<2 and 2<<7 and the spin at 1<<11 stay.
  EXPECT_EQ(dlg.Effects(), 1 << 2 | 2 << 7 | 1 << 11 | 2 << 13);

  CEffectsDlg cancelled;
  cancelled.show();
  cancelled.SetEffects(516);
  Click(&cancelled, "Spin Clockwise");
  Click(&cancelled, "Cancel");
  // The click on the spin radio is dropped: after Cancel, Effects() still gives the word that was
  // set, not what the radios show.
  EXPECT_EQ(cancelled.Effects(), 516);
}

TEST(CopyPageDialog, ProposesThePageAfterAndChecksFromAndTo) {
  CScriptedDialogs dialogs;
  CCopyPageDlg dlg(nullptr, dialogs);
  CCopyPageValues values;
  values.m_nFirst = 1;
  values.m_nLast = 5;
  // The index counts from 0 while the boxes show page numbers from 1, so 2 appears as "3" in FROM
  // and the page after it as "4" in TO.
  values.m_nFromIndex = 2;
  dlg.SetValues(values);
  dlg.show();
  QComboBox* from = FindControl<QComboBox>(&dlg, "FROM:");
  QCheckBox* copy = FindControl<QCheckBox>(&dlg, "Copy Effects");
  QCheckBox* cont = FindControl<QCheckBox>(&dlg, "Continue from end of page");
  EXPECT_EQ(from->count(), 5);
  EXPECT_EQ(from->currentText().toStdString(), "3");
  EXPECT_EQ(FindControl<QLineEdit>(&dlg, "TO:")->text().toStdString(), "4");
  // Continuing is the starting choice, and while it is checked the other box is disabled. To copy
  // effects, a person has to clear this one first.
  EXPECT_TRUE(cont->isChecked());
  EXPECT_FALSE(copy->isChecked());
  EXPECT_FALSE(copy->isEnabled());

  // The two boxes exclude each other.
  Click(&dlg, "Continue from end of page");
  EXPECT_TRUE(copy->isEnabled());
  Click(&dlg, "Copy Effects");
  EXPECT_FALSE(cont->isChecked());
  EXPECT_FALSE(cont->isEnabled());

  // Closing and confirming are separate results: answering No to the question closes the dialog
  // but leaves the values unconfirmed, so callers have to look at m_bConfirmed.
  struct Case {
    const char* to;
    std::deque<IUserDialogs::EAnswer> answers;
    bool closes;
    int confirmed;
    const char* message;
  };
  // With pages 1 to 5, "0" lies below the range and "x" is no number, so both keep the dialog
  // open. "6" is one past the last page and raises the question, while "2" is an existing page and
  // is accepted without a word.
  const Case cases[] = {
      {"0", {}, false, 0, "Invalid To field, cannot copy to selected field!"},
      {"x", {}, false, 0, "Please enter an integer."},
      {"6", {IUserDialogs::EAnswer::kNo}, true, 0, "Are you sure you want to add this frame?"},
      {"6", {IUserDialogs::EAnswer::kYes}, true, 1, "Are you sure you want to add this frame?"},
      {"2", {}, true, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    // One dialog serves all the cases, so messages, answers and result are reset each time.
    // Without the clear, the last case would find the earlier question in place of an empty text.
    dialogs.m_shown.clear();
    dialogs.m_answers = c.answers;
    dlg.setResult(QDialog::Rejected);
    dlg.show();
    SetText(&dlg, "TO:", c.to);
    Click(&dlg, "OK");
    EXPECT_EQ(!dlg.isVisible(), c.closes);
    EXPECT_EQ(dlg.Values().m_bConfirmed, c.confirmed);
    EXPECT_EQ(dialogs.LastText(), c.message);
  }
  // These are the values of the last case, TO = 2. The effect boxes still stand as they were
  // clicked before the loop. FROM is returned as text, TO as a number.
  EXPECT_EQ(dlg.Values().m_strFrom, "3");
  EXPECT_EQ(dlg.Values().m_nTo, 2);
  EXPECT_EQ(dlg.Values().m_bCopyEffects, 1);
  EXPECT_EQ(dlg.Values().m_bContinue, 0);
}

// The harness's Copy Page: the values made into one command (a page added when TO is past the
// last page).
void ApplyCopyPage(CWizardDoc& doc, const CCopyPageValues& values) {
  // An unconfirmed copy leaves the project alone and puts no command on the undo list.
  if (values.m_bConfirmed == 0)
    return;
  CSDAData& data = doc.GetData();
  // Both numbers count from 1 in the dialog and from 0 in the project. FROM has to be numeric text
  // here, since std::stoi throws on anything else.
  const int from = std::stoi(values.m_strFrom) - 1;
  const int to = values.m_nTo - 1;
  // An existing target page is overwritten by one command. With 5 pages, TO = 5 gives index 4 and
  // comes here; TO = 6 gives index 5 and goes on to the insertion below.
  if (to < data.GetPageCount()) {
    doc.Execute(CopyPage(data, from, to, values.m_bCopyEffects != 0, values.m_bContinue != 0), "Copy Page");
    return;
  }
  // The new page is filled while it is still outside the project and then inserted as one command,
  // so Undo removes it whole.
  auto page = std::make_unique<CSDAFrame>();
  data.CopyPage(data.GetPage(from), page.get(), values.m_bCopyEffects != 0, values.m_bContinue != 0);
  doc.Execute(InsertPage(data, data.GetPageCount(), std::move(page)), "Copy Page");
}

TEST(CopyPageDialog, CopiesWithAndWithoutContinuingAndUndoes) {
  for (const bool continueEffects : {true, false}) {
    SCOPED_TRACE(continueEffects ? "continued" : "effects copied");
    CProject project;
    CSDAData& data = project.m_doc.GetData();
    // The effect is set directly on the object, not through a command, and before the snapshot is
    // taken. It is therefore part of the state that Undo has to bring back.
    const_cast<CSDAObject*>(project.Page().GetObject(0))
        ->UnpackEffects(1 | 1 << 2 | 1 << 4); // grows, moves right
    const CProjectSnapshot before(project.m_doc.GetData());
    const int pages = data.GetPageCount();

    CCopyPageDlg dlg(nullptr, project.m_dialogs);
    CCopyPageValues values;
    values.m_nLast = pages;
    values.m_nFromIndex = project.PageIndex();
    dlg.SetValues(values);
    dlg.show();
    if (!continueEffects) {
      // The order of the two clicks matters: "Copy Effects" is disabled while "Continue from end
      // of page" is checked, and a click on a disabled box does nothing.
      Click(&dlg, "Continue from end of page");
      Click(&dlg, "Copy Effects");
    }
    // The proposed TO is one past the last page, so OK asks whether to add a page. Without this
    // answer the copy would not be confirmed as the next assertion requires.
    project.m_dialogs.m_answers = {IUserDialogs::EAnswer::kYes};
    Click(&dlg, "OK"); // TO is the page after the last: the question is answered OK
    ASSERT_EQ(dlg.Values().m_bConfirmed, 1);
    ApplyCopyPage(project.m_doc, dlg.Values());
    ASSERT_EQ(data.GetPageCount(), pages + 1);
    const CSDAObject* copy = data.GetPage(pages)->GetObject(0);
    ASSERT_NE(copy, nullptr);
    if (continueEffects)
      EXPECT_EQ(copy->m_nMoving, kMovingNone); // picks up where the effect ended
    else
      EXPECT_EQ(copy->PackEffects(), 1 | 1 << 2 | 1 << 4);
    project.m_doc.Undo();
    EXPECT_TRUE(before.Same(project.m_doc.GetData()));
  }
}

TEST(UrlLinkDialog, ShowsAndReturnsTheAddressAndTarget) {
  CUrlLinkDlg dlg(nullptr, "Movie Redirector");
  dlg.SetValues({"https://example.org/a", "_self"});
  dlg.show();
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Movie Redirector");
  QComboBox* target = FindControl<QComboBox>(&dlg, "Target:");
  EXPECT_TRUE(target->isEditable());
  EXPECT_EQ(target->count(), 4);
  EXPECT_EQ(target->currentText().toStdString(), "_self");
  SetText(&dlg, "URL:", "https://example.org/b");
  target->setCurrentIndex(0);
  Click(&dlg, "OK");
  EXPECT_EQ(dlg.Values(), (CUrlLinkValues{"https://example.org/b", "_blank"}));
  // Changed after OK has closed the dialog and still seen in Values(), so the target is not frozen
  // at the moment of acceptance.
  target->setEditText("frameA"); // a window of the page's own
  EXPECT_EQ(dlg.Values().m_strTarget, "frameA");
}

TEST(ImageAdjustDialog, ChoicesTypedSizesTheRangeChecksAndThePreview) {
  CScriptedDialogs dialogs;
  CTempDir dir;
  WriteBytes(dir.Path("wide.jpg"), MakeTestJpeg(800, 400, kQuarters));
  CImageAdjustDlg dlg(nullptr, dialogs);
  CImageAdjustValues values;
  values.m_nOriginalWidth = 800;
  values.m_nOriginalHeight = 400;
  values.m_strCaption = dir.Path("wide.jpg");
  dlg.SetValues(values);
  ASSERT_TRUE(dlg.LoadPicture(dir.Path("wide.jpg")));
  dlg.resize(700, 450);
  dlg.show();

  QLineEdit* width = FindControl<QLineEdit>(&dlg, "New Width");
  QLineEdit* height = FindControl<QLineEdit>(&dlg, "New Height");
  EXPECT_EQ(FindControl<QLabel>(&dlg, "Image")->text().toStdString(), "Image Size > Canvas!");
  EXPECT_TRUE(FindControl<QRadioButton>(&dlg, "Original Size")->isChecked());
  EXPECT_EQ(width->text().toStdString(), "800");
  EXPECT_EQ(FindControl<QLineEdit>(&dlg, "Original Height")->text().toStdString(), "400");
  EXPECT_FALSE(width->isEnabled());

  Click(&dlg, "Fit to Canvas");
  // The 800 x 400 picture is scaled to a width of 460, and the height follows: 400 * 460 / 800 =
  // 230.
  EXPECT_EQ(width->text().toStdString(), "460");
  EXPECT_EQ(height->text().toStdString(), "230");

  // The preview: the picture's left strip where the picture starts, on the canvas.
  QWidget* preview = FindControl<QWidget>(&dlg, "Preview");
  const QImage shot = preview->grab().toImage();
  // The expected place of the picture comes from the same layout calculation with the dialog's
  // current values, one pixel smaller than the widget each way, so the test does not fix any
  // coordinates.
  const CImageAdjust::CPreview area =
      CImageAdjust(dlg.Values()).Preview(preview->width() - 1, preview->height() - 1);
  const QColor strip = shot.pixelColor(area.m_rcPicture.m_nLeft + area.m_rcPicture.Width() / 16,
                                       (area.m_rcPicture.m_nTop + area.m_rcPicture.m_nBottom) / 2);
  // JPEG compression and scaling shift the colours a little, so each channel may be off by up to
  // 24.
  EXPECT_NEAR(strip.red(), 0x20, 24);
  EXPECT_NEAR(strip.green(), 0x60, 24);
  EXPECT_NEAR(strip.blue(), 0xC0, 24);

  Click(&dlg, "Defined");
  EXPECT_TRUE(width->isEnabled());
  SetText(&dlg, "New Width", "300");
  // The ratio is still locked, so typing 300 as the width of a 2:1 picture sets the height to 150.
  EXPECT_EQ(height->text().toStdString(), "150");
  Click(&dlg, "Fix Aspect Ratio"); // off
  SetText(&dlg, "New Height", "1080");
  // With the lock off the width stays. With it on, a height of 1080 would have pulled the width to
  // 2160 and the height check could not be tried by itself.
  EXPECT_EQ(width->text().toStdString(), "300");
  Click(&dlg, "OK");
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dialogs.LastText(), "New image height must be between 1 and 1079.");
  // The refused number is left selected, so that the next keys typed replace it.
  EXPECT_EQ(height->selectedText().toStdString(), "1080");
  SetText(&dlg, "New Height", "1079");
  SetText(&dlg, "New Width", "1626");
  Click(&dlg, "OK");
  EXPECT_EQ(dialogs.LastText(), "New image width must be between 1 and 1625.");
  // 1625 and 1079 are themselves allowed; 1626 and 1080 are the first values refused.
  SetText(&dlg, "New Width", "1625");
  Click(&dlg, "OK");
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Values().m_nNewWidth, 1625);
  EXPECT_EQ(dlg.Values().m_nNewHeight, 1079);
}

TEST(PageImageDialog, ModifyingPlacementScaleAndEffectIsOneCommandThatUndoes) {
  CProject project;
  const CProjectSnapshot before(project.m_doc.GetData());
  {
    // Cancel after changes: nothing of the project changes.
    CPageImageDlg dlg(nullptr, project.m_doc.GetData(), project.Settings(), project.m_dialogs);
    dlg.SetValues(ValuesOf(project.Picture()));
    dlg.show();
    SetText(&dlg, "Horizontal Scale:", "3");
    Click(&dlg, "Cancel");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(before.Same(project.m_doc.GetData()));
  }

  // A new dialog for the path that is accepted, so nothing typed into the cancelled one carries
  // over.
  CPageImageDlg dlg(nullptr, project.m_doc.GetData(), project.Settings(), project.m_dialogs);
  dlg.SetValues(ValuesOf(project.Picture()));
  dlg.show();
  EXPECT_EQ(FindControl<QLineEdit>(&dlg, "Picture File:")->text().toStdString(), "photo.jpg");
  // The effect preview draws the object's own picture (its first strip's blue among others).
  const QImage shot = FindControl<QWidget>(&dlg, "Effect Preview")->grab().toImage();
  // Counts pixels whose three channel differences add up to less than 40. For example (0x28, 0x58,
  // 0xB0) is off by 8 + 8 + 16 = 32 and counts. Asking for more than 20 of them rules out a few
  // chance matches.
  int blue = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      blue += std::abs(c.red() - 0x20) + std::abs(c.green() - 0x60) + std::abs(c.blue() - 0xC0) < 40 ? 1 : 0;
    }
  }
  EXPECT_GT(blue, 20);
  QLineEdit* x = FindControl<QLineEdit>(&dlg, "X Offset:");
  EXPECT_FALSE(x->isEnabled());
  // The offset box takes input only when the alignment is kAlignDefined, so this has to come
  // before typing the offset.
  FindControl<QComboBox>(&dlg, "Horizontal Alignment:")->setCurrentIndex(kAlignDefined);
  EXPECT_TRUE(x->isEnabled());
  SetText(&dlg, "X Offset:", "-10");

  // The slider sets the scale in tenths.
  QSlider* slider = FindControl<QSlider>(&dlg, "Vertical Scale Slider");
  EXPECT_EQ(slider->value(), 10);
  // One page step goes from 10 to 20, which the scale box shows as 2.
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(FindControl<QLineEdit>(&dlg, "Vertical Scale:")->text().toStdString(), "2");

  // Arranged before the click, because the click does not return until the nested dialog has been
  // closed.
  WhenModalOpens("Effects", [](QDialog& effects) {
    Click(&effects, "Fade In");
    Click(&effects, "OK");
  });
  Click(&dlg, "Effects");

  // Refusals first: a scale out of range, then an offset that is no number.
  SetText(&dlg, "Horizontal Scale:", "11");
  Click(&dlg, "OK");
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(project.m_dialogs.LastText(), "Please enter a number between -10 and 10.");
  SetText(&dlg, "Horizontal Scale:", "-1.5");
  Click(&dlg, "OK");
  ASSERT_EQ(dlg.result(), QDialog::Accepted);

  // A reference into the dialog, so dlg has to stay alive for as long as the values are used.
  const CPageImageValues& values = dlg.Values();
  EXPECT_TRUE(values.m_strConvertedFile.empty()); // the same picture: nothing converted
  EXPECT_EQ(values.m_nHAlign, kAlignDefined);
  EXPECT_EQ(values.m_nX, -10);
  EXPECT_FLOAT_EQ(values.m_fScaleX, -1.5f);
  EXPECT_FLOAT_EQ(values.m_fScaleY, 2.0f);
  // Just the fade field at bit 13 differs from the default word; the nested dialog left the others
  // alone.
  EXPECT_EQ(values.m_nEffects, kDefaultEffectWord | 1 << 13);
  EXPECT_TRUE(values.m_strLinkUrl.empty());

  ApplyPageImage(project.m_doc, project.PageIndex(), 0, values);
  EXPECT_FALSE(before.Same(project.m_doc.GetData()));
  // Picture() looks the object up again, which is needed because the command has replaced the one
  // seen before.
  EXPECT_EQ(project.Picture().m_nFade, kFadeIn);
  project.m_doc.Undo();
  EXPECT_TRUE(before.Same(project.m_doc.GetData()));
}

TEST(PageImageDialog, RefusesMissingPicturesAndConvertsANewOne) {
  CProject project;
  const CProjectSnapshot before(project.m_doc.GetData());
  // Exactly 1 MB (1024 * 1024 bytes), which is already refused under a limit of 1. The filler is
  // no picture at all, yet the message expected below is about size, so size is checked before the
  // contents are read.
  WriteBytes(project.m_dir.Path("huge.jpg"), std::vector<std::uint8_t>(1048576, 0x42));
  WriteBytes(project.m_dir.Path("panorama.jpg"), MakeTestJpeg(3000, 1000, kQuarters));
  WriteBytes(project.m_dir.Path("layers.psd"), MakeTestJpeg(40, 30, kQuarters)); // a type we do not read

  CPageImageDlg dlg(nullptr, project.m_doc.GetData(), project.Settings(), project.m_dialogs);
  CPageImageValues values;
  values.m_nAdjustedWidth = 2000; // larger than the picture will be
  values.m_nAdjustedHeight = 500;
  dlg.SetValues(values);
  dlg.show();

  struct Case {
    std::string path;
    std::string caption;
    std::string text;
  };
  // An empty box has a caption and text of its own, while an unsupported type and a missing file
  // share one message. The dialog stays open after each, so the same one is used for all the
  // cases.
  const Case cases[] = {
      {"", "Slidewright",
       "Please enter the picture file for the page or click on the Cancel button to exit from this dialog "
       "box."},
      {project.m_dir.Path("layers.psd"), "Slidewright - - Update Project",
       "Image file not found.  Please select a valid image file."},
      {project.m_dir.Path("gone.jpg"), "Slidewright - - Update Project",
       "Image file not found.  Please select a valid image file."},
      {project.m_dir.Path("huge.jpg"), "Slidewright - Image Import",
       "Unable to import [huge.jpg].\nThe maximum file size limit is currently set to 1 MB.\n You can change "
       "this "
       "setting in the preferences section."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetText(&dlg, "Picture File:", QString::fromStdString(c.path));
    Click(&dlg, "OK");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(project.m_dialogs.LastCaption(), c.caption);
    EXPECT_EQ(project.m_dialogs.LastText(), c.text);
  }

  // Browse: a file too large is refused and the box keeps its text; a good one is taken.
  SetText(&dlg, "Picture File:", "");
  // The scripted picker hands back this path as if the person had chosen it.
  project.m_dialogs.m_strChosen = project.m_dir.Path("huge.jpg");
  Click(&dlg, "Browse");
  EXPECT_EQ(project.m_dialogs.m_strPickerStart, project.m_dir.Path() + "/");
  for (const char* pattern : {"*.jpg", "*.png", "*.heic", "*.HEIC", "*.webp", "*.tiff"})
    EXPECT_NE(project.m_dialogs.m_strPickerFilter.find(pattern), std::string::npos) << pattern;
  EXPECT_TRUE(FindControl<QLineEdit>(&dlg, "Picture File:")->text().isEmpty());
  project.m_dialogs.m_strChosen = project.m_dir.Path("panorama.jpg");
  Click(&dlg, "Browse");
  EXPECT_EQ(FindControl<QLineEdit>(&dlg, "Picture File:")->text().toStdString(),
            project.m_dir.Path("panorama.jpg"));

  Click(&dlg, "OK");
  ASSERT_EQ(dlg.result(), QDialog::Accepted);
  const CPageImageValues& out = dlg.Values();
  ASSERT_FALSE(out.m_strConvertedFile.empty());
  EXPECT_EQ(FileNameOf(out.m_strConvertedFile), "panorama.jpg");
  CxImage converted(out.m_strConvertedFile);
  // The 3000 x 1000 picture is shrunk to the widest size allowed. The height is 1000 * 1625 / 3000
  // = 541.67, cut down to 541.
  EXPECT_EQ(converted.GetWidth(), 1625);
  EXPECT_EQ(converted.GetHeight(), 541);
  EXPECT_EQ(out.m_nAdjustedWidth, 1625); // lowered to the shrunk picture
  // Each side is limited separately: 2000 comes down to the 1625 of the picture, while 500 already
  // fits within 541 and is kept.
  EXPECT_EQ(out.m_nAdjustedHeight, 500);

  ApplyPageImage(project.m_doc, project.PageIndex(), -1, out);
  // The converted file may go only after ApplyPageImage has read it into the project.
  RemoveConvertedPicture(out.m_strConvertedFile);
  // The picture and text the project began with, plus the one just added.
  ASSERT_EQ(project.Page().GetObjectCount(), 3);
  project.m_doc.Undo();
  EXPECT_TRUE(before.Same(project.m_doc.GetData()));
}

TEST(PageImageDialog, AdjustImageOpensOnTheProjectPictureOrRefuses) {
  CProject project;
  {
    // A picture of the project named without an object to take it from: refused.
    CPageImageDlg adding(nullptr, project.m_doc.GetData(), project.Settings(), project.m_dialogs);
    // m_pObject is left unset, so the bare name "photo.jpg" has nothing behind it from which the
    // picture could be taken.
    CPageImageValues values;
    values.m_strPath = "photo.jpg";
    adding.SetValues(values);
    adding.show();
    Click(&adding, "Adjust Image");
    EXPECT_EQ(project.m_dialogs.LastCaption(), "Slidewright - Adjust Image");
    EXPECT_EQ(project.m_dialogs.LastText(), "Image file not found.  Please select a valid image file.");
  }

  CPageImageDlg dlg(nullptr, project.m_doc.GetData(), project.Settings(), project.m_dialogs);
  dlg.SetValues(ValuesOf(project.Picture()));
  dlg.show();
  std::string shownWidth;
  WhenModalOpens("Image Adjustment", [&shownWidth](QDialog& adjust) {
    shownWidth = FindControl<QLineEdit>(&adjust, "New Width")->text().toStdString();
    EXPECT_TRUE(FindControl<QRadioButton>(&adjust, "Defined")->isChecked());
    Click(&adjust, "1/2 of Canvas");
    Click(&adjust, "OK");
  });
  Click(&dlg, "Adjust Image");
  EXPECT_EQ(shownWidth, "200"); // the picture's own size
  // Half of the 460 wide canvas is 230, and the height is 150 * 230 / 200 = 172.5, cut down to
  // 172.
  EXPECT_EQ(dlg.Values().m_nAdjustedWidth, 230);
  EXPECT_EQ(dlg.Values().m_nAdjustedHeight, 172);

  // Cancel keeps the adjusted size.
  WhenModalOpens("Image Adjustment", [](QDialog& adjust) {
    Click(&adjust, "Fit to Canvas");
    Click(&adjust, "Cancel");
  });
  Click(&dlg, "Adjust Image");
  EXPECT_EQ(dlg.Values().m_nAdjustedWidth, 230);

  // A new picture from a file: its own size, on "Defined" with the size held when there is one.
  struct Case {
    int adjustedWidth, adjustedHeight;
    const char* choice;
    const char* width;
  };
  // An adjusted size of -1 x -1 stands for none: the dialog opens on the original 200. With 100 x
  // 75 held, it opens on "Defined" and shows 100.
  const Case cases[] = {{-1, -1, "Original Size", "200"}, {100, 75, "Defined", "100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    CPageImageDlg adding(nullptr, project.m_doc.GetData(), project.Settings(), project.m_dialogs);
    CPageImageValues values;
    values.m_strPath = project.m_dir.Path("photo.jpg");
    values.m_nAdjustedWidth = c.adjustedWidth;
    values.m_nAdjustedHeight = c.adjustedHeight;
    adding.SetValues(values);
    adding.show();
    std::string shown;
    // Starts as false, so the check after the click also fails if the nested dialog never came up.
    bool chosen = false;
    // Capturing locals by reference works here because the nested dialog runs and closes inside
    // the click below, before they go out of scope.
    WhenModalOpens("Image Adjustment", [&](QDialog& adjust) {
      shown = FindControl<QLineEdit>(&adjust, "New Width")->text().toStdString();
      chosen = FindControl<QRadioButton>(&adjust, c.choice)->isChecked();
      EXPECT_EQ(FindControl<QLineEdit>(&adjust, "Original Width")->text().toStdString(), "200");
      Click(&adjust, "OK");
    });
    Click(&adding, "Adjust Image");
    EXPECT_TRUE(chosen);
    EXPECT_EQ(shown, c.width);
    // OK in the nested dialog writes the size it showed, so even the case that began at -1 ends
    // with 200.
    EXPECT_EQ(std::to_string(adding.Values().m_nAdjustedWidth), c.width);
  }
}

TEST(PageTextDialog, TextFontAndEffectAsOneCommandThatUndoes) {
  CProject project;
  const CProjectSnapshot before(project.m_doc.GetData());
  // The installed fonts differ from machine to machine, so the test takes the first one listed and
  // does not name a face.
  const std::vector<CInstalledFace> faces = ListFontFaces();
  ASSERT_FALSE(faces.empty());
  const std::string face = faces.front().m_strFamily;

  CPageTextDlg dlg(nullptr, project.m_doc, project.m_dialogs);
  CPageTextValues values;
  values.m_strText = project.Text().m_strText;
  dlg.SetValues(values);
  dlg.show();
  EXPECT_EQ(FindControl<QLabel>(&dlg, "Sample")->text().toStdString(), "Hello");

  SetText(&dlg, "Text:", "");
  Click(&dlg, "OK");
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(project.m_dialogs.LastText(),
            "Please enter the text for the page or click on the Cancel button to exit from this dialog box.");
  // At most 250 characters go in.
  SetText(&dlg, "Text:", QString(300, QLatin1Char('a')));
  // The 300 typed characters are cut off at the limit; typing them is what puts the box's own
  // limit to the test.
  EXPECT_EQ(FindControl<QLineEdit>(&dlg, "Text:")->text().size(), 250);
  SetText(&dlg, "Text:", "Summer 2026");

  WhenModalOpens("Font", [&face](QDialog& font) {
    QListWidget* list = FindControl<QListWidget>(&font, "Font List");
    // value(0) gives a null item when nothing matches, where indexing an empty list would assert.
    list->setCurrentItem(list->findItems(QString::fromStdString(face), Qt::MatchExactly).value(0));
    FindControl<QListWidget>(&font, "Font Style:")->setCurrentRow(3); // Bold Italic
    QListWidget* sizes = FindControl<QListWidget>(&font, "Size:");
    sizes->setCurrentItem(sizes->findItems(QStringLiteral("24"), Qt::MatchExactly).value(0));
    FindControl<QComboBox>(&font, "Color:")->setCurrentText(QStringLiteral("Red"));
    Click(&font, "OK");
  });
  Click(&dlg, "Font");
  // 24 points at 96 dpi are 24 * 96 / 72 = 32 pixels, the same figure that comes back below as the
  // font height with a minus sign.
  EXPECT_EQ(FindControl<QLabel>(&dlg, "Sample")->font().pixelSize(), 32);

  FindControl<QComboBox>(&dlg, "Vertical Alignment:")->setCurrentIndex(kAlignFar);
  Click(&dlg, "OK");
  ASSERT_EQ(dlg.result(), QDialog::Accepted);
  const CPageTextValues& out = dlg.Values();
  EXPECT_EQ(out.m_strText, "Summer 2026");
  EXPECT_EQ(out.m_strFont, face);
  EXPECT_EQ(out.m_nPointSize, 24);
  EXPECT_EQ(out.m_nFontHeight, -32); // 24 points on a 96 dpi screen
  EXPECT_EQ(out.m_nStyle, 1);        // bold italic counts as bold
  // Red sits in the low byte here, the reverse of the 0xRRGGBB order used for kQuarters.
  EXPECT_EQ(out.m_crColor, 0x0000FFu);
  EXPECT_EQ(out.m_nVAlign, kAlignFar);

  ApplyPageText(project.m_doc, project.PageIndex(), 1, out);
  EXPECT_EQ(project.Text().m_strText, "Summer 2026");
  project.m_doc.Undo();
  EXPECT_TRUE(before.Same(project.m_doc.GetData()));
}

TEST(FontDialog, SavedConfigurationsAreSavedAppliedAndDeletedAsCommands) {
  CProject project;
  const CProjectSnapshot before(project.m_doc.GetData());
  const std::vector<CInstalledFace> faces = ListFontFaces();
  ASSERT_FALSE(faces.empty());

  // The dialog is given the document itself, because saving and deleting configurations are
  // commands run at once, not values handed back on OK.
  CFontDlg dlg(nullptr, &project.m_doc, project.m_dialogs);
  CFontDlgResult font;
  font.m_strFace = faces.front().m_strFamily;
  // The size is in tenths of a point, so 140 selects "14" in the list.
  font.m_nPointSize10 = 140;
  dlg.SetFont(font);
  dlg.show();
  EXPECT_FALSE(FindControl<QCheckBox>(&dlg, "Strikeout")->isEnabled());
  EXPECT_EQ(FindControl<QListWidget>(&dlg, "Size:")->currentItem()->text().toStdString(), "14");
  QComboBox* saved = FindControl<QComboBox>(&dlg, "Saved");
  EXPECT_EQ(saved->count(), 0);

  // Deleting with nothing chosen.
  Click(&dlg, "Delete Font");
  EXPECT_EQ(project.m_dialogs.LastText(), "Please select a font configuration to delete.");

  // Save under a name: the name box takes 20 characters at most.
  WhenModalOpens("Font Configuration Name", [](QDialog& name) {
    QLineEdit* box = FindControl<QLineEdit>(&name, "Please enter a name for this configuration.");
    QTest::keyClicks(box, QStringLiteral("A name much longer than twenty"));
    EXPECT_EQ(box->text().size(), 20);
    box->setText(QStringLiteral("Title"));
    Click(&name, "OK");
  });
  Click(&dlg, "Save Font");
  // The saved font is in the project while the font dialog is still open.
  ASSERT_EQ(project.m_doc.GetData().m_fontStyles.size(), 1u);
  EXPECT_EQ(project.m_doc.GetData().m_fontStyles[0]->m_strSize, "14");
  EXPECT_EQ(project.m_doc.UndoName(), "Save Font");
  EXPECT_EQ(saved->count(), 1);

  // The same configuration again is refused with its name.
  Click(&dlg, "Save Font");
  EXPECT_EQ(project.m_dialogs.LastText(), "This font style is already saved as \"Title\"");

  // Another size under a name in use is refused in the name dialog; another case is a new name.
  QListWidget* sizes = FindControl<QListWidget>(&dlg, "Size:");
  // A different size makes this a different configuration. Without the change, "Save Font" would
  // again be refused before any name is asked for.
  sizes->setCurrentItem(sizes->findItems(QStringLiteral("36"), Qt::MatchExactly).value(0));
  WhenModalOpens("Font Configuration Name", [&project](QDialog& name) {
    QLineEdit* box = FindControl<QLineEdit>(&name, "Please enter a name for this configuration.");
    box->setText(QStringLiteral("Title"));
    Click(&name, "OK");
    // The name in use keeps the name dialog open, so the same handler can go on to type another
    // one and close it.
    EXPECT_TRUE(name.isVisible());
    EXPECT_EQ(project.m_dialogs.LastText(),
              "There is already a font saved by this name.\n Please select another name.");
    box->setText(QStringLiteral("title"));
    Click(&name, "OK");
  });
  Click(&dlg, "Save Font");
  ASSERT_EQ(project.m_doc.GetData().m_fontStyles.size(), 2u);

  // Choosing a saved one selects its texts again.
  saved->setCurrentIndex(0);
  // Setting the index from code does not emit activated(), which Qt sends only for a choice made
  // by the user, so the signal is sent by hand.
  emit saved->activated(0);
  EXPECT_EQ(sizes->currentItem()->text().toStdString(), "14");
  CFontStyle absent = dlg.CurrentStyle();
  absent.m_strFont = "No Such Face Installed";
  absent.m_strSize = "48";
  const std::string faceBefore = dlg.CurrentStyle().m_strFont;
  dlg.ApplyStyle(absent); // the face stays; the rest is applied
  EXPECT_EQ(dlg.CurrentStyle().m_strFont, faceBefore);
  EXPECT_EQ(dlg.CurrentStyle().m_strSize, "48");

  // Delete: Cancel keeps it, OK removes it.
  saved->setCurrentIndex(1);
  // The answers are used up in order: the first "Delete Font" gets No and the second gets Yes.
  project.m_dialogs.m_answers = {IUserDialogs::EAnswer::kNo, IUserDialogs::EAnswer::kYes};
  Click(&dlg, "Delete Font");
  EXPECT_EQ(project.m_dialogs.LastText(), "Are you sure you want to delete \"title\"");
  EXPECT_EQ(project.m_doc.GetData().m_fontStyles.size(), 2u);
  // Selects the entry again, so that the second deletion aims at "title" whatever the refused one
  // left selected.
  saved->setCurrentIndex(1);
  Click(&dlg, "Delete Font");
  ASSERT_EQ(project.m_doc.GetData().m_fontStyles.size(), 1u);
  EXPECT_EQ(saved->count(), 1);
  EXPECT_TRUE(project.m_doc.IsModified());

  // Cancel of the font dialog does not take back what was saved; Undo does, step by step.
  Click(&dlg, "Cancel");
  // Three commands were run: two saves and one deletion. They are undone from the last to the
  // first, beginning with the deleted "title".
  project.m_doc.Undo();
  project.m_doc.Undo();
  project.m_doc.Undo();
  EXPECT_TRUE(before.Same(project.m_doc.GetData()));
}

// A control without a name cannot be announced by a screen reader. The nested-dialog tests here
// also look controls up by such names.
TEST(ObjectDialogs, EveryControlHasAName) {
  CProject project;
  CEffectsDlg effects;
  CCopyPageDlg copy(nullptr, project.m_dialogs);
  CUrlLinkDlg link(nullptr, "Movie Link");
  CImageAdjustDlg adjust(nullptr, project.m_dialogs);
  CPageImageDlg image(nullptr, project.m_doc.GetData(), project.Settings(), project.m_dialogs);
  CPageTextDlg text(nullptr, project.m_doc, project.m_dialogs);
  CFontDlg font(nullptr, &project.m_doc, project.m_dialogs);
  for (QDialog* dialog :
       std::initializer_list<QDialog*>{&effects, &copy, &link, &adjust, &image, &text, &font}) {
    dialog->show();
    // findChildren goes down through all levels, so controls inside group boxes and other
    // containers are checked as well.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
      const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                           qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           qobject_cast<QListWidget*>(widget);
      // Controls hidden in the dialog's starting state are passed over, as are the parts inside a
      // combo box, such as its edit field, since the combo carries the name.
      if (!control || !widget->isVisibleTo(dialog) || qobject_cast<QComboBox*>(widget->parentWidget()) ||
          qobject_cast<QScrollBar*>(widget)) // the scroll bars of a list
        continue;
      QString name = widget->accessibleName();
      // A button's own caption serves as its name when no accessible name has been set; the other
      // kinds of control need one set explicitly.
      if (const auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && name.isEmpty())
        name = button->text();
      EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className() << " in "
                                   << dialog->windowTitle().toStdString();
    }
  }
}

} // namespace
