// Step 1 as a person uses it, on Qt's offscreen platform: the size combo and its boxes, the
// checks when a box is left, the store on Next with its refusals, the background colour and
// picture, and a name on every control.
#include "ModalAnswers.h"
#include "QtControls.h"
#include "ScopedEnv.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "explorer/AlbumOrganizerDlg.h"
#include "explorer/ImageExplorerView.h"
#include "model/ImageLibrary.h"
#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "model/SDAFrame.h"
#include "model/WizardDoc.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "setup/AlbumSize.h"
#include "wizard/CanvasSizeSpin.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/SlidewrightWelcome.h"
#include "wizard/WizardPreview.h"
#include "wizard/WizardView.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Types into a box and leaves it, as a person does.
void TypeAndLeave(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  box->setText(text);
  emit box->editingFinished();
  // The edit box of a spin button is left when the spin button is.
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
    emit spin->editingFinished();
}

class SetupPageTest : public ::testing::Test {
protected:
  SetupPageTest() : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")) {
    m_dialogs.m_colour = 0x0000FF;
    m_doc.ResetProject();
    m_doc.SetModifiedFlag(false);
    m_view.resize(800, 600);
    m_view.show();
    m_view.ShowFirstStep();
  }
  QWidget& Page() { return *m_view.FirstStep(); }
  // A named edit box, or the edit box of a named spin button.
  QLineEdit* Box(const char* name) {
    if (auto* spin = FindControlOrNull<QAbstractSpinBox>(&Page(), name))
      return spin->findChild<QLineEdit*>();
    return FindControl<QLineEdit>(Page(), name);
  }
  const CSDAData& Data() { return m_doc.GetData(); }
  std::string Photo(const std::string& name, int width, int height) {
    const std::string path = m_dir.Path(name);
    WriteTestFile(path, MakeTestJpeg(width, height, kQuarters));
    return path;
  }

  CTempDir m_dir;
  CScopedEnv m_config;
  CScriptedDialogs m_dialogs;
  CWizardDoc m_doc{m_dialogs, nullptr, CRegistrySettings(m_dir.Path("settings.ini"))};
  CWizardView m_view{m_doc};
};

TEST_F(SetupPageTest, EveryControlHasAName) {
  for (QWidget* control : Page().findChildren<QWidget*>()) {
    // The edit box of a spin button goes by the spin button's name.
    const bool spinEdit = qobject_cast<QAbstractSpinBox*>(control->parentWidget()) != nullptr;
    if (qobject_cast<QAbstractButton*>(control) || (qobject_cast<QLineEdit*>(control) && !spinEdit) ||
        qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control)) {
      EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
    }
  }
}

TEST_F(SetupPageTest, TheSizeComboFollowsTheCanvasAndItsPresetsChangeIt) {
  QComboBox* size = FindControl<QComboBox>(Page(), "Album Size");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->currentText().toStdString(), "Medium");
  EXPECT_FALSE(Box("Width")->isEnabled());

  // A size of no preset, from outside the page (the canvas edited elsewhere).
  m_doc.Execute(SetCanvas(Data(), 461, 345), "Album Size");
  EXPECT_EQ(size->currentText().toStdString(), "Defined");
  EXPECT_TRUE(Box("Width")->isEnabled());
  EXPECT_EQ(Box("Width")->text().toStdString(), "461");

  size->setCurrentIndex(kAlbumLarge);
  emit size->activated(kAlbumLarge);
  EXPECT_EQ(Box("Width")->text().toStdString(), "640");
  EXPECT_EQ(Box("Height")->text().toStdString(), "480");
  EXPECT_FALSE(Box("Height")->isEnabled());
  EXPECT_EQ(Data().m_nCanvasWidth, 640);
  EXPECT_EQ(Data().m_nCanvasHeight, 480);
  m_doc.Undo();
  EXPECT_EQ(Data().m_nCanvasWidth, 461);
}

