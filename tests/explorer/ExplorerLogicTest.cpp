// The logic below the image explorer: the cell grid and its empty cells, where drops and
// "Copy All Images" put pictures, the drag data, the folder listing and its order, the details
// text, the cell geometry, the organizer's style codes, the order F6 visits the panes in, and
// the thumbnails with their caches.
#include "ExifFixture.h"
#include "FifoGuard.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "TestJpeg.h"
#include "TestPictures.h"
#include "explorer/CellLayout.h"
#include "explorer/FileInfoList.h"
#include "explorer/ImageDetails.h"
#include "explorer/OrganizerChoices.h"
#include "explorer/PaneOrder.h"
#include "explorer/PreviewBoxData.h"
#include "explorer/Thumbnail.h"
#include "explorer/ThumbnailCache.h"
#include "explorer/ThumbnailGeometry.h"
#include "explorer/ThumbnailSource.h"
#include "model/AlbumStyles.h"
#include "platform/CxImage.h"

#include <condition_variable>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace {
using Cells = std::vector<std::string>;

Cells Pictures(int count, int empties = 0) {
  Cells cells;
  for (int i = 0; i < count; ++i)
    cells.push_back("p" + std::to_string(i));
  cells.insert(cells.end(), static_cast<std::size_t>(empties), "");
  return cells;
}

// Each row gives a cell size and a pane size in pixels. A pane 500 wide makes 5 columns of 100,
// and the expected counts fit the 250 / 100 = 2 whole rows it has room for, so an empty album gets
// 10 cells.
TEST(CellLayout, AlbumKeepsItsGridFilledAndOneEmptyRowAfterThePictures) {
  struct SCase {
    const char* m_name;
    Cells m_cells;
    int m_nSize, m_nWidth, m_nHeight;
    bool m_bAlbum;
    std::size_t m_nCellsAfter;
    int m_nColumns, m_nScrollWidth, m_nScrollHeight;
  };
  // The scroll heights fit 40 pixels plus the rows the pictures need, with one more row when the
  // pictures end theirs exactly: 7 pictures in 5 columns give 40 + 2 * 100 = 240, and 10 give 340.
  // Surplus empty cells do not count, so 3 pictures in 10 cells need 140.
  const SCase cases[] = {
      {"empty album fills the visible rows", {}, 100, 500, 250, true, 10, 5, 500, 40},
      {"filled grid left alone", Pictures(3, 7), 100, 500, 250, true, 10, 5, 500, 140},
      {"full grid gets a row of empty cells", Pictures(10), 100, 500, 250, true, 15, 5, 500, 340},
      {"pictures ending the grid keep one empty row", Pictures(15, 5), 100, 500, 250, true, 20, 5, 500, 440},
      {"and only one", Pictures(15, 12), 100, 500, 250, true, 20, 5, 500, 440},
      {"surplus empty cells removed", Pictures(7, 13), 100, 500, 250, true, 10, 5, 500, 240},
      {"a few more empty cells to fill a wider pane", Pictures(3, 7), 100, 800, 250, true, 16, 8, 800, 140},
      {"narrower than a cell: one column", Pictures(2, 0), 100, 50, 250, true, 3, 1, 100, 340},
      {"directory pane only places its cells", Pictures(7), 80, 500, 250, false, 7, 6, 480, 200},
      {"small thumbnails", Pictures(0), 80, 500, 250, true, 18, 6, 480, 40},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    Cells cells = c.m_cells;
    const SCellLayout layout = PlanLayout(cells, c.m_nSize, c.m_nWidth, c.m_nHeight, c.m_bAlbum);
    ApplyLayout(cells, layout);
    EXPECT_EQ(cells.size(), c.m_nCellsAfter);
    EXPECT_EQ(layout.m_nColumns, c.m_nColumns);
    EXPECT_EQ(layout.m_nScrollWidth, c.m_nScrollWidth);
    EXPECT_EQ(layout.m_nScrollHeight, c.m_nScrollHeight);
    // The pictures keep their order in front.
    const int pictures = FirstEmptyCell(c.m_cells);
    EXPECT_TRUE(std::equal(c.m_cells.begin(), c.m_cells.begin() + pictures, cells.begin()));
    for (std::size_t i = static_cast<std::size_t>(pictures); i < cells.size(); ++i)
      EXPECT_EQ(cells[i], "");
    // Laying out again changes nothing.
    const SCellLayout again = PlanLayout(cells, c.m_nSize, c.m_nWidth, c.m_nHeight, c.m_bAlbum);
    // A plan that still asked for changes here would make the grid grow or shrink with each layout
    // of an unchanged pane.
    EXPECT_EQ(again.m_nAddEmpty + again.m_nRemoveFirstEmpty, 0);
  }
}

