/*
 * Shows a scrolling grid of picture cells, either a folder's listing or an editable album, and
 * carries pictures between them by drag and drop. Edits to m_cells end in LayoutCells, which plans
 * the grid, sets the scroll ranges, asks the source for thumbnails and repaints; CellsChanged
 * follows. Thumbnails arrive later through OnThumbnail, and painting uses whatever the source
 * holds at that moment. A move within the album is split in two: Drop inserts the picture while
 * the drag still runs, then StartDrag removes the old cell and lays out.
 */
#include "explorer/ThumbnailPane.h"

#include "explorer/CellLayout.h"
#include "explorer/ImageDetails.h"
#include "explorer/PreviewBoxData.h"
#include "explorer/ThumbnailGeometry.h"
#include "explorer/ThumbnailSource.h"
#include "platform/PictureTypes.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <qdrawutil.h>

namespace {
const QColor kPaneBlue(0, 0, 187);
const QColor kEmptyFill(238, 238, 238);
const QColor kEmptyGrey(170, 170, 170);

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont PaneFont(double points, bool bold = false) {
  QFont font(Qs(ResourceString(61632)));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// QRect's two-point constructor takes the bottom right corner as inside the rectangle, hence the -
// 1: edges 0 and 10 become points 0 and 9, which is a width of 10.
QRect ToQRect(const SBoxRect& rect) {
  return QRect(QPoint(rect.m_nLeft, rect.m_nTop), QPoint(rect.m_nRight - 1, rect.m_nBottom - 1));
}

bool IsListedPicture(const QString& path) {
  return IsPictureExtension(path.toStdString());
}

std::string FileName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

CThumbnailPane::CThumbnailPane(EMode mode, CThumbnailSource& source, int nClient, QWidget* parent)
    : QAbstractScrollArea(parent), m_mode(mode), m_source(source), m_nClient(nClient) {
  setAccessibleName(mode == kAlbum ? "Album Layout" : "Directory Images");
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(60, 60);
  // StartDrag runs the drag through this callable and acts on the drop action it returns. The drag
  // object takes over the mime data, and exec does not return before the drag has ended.
  m_dragRunner = [this](QMimeData* mime, Qt::DropActions actions) {
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The cell's own image follows the pointer, held at the point where it was pressed.
    if (m_nDragSource >= 0) {
      const QRect cell = CellRect(m_nDragSource);
      drag->setPixmap(viewport()->grab(cell));
      drag->setHotSpot(m_pressPoint - cell.topLeft());
    }
    return drag->exec(actions, m_mode == kAlbum ? Qt::MoveAction : Qt::CopyAction);
  };
}

CThumbnailPane::~CThumbnailPane() = default;

// Replaces the cells with the folder's pictures in the current sort order. m_infos and m_cells
// start out index for index alike; later edits can separate them, which is why DetailsText
// compares paths before using an entry.
void CThumbnailPane::LoadFolder(const std::string& strFolder) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  m_strFolder = WithTrailingSlash(strFolder);
  m_infos = ListPictureFolder(m_strFolder, m_nSortKey);
  m_cells.clear();
  for (const CShellFileInfo& info : m_infos)
    m_cells.push_back(info.m_strPath);
  m_bListed = true;
  m_nSelected = -1;
  // Back to the top before the layout, because RequestThumbnails orders its list by the scroll
  // position.
  verticalScrollBar()->setValue(0);
  LayoutCells();
  QGuiApplication::restoreOverrideCursor();
  emit CellsChanged();
}

// Sorting is done by the listing itself, so a new key reads the folder again. Before the first
// listing the key is only remembered.
void CThumbnailPane::SetSortKey(int nSortKey) {
  m_nSortKey = nSortKey;
  if (m_bListed)
    LoadFolder(m_strFolder);
}

// The file details of an earlier listing do not describe these cells and are dropped; DetailsText
// then reads them from the file when asked.
void CThumbnailPane::SetCells(const std::vector<std::string>& cells) {
  m_cells = cells;
  m_infos.clear();
  m_nSelected = -1;
  LayoutCells();
  emit CellsChanged();
}

void CThumbnailPane::InsertPictures(const std::vector<std::string>& paths) {
  const int at = CopyAllInsertAt(m_cells);
  m_cells.insert(m_cells.begin() + at, paths.begin(), paths.end());
  m_nSelected = -1;
  LayoutCells();
  emit CellsChanged();
}

// An index outside the list, such as the -1 of a click beside the cells, is ignored. m_infos can
// be shorter than m_cells, so it has its own bounds check and is erased in step to keep later
// indexes aligned.
void CThumbnailPane::RemoveCell(int nIndex) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_cells.size()))
    return;
  m_cells.erase(m_cells.begin() + nIndex);
  if (nIndex < static_cast<int>(m_infos.size()))
    m_infos.erase(m_infos.begin() + nIndex);
  m_nSelected = -1;
  LayoutCells();
  emit CellsChanged();
}