TEST_F(SetupPageTest, ASizeBoxIsCheckedWhenLeft) {
  QComboBox* size = FindControl<QComboBox>(Page(), "Album Size");
  size->setCurrentIndex(kAlbumDefined);
  emit size->activated(kAlbumDefined);
  ASSERT_TRUE(Box("Height")->isEnabled());
  for (const char* bad : {"0", "1201", ""}) {
    TypeAndLeave(Box("Height"), QString::fromUtf8(bad));
    ASSERT_FALSE(m_dialogs.m_messages.empty());
    EXPECT_EQ(m_dialogs.m_messages.back(), "Slidewright - Invalid Canvas Height: Invalid canvas height, "
                                           "please enter a value between 1 and 1200.");
    EXPECT_EQ(Data().m_nCanvasHeight, 345);
  }
  EXPECT_FALSE(m_doc.IsModified());
  TypeAndLeave(Box("Width"), QStringLiteral("500"));
  EXPECT_EQ(Data().m_nCanvasWidth, 500);
  EXPECT_EQ(m_doc.UndoName(), "Album Size");
}

TEST_F(SetupPageTest, SizeArrowsStepWithinTheCheckedRange) {
  QComboBox* size = FindControl<QComboBox>(Page(), "Album Size");
  size->setCurrentIndex(kAlbumDefined);
  emit size->activated(kAlbumDefined);
  auto* height = FindControl<CCanvasSizeSpin>(Page(), "Height");
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(height->Maximum(), 1200); // the largest height the check takes
  struct Case {
    const char* typed;
    int key;
    const char* shown;
    int canvasHeight; // 0: the album keeps its height
  };
  const Case cases[] = {
      {"400", Qt::Key_Up, "401", 401},
      {"400", Qt::Key_Down, "399", 399},
      {"1200", Qt::Key_Up, "1200", 0},
      {"1", Qt::Key_Down, "1", 0},
      {"5000", Qt::Key_Down, "1200", 1200},
      {"0", Qt::Key_Up, "1", 1},
      {"", Qt::Key_Up, "1", 1},
      {"abc", Qt::Key_Down, "1200", 1200},
      {"400", Qt::Key_PageUp, "410", 410},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " then key " + std::to_string(c.key));
    m_doc.Execute(SetCanvas(Data(), 461, 345), "Album Size");
    height->SetText(QString::fromUtf8(c.typed));
    m_doc.SetModifiedFlag(false);
    QTest::keyClick(height, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(height->text().toStdString(), c.shown);
    EXPECT_EQ(Data().m_nCanvasHeight, c.canvasHeight ? c.canvasHeight : 345);
    // Each step that changes the height is one command.
    EXPECT_EQ(m_doc.IsModified(), c.canvasHeight != 0);
    if (c.canvasHeight != 0) {
      EXPECT_EQ(m_doc.UndoName(), "Album Size");
      m_doc.Undo();
      EXPECT_EQ(Data().m_nCanvasHeight, 345);
    }
  }
  EXPECT_TRUE(m_dialogs.m_messages.empty());
  // A typed height outside the range is still refused with the check's message when left.
  TypeAndLeave(Box("Height"), QStringLiteral("1201"));
  ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
  EXPECT_EQ(
      m_dialogs.m_messages.back(),
      "Slidewright - Invalid Canvas Height: Invalid canvas height, please enter a value between 1 and 1200.");
}