TEST(CellLayout, CellsSitInRowsFromTheCornerAndAreFoundUnderAPoint) {
  EXPECT_EQ(CellX(0, 4, 100), 5);
  EXPECT_EQ(CellY(0, 4, 100), 45);
  EXPECT_EQ(CellX(5, 4, 100), 105);
  EXPECT_EQ(CellY(5, 4, 100), 145);
  struct SCase {
    int m_nX, m_nY, m_nExpected;
  };
  // A cell owns its left and top edge: 104, 144 is still cell 0, while 105, 145 is cell 5. Left of
  // or above the grid there is no cell, nor at 405, past the fourth column. At 50, 345 the row
  // would start with cell 12, beyond the 10 cells. For 399, 244 the row is 1 and the column 3, so
  // 1 * 4 + 3 = 7.
  for (const SCase& c : {SCase{5, 45, 0}, SCase{104, 144, 0}, SCase{105, 145, 5}, SCase{4, 50, -1},
                         SCase{50, 40, -1}, SCase{405, 50, -1}, SCase{50, 345, -1}, SCase{399, 244, 7}}) {
    SCOPED_TRACE(std::to_string(c.m_nX) + "," + std::to_string(c.m_nY));
    EXPECT_EQ(CellAt(c.m_nX, c.m_nY, 10, 4, 100), c.m_nExpected);
  }
}

TEST(CellLayout, DropsInsertBeforeOrAfterPicturesAndAfterTheLastPictureElsewhere) {
  struct SCase {
    const char* m_name;
    Cells m_cells;
    int m_nHit;
    bool m_bLeft;
    Cells m_expected;
  };
  // A drop uses up an empty cell when there is one, so a, b and two empty cells become a, x, b and
  // one empty cell; otherwise the list grows by one. A hit on an empty cell or on none (-1) goes
  // right behind the last picture, whichever half was hit, which keeps the pictures together in
  // front.
  const SCase cases[] = {
      {"left half of a picture", {"a", "b", "", ""}, 1, true, {"a", "x", "b", ""}},
      {"right half of a picture", {"a", "b", "", ""}, 1, false, {"a", "b", "x", ""}},
      {"empty cell far down", {"a", "b", "", "", "", ""}, 5, true, {"a", "b", "x", "", "", ""}},
      {"first empty cell", {"a", "", ""}, 1, false, {"a", "x", ""}},
      {"no cell, empty cells left", {"a", "", ""}, -1, false, {"a", "x", ""}},
      {"no cell, no empty cell", {"a", "b"}, -1, false, {"a", "b", "x"}},
      {"right of the last picture, no empty cell", {"a", "b"}, 1, false, {"a", "b", "x"}},
      {"empty album", {"", "", ""}, 2, true, {"x", "", ""}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    Cells cells = c.m_cells;
    ApplyDrop(cells, PlanDrop(cells, c.m_nHit, c.m_bLeft), "x");
    EXPECT_EQ(cells, c.m_expected);
  }
}

// A move is a drop followed by the removal of the source cell, and the insertion can push the
// source along, so SourceAfterDrop translates its old index. Dropping c before a gives c, a, b, c
// and one empty cell: index 2 has become 3, and erasing 2 would lose b.
TEST(CellLayout, MovingTheThirdPictureOntoTheFirstMakesItPageOne) {
  Cells cells = {"a", "b", "c", "", ""};
  const SDropEdit edit = PlanDrop(cells, 0, true);
  ApplyDrop(cells, edit, "c");
  const int source = SourceAfterDrop(2, edit);
  ASSERT_EQ(cells[static_cast<std::size_t>(source)], "c");
  cells.erase(cells.begin() + source);
  EXPECT_EQ(cells, (Cells{"c", "a", "b", ""}));

  // Moving the first picture after the last one: the source is found in front of the drop.
  cells = {"a", "b", "c", ""};
  // The drop gives a, b, c, a. The insertion lies behind index 0, so that index still names the
  // source and the first a is erased.
  const SDropEdit back = PlanDrop(cells, 2, false);
  ApplyDrop(cells, back, "a");
  cells.erase(cells.begin() + SourceAfterDrop(0, back));
  EXPECT_EQ(cells, (Cells{"b", "c", "a"}));
}

TEST(CellLayout, CopyAllGoesAfterTheLastPicture) {
  EXPECT_EQ(CopyAllInsertAt({"a", "b", "", ""}), 2);
  EXPECT_EQ(CopyAllInsertAt({"", ""}), 0);
  EXPECT_EQ(CopyAllInsertAt({"a", "b"}), 2);
  EXPECT_EQ(CopyAllInsertAt({}), 0);
}

// The layout is two bytes of version, four 4-byte numbers, two rectangles of 16 bytes, the path
// with its length in front, and four closing bytes. Numbers are little-endian, so the fill
// 0xBB0000 is written as 0, 0, 0xBB, 0. A change to the layout has to be made in WritePreviewBox
// and ReadPreviewBox together.
TEST(PreviewBoxData, BytesOfVersionOneAndBothPathLengths) {
  SPreviewBoxData data;
  data.m_nWidth = 100;
  data.m_nHeight = 90;
  data.m_crFill = 0xBB0000;
  data.m_nFrameStyle = 7;
  data.m_rcName = {8, 65, 92, 82};
  data.m_rcPicture = {9, 15, 91, 63};
  data.m_strPath = "/a.jpg";
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(WritePreviewBox(data, bytes));
  const std::vector<std::uint8_t> head = {1, 0,    100, 0, 0, 0, 90, 0, 0, 0, 0,
                                          0, 0xBB, 0,   7, 0, 0, 0,  8, 0, 0, 0};
  ASSERT_EQ(bytes.size(), 2u + 16 + 32 + 1 + 6 + 4);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  EXPECT_EQ(bytes[50], 6);
  EXPECT_EQ(std::string(bytes.begin() + 51, bytes.begin() + 57), "/a.jpg");
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.end() - 4, bytes.end())),
            (std::vector<std::uint8_t>{6, 0, 0, 0}));

  struct SCase {
    std::size_t m_nLength, m_nPrefix;
  };
  // The length in front of the path takes one byte up to 254 and three from 255 on. 65535 is the
  // longest path that can be written; one more character makes WritePreviewBox return false. The
  // vector is reused, so the size check also catches a writer that appends to old contents.
  for (const SCase& c : {SCase{0, 1}, SCase{254, 1}, SCase{255, 3}, SCase{65535, 3}}) {
    SCOPED_TRACE(c.m_nLength);
    data.m_strPath = std::string(c.m_nLength, 'p');
    ASSERT_TRUE(WritePreviewBox(data, bytes));
    EXPECT_EQ(bytes.size(), 2u + 16 + 32 + c.m_nPrefix + c.m_nLength + 4);
    SPreviewBoxData read;
    ASSERT_TRUE(ReadPreviewBox(bytes, read));
    EXPECT_EQ(read, data);
  }
  data.m_strPath = std::string(65536, 'p');
  EXPECT_FALSE(WritePreviewBox(data, bytes));
}