void CThumbnailPane::RemoveAll() {
  m_cells.clear();
  m_infos.clear();
  m_nSelected = -1;
  LayoutCells();
  emit CellsChanged();
}

// Works from either pane: the album pane passes the call to the directory pane, which sends its
// non-empty cells to the album in one insertion, so the album is laid out once. Without a
// connected partner nothing happens.
void CThumbnailPane::CopyAllImages() {
  if (m_mode != kDirectory) {
    if (m_pDirectoryPane != nullptr)
      m_pDirectoryPane->CopyAllImages();
    return;
  }
  if (m_pAlbumPane == nullptr)
    return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<std::string> pictures;
  std::copy_if(m_cells.begin(), m_cells.end(), std::back_inserter(pictures),
               [](const std::string& cell) { return !cell.empty(); });
  m_pAlbumPane->InsertPictures(pictures);
  m_nSelected = -1;
  viewport()->update();
  QGuiApplication::restoreOverrideCursor();
}

// The size decides both the columns and the box the thumbnails are made for, so a full layout with
// new requests is needed. Showing names only changes the inside of a cell, and a repaint is
// enough.
void CThumbnailPane::SetThumbnailSize(int nSize) {
  m_nSize = nSize;
  LayoutCells();
}

void CThumbnailPane::SetShowFileNames(bool bShow) {
  m_bShowNames = bShow;
  viewport()->update();
}

void CThumbnailPane::Select(int nIndex) {
  m_nSelected = nIndex >= 0 && nIndex < static_cast<int>(m_cells.size()) ? nIndex : -1;
  viewport()->update();
}

// The order matters. Applying the layout may change the number of cells, so the selection is
// checked after it; the scroll ranges may move the scroll position, so thumbnails are requested
// after them. Setting a range can also show or hide a scroll bar, which resizes the viewport and
// enters this method again through resizeEvent.
void CThumbnailPane::LayoutCells() {
  const SCellLayout layout =
      PlanLayout(m_cells, m_nSize, viewport()->width(), viewport()->height(), m_mode == kAlbum);
  ApplyLayout(m_cells, layout);
  m_nColumns = layout.m_nColumns;
  m_nScrollWidth = layout.m_nScrollWidth;
  m_nScrollHeight = layout.m_nScrollHeight;
  if (m_nSelected >= static_cast<int>(m_cells.size()))
    m_nSelected = -1;
  UpdateScrollBars();
  RequestThumbnails();
  viewport()->update();
}