TEST_F(SetupPageTest, NextStoresThePageOrStaysWithTheReason) {
  CFlashWizardSheet& sheet = *m_view.Sheet();
  sheet.PressNext();
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
  EXPECT_EQ(m_dialogs.m_messages.back(), "Slidewright - - Save Project: " + std::string(ResourceString(19)));
  EXPECT_EQ(m_view.focusWidget(), Box("Album Name"));

  Box("Album Name")->setText(QStringLiteral("trip:2"));
  sheet.PressNext();
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  EXPECT_EQ(m_dialogs.m_messages.back(), "Slidewright - - Save Project: " + std::string(ResourceString(32)));

  // A picture typed in and a sound chosen are imported when the page is stored.
  Box("Album Name")->setText(QString::fromStdString(m_dir.Path("Trip.sdw")));
  Box("Album Title")->setText(QStringLiteral("Our Trip"));
  FindControl<QRadioButton>(Page(), "Image")->click();
  Box("Background Image")->setText(QString::fromStdString(Photo("sky.jpg", 320, 240)));
  WriteTestFile(m_dir.Path("song.wav"), MakeTestWav(22050, 1, 11025));
  m_dialogs.m_strChosen = m_dir.Path("song.wav");
  FindControl<QPushButton>(Page(), "Browse Audio")->click();
  EXPECT_EQ(Box("Audio:")->text().toStdString(), m_dir.Path("song.wav"));
  FindControl<QComboBox>(Page(), "Control Panel Style")->setCurrentIndex(1);
  sheet.PressNext();
  EXPECT_EQ(sheet.ActiveIndex(), 1);
  EXPECT_EQ(Data().m_strAlbumName, "Trip");
  EXPECT_EQ(Data().m_strAlbumTitle, "Our Trip");
  EXPECT_EQ(Data().m_strBgPictureFile, "sky.jpg");
  EXPECT_EQ(Data().m_nBgPictureWidth, 320);
  EXPECT_EQ(Data().m_strBgSoundFile, "song.wav");
  EXPECT_EQ(Data().m_nPanelStyle, 1);
  EXPECT_EQ(m_doc.UndoName(), "Album Setup");

  // Back on step 1 the boxes show what was stored.
  m_view.ShowFirstStep();
  EXPECT_EQ(Box("Album Name")->text().toStdString(), "Trip.sdw");
  EXPECT_EQ(Box("Background Image")->text().toStdString(), "sky.jpg");
  EXPECT_TRUE(FindControl<QRadioButton>(Page(), "Image")->isChecked());
}

// A name typed into Album Name, the box then left with Tab, names the album and its file: File
// Save keeps it there without asking, and a name typed over it renames it.
TEST_F(SetupPageTest, ANameTypedAndLeftNamesTheAlbumAndItsFile) {
  m_view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view));
  std::filesystem::create_directories(m_dir.Path("Albums"));
  QLineEdit* name = Box("Album Name");
  const auto type = [name](const std::string& text) {
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QString::fromStdString(text));
    QTest::keyClick(name, Qt::Key_Tab);
  };
  type(m_dir.Path("Albums/Walk"));
  EXPECT_NE(m_view.focusWidget(), name);
  EXPECT_EQ(Data().m_strAlbumName, "Walk");
  EXPECT_EQ(Data().m_strProjectPath, m_dir.Path("Albums/Walk"));
  EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("Albums/Walk.sdw"));
  EXPECT_EQ(m_doc.GetTitle(), "Walk.sdw");
  EXPECT_EQ(m_doc.UndoName(), "Album Name");
  QTest::keyClicks(Box("Album Title"), QStringLiteral("Along the River"));
  QTest::keyClick(Box("Album Title"), Qt::Key_Tab);

  ASSERT_TRUE(m_doc.Save());
  EXPECT_TRUE(m_dialogs.m_strPickerTitle.empty()) << "no file picker";
  CSDAData saved;
  ASSERT_EQ(LoadProject(m_dir.Path("Albums/Walk.sdw"), saved), 1);
  EXPECT_EQ(saved.m_strAlbumName, "Walk");
  EXPECT_EQ(saved.m_strAlbumTitle, "Along the River");
  EXPECT_EQ(name->text().toStdString(), "Walk.sdw");

  // Renamed: the album goes to the new file in its folder.
  type("Hike");
  EXPECT_EQ(Data().m_strAlbumName, "Hike");
  EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("Albums/Hike.sdw"));
  ASSERT_TRUE(m_doc.Save());
  ASSERT_EQ(LoadProject(m_dir.Path("Albums/Hike.sdw"), saved), 1);
  EXPECT_EQ(saved.m_strAlbumName, "Hike");

  // Saved while the box still has the focus (Ctrl+S right after typing), the name counts too.
  name->setFocus();
  QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(name, QStringLiteral("Trail"));
  ASSERT_TRUE(m_doc.Save());
  EXPECT_EQ(m_doc.GetPathName(), m_dir.Path("Albums/Trail.sdw"));
  ASSERT_EQ(LoadProject(m_dir.Path("Albums/Trail.sdw"), saved), 1);
  EXPECT_EQ(saved.m_strAlbumName, "Trail");
  EXPECT_TRUE(m_dialogs.m_strPickerTitle.empty());
  EXPECT_TRUE(m_dialogs.m_messages.empty());
}