TEST(PreviewBoxData, AnotherVersionOrShortDataIsRefusedAndLeavesTheCell) {
  SPreviewBoxData data;
  data.m_strPath = "/photos/one.jpg";
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(WritePreviewBox(data, bytes));
  SPreviewBoxData cell;
  cell.m_strPath = "kept";
  // Tries each length from 0 to one byte short of the whole, so a cut inside a number, the path or
  // the closing bytes has to be refused. The same cell goes into each attempt and must keep its
  // path.
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(ReadPreviewBox(std::span(bytes.data(), length), cell)) << length;
  bytes[0] = 2;
  EXPECT_FALSE(ReadPreviewBox(bytes, cell));
  EXPECT_EQ(cell.m_strPath, "kept");
}

// Mind the order of the times: creation, last write, last access. The details text shows the
// access time before the modification time.
CShellFileInfo Info(const char* path, std::uint64_t size, std::time_t created = 0, std::time_t written = 0,
                    std::time_t accessed = 0) {
  CShellFileInfo info;
  info.m_strPath = path;
  info.m_nSize = size;
  info.m_tCreation = created;
  info.m_tLastWrite = written;
  info.m_tLastAccess = accessed;
  return info;
}

TEST(FileInfoList, EachKeyOrdersItsFieldAndALaterEqualEntryComesFirst) {
  const CShellFileInfo entries[] = {Info("/p/B.jpg", 30, 3, 1, 2), Info("/p/a.jpg", 10, 1, 3, 3),
                                    Info("/p/c.jpg", 30, 2, 2, 1), Info("/p/A.jpeg", 20, 3, 1, 2)};
  struct SCase {
    int m_nKey;
    std::vector<std::string> m_expected;
  };
  // Names compare without regard to case, so A.jpeg precedes a.jpg because e sorts before g. B.jpg
  // and c.jpg both have size 30, and c.jpg, inserted later, comes first ascending and descending
  // alike; descending is therefore not the ascending list read backwards. The keys 0 and 64 leave
  // the order of insertion.
  const SCase cases[] = {
      {kSortName, {"/p/A.jpeg", "/p/a.jpg", "/p/B.jpg", "/p/c.jpg"}},
      {kSortName | kSortDescending, {"/p/c.jpg", "/p/B.jpg", "/p/a.jpg", "/p/A.jpeg"}},
      {kSortSize, {"/p/a.jpg", "/p/A.jpeg", "/p/c.jpg", "/p/B.jpg"}},
      {kSortSize | kSortDescending, {"/p/c.jpg", "/p/B.jpg", "/p/A.jpeg", "/p/a.jpg"}},
      {kSortCreated, {"/p/a.jpg", "/p/c.jpg", "/p/A.jpeg", "/p/B.jpg"}},
      {kSortModified, {"/p/A.jpeg", "/p/B.jpg", "/p/c.jpg", "/p/a.jpg"}},
      {kSortAccessed | kSortDescending, {"/p/a.jpg", "/p/A.jpeg", "/p/B.jpg", "/p/c.jpg"}},
      {0, {"/p/B.jpg", "/p/a.jpg", "/p/c.jpg", "/p/A.jpeg"}},
      {64, {"/p/B.jpg", "/p/a.jpg", "/p/c.jpg", "/p/A.jpeg"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_nKey);
    CFileInfoList list(c.m_nKey);
    for (const CShellFileInfo& entry : entries)
      list.Insert(entry);
    std::vector<std::string> paths;
    for (const CShellFileInfo& entry : list.Entries())
      paths.push_back(entry.m_strPath);
    EXPECT_EQ(paths, c.m_expected);
  }
}

TEST(FileInfoList, AFolderListsItsPicturesOnly) {
  // The files hold filler bytes, so the listing has to go by the name's ending, in upper or lower
  // case, and leave out folders such as folder.jpg. The six listed files differ in size, so the
  // order by size does not depend on how the file system lists them.
  CTempDir dir;
  WriteFile(dir.Path("c.bmp"), TestBytes(300, 1));
  WriteFile(dir.Path("a.jpg"), TestBytes(100, 1));
  WriteFile(dir.Path("b.JPEG"), TestBytes(200, 1));
  WriteFile(dir.Path("d.png"), TestBytes(10, 1));
  WriteFile(dir.Path("e.gif"), TestBytes(20, 1));
  WriteFile(dir.Path("f.HEIC"), TestBytes(400, 1));
  WriteFile(dir.Path("layers.psd"), TestBytes(10, 1));
  WriteFile(dir.Path("notes.txt"), TestBytes(10, 1));
  std::filesystem::create_directory(dir.Path("folder.jpg"));

  auto names = [&](int key) {
    std::vector<std::string> out;
    for (const CShellFileInfo& info : ListPictureFolder(dir.Path(), key))
      out.push_back(info.m_strPath.substr(dir.Path().size() + 1));
    return out;
  };
  EXPECT_EQ(names(kSortName),
            (std::vector<std::string>{"a.jpg", "b.JPEG", "c.bmp", "d.png", "e.gif", "f.HEIC"}));
  EXPECT_EQ(names(kSortSize | kSortDescending),
            (std::vector<std::string>{"f.HEIC", "c.bmp", "b.JPEG", "a.jpg", "e.gif", "d.png"}));
  const auto listed = ListPictureFolder(dir.Path() + "/", kSortName);
  ASSERT_EQ(listed.size(), 6u);
  EXPECT_EQ(listed[0].m_strPath, dir.Path("a.jpg"));
  EXPECT_EQ(listed[0].m_nSize, 100u);
  EXPECT_TRUE(ListPictureFolder(dir.Path("missing"), kSortName).empty());
  EXPECT_EQ(WithTrailingSlash("/photos"), "/photos/");
  EXPECT_EQ(WithTrailingSlash("/photos//"), "/photos/");
  EXPECT_EQ(WithTrailingSlash("/"), "/");
}

TEST(ImageDetails, SizesInKilobytesOrMegabytesAndTheWholeText) {
  EXPECT_EQ(FileSizeText(900000), "878.91 KB");
  // The unit is chosen before rounding: 1048575 is one byte short of a megabyte and stays in KB
  // although it rounds to 1024.00. 900000 / 1024 is 878.906, shown as 878.91.
  EXPECT_EQ(FileSizeText(1048575), "1024.00 KB");
  EXPECT_EQ(FileSizeText(1048576), "1.00 MB");
  EXPECT_EQ(FileSizeText(0), "0.00 KB");

  // The text holds local dates, so the zone is fixed: 1700000000 is 22:13 UTC on November 14 and
  // already the 15th two hours further east. The C library takes a changed TZ over at ::tzset, and
  // the optional lets the override end before the second call, so later tests get the old zone
  // back.
  std::optional<CScopedEnv> tz;
  tz.emplace("TZ", "UTC");
  ::tzset();
  CShellFileInfo info = Info("/photos/beach.jpg", 900000, 1700000000, 1710000000, 1720000000);
  SImageDetails details{true, 2000, 1500, 24, CxImage::kFormatJpeg};
  EXPECT_EQ(
      ImageDetailsText(info, details),
      "Name:\t /photos/beach.jpg\n\nFile Size:\t 878.91 KB\nWidth:\t 2000\nHeight:\t 1500\nBit Count:\t 24\n"
      "Format:\t JPEG\n\nCreated:\t Tuesday, November 14, 2023\nAccessed: Wednesday, July 03, 2024\n"
      "Modified:\t Saturday, March 09, 2024");
  tz.reset();
  ::tzset();
  details.m_nFormat = 9;
  EXPECT_NE(ImageDetailsText(info, details).find("Bit Count:\t 24\n\nCreated:"), std::string::npos);
  details.m_bLoaded = false;
  EXPECT_EQ(ImageDetailsText(info, details), "No Image");
}

TEST(ThumbnailGeometry, CellPartsHalvingAndTheFitIntoTheArea) {
  const SCellGeometry names = CellGeometry(100, 100, true);
  EXPECT_EQ(names.m_rcInner, (SBoxRect{6, 12, 94, 94}));
  EXPECT_EQ(names.m_rcPicture, (SBoxRect{9, 15, 91, 73}));
  EXPECT_EQ(names.m_rcName, (SBoxRect{8, 75, 92, 92}));
  EXPECT_EQ(CellGeometry(100, 100, false).m_rcPicture, (SBoxRect{9, 15, 91, 91}));

  struct SHalve {
    int m_nW, m_nH, m_nExpectedW, m_nExpectedH;
  };
  // Both sides are halved once when either is above 1600: 4000 x 3000 becomes 2000 x 1500 and is
  // not halved again, though 2000 is still above the limit. Integer division turns 1601 into 800.
  for (const SHalve& c : {SHalve{2000, 1500, 1000, 750}, SHalve{1600, 1600, 1600, 1600},
                          SHalve{10, 1601, 5, 800}, SHalve{4000, 3000, 2000, 1500}}) {
    int w = c.m_nW, h = c.m_nH;
    HalveLargePicture(w, h);
    EXPECT_EQ(w, c.m_nExpectedW);
    EXPECT_EQ(h, c.m_nExpectedH);
  }

  struct SFit {
    int m_nW, m_nH;
    SBoxRect m_area, m_expected;
  };
  // 400 x 300 in a square of 100 gets the height 75, and the spare 25 pixels are split into 12
  // above and 13 below. Small pictures are enlarged: 1 x 1 in the 82 x 58 area becomes 58 x 58,
  // moved in by (82 - 58) / 2 = 12, from 9 to 21. A picture without width gives an empty
  // rectangle.
  for (const SFit& c :
       {SFit{400, 300, {0, 0, 100, 100}, {0, 12, 100, 87}},    // wide picture: by width
        SFit{300, 400, {0, 0, 100, 100}, {12, 0, 87, 100}},    // tall picture: by height
        SFit{100, 50, {10, 10, 210, 110}, {10, 10, 210, 110}}, // same shape
        SFit{1, 1, {9, 15, 91, 73}, {21, 15, 79, 73}}, SFit{0, 10, {0, 0, 50, 50}, {0, 0, 0, 0}}}) {
    EXPECT_EQ(FitIntoArea(c.m_nW, c.m_nH, c.m_area), c.m_expected);
  }
}

TEST(OrganizerChoices, StyleCodesForBuildAlbum) {
  struct SCase {
    int m_nStyle, m_nTransition, m_nCode;
  };
  // Style 0 takes its code from the transition, 0 to 4. The later styles ignore the transition and
  // have the code 4 + style, so style 2 gives 6. Values past the end are clamped: transition 9
  // counts as 4 and style 20 as 8.
  for (const SCase& c : {SCase{0, 0, 0}, SCase{0, 1, 1}, SCase{0, 4, 4}, SCase{1, 3, 5}, SCase{2, 0, 6},
                         SCase{4, 2, 8}, SCase{5, 0, 9}, SCase{8, 4, 12}, SCase{0, 9, 4}, SCase{20, 0, 12}}) {
    EXPECT_EQ(OrganizerStyleCode(c.m_nStyle, c.m_nTransition), c.m_nCode)
        << c.m_nStyle << "/" << c.m_nTransition;
  }
  // The styles after "Generic" are the album builder's styles of those codes.
  for (int style = 1; style < static_cast<int>(kOrganizerStyles.size()); ++style)
    EXPECT_EQ(AlbumStyleName(OrganizerStyleCode(style, 0)),
              kOrganizerStyles[static_cast<std::size_t>(style)]);
  EXPECT_TRUE(HasChosenPictures({"/a.jpg", ""}));
  EXPECT_FALSE(HasChosenPictures({"", "/a.jpg"}));
  EXPECT_FALSE(HasChosenPictures({}));
}

TEST(PaneOrder, F6GoesRoundThePanesAndShiftF6Back) {
  struct SCase {
    int m_nCurrent;
    bool m_bBackwards;
    int m_nNext;
  };
  for (const SCase& c : {SCase{kPaneFolders, false, kPaneDirectory}, SCase{kPaneDirectory, false, kPaneAlbum},
                         SCase{kPaneAlbum, false, kPaneFolders}, SCase{kPaneFolders, true, kPaneAlbum},
                         SCase{kPaneAlbum, true, kPaneDirectory}, SCase{kPaneDirectory, true, kPaneFolders},
                         // From outside the panes (the address bar): the first, or backwards the last.
                         SCase{-1, false, kPaneFolders}, SCase{-1, true, kPaneAlbum},
                         SCase{kPaneCount, false, kPaneFolders}}) {
    EXPECT_EQ(NextPane(c.m_nCurrent, c.m_bBackwards), c.m_nNext)
        << c.m_nCurrent << (c.m_bBackwards ? " back" : "");
  }
}

// The colour at the middle of a thumbnail, 0xRRGGBB.
std::uint32_t Middle(const SThumbnail& thumb) {
  // Rows follow each other without padding, three bytes a pixel: for 100 x 75 the middle is row
  // 37, column 50, at byte (37 * 100 + 50) * 3 = 11250. The thumbnail must have pixels.
  const std::size_t at =
      (static_cast<std::size_t>(thumb.m_nHeight / 2) * thumb.m_nWidth + thumb.m_nWidth / 2) * 3;
  return static_cast<std::uint32_t>(thumb.m_rgb[at] << 16 | thumb.m_rgb[at + 1] << 8 | thumb.m_rgb[at + 2]);
}
// Each channel may be 24 steps off, because JPEG compression and scaling shift colours slightly:
// 0xE70000 still passes for 0xFF0000, and 0xE60000 does not.
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24)
      return false;
  }
  return true;
}
constexpr std::uint32_t kRed[4] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
constexpr std::uint32_t kBlue[4] = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};

