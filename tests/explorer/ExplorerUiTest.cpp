// The image explorer and the album image organizer on Qt's offscreen platform: browsing to a
// folder, thumbnails drawn as they arrive, drag and drop between and inside the panes (the
// cell data, photos from a file manager, damaged data), the context menu and Delete, the
// organizer's style choice and codes, its layout surviving reopening, the warning before an
// import, and F6 between the panes.
#include "ModalAnswers.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "TestJpeg.h"
#include "explorer/AlbumOrganizerDlg.h"
#include "explorer/FileInfoList.h"
#include "explorer/ImageExplorerView.h"
#include "explorer/PreviewBoxData.h"
#include "explorer/ThumbnailPane.h"
#include "platform/RegistrySettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
constexpr std::uint32_t kRed[4] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
constexpr std::uint32_t kGreen[4] = {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00};

// A folder of photos and a private thumbnail cache.
struct CPhotoFolder {
  // The order of the members matters: the cache variable and the photo folder take their paths
  // from m_dir. XDG_CACHE_HOME points into the temporary folder, so thumbnails from earlier runs
  // or the user's own cache cannot influence a test.
  CTempDir m_dir;
  CScopedEnv m_cache{"XDG_CACHE_HOME", m_dir.Path("cache")};
  std::string m_strFolder = m_dir.Path("photos");
  CPhotoFolder() {
    std::filesystem::create_directory(m_strFolder);
    WriteFile(Photo("a.jpg"), MakeTestJpeg(400, 300, kRed));
    WriteFile(Photo("b.JPEG"), MakeTestJpeg(2000, 1500, kGreen));
    WriteFile(Photo("c.jpg"), MakeTestJpeg(300, 400, kRed));
    WriteFile(Photo("d.psd"), TestBytes(10, 0)); // a kind of picture we do not read
  }
  std::string Photo(const std::string& name) const { return m_strFolder + "/" + name; }
};

// Leaves out the empty cells, whose number depends on the size of the pane, so tests can compare
// the pictures and their order alone.
std::vector<std::string> PicturesOf(const std::vector<std::string>& cells) {
  std::vector<std::string> pictures;
  for (const std::string& cell : cells) {
    if (!cell.empty())
      pictures.push_back(cell);
  }
  return pictures;
}

// Hands data to a pane as a drag over the point would, and drops it there unless bDrop is
// false; the action the pane took, or IgnoreAction.
Qt::DropAction Deliver(CThumbnailPane& pane, const QMimeData& mime, const QPoint& point,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool bDrop = true) {
  // Both actions are offered, so the one returned is the pane's own choice. The events go to the
  // viewport, where a Qt scroll area receives drags, and sendEvent returns after they are handled,
  // so the answer can be read at once. With bDrop false no leave event follows, and the pane stays
  // in its hovering state for the caller to inspect.
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(point, actions, &mime, Qt::LeftButton, modifiers);
  QApplication::sendEvent(pane.viewport(), &enter);
  if (!enter.isAccepted())
    return Qt::IgnoreAction;
  QDragMoveEvent move(point, actions, &mime, Qt::LeftButton, modifiers);
  QApplication::sendEvent(pane.viewport(), &move);
  if (!bDrop)
    return move.dropAction();
  QDropEvent drop(QPointF(point), actions, &mime, Qt::LeftButton, modifiers);
  QApplication::sendEvent(pane.viewport(), &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Makes the pane's drags go to the target pane at the point (with Ctrl when asked).
void DragTo(CThumbnailPane& source, CThumbnailPane& target, QPoint point,
            Qt::KeyboardModifiers modifiers = {}) {
  // The runner stands in for Qt's own drag loop, so StartDrag finishes the whole drop before it
  // returns. It stays set until replaced, refers to the target, which must outlive it, and keeps
  // the point computed when DragTo was called, even if the layout changes later. It takes
  // ownership of the data.
  source.SetDragRunner([&target, point, modifiers](QMimeData* mime, Qt::DropActions) {
    std::unique_ptr<QMimeData> owned(mime);
    return Deliver(target, *owned, point, modifiers);
  });
}

// Twenty pixels off the centre is clearly in one half and, at the cell sizes used here, still
// inside the cell.
QPoint LeftHalf(const CThumbnailPane& pane, int cell) {
  return pane.CellRect(cell).center() - QPoint(20, 0);
}
QPoint RightHalf(const CThumbnailPane& pane, int cell) {
  return pane.CellRect(cell).center() + QPoint(20, 0);
}

// Searches depth first through submenus and gives the first match or nullptr. The text must match
// exactly, including the & of a shortcut, so "Remove" does not find "&Remove All".
QAction* FindAction(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() == text)
      return action;
    if (action->menu() != nullptr) {
      if (QAction* inner = FindAction(*action->menu(), text))
        return inner;
    }
  }
  return nullptr;
}