// The ranges are what the content exceeds the viewport by, never below 0, so content that fits
// cannot be scrolled. One arrow step is a quarter of a cell.
void CThumbnailPane::UpdateScrollBars() {
  horizontalScrollBar()->setRange(0, std::max(0, m_nScrollWidth + kCellLeft - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setRange(0, std::max(0, m_nScrollHeight + 2 * kCellLeft - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(std::max(1, m_nSize / 4));
}

// Cell positions are computed in content coordinates; subtracting the scroll offsets gives
// viewport coordinates. CellAtPoint adds them back, and the two must stay inverse for clicks and
// drops to hit the cell that is drawn.
QRect CThumbnailPane::CellRect(int nIndex) const {
  return QRect(CellX(nIndex, m_nColumns, m_nSize) - horizontalScrollBar()->value(),
               CellY(nIndex, m_nColumns, m_nSize) - verticalScrollBar()->value(), m_nSize, m_nSize);
}

int CThumbnailPane::CellAtPoint(const QPoint& point) const {
  return CellAt(point.x() + horizontalScrollBar()->value(), point.y() + verticalScrollBar()->value(),
                static_cast<int>(m_cells.size()), m_nColumns, m_nSize);
}

void CThumbnailPane::RequestThumbnails() {
  // The visible cells first, then those after them, then those before.
  const int count = static_cast<int>(m_cells.size());
  // Near the top the difference is negative and is raised to row 0. Scrolled to kCellTop + 250
  // with cells of 100 in 4 columns, the top row is 2 and the first cell 8; of 20 cells, 8..19 are
  // asked for first, then 0..7.
  const int top = std::max(0, (verticalScrollBar()->value() - kCellTop) / std::max(1, m_nSize));
  const int first = std::min(count, top * m_nColumns);
  std::vector<std::string> order;
  order.reserve(m_cells.size());
  for (int i = first; i < count; ++i)
    order.push_back(m_cells[static_cast<std::size_t>(i)]);
  for (int i = 0; i < first; ++i)
    order.push_back(m_cells[static_cast<std::size_t>(i)]);
  m_source.Request(m_nClient, order, m_nSize);
}

// A thumbnail made for another cell size is ignored, as can happen after the size was changed. The
// loop runs through all cells because the same picture may stand in several of them.
void CThumbnailPane::OnThumbnail(const std::string& strPath, int nBox) {
  if (nBox != m_nSize)
    return;
  const int count = static_cast<int>(m_cells.size());
  for (int i = 0; i < count; ++i) {
    if (m_cells[static_cast<std::size_t>(i)] == strPath) {
      const QRect rect = CellRect(i);
      if (rect.intersects(viewport()->rect()))
        viewport()->update(rect);
    }
  }
}

// The listing's entry is used only while it still names the same path; otherwise the file is read,
// and if that fails the text has just the path to go by. When the source has no thumbnail yet, one
// is made here on the calling thread, so the call can take as long as a decode.
std::string CThumbnailPane::DetailsText(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_cells.size()) ||
      m_cells[static_cast<std::size_t>(nIndex)].empty())
    return {};
  const std::string& path = m_cells[static_cast<std::size_t>(nIndex)];
  CShellFileInfo info;
  if (nIndex < static_cast<int>(m_infos.size()) &&
      m_infos[static_cast<std::size_t>(nIndex)].m_strPath == path)
    info = m_infos[static_cast<std::size_t>(nIndex)];
  else if (!ReadShellFileInfo(path, info))
    info.m_strPath = path;
  SImageDetails details;
  if (auto thumb = m_source.Find(path, m_nSize))
    details = thumb->m_details;
  else
    details = MakeThumbnail(path, m_nSize).m_details;
  return ImageDetailsText(info, details);
}

void CThumbnailPane::ShowDetails(int nIndex) {
  const std::string text = DetailsText(nIndex);
  if (!text.empty())
    QMessageBox::information(this, Qs(ResourceString(57344)), Qs(text), QMessageBox::Ok);
}

// The cell under the pointer is looked up once and captured, so the actions apply to the cell that
// was right-clicked, whatever is selected.
std::unique_ptr<QMenu> CThumbnailPane::CreateContextMenu(const QPoint& point) {
  m_lastRightClick = point;
  auto menu = std::make_unique<QMenu>(this);
  menu->addAction("Copy All Images", this, [this] { CopyAllImages(); });
  QAction* names = menu->addAction("Show File Names", this, [this] { SetShowFileNames(!m_bShowNames); });
  names->setCheckable(true);
  names->setChecked(m_bShowNames);
  menu->addSeparator();
  const int hit = CellAtPoint(point);
  QAction* remove = menu->addAction("Remove", this, [this, hit] { RemoveCell(hit); });
  remove->setEnabled(m_mode == kAlbum && hit >= 0);
  QAction* removeAll = menu->addAction("&Remove All", this, [this] { RemoveAll(); });
  removeAll->setEnabled(m_mode == kAlbum);
  QAction* details = menu->addAction("Image Details", this, [this, hit] { ShowDetails(hit); });
  details->setEnabled(hit >= 0 && !m_cells[static_cast<std::size_t>(hit)].empty());
  menu->addSeparator();
  // The lambdas take copies of the loop's values, as they run long after the loop has ended.
  for (const auto& [text, size] : {std::pair{"&Small", kSmall}, {"&Medium", kMedium}, {"&Large", kLarge}}) {
    QAction* action = menu->addAction(text, this, [this, size = size] { SetThumbnailSize(size); });
    action->setCheckable(true);
    action->setChecked(m_nSize == size);
  }
  if (m_mode == kDirectory) {
    menu->addSeparator();
    QMenu* sort = menu->addMenu("Sort &By");
    // The sort key is a field combined with a direction bit. Choosing a field keeps the bit and
    // choosing a direction keeps the field: from size descending, "Modified Date" leads to
    // modified descending.
    const int field = m_nSortKey & ~kSortDescending;
    const int direction = m_nSortKey & kSortDescending;
    for (const auto& [text, key] : {std::pair{"File &Name", int(kSortName)},
                                    {"File &Size", int(kSortSize)},
                                    {"&Creation Date", int(kSortCreated)},
                                    {"&Modified Date", int(kSortModified)},
                                    {"&Accessed Date", int(kSortAccessed)}}) {
      QAction* action = sort->addAction(
          text, this, [this, key = key] { SetSortKey(key | (m_nSortKey & kSortDescending)); });
      action->setCheckable(true);
      action->setChecked(field == key);
    }
    sort->addSeparator();
    QAction* ascending =
        sort->addAction("Ascending", this, [this] { SetSortKey(m_nSortKey & ~kSortDescending); });
    ascending->setCheckable(true);
    ascending->setChecked(direction == 0);
    QAction* descending =
        sort->addAction("Descending", this, [this] { SetSortKey(m_nSortKey | kSortDescending); });
    descending->setCheckable(true);
    descending->setChecked(direction != 0);
  }
  return menu;
}

// Null for an index outside the list, an empty cell or a path too long for the block. Otherwise
// the caller owns the result.
QMimeData* CThumbnailPane::CreateDragData(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_cells.size()) ||
      m_cells[static_cast<std::size_t>(nIndex)].empty())
    return nullptr;
  SPreviewBoxData box;
  box.m_nWidth = m_nSize;
  box.m_nHeight = m_nSize;
  // In 0x00BBGGRR order, so 0xBB0000 is the blue 187 of kPaneBlue.
  box.m_crFill = nIndex == m_nSelected ? 0xBB0000 : 0xFFFFFF;
  box.m_nFrameStyle = 7;
  const SCellGeometry geometry = CellGeometry(m_nSize, m_nSize, m_bShowNames);
  box.m_rcName = geometry.m_rcName;
  box.m_rcPicture = geometry.m_rcPicture;
  box.m_strPath = m_cells[static_cast<std::size_t>(nIndex)];
  box.m_nInset = kCellInset;
  std::vector<std::uint8_t> bytes;
  if (!WritePreviewBox(box, bytes))
    return nullptr;
  auto* mime = new QMimeData;
  mime->setData(kPreviewBoxMimeType, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
  return mime;
}

// While the drag runs, this pane's own Drop may be called and change m_cells. m_bDraggingFromHere
// tells it that the source is here, and it moves m_nDragSource along with the cells.
void CThumbnailPane::StartDrag(int nIndex) {
  QMimeData* mime = CreateDragData(nIndex);
  if (mime == nullptr)
    return;
  m_bDraggingFromHere = true;
  m_nDragSource = nIndex;
  const Qt::DropAction action = m_dragRunner(mime, Qt::CopyAction | Qt::MoveAction);
  m_bDraggingFromHere = false;
  if (action == Qt::MoveAction && m_mode == kAlbum) {
    // Uses m_nDragSource and not nIndex, which may by now point at a different cell. A move out of
    // the directory pane removes nothing, since the listing shows what is in the folder.
    m_cells.erase(m_cells.begin() + m_nDragSource);
    m_nSelected = -1;
    LayoutCells();
    emit CellsChanged();
  } else if (action == Qt::CopyAction) {
    Select(-1);
  }
  m_nDragSource = -1;
}

// The two heading lines are shifted by the scroll offsets too, so they scroll away with the cells.
// They are centred over the content or the viewport, whichever is wider.
void CThumbnailPane::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), kPaneBlue);
  const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
  const int width = std::max(viewport()->width(), m_nScrollWidth + 2 * kCellLeft);
  painter.setPen(Qt::white);
  painter.setFont(PaneFont(15, true));
  painter.drawText(QRect(-dx, -dy, width, 28), Qt::AlignHCenter | Qt::AlignBottom,
                   m_mode == kAlbum ? "Album Layout" : "Directory Images");
  painter.setFont(PaneFont(8));
  painter.drawText(QRect(-dx, 28 - dy, width, 14), Qt::AlignHCenter | Qt::AlignTop,
                   m_mode == kAlbum ? "(Drag and Drop Images from Directory Window)"
                                    : "(Drag and Drop Images to Album Layout Window)");
  if (m_cells.empty()) {
    if (m_mode == kDirectory && m_bListed)
      painter.drawText(QPoint(kCellLeft - dx, kCellTop - dy + painter.fontMetrics().ascent()),
                       "No Images Found In Directory");
    return;
  }
  // Only the cells in view are drawn.
  const int count = static_cast<int>(m_cells.size());
  const int firstRow = std::max(0, (dy - kCellTop) / m_nSize);
  // With cells of 100, a scroll position of kCellTop + 250 and a viewport 300 high, the rows run
  // from 2 to (250 + 300) / 100 = 5; in 4 columns these are cells 8 to 23, cut off at the cell
  // count.
  const int lastRow = (dy + viewport()->height() - kCellTop) / m_nSize;
  for (int i = firstRow * m_nColumns; i < std::min(count, (lastRow + 1) * m_nColumns); ++i) {
    const QRect rect = CellRect(i);
    if (rect.intersects(event->rect()))
      DrawCell(painter, i, rect);
  }
}