// The previews the wizard asks for and the closes it tells, counted.
class CPreviewCounts : public IProjectPreviewer {
public:
  void PreviewProject(QWidget*, int, int) override { ++m_nPreviews; }
  void StopPreview() override {}
  void ClosePreview() override { ++m_nCloses; }
  int m_nPreviews = 0;
  int m_nCloses = 0;
};

// The album's preview belongs to the step it was asked from: Next out of step 1, Cancel or
// Escape out of step 2 close it; a refused Next leaves it.
TEST_F(SetupPageTest, APreviewClosesWhenItsStepIsLeft) {
  CPreviewCounts counts;
  m_view.SetPreviewer(&counts);
  CFlashWizardSheet& sheet = *m_view.Sheet();
  const struct {
    const char* name;
    std::function<void()> act;
    int previews, closes, step;
  } steps[] = {
      {"step 1's preview", [&] { m_view.PreviewProject(); }, 1, 0, 0},
      {"Next refused without a name", [&] { sheet.PressNext(); }, 1, 0, 0},
      {"Next",
       [&] {
         TypeAndLeave(Box("Album Name"), QStringLiteral("Walk"));
         sheet.PressNext();
       },
       1, 1, 1},
      {"Escape on step 2", [&] { QTest::keyClick(&sheet, Qt::Key_Escape); }, 1, 2, 0},
      {"Next again", [&] { sheet.PressNext(); }, 1, 3, 1},
      {"Cancel on step 2", [&] { sheet.CancelButton()->click(); }, 1, 4, 0},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(counts.m_nPreviews, step.previews) << step.name;
    EXPECT_EQ(counts.m_nCloses, step.closes) << step.name;
    EXPECT_EQ(sheet.ActiveIndex(), step.step) << step.name;
  }
  m_view.SetPreviewer(nullptr);
}

TEST_F(SetupPageTest, ColourAndPictureChoicesAreCommands) {
  m_dialogs.m_strChosen = Photo("beach.jpg", 200, 100);
  FindControl<QRadioButton>(Page(), "Image")->click();
  // The picture's size is offered for adjusting; cancelled, the picture keeps its own.
  std::string adjustTitle;
  WhenModalOpens([&](QDialog& adjust) {
    adjustTitle = adjust.windowTitle().toStdString();
    adjust.reject();
  });
  FindControl<QPushButton>(Page(), "Browse Image")->click();
  EXPECT_FALSE(adjustTitle.empty());
  EXPECT_EQ(Data().m_nBgPictureWidth, 200);
  EXPECT_EQ(Data().m_nBgPictureHeight, 100);
  EXPECT_EQ(Box("Background Image")->text().toStdString(), "beach.jpg");
  EXPECT_EQ(Data().m_bBgIsPicture, 1);
  EXPECT_EQ(Data().m_movie.GetImages().GetCount(), 1);
  EXPECT_EQ(m_doc.UndoName(), "Background Picture");

  // Color gives the picture up.
  FindControl<QRadioButton>(Page(), "Color")->click();
  EXPECT_TRUE(Box("Background Image")->text().isEmpty());
  EXPECT_FALSE(Box("Background Image")->isEnabled());
  EXPECT_EQ(Data().m_movie.GetImages().GetCount(), 0);
  EXPECT_EQ(Data().m_bBgIsPicture, 0);

  FindControl<QPushButton>(Page(), "Choose Color")->click();
  EXPECT_EQ(Data().m_crBackground, 0x0000FFu);
  m_doc.Undo();
  m_doc.Undo();
  EXPECT_EQ(Data().m_bBgIsPicture, 1);
  EXPECT_TRUE(FindControl<QRadioButton>(Page(), "Image")->isChecked());
  EXPECT_EQ(Box("Background Image")->text().toStdString(), "beach.jpg");
}