void Trigger(CThumbnailPane& pane, const QPoint& point, const char* text) {
  // The menu owns its actions, so it has to live until trigger has returned. A failed assertion
  // leaves this function but not the calling test, which goes on with its own checks.
  std::unique_ptr<QMenu> menu = pane.CreateContextMenu(point);
  QAction* action = FindAction(*menu, text);
  ASSERT_NE(action, nullptr) << text;
  ASSERT_TRUE(action->isEnabled()) << text;
  action->trigger();
}

struct CExplorerWindow {
  // Must come before the view: the cache variable is then set when the view is built, and at the
  // end the view goes first, while its folders still exist. The constructor uses EXPECT_TRUE
  // because a fatal assertion returns from the function, which a constructor does not allow.
  CPhotoFolder m_photos;
  CImageExplorerView m_view;
  CExplorerWindow() {
    m_view.resize(730, 470);
    m_view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_view));
  }
  CThumbnailPane& Directory() { return *m_view.DirectoryPane(); }
  CThumbnailPane& Album() { return *m_view.AlbumPane(); }
};

TEST(ImageExplorer, NavigatesToFoldersOnlyAndListsTheirPictures) {
  CExplorerWindow w;
  // An empty path, a relative one, a missing folder and a file are refused, and the current folder
  // stays empty after each, so a failed attempt leaves no half-made change.
  for (const std::string& bad :
       {std::string(), std::string("photos"), w.m_photos.m_dir.Path("missing"), w.m_photos.Photo("a.jpg")}) {
    EXPECT_FALSE(w.m_view.NavigateTo(bad)) << bad;
    EXPECT_EQ(w.m_view.GetCurrentFolder(), "");
  }
  ASSERT_TRUE(w.m_view.NavigateTo(w.m_photos.m_strFolder)); // without the trailing '/'
  EXPECT_EQ(w.m_view.GetCurrentFolder(), w.m_photos.m_strFolder + "/");
  EXPECT_EQ(w.m_view.AddressBar()->text().toStdString(), w.m_photos.m_strFolder + "/");
  EXPECT_EQ(w.Directory().Cells(),
            (std::vector<std::string>{w.m_photos.Photo("a.jpg"), w.m_photos.Photo("b.JPEG"),
                                      w.m_photos.Photo("c.jpg")}));

  // The address bar: a path typed and Enter.
  w.m_view.AddressBar()->setText(QString::fromStdString(w.m_photos.m_dir.Path()));
  QTest::keyClick(w.m_view.AddressBar(), Qt::Key_Return);
  EXPECT_EQ(w.m_view.GetCurrentFolder(), w.m_photos.m_dir.Path() + "/");
  EXPECT_TRUE(w.Directory().Cells().empty());
  EXPECT_EQ(w.m_view.FolderTree()->accessibleName(), "Folders");
  EXPECT_EQ(w.m_view.AddressBar()->accessibleName(), "Address");
  EXPECT_EQ(w.Directory().accessibleName(), "Directory Images");
  EXPECT_EQ(w.Album().accessibleName(), "Album Layout");
}