// Moves the origin to the cell's corner, so that CellGeometry's rectangles apply as they are; the
// saved painter state is restored at the end for the next cell. A picture whose thumbnail is not
// ready gets its frame and name only, until OnThumbnail repaints it.
void CThumbnailPane::DrawCell(QPainter& painter, int nIndex, const QRect& rect) {
  const std::string& path = m_cells[static_cast<std::size_t>(nIndex)];
  const bool selected = nIndex == m_nSelected;
  const QPalette& pal = palette();
  painter.save();
  painter.translate(rect.topLeft());
  painter.fillRect(QRect(0, 0, rect.width(), rect.height()), selected ? kPaneBlue : QColor(Qt::white));
  const SCellGeometry g = CellGeometry(rect.width(), rect.height(), m_bShowNames);
  const QRect inner = ToQRect(g.m_rcInner);
  if (!path.empty()) {
    painter.fillRect(inner, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
    if (auto thumb = m_source.Find(path, m_nSize); thumb && thumb->m_details.m_bLoaded) {
      // QImage uses the pixels in place, so thumb has to stay alive until the drawing is done. The
      // row length is passed because QImage otherwise expects rows aligned to 4 bytes: a width of
      // 101 has 303 bytes here, not 304.
      const QImage image(thumb->m_rgb.data(), thumb->m_nWidth, thumb->m_nHeight, thumb->m_nWidth * 3,
                         QImage::Format_RGB888);
      // The thumbnail was fitted to the whole cell, so it is fitted once more into the smaller
      // picture area.
      const SBoxRect fit = FitIntoArea(thumb->m_nWidth, thumb->m_nHeight, g.m_rcPicture);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(ToQRect(fit), image);
    }
    if (m_bShowNames) {
      const QRect strip = ToQRect(g.m_rcName);
      qDrawShadePanel(&painter, strip, pal, true, 1);
      painter.setFont(PaneFont(7));
      painter.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText));
      const QRect text = strip.adjusted(3, 0, -3, 0);
      painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                       painter.fontMetrics().elidedText(Qs(FileName(path)), Qt::ElideRight, text.width()));
    }
    qDrawShadePanel(&painter, inner, pal, false, 2);
  } else {
    painter.fillRect(inner, selected ? pal.color(QPalette::Highlight) : kEmptyFill);
    painter.setPen(kEmptyGrey);
    const QRect box = inner.adjusted(10, 10, -10, -10);
    painter.drawRect(box);
    painter.setFont(PaneFont(8));
    painter.drawText(box, Qt::AlignCenter, "Add\nImage");
    qDrawShadePanel(&painter, inner, pal, true, 1);
  }
  if (nIndex == m_nMarkerCell) {
    // The drop marker is 3 pixels wide and stands 1 pixel in from the edge: in a cell 100 wide it
    // covers columns 1..3 or 96..98.
    const int x = m_bMarkerLeft ? 1 : rect.width() - 4;
    painter.fillRect(QRect(x, 2, 3, rect.height() - 4), pal.color(QPalette::Highlight));
  }
  if (m_mode == kAlbum) {
    painter.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    painter.setFont(PaneFont(8));
    // Positions count from 1 and are drawn in the band above the inner rectangle.
    painter.drawText(QRect(0, 0, rect.width(), 2 * kCellInset), Qt::AlignCenter,
                     Qs(ResourceString(61633)) + " " + QString::number(nIndex + 1));
  }
  painter.restore();
}

void CThumbnailPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  LayoutCells();
}

// The requests are sent again so that the cells now in view come first.
void CThumbnailPane::scrollContentsBy(int dx, int dy) {
  QAbstractScrollArea::scrollContentsBy(dx, dy);
  RequestThumbnails();
}

// A left press selects the cell and notes it as a possible drag source; the drag begins in
// mouseMoveEvent. A right press keeps the selection.
void CThumbnailPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    m_lastRightClick = event->position().toPoint();
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  setFocus(Qt::MouseFocusReason);
  const int hit = CellAtPoint(event->position().toPoint());
  Select(hit);
  m_nPressCell = -1;
  if (hit < 0)
    return;
  if (m_cells[static_cast<std::size_t>(hit)].empty()) { // an empty cell is never dragged
    Select(-1);
    return;
  }
  m_nPressCell = hit;
  m_pressPoint = event->position().toPoint();
}

void CThumbnailPane::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || m_nPressCell < 0)
    return;
  if ((event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
    return;
  const int cell = m_nPressCell;
  // Reset before the drag starts, so that later moves of the same press cannot start a second one.
  m_nPressCell = -1;
  StartDrag(cell);
}

void CThumbnailPane::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu = CreateContextMenu(event->pos());
  menu->exec(event->globalPos());
}