TEST(Thumbnail, LargePhotosAreFittedAndKeepTheirSizeInTheDetails) {
  CTempDir dir;
  WriteFile(dir.Path("big.jpg"), MakeTestJpeg(2000, 1500, kRed));
  // A start marker and one empty segment, then bytes that are no JPEG, so a look at the first
  // bytes alone would not reject it.
  WriteFile(dir.Path("broken.jpg"), TestBytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 1, 2, 3});
  const SThumbnail big = MakeThumbnail(dir.Path("big.jpg"), 100);
  ASSERT_TRUE(big.m_details.m_bLoaded);
  EXPECT_EQ(big.m_details.m_nWidth, 2000);
  EXPECT_EQ(big.m_details.m_nHeight, 1500);
  EXPECT_EQ(big.m_details.m_nBpp, 24);
  EXPECT_EQ(big.m_details.m_nFormat, CxImage::kFormatJpeg);
  EXPECT_EQ(big.m_nWidth, 100);
  EXPECT_EQ(big.m_nHeight, 75);
  EXPECT_TRUE(Near(Middle(big), 0xFF0000));

  for (const char* name : {"broken.jpg", "missing.jpg"}) {
    const SThumbnail none = MakeThumbnail(dir.Path(name), 100);
    EXPECT_FALSE(none.m_details.m_bLoaded) << name;
    EXPECT_TRUE(none.m_rgb.empty());
  }

  // A FIFO named like a photo has no thumbnail and does not wait for a writer.
  ASSERT_EQ(mkfifo(dir.Path("fifo.jpg").c_str(), 0600), 0);
  SThumbnail fromFifo;
  EXPECT_TRUE(ReturnsWithoutAWriter(dir.Path("fifo.jpg"),
                                    [&] { fromFifo = MakeThumbnail(dir.Path("fifo.jpg"), 100); }));
  EXPECT_FALSE(fromFifo.m_details.m_bLoaded);
}