TEST(ImageExplorer, F6MovesBetweenThePanesAndShiftF6Back) {
  CExplorerWindow w;
  w.m_view.activateWindow();
  // Qt reports a focus widget for the active window alone, so without this wait the focus checks
  // below could see none.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.m_view));
  QWidget* tree = w.m_view.FolderTree();
  QWidget* dir = &w.Directory();
  QWidget* album = &w.Album();
  const struct {
    QWidget* m_pFrom;
    Qt::KeyboardModifiers m_modifiers;
    QWidget* m_pTo;
  } cases[] = {
      {w.m_view.AddressBar(), Qt::NoModifier, tree},
      {tree, Qt::NoModifier, dir},
      {dir, Qt::NoModifier, album},
      {album, Qt::NoModifier, tree},
      {tree, Qt::ShiftModifier, album},
      {album, Qt::ShiftModifier, dir},
      {dir, Qt::ShiftModifier, tree},
      {w.m_view.AddressBar(), Qt::ShiftModifier, album},
  };
  for (const auto& c : cases) {
    c.m_pFrom->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), c.m_pFrom);
    QTest::keyClick(c.m_pFrom, Qt::Key_F6, c.m_modifiers);
    EXPECT_EQ(QApplication::focusWidget(), c.m_pTo)
        << c.m_pFrom->accessibleName().toStdString()
        << (c.m_modifiers.testFlag(Qt::ShiftModifier) ? " Shift+F6" : " F6");
  }
  // Keys the panes know keep their meaning.
  tree->setFocus(Qt::OtherFocusReason);
  // A view that swallowed keys while looking for F6 would keep the focus in the tree here.
  QTest::keyClick(tree, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), tree);
}

TEST(ImageExplorer, ThumbnailsAreDrawnAsTheyArriveAndKeptOnDisk) {
  CExplorerWindow w;
  ASSERT_TRUE(w.m_view.NavigateTo(w.m_photos.m_strFolder));
  // The middle of the first cell's picture turns the photo's red once its thumbnail is in.
  CThumbnailPane& pane = w.Directory();
  // The picture's middle lies above the cell's, because the name takes the bottom strip: in a cell
  // of 100 the picture area runs from 15 to 73, so its middle is 44, six above 50.
  const QPoint middle = pane.CellRect(0).center() - QPoint(0, 6);
  auto colour = [&] { return pane.viewport()->grab().toImage().pixelColor(middle); };
  QTRY_VERIFY_WITH_TIMEOUT(colour().red() > 200 && colour().green() < 60, 60000);
  const std::string cache = w.m_photos.m_dir.Path("cache/slidewright/thumbnails");
  // Three entries for the three listed photos; d.psd is not listed and must not leave one. The
  // macro keeps the event loop running while it waits.
  QTRY_VERIFY_WITH_TIMEOUT(
      std::distance(std::filesystem::directory_iterator(cache), std::filesystem::directory_iterator()) == 3,
      60000);
  // Details report the size before the halving of large photos.
  const std::string details = pane.DetailsText(1);
  EXPECT_NE(details.find("Width:\t 2000\nHeight:\t 1500\n"), std::string::npos) << details;
  EXPECT_NE(details.find("Format:\t JPEG"), std::string::npos);
}