// Delete takes the cell out of the pane and leaves the file on disk alone. Other keys go to the
// base class, which scrolls.
void CThumbnailPane::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && m_nSelected >= 0) {
    RemoveCell(m_nSelected);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// Links that are not local files and files without a picture extension are left out silently, so a
// mixed selection still delivers its pictures.
std::vector<std::string> CThumbnailPane::DroppedFiles(const QMimeData* mime) const {
  std::vector<std::string> files;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile() && IsListedPicture(url.toLocalFile()))
      files.push_back(url.toLocalFile().toStdString());
  }
  return files;
}

// A drag that began in this pane moves the picture unless Ctrl is held; one from elsewhere copies
// it.
Qt::DropAction CThumbnailPane::DropActionFor(const QDropEvent* event) const {
  if (m_bDraggingFromHere && !(event->modifiers() & Qt::ControlModifier))
    return Qt::MoveAction;
  return Qt::CopyAction;
}

void CThumbnailPane::dragEnterEvent(QDragEnterEvent* event) {
  AcceptDrag(event);
}

void CThumbnailPane::AcceptDrag(QDragMoveEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (mime->hasFormat(kPreviewBoxMimeType) || (m_mode == kAlbum && !DroppedFiles(mime).empty())) {
    event->setDropAction(DropActionFor(event));
    event->accept();
  } else {
    event->ignore();
  }
}