TEST_F(SetupPageTest, AddPicturesRebuildsTheAlbumFromTheOrganizersChoice) {
  std::filesystem::create_directories(m_dir.Path("trip"));
  std::vector<std::string> photos;
  for (const char* name : {"trip/a.jpg", "trip/b.jpg"})
    photos.push_back(Photo(name, 160, 120));
  // The warning before the import: Cancel opens nothing.
  WhenModalOpens([](QDialog& warning) { warning.reject(); });
  FindControl<QPushButton>(Page(), "Add Pictures")->click();
  EXPECT_FALSE(m_doc.CanUndo());

  std::string opened;
  WhenModalOpens([&](QDialog& warning) {
    WhenModalOpens([&](QDialog& dialog) {
      auto& organizer = dynamic_cast<CAlbumOrganizerDlg&>(dialog);
      organizer.Explorer()->NavigateTo(m_dir.Path("trip"));
      organizer.Explorer()->SetAlbumImages(photos);
      organizer.SetStyle(8); // Standard Album
      opened = "organizer";
      organizer.accept();
    });
    warning.accept();
  });
  FindControl<QPushButton>(Page(), "Add Pictures")->click();
  ASSERT_EQ(opened, "organizer");
  EXPECT_EQ(m_doc.UndoName(), "Add Pictures");
  // The document keeps the organizer's layout for its next opening.
  ASSERT_GE(m_doc.GetPictureList().size(), 2u);
  EXPECT_EQ(std::vector<std::string>(m_doc.GetPictureList().begin(), m_doc.GetPictureList().begin() + 2),
            photos);
  int objects = 0;
  for (int i = 0; i < Data().GetPageCount(); ++i)
    objects += static_cast<int>(Data().GetPage(i)->m_objects.size());
  EXPECT_GE(objects, 2);
  EXPECT_EQ(Box("Path")->text().toStdString(), Data().m_strImageFolder);
  EXPECT_FALSE(Data().m_strImageFolder.empty());
  m_doc.Undo();
  EXPECT_TRUE(Box("Path")->text().isEmpty());
}

TEST_F(SetupPageTest, CheckBoxesChangeTheAlbumAtOnce) {
  const struct {
    const char* name;
    std::function<int(const CSDAData&)> value;
  } boxes[] = {
      {"Loop Movie", [](const CSDAData& d) { return d.m_bLoopMovie; }},
      {"Add Control Panel", [](const CSDAData& d) { return d.m_bControlPanel; }},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.name);
    const int before = box.value(Data());
    FindControl<QCheckBox>(Page(), box.name)->click();
    EXPECT_EQ(box.value(Data()), 1 - before);
    EXPECT_EQ(m_doc.UndoName(), box.name);
    m_doc.Undo();
    EXPECT_EQ(box.value(Data()), before);
    EXPECT_EQ(FindControl<QCheckBox>(Page(), box.name)->isChecked(), before == 1);
  }
  // Without a background sound its loop box changes nothing.
  FindControl<QCheckBox>(Page(), "Loop Background Audio")->click();
  EXPECT_FALSE(m_doc.CanUndo());
}

} // namespace