TEST(Thumbnail, EveryKindOfPictureInTheFolderIsListedWithItsThumbnail) {
  // Written by the tools that make them in the wild (scripts/setup.sh installs them).
  CTempDir dir;
  const std::string png = dir.Path("a.png");
  RunTool({"convert", "-size", "200x150", "xc:#FF0000", "PNG24:" + png});
  const struct {
    const char* name;
    std::vector<std::string> argv; // writes the file, empty for the PNG itself
    int format;
  } cases[] = {
      {"a.png", {}, CxImage::kFormatPng},
      {"b.GIF", {"convert", png, "GIF:" + dir.Path("b.GIF")}, CxImage::kFormatGif},
      {"c.tiff", {"convert", png, "TIFF:" + dir.Path("c.tiff")}, CxImage::kFormatTiff},
      {"d.webp", {"cwebp", "-quiet", png, "-o", dir.Path("d.webp")}, CxImage::kFormatWebp},
      {"e.ico", {"convert", png, "ICO:" + dir.Path("e.ico")}, CxImage::kFormatIcon},
      {"f.heic", {"heif-enc", "-q", "90", png, "-o", dir.Path("f.heic")}, CxImage::kFormatHeif},
  };
  for (const auto& c : cases) {
    if (!c.argv.empty())
      RunTool(c.argv);
  }
  const std::vector<CShellFileInfo> listed = ListPictureFolder(dir.Path(), kSortName);
  // The names run from a to f in the order of the table, so the loop can match files to cases by
  // index. That needs equal lengths.
  ASSERT_EQ(listed.size(), std::size(cases));
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(listed[i].m_strPath, dir.Path(cases[i].name));
    const SThumbnail thumb = MakeThumbnail(listed[i].m_strPath, 100);
    ASSERT_TRUE(thumb.m_details.m_bLoaded);
    EXPECT_EQ(thumb.m_details.m_nFormat, cases[i].format);
    EXPECT_EQ(thumb.m_details.m_nWidth, 200);
    EXPECT_EQ(thumb.m_nWidth, 100);
    EXPECT_EQ(thumb.m_nHeight, 75);
    EXPECT_TRUE(Near(Middle(thumb), 0xFF0000)) << std::hex << Middle(thumb);
  }
}