TEST(ImageExplorer, DraggingCopiesFromTheDirectoryAndMovesWithinTheAlbum) {
  CExplorerWindow w;
  const std::string a = w.m_photos.Photo("a.jpg"), b = w.m_photos.Photo("b.JPEG"),
                    c = w.m_photos.Photo("c.jpg");
  ASSERT_TRUE(w.m_view.NavigateTo(w.m_photos.m_strFolder));
  CThumbnailPane& dir = w.Directory();
  CThumbnailPane& album = w.Album();
  ASSERT_GE(album.Cells().size(), 2u);
  EXPECT_EQ(PicturesOf(album.Cells()).size(), 0u);

  // Directory pictures land after the last album picture wherever the empty cells are hit.
  // A press on a picture and a move start the drag.
  DragTo(dir, album, album.CellRect(static_cast<int>(album.Cells().size()) - 1).center());
  const QPoint press = dir.CellRect(0).center();
  QTest::mousePress(dir.viewport(), Qt::LeftButton, {}, press);
  EXPECT_EQ(dir.Selected(), 0);
  // Qt treats a press as a click until the pointer has moved by startDragDistance, so the move
  // goes five pixels further. The drag runs inside this event, and the drop is over before the
  // release below.
  QTest::mouseMove(dir.viewport(), press + QPoint(QApplication::startDragDistance() + 5, 0));
  QTest::mouseRelease(dir.viewport(), Qt::LeftButton, {},
                      press + QPoint(QApplication::startDragDistance() + 5, 0));
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{a}));
  EXPECT_EQ(dir.Selected(), -1) << "a copied cell is no longer selected";
  // Picture c goes behind a, which gives a, c; then b is dropped on the left half of cell 1 and
  // lands between them.
  DragTo(dir, album, RightHalf(album, 0));
  dir.StartDrag(2);
  DragTo(dir, album, LeftHalf(album, 1));
  dir.StartDrag(1);
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(dir.Cells().size(), 3u) << "a copy leaves the directory as it was";
  EXPECT_EQ(album.Cells()[3], "") << "empty cells follow the pictures";

  // Within the album a drag moves: the third picture onto the first one's left half.
  DragTo(album, album, LeftHalf(album, 0));
  // The dropped copy goes in front and pushes the source from cell 2 to 3, so the pane has to
  // remove cell 3. Removing 2 would lose b and leave c twice.
  album.StartDrag(2);
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{c, a, b}));
  // With Ctrl it copies.
  DragTo(album, album, RightHalf(album, 2), Qt::ControlModifier);
  album.StartDrag(0);
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{c, a, b, c}));

  // The directory pane takes nothing; the source keeps its cell and selection.
  album.Select(1);
  // The refused drop comes back as IgnoreAction. A source that removed its cell without looking at
  // that answer would lose the picture.
  DragTo(album, dir, dir.CellRect(0).center());
  album.StartDrag(1);
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{c, a, b, c}));
  EXPECT_EQ(album.Selected(), 1);
}

TEST(ImageExplorer, DropsFromFileManagersMarkersAndDamagedData) {
  CExplorerWindow w;
  CThumbnailPane& album = w.Album();
  const std::string a = w.m_photos.Photo("a.jpg"), c = w.m_photos.Photo("c.jpg");
  w.m_view.SetAlbumImages({a});

  QMimeData files;
  // The two readable files go in as a block in their given order, c before a, and d.psd between
  // them is skipped without failing the drop. The second a shows that duplicates are allowed.
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(c)),
                 QUrl::fromLocalFile(QString::fromStdString(w.m_photos.Photo("d.psd"))),
                 QUrl::fromLocalFile(QString::fromStdString(a))});
  EXPECT_EQ(Deliver(album, files, LeftHalf(album, 0)), Qt::CopyAction);
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{c, a, a}));

  // Hovering shows which side of the cell a drop goes to.
  EXPECT_EQ(Deliver(album, files, RightHalf(album, 1), Qt::NoModifier, false), Qt::CopyAction);
  EXPECT_EQ(album.MarkerCell(), 1);
  EXPECT_FALSE(album.MarkerLeft());
  Deliver(album, files, LeftHalf(album, 2), Qt::NoModifier, false);
  EXPECT_EQ(album.MarkerCell(), 2);
  EXPECT_TRUE(album.MarkerLeft());
  QDragLeaveEvent leave;
  QApplication::sendEvent(album.viewport(), &leave);
  EXPECT_EQ(album.MarkerCell(), -1);

  // Text alone is not taken; cell data of another version is "Drop failed".
  QMimeData text;
  text.setText(QString::fromStdString(a));
  EXPECT_EQ(Deliver(album, text, LeftHalf(album, 0)), Qt::IgnoreAction);
  QMimeData damaged;
  // The length is given because the data contains a zero byte, at which a plain string would end.
  // The type is one the pane knows, so the drag is accepted and the failure shows at the drop. The
  // answer to the message box is arranged before Deliver, which does not return while the box is
  // open.
  damaged.setData(kPreviewBoxMimeType, QByteArray("\x02\x00", 2));
  std::string shown;
  WhenModalOpens<QWidget>([&](QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal))
      shown = box->text().toStdString();
    modal.close();
  });
  EXPECT_EQ(Deliver(album, damaged, LeftHalf(album, 0)), Qt::IgnoreAction);
  EXPECT_EQ(shown, "Drop failed");
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{c, a, a}));
}