void CThumbnailPane::dragMoveEvent(QDragMoveEvent* event) {
  AcceptDrag(event);
  if (!event->isAccepted() || m_mode != kAlbum)
    return;
  const QPoint point = event->position().toPoint();
  const int hit = CellAtPoint(point);
  const bool left = hit >= 0 && point.x() < CellRect(hit).center().x();
  // Repaints only when the pointer enters another cell or the other half of the same one. The old
  // marker is cleared first, while its index is still known.
  if (hit != m_nMarkerCell || left != m_bMarkerLeft) {
    ClearMarker();
    m_nMarkerCell = hit;
    m_bMarkerLeft = left;
    if (hit >= 0)
      viewport()->update(CellRect(hit));
  }
}

void CThumbnailPane::dragLeaveEvent(QDragLeaveEvent* event) {
  ClearMarker();
  QAbstractScrollArea::dragLeaveEvent(event);
}

// The index is checked again because the cells may have changed since the marker was set. The
// repaint is only queued here, so it already sees the marker gone.
void CThumbnailPane::ClearMarker() {
  if (m_nMarkerCell >= 0 && m_nMarkerCell < static_cast<int>(m_cells.size()))
    viewport()->update(CellRect(m_nMarkerCell));
  m_nMarkerCell = -1;
}

void CThumbnailPane::dropEvent(QDropEvent* event) {
  ClearMarker();
  if (m_mode != kAlbum) { // the directory pane takes nothing
    event->ignore();
    return;
  }
  const Qt::DropAction action = DropActionFor(event);
  if (!Drop(event->mimeData(), event->position().toPoint(), action)) {
    event->ignore();
    return;
  }
  // This is the action the drag's source gets back, and StartDrag removes the moved cell on the
  // strength of it.
  event->setDropAction(action);
  event->accept();
}

// Inserts the dropped pictures at the cell under the point, before or after it depending on the
// half that was hit. False leaves the cells as they were.
bool CThumbnailPane::Drop(const QMimeData* mime, const QPoint& point, Qt::DropAction action) {
  std::vector<std::string> files;
  if (mime->hasFormat(kPreviewBoxMimeType)) {
    const QByteArray bytes = mime->data(kPreviewBoxMimeType);
    SPreviewBoxData box;
    // A block that cannot be decoded, or one without a path, is reported to the user and changes
    // nothing.
    if (!ReadPreviewBox(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  static_cast<std::size_t>(bytes.size())),
                        box) ||
        box.m_strPath.empty()) {
      QMessageBox::warning(this, Qs(ResourceString(57344)), Qs(ResourceString(61658)));
      return false;
    }
    files.push_back(box.m_strPath);
  } else {
    files = DroppedFiles(mime);
    if (files.empty())
      return false;
    action = Qt::CopyAction;
  }

  const int hit = CellAtPoint(point);
  const bool left = hit >= 0 && point.x() < CellRect(hit).center().x();
  const SDropEdit edit = PlanDrop(m_cells, hit, left);
  ApplyDrop(m_cells, edit, files.front());
  // The edit may have shifted the cell the drag came from, and StartDrag still has to erase that
  // one.
  if (m_bDraggingFromHere && action == Qt::MoveAction)
    m_nDragSource = SourceAfterDrop(m_nDragSource, edit);
  // Further files from a file manager follow the first, each taking the place of an empty cell.
  int at = edit.m_nInsertAt - (edit.m_nRemoveAt >= 0 && edit.m_nRemoveAt < edit.m_nInsertAt ? 1 : 0);
  // at is the first file's index after the edit: with an insertion at 3 and a removal at 1 it is
  // 2, so the second file goes in at 3.
  for (std::size_t i = 1; i < files.size(); ++i) {
    m_cells.insert(m_cells.begin() + ++at, files[i]);
    // Only empty cells behind the new picture are used up, which leaves everything before it in
    // place. When there is none, the album grows by one cell.
    const auto empty = std::find(m_cells.begin() + at + 1, m_cells.end(), std::string());
    if (empty != m_cells.end())
      m_cells.erase(empty);
  }
  m_nSelected = -1;
  // Until StartDrag erases the source, a moved picture is in the list twice; a layout now could
  // change the cells and make m_nDragSource wrong.
  if (!(m_bDraggingFromHere && action == Qt::MoveAction)) { // a move lays out when the source leaves
    LayoutCells();
    emit CellsChanged();
  }
  return true;
}