TEST(Thumbnail, TheCamerasExifThumbnailIsUsedWhenItHasThePicturesShape) {
  CTempDir dir;
  const auto photo = MakeTestJpeg(1600, 1200, kRed);
  struct SCase {
    const char* m_name;
    std::vector<std::uint8_t> m_file;
    std::uint32_t m_nMiddle;
    int m_nWidth, m_nHeight, m_nDetailW, m_nDetailH;
  };
  // The photo is red and its embedded thumbnail blue, so the middle colour tells which one was
  // used. Blue needs the photo's shape, enough pixels for the box and a place inside the segment:
  // 160 x 160 has the wrong shape, 40 x 30 is below 100, and an offset moved by 100000 is beyond
  // what a 16-bit segment length can hold. Orientation 6 swaps the sides of thumbnail and details
  // alike.
  const SCase cases[] = {
      {"fitting thumbnail", WithExif(photo, 1, MakeTestJpeg(160, 120, kBlue)), 0x0000FF, 100, 75, 1600, 1200},
      {"turned upright", WithExif(photo, 6, MakeTestJpeg(160, 120, kBlue)), 0x0000FF, 75, 100, 1200, 1600},
      {"letter-boxed shape", WithExif(photo, 1, MakeTestJpeg(160, 160, kBlue)), 0xFF0000, 100, 75, 1600,
       1200},
      {"too small", WithExif(photo, 1, MakeTestJpeg(40, 30, kBlue)), 0xFF0000, 100, 75, 1600, 1200},
      {"offset outside the segment", WithExif(photo, 1, MakeTestJpeg(160, 120, kBlue), 100000), 0xFF0000, 100,
       75, 1600, 1200},
      {"no thumbnail", WithExif(photo, 1, {}), 0xFF0000, 100, 75, 1600, 1200},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    WriteFile(dir.Path("photo.jpg"), c.m_file);
    const SThumbnail thumb = MakeThumbnail(dir.Path("photo.jpg"), 100);
    ASSERT_TRUE(thumb.m_details.m_bLoaded);
    EXPECT_EQ(thumb.m_nWidth, c.m_nWidth);
    EXPECT_EQ(thumb.m_nHeight, c.m_nHeight);
    EXPECT_EQ(thumb.m_details.m_nWidth, c.m_nDetailW);
    EXPECT_EQ(thumb.m_details.m_nHeight, c.m_nDetailH);
    EXPECT_TRUE(Near(Middle(thumb), c.m_nMiddle)) << std::hex << Middle(thumb);
  }
}