TEST(ImageExplorer, ContextMenuAndDeleteKey) {
  CExplorerWindow w;
  const std::string a = w.m_photos.Photo("a.jpg"), b = w.m_photos.Photo("b.JPEG"),
                    c = w.m_photos.Photo("c.jpg");
  ASSERT_TRUE(w.m_view.NavigateTo(w.m_photos.m_strFolder));
  CThumbnailPane& dir = w.Directory();
  CThumbnailPane& album = w.Album();
  w.m_view.SetAlbumImages({c, "", ""});

  // The copies go behind c and before the empty cells, and c comes in again although the album
  // already has it.
  Trigger(dir, dir.CellRect(0).center(), "Copy All Images");
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{c, a, b, c}));

  // Removal only in the album pane.
  {
    std::unique_ptr<QMenu> menu = dir.CreateContextMenu(dir.CellRect(0).center());
    EXPECT_FALSE(FindAction(*menu, "Remove")->isEnabled());
    EXPECT_FALSE(FindAction(*menu, "&Remove All")->isEnabled());
    EXPECT_TRUE(FindAction(*menu, "File &Name")->isChecked());
    EXPECT_TRUE(FindAction(*menu, "Ascending")->isChecked());
    EXPECT_EQ(FindAction(*album.CreateContextMenu(QPoint(5, 50)), "File &Name"), nullptr);
  }
  // "Image Details" of the cell under the click, in a message box.
  std::string details;
  WhenModalOpens<QWidget>([&](QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal))
      details = box->text().toStdString();
    modal.close();
  });
  // The album now holds c, a, b, c, so cell 2 is b. Cell 5 below lies past the four pictures and
  // is empty.
  Trigger(album, album.CellRect(2).center(), "Image Details");
  EXPECT_EQ(details, album.DetailsText(2));
  EXPECT_EQ(details.rfind("Name:\t " + b + "\n", 0), 0u) << details;
  EXPECT_FALSE(album.CreateContextMenu(album.CellRect(5).center())->actions().isEmpty());
  EXPECT_FALSE(FindAction(*album.CreateContextMenu(album.CellRect(5).center()), "Image Details")->isEnabled())
      << "an empty cell has no details";

  Trigger(album, album.CellRect(1).center(), "Remove");
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{c, b, c}));

  // Delete removes the selected cell (the file stays).
  QTest::mouseClick(album.viewport(), Qt::LeftButton, {}, album.CellRect(0).center());
  EXPECT_EQ(album.Selected(), 0);
  QTest::keyClick(&album, Qt::Key_Delete);
  EXPECT_EQ(PicturesOf(album.Cells()), (std::vector<std::string>{b, c}));
  EXPECT_TRUE(std::filesystem::exists(c));
  Trigger(album, QPoint(5, 50), "&Remove All");
  EXPECT_TRUE(PicturesOf(album.Cells()).empty());
  EXPECT_FALSE(album.Cells().empty()) << "the album pane keeps its empty cells";

  // Sorting the directory pane, and its display options.
  Trigger(dir, QPoint(5, 50), "File &Size");
  Trigger(dir, QPoint(5, 50), "Descending");
  EXPECT_EQ(dir.SortKey(), kSortSize | kSortDescending);
  EXPECT_EQ(dir.Cells()[0], b);
  Trigger(dir, QPoint(5, 50), "&Large");
  EXPECT_EQ(dir.ThumbnailSize(), 150);
  EXPECT_EQ(dir.CellRect(1).left() - dir.CellRect(0).left(), 150);
  Trigger(dir, QPoint(5, 50), "Show File Names");
  EXPECT_FALSE(dir.ShowFileNames());
}