TEST(ThumbnailCache, KeysFollowTheFileAndDamagedEntriesReadAsMissing) {
  CTempDir dir;
  const std::string photo = dir.Path("p.jpg");
  WriteFile(photo, MakeTestJpeg(400, 300, kRed));
  const std::string key = CThumbnailDiskCache::KeyOf(photo, 100);
  ASSERT_FALSE(key.empty());
  // The box size is part of the key, so thumbnails of one photo at 80 and at 100 do not replace
  // each other. File names are compared too, since keys sharing one would overwrite each other's
  // entry.
  EXPECT_NE(CThumbnailDiskCache::KeyOf(photo, 80), key);
  EXPECT_EQ(CThumbnailDiskCache::KeyOf(dir.Path("missing.jpg"), 100), "");
  EXPECT_NE(CThumbnailDiskCache::Key("/a.jpg", 100, 5, 1), CThumbnailDiskCache::Key("/a.jpg", 100, 5, 2));
  EXPECT_NE(CThumbnailDiskCache::FileName(CThumbnailDiskCache::Key("/a.jpg", 100, 5, 1)),
            CThumbnailDiskCache::FileName(CThumbnailDiskCache::Key("/a.jpg", 100, 6, 1)));

  const CThumbnailDiskCache cache(dir.Path("cache/thumbs"));
  const SThumbnail made = MakeThumbnail(photo, 100);
  ASSERT_TRUE(cache.Write(key, made));
  SThumbnail read;
  ASSERT_TRUE(cache.Read(key, read));
  EXPECT_EQ(read.m_nWidth, made.m_nWidth);
  EXPECT_EQ(read.m_nHeight, made.m_nHeight);
  EXPECT_EQ(read.m_details.m_nWidth, 400);
  EXPECT_TRUE(Near(Middle(read), 0xFF0000));
  EXPECT_FALSE(cache.Read(CThumbnailDiskCache::Key(photo, 100, 1, 1), read));

  // A picture that cannot be decoded is remembered as such.
  SThumbnail none;
  none.m_nBox = 100;
  ASSERT_TRUE(cache.Write("none", none));
  // Set to the opposite first, so the false below must come from the entry. Read returns true
  // here, which lets a caller tell a picture known to be undecodable from one that is not cached.
  read.m_details.m_bLoaded = true;
  ASSERT_TRUE(cache.Read("none", read));
  EXPECT_FALSE(read.m_details.m_bLoaded);

  const std::string file = cache.GetFolder() + "/" + CThumbnailDiskCache::FileName(key);
  const TestBytes good = ReadFile(file);
  TestBytes flipped = good;
  // One changed bit leaves the length right, so checking the size alone would not notice it. The
  // other cases are cut short, empty or filled with other bytes.
  flipped[flipped.size() / 2] ^= 0x40;
  for (const TestBytes& bad :
       {flipped, TestBytes(good.begin(), good.end() - 9), TestBytes{}, TestBytes(5000, 7)}) {
    WriteFile(file, bad);
    EXPECT_FALSE(cache.Read(key, read));
  }
}

TEST(ThumbnailCache, PruningRemovesTheOldestEntriesDownToTheBudget) {
  CTempDir dir;
  const CThumbnailDiskCache cache(dir.Path());
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) {
    files.push_back(dir.Path(CThumbnailDiskCache::FileName("key" + std::to_string(i))));
    WriteFile(files.back(), TestBytes(1000, 1));
    const timespec times[2] = {{1000000 + i, 0}, {1000000 + i, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, files.back().c_str(), times, 0), 0);
  }
  WriteFile(dir.Path("other.file"), TestBytes(5000, 1));
  // A total equal to the budget is within it, so four entries of 1000 bytes stay. At 2500 the two
  // oldest go, as removing one leaves 3000. The 5000 bytes of other.file do not count, or entries
  // would already go here.
  cache.Prune(4000);
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return std::filesystem::exists(f); }),
            4);
  cache.Prune(2500);
  EXPECT_FALSE(std::filesystem::exists(files[0]));
  EXPECT_FALSE(std::filesystem::exists(files[1]));
  EXPECT_TRUE(std::filesystem::exists(files[2]));
  EXPECT_TRUE(std::filesystem::exists(files[3]));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("other.file")));
  CThumbnailDiskCache("").Prune(0);
  CThumbnailDiskCache(dir.Path("missing")).Prune(0);
}

// Collects what a source delivers.
struct CDelivered {
  // Guards m_paths, since a source may deliver from another thread than the test's. WaitFor checks
  // the count under the same lock, so deliveries made before the wait are counted, and a wakeup
  // with too few of them waits on.
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_paths;
  void Add(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_paths.push_back(path);
    m_changed.notify_all();
  }
  void WaitFor(std::size_t count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_paths.size() >= count; });
  }
};

TEST(ThumbnailSource, MakesEachAskedThumbnailOnceAndKeepsItOnDisk) {
  CTempDir dir;
  std::vector<std::string> photos;
  for (int i = 0; i < 6; ++i) {
    photos.push_back(dir.Path("p" + std::to_string(i) + ".jpg"));
    WriteFile(photos.back(), MakeTestJpeg(320 + i, 240, kRed));
  }
  const std::string cacheFolder = dir.Path("cache");
  {
    // The callback refers to this object, so it is declared before the source and outlives it.
    CDelivered delivered;
    CThumbnailSource source(cacheFolder,
                            [&](const std::string& path, int, const auto&) { delivered.Add(path); });
    source.Request(1, photos, 100);
    source.Request(2, {photos[0], photos[1]}, 100); // the same pictures for another pane
    delivered.WaitFor(photos.size());
    auto found = source.Find(photos[3], 100);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_details.m_nWidth, 323);
    EXPECT_EQ(source.Find(photos[3], 80), nullptr);
    // Declared after the source, the lock is released before the source is destroyed, so a late
    // callback is not left waiting for it.
    std::lock_guard lock(delivered.m_mutex);
    std::vector<std::string> sorted = delivered.m_paths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a picture was made twice";
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(cacheFolder))
    files += entry.path().extension() == ".thumb" ? 1 : 0;
  EXPECT_EQ(files, photos.size());

  // A damaged cache file is made again, and written whole again.
  const std::string damaged =
      cacheFolder + "/" + CThumbnailDiskCache::FileName(CThumbnailDiskCache::KeyOf(photos[2], 100));
  WriteFile(damaged, TestBytes(40, 0));
  CDelivered again;
  // A new source has nothing in memory, so it has to go to the damaged file, reject it and decode
  // the photo.
  CThumbnailSource source(cacheFolder, [&](const std::string& path, int, const auto&) { again.Add(path); });
  source.Request(1, {photos[2]}, 100);
  again.WaitFor(1);
  ASSERT_NE(source.Find(photos[2], 100), nullptr);
  EXPECT_EQ(source.Find(photos[2], 100)->m_details.m_nWidth, 322);
  SThumbnail read;
  // Reads the file past the source, right after the delivery and with the source still alive, so
  // it relies on the entry being on disk when the callback runs.
  EXPECT_TRUE(CThumbnailDiskCache(cacheFolder).Read(CThumbnailDiskCache::KeyOf(photos[2], 100), read));
}
} // namespace