TEST(AlbumOrganizer, StyleChoiceAndItsCodes) {
  CPhotoFolder photos;
  CAlbumOrganizerDlg dlg(CAlbumOrganizerDlg::kWithStyles, photos.m_strFolder, {});
  dlg.show();
  auto* combo = dlg.findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->accessibleName(), "Album Styles");
  EXPECT_EQ(combo->currentText(), "Classy");
  std::vector<QRadioButton*> radios;
  // The names are in the order of the transition codes, so radios[2] stands for code 2. The
  // buttons count just for "Generic"; "Classy" has the fixed code 5 and keeps them disabled.
  for (const char* name : {"Fade In/Out", "Slide Right", "Slide Left", "Slide Down", "Slide Up"}) {
    QRadioButton* radio = nullptr;
    for (QRadioButton* candidate : dlg.findChildren<QRadioButton*>())
      radio = candidate->text() == name ? candidate : radio;
    ASSERT_NE(radio, nullptr) << name;
    radios.push_back(radio);
  }
  EXPECT_FALSE(radios[0]->isEnabled());
  EXPECT_EQ(dlg.GetStyleCode(), 5);

  combo->setCurrentIndex(combo->findText("Generic"));
  EXPECT_TRUE(radios[2]->isEnabled());
  QTest::mouseClick(radios[2], Qt::LeftButton);
  EXPECT_EQ(dlg.GetStyleCode(), 2);
  // A transition is still chosen from before, but it no longer matters: the code is 12 and not 2.
  combo->setCurrentIndex(combo->findText("Standard Album"));
  EXPECT_FALSE(radios[2]->isEnabled());
  EXPECT_EQ(dlg.GetStyleCode(), 12);
  combo->setCurrentIndex(combo->findText("Holidays"));
  EXPECT_EQ(dlg.GetStyleCode(), 11);

  EXPECT_EQ(dlg.size(), QSize(730, 555));
  // The explorer gets the dialog's full width and leaves 85 pixels below for the style choice and
  // buttons. The variant without styles further down leaves 35.
  EXPECT_EQ(dlg.Explorer()->geometry(), QRect(0, 0, 730, 555 - 85));
  dlg.resize(300, 100);
  EXPECT_EQ(dlg.size(), QSize(570, 300));
}

TEST(AlbumOrganizer, TheChosenLayoutSurvivesReopeningAndCancelChangesNothing) {
  CPhotoFolder photos;
  const std::string a = photos.Photo("a.jpg"), b = photos.Photo("b.JPEG"), c = photos.Photo("c.jpg");
  std::vector<std::string> chosen;
  std::string folder;
  {
    CAlbumOrganizerDlg dlg(CAlbumOrganizerDlg::kWithStyles, photos.m_strFolder, {b});
    dlg.show();
    CThumbnailPane& dir = *dlg.Explorer()->DirectoryPane();
    CThumbnailPane& album = *dlg.Explorer()->AlbumPane();
    // Picture c goes before b, then a behind b in cell 1, which gives c, b, a. The results are
    // copied out before the block ends, because the dialog is gone after it.
    DragTo(dir, album, LeftHalf(album, 0));
    dir.StartDrag(2);
    DragTo(dir, album, RightHalf(album, 1));
    dir.StartDrag(0);
    QPushButton* ok = nullptr;
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
      ok = button->text() == "OK" ? button : ok;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    chosen = dlg.GetPictures();
    folder = dlg.GetFolder();
  }
  EXPECT_EQ(PicturesOf(chosen), (std::vector<std::string>{c, b, a}));
  EXPECT_EQ(chosen.front(), c);
  EXPECT_EQ(chosen.back(), "") << "empty cells come back as empty entries";
  EXPECT_EQ(folder, photos.m_strFolder + "/");

  // Reopened with what it gave, it shows the same layout; Cancel hands back what it was given.
  CAlbumOrganizerDlg again(CAlbumOrganizerDlg::kPicturesOnly, folder, chosen);
  again.show();
  EXPECT_EQ(again.findChild<QComboBox*>(), nullptr);
  EXPECT_EQ(again.Explorer()->geometry().height(), 555 - 35);
  // Compares pictures alone, since this variant's explorer is 50 pixels taller and may hold a
  // different number of empty cells.
  EXPECT_EQ(PicturesOf(again.Explorer()->GetAlbumImages()), PicturesOf(chosen));
  again.Explorer()->AlbumPane()->RemoveAll();
  again.reject();
  // Here the empty entries count too: after Cancel the list must be the one passed in, though the
  // pane was emptied first.
  EXPECT_EQ(again.GetPictures(), chosen);

  // Opened without a folder it browses nowhere, and OK reports no folder.
  CAlbumOrganizerDlg none(CAlbumOrganizerDlg::kWithStyles, "", {});
  none.show();
  none.accept();
  EXPECT_EQ(none.GetFolder(), "");
  EXPECT_TRUE(PicturesOf(none.GetPictures()).empty());
}

// Enter in the address bar goes to the folder typed; the organizer stays open.
TEST(AlbumOrganizer, EnterInTheAddressBarGoesThereWithoutClosing) {
  CPhotoFolder photos;
  CAlbumOrganizerDlg dlg(CAlbumOrganizerDlg::kWithStyles, "", {});
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  QLineEdit* address = dlg.Explorer()->AddressBar();
  address->setFocus();
  address->setText(QString::fromStdString(photos.m_strFolder));
  QTest::keyClick(address, Qt::Key_Return);
  // Enter in a QDialog normally presses its default button, so the address bar has to keep the key
  // to itself. The visibility check is needed because result() is 0 for a rejected dialog as well
  // as for one still open.
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(dlg.Explorer()->GetCurrentFolder(), photos.m_strFolder + "/");
}

TEST(AlbumOrganizer, TheWarningBeforeAnImport) {
  CTempDir dir;
  CRegistrySettings settings(dir.Path("settings.ini"));
  struct SCase {
    bool m_bCheck, m_bOk, m_bResult;
    int m_nSetting;
  };
  for (const SCase& c :
       {SCase{false, false, false, 0}, SCase{false, true, true, 0}, SCase{true, false, false, 1}}) {
    // Starts each case with the warning switched on, so what one case stored does not carry over.
    // The case that ticks the box is last, because the call after the loop needs the setting left
    // at 1.
    settings.SetThumbnailImportWarning(0);
    std::string text;
    // Set up before the call, which blocks until the dialog is answered. The label texts are
    // joined, so the comparison below also fails if another label shows text.
    WhenModalOpens<QWidget>([&](QWidget& modal) {
      for (QLabel* label : modal.findChildren<QLabel*>())
        text += label->text().toStdString();
      modal.findChild<QCheckBox*>()->setChecked(c.m_bCheck);
      auto* buttons = modal.findChild<QDialogButtonBox*>();
      buttons->button(c.m_bOk ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(ConfirmImageImport(nullptr, settings), c.m_bResult);
    EXPECT_EQ(text, "Warning:  Importing images will overwrite the current data.");
    // The tick is stored even when the import is cancelled: the third case returns false and still
    // sets 1.
    EXPECT_EQ(settings.GetThumbnailImportWarning(), c.m_nSetting);
  }
  // Switched off, nothing is shown.
  EXPECT_TRUE(ConfirmImageImport(nullptr, settings));
}
} // namespace
