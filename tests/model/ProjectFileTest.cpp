/*
 * Checks that albums survive the trip to bytes or a file and back, that the byte layout stays
 * fixed, and that damaged input is refused. WriteProjectBytes and ReadProjectBytes work in memory,
 * while SaveProject and LoadProject do the same through a file and return 1 for success, with 0
 * and -1 for two kinds of failure. MakeAlbum supplies a filled album both as data to save and as a
 * dirty target, so anything a failed read leaves behind shows up. Some tests build the bytes by
 * hand, down to the class tags and counts of the archive.
 */
#include "model/ProjectFile.h"

#include "TestWav.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "TestJpeg.h"
#include "model/Archive.h"
#include "model/FileBytes.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};


// The 14 bytes that open an album: the tag FF FF for a class not seen before, the schema and the
// name length 8 as little-endian WORDs, then the name. Just the low byte of schema is written, so
// it must stay below 256.
Bytes RootHead(std::uint16_t schema = 11) {
  return {0xFF, 0xFF, static_cast<std::uint8_t>(schema), 0x00, 0x08, 0x00, 'C', 'S', 'D', 'A', 'D', 'a',
          't',  'a'};
}

// An album with one of everything the file keeps, and values unlike the defaults.
CSDAData MakeAlbum() {
  CSDAData d;
  d.m_strAlbumName = "Summer \xC3\xA9t\xC3\xA9";
  d.m_strAlbumTitle = "\xCE\xA3\xCE\xB1\xCE\xBC\xCE\xBF\xCF\x82"; // needs the UTF-16 form
  d.m_nFrameRate = 15;
  d.m_nCanvasWidth = 640;
  d.m_nCanvasHeight = 480;
  d.m_crBackground = 0x00112233;
  d.m_strRecipients = "a@example.org";
  d.m_bLoopMovie = 1;
  d.m_strImageFolder = "/home/me/Pictures/";
  d.m_nBgPictureWidth = 320;
  d.m_nBgPictureHeight = 200;
  d.m_bLoopBgSound = 1;
  // The ids here refer to the movie's resources added further down: sound 4, and pictures 1 and 2.
  // Keep the two ends in step when changing them.
  d.m_nBgSoundId = 4;
  d.m_nBgPictureId = 1;
  d.m_bControlPanel = 0;
  d.m_rgbaPanelIcon = {230, 232, 250, 255};
  d.m_rgbaPanelIconOver = {1, 2, 3, 4};
  d.m_rgbaPanelOutlineOver = {5, 6, 7, 8};
  d.m_bImageLink = 1;
  d.m_nImageLinkId = 2;
  d.m_strMovieLinkUrl = "http://example.org/m";
  d.m_strRedirectUrl = "http://example.org/r";
  d.m_strMovieLinkTarget = "_self";
  d.m_strRedirectTarget = "_top";
  d.m_bMovieLink = 1;
  d.m_bRedirect = 1;
  d.m_nPanelStyle = 2;

  // The two pages differ where it matters: durations 3.25 and 4.25, which a double holds exactly,
  // sound 4 against -1 for none, and pictures 1 and 2.
  for (int p = 0; p < 2; ++p) {
    auto page = std::make_unique<CSDAFrame>();
    page->m_dDuration = 3.25 + p;
    page->m_nFlags = p;
    page->m_nSoundId = p == 0 ? 4 : -1;
    page->m_strSoundFile = "song.mp3";
    auto pic = std::make_unique<CSDABitmapObject>();
    pic->m_nResourceId = 1 + p;
    pic->m_strFileName = "beach.jpg";
    pic->m_nImageKind = 2;
    pic->m_nDisplayWidth = 200;
    pic->m_nDisplayHeight = 150;
    pic->m_nHAlign = 3;
    // Negative, to show that the sign survives.
    pic->m_nX = -12;
    pic->m_nMoving = 2;
    pic->m_fScaleX = 0.5f;
    // The picture goes in first and the text second; the loading test relies on this order when it
    // casts objects 0 and 1.
    page->AddObject(std::move(pic));
    auto text = std::make_unique<CSDATextObject>();
    text->m_nResourceId = 3;
    text->m_strText = "Hello\r\nworld";
    text->m_crColor = 0x00FF8040;
    text->m_bItalic = 1;
    page->AddObject(std::move(text));
    d.AddPage(std::move(page));
  }

  CFontStyle style;
  style.m_strName = "Titles";
  style.m_strFont = "DejaVu Sans";
  style.m_bUnderline = 1;
  d.AddFontStyle(style);

  CFlashManager& m = d.m_movie;
  // Pictures, text and sound share one run of ids, 1 and 2, 3, and 4, so the next free one is 5.
  m.m_nNextId = 5;
  m.m_nLastFrame = 99;
  m.m_bControlPanel = 1;
  m.m_rgbaPanelIcon = {10, 20, 30, 40};
  m.m_strImageLinkUrl = "http://example.org/buy";
  m.m_bMovieLink = 1;
  for (int id = 1; id <= 2; ++id) {
    auto image = std::make_unique<CImageData>();
    image->m_nId = id;
    image->m_strFileName = id == 1 ? "beach.jpg" : "hill.jpg";
    image->m_strFolder = "/home/me/Pictures/";
    image->SetJpeg(MakeTestJpeg(16 * id, 8, kQuarters));
    // Width and height repeat the size given to MakeTestJpeg, 16 by 8 and 32 by 8, so the record
    // agrees with its data.
    image->m_nWidth = 16 * id;
    image->m_nHeight = 8;
    image->m_nJpegQuality = 65;
    image->m_strUrl = "http://example.org/" + std::to_string(id);
    m.m_images.Adopt(std::move(image));
  }
  auto sound = std::make_unique<CAudioObject>();
  sound->m_nId = 4;
  sound->m_strFileName = "song.wav";
  sound->SetData(MakeTestWav(8000, 1, 300));
  sound->m_nFormat = 1;
  // 300 samples at 8000 a second last 37.5 ms, cut to whole milliseconds.
  sound->m_nLengthMs = 37;
  sound->m_bLoop = 1;
  m.m_sounds.Adopt(std::move(sound));
  auto text = std::make_unique<CTextObject>();
  text->m_nId = 3;
  text->m_strText = "Hello\r\nworld";
  text->m_rgbaOutline = {1, 2, 3, 4};
  text->m_rcBounds = {0, 0, 1234, 567};
  text->m_nOutlineWidth = 40;
  m.m_texts.Add(std::move(text));
  m.m_tweens.Add(std::make_unique<CTweenObject>(2, 3, 4));
  auto first = std::make_unique<CFOInstance>();
  first->m_nResourceId = 1;
  first->m_nStartFrame = 0;
  first->m_nEndFrame = 30;
  first->m_nDepth = 2;
  first->m_state = CFOState(10, 20, 0.5f, 0.75f, 45.0f, 80);
  // The link names instance 1, the second in the list, which is why a plain instance is added
  // after this one.
  first->m_link = CTweenData(0, 1);
  m.m_instances.Add(std::move(first));
  m.m_instances.Add(std::make_unique<CFOInstance>());
  return d;
}

TEST(ProjectFileTest, EmptyAlbumStartsWithTheRootClassAndNoPages) {
  const Bytes bytes = WriteProjectBytes(CSDAData());
  // After the root's head come a WORD page count of 0 and a DWORD of 2. The rest of the record is
  // left out of the comparison.
  const Bytes start = Concat({RootHead(), {0x00, 0x00, 0x02, 0x00, 0x00, 0x00}});
  // The iterators below would run past the end if the output were shorter than the expected start.
  ASSERT_GE(bytes.size(), start.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start.size())), start);
}

// In memory a colour is red, green, blue, alpha; in the file blue comes before green. Reading has
// to swap them back, or each save would exchange them once more.
TEST(ProjectFileTest, PanelColoursAreStoredWithGreenAndBlueExchanged) {
  CSDAData d;
  d.m_rgbaPanelIcon = {230, 232, 250, 255};
  d.m_rgbaPanelIconOver = {1, 2, 3, 4};
  const Bytes bytes = WriteProjectBytes(d);
  // The album's record ends with the three colours, two DWORDs, four empty strings, three DWORDs.
  const auto at = bytes.end() - 36;
  // The 36 bytes are 12 for the colours, 8 for the DWORDs, 4 for the empty strings at one length
  // byte each, and 12 for the last DWORDs. The first colour, 230, 232, 250, 255, is stored as E6
  // FA E8 FF.
  EXPECT_EQ(Bytes(at, at + 8), (Bytes{0xE6, 0xFA, 0xE8, 0xFF, 0x01, 0x03, 0x02, 0x04}));
  CSDAData back;
  ASSERT_TRUE(ReadProjectBytes(bytes, back));
  EXPECT_EQ(back.m_rgbaPanelIcon, d.m_rgbaPanelIcon);
  EXPECT_EQ(back.m_rgbaPanelIconOver, d.m_rgbaPanelIconOver);
}

// Classes and objects draw their indices from one shared count. A class is spelled out at its
// first use and afterwards referred to by a WORD with the high bit set.
TEST(ProjectFileTest, TwoPagesShareTheClassIndices) {
  CSDAData d;
  for (int p = 0; p < 2; ++p) {
    auto page = std::make_unique<CSDAFrame>();
    page->AddObject(std::make_unique<CSDABitmapObject>());
    d.AddPage(std::move(page));
  }
  const Bytes bytes = WriteProjectBytes(d);
  // Root class 1 and object 2, CSDAFrame class 3 and page 4, CSDABitmapObject class 5 and
  // picture 6; the second page (7) and its picture (8) refer to classes 3 and 5.
  const Bytes frameHead = {0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00, 'C', 'S', 'D', 'A', 'F', 'r', 'a', 'm', 'e'};
  const std::size_t pageRecord = 4 + 1 + 3 + 8 + 4 + 4; // version .. sound id, empty strings
  const std::size_t pictureRecord = 64 + 18;            // object part, picture part
  // The root's 14 bytes and the WORD page count put the first page at offset 16.
  const std::size_t firstPage = RootHead().size() + 2;
  ASSERT_EQ(Bytes(bytes.begin() + firstPage, bytes.begin() + firstPage + frameHead.size()), frameHead);
  // 16, plus 15 for the frame's head, 24 for its record and 2 for the object count, gives 57.
  const std::size_t bitmapHead = firstPage + frameHead.size() + pageRecord + 2;
  EXPECT_EQ(bytes[bitmapHead + 2], 0x01); // schema 1
  // The picture's head is 6 bytes and a name of 16 letters, its record 82, so the second page
  // starts at 57 + 22 + 82 = 161. There 03 80 is 0x8003, class 3 again.
  const std::size_t secondPage = bitmapHead + 6 + 16 + pictureRecord;
  EXPECT_EQ(Bytes(bytes.begin() + secondPage, bytes.begin() + secondPage + 2), (Bytes{0x03, 0x80}));
  // 161, plus the 2-byte tag, 24 for the page and 2 for its object count, gives 189. The tag there
  // is 0x8005, class 5.
  const std::size_t secondPicture = secondPage + 2 + pageRecord + 2;
  EXPECT_EQ(Bytes(bytes.begin() + secondPicture, bytes.begin() + secondPicture + 2), (Bytes{0x05, 0x80}));

  CSDAData back;
  ASSERT_TRUE(ReadProjectBytes(bytes, back));
  ASSERT_EQ(back.GetPageCount(), 2);
  EXPECT_EQ(back.GetPage(1)->GetObjectCount(), 1);
}

TEST(ProjectFileTest, SaveAndLoadKeepEverythingAndSaveAgainIdentically) {
  CTempDir dir;
  const std::string path = dir.Path("album.sdw");
  const CSDAData album = MakeAlbum();
  // ASSERT, since all that follows needs the saved file.
  ASSERT_EQ(SaveProject(album, path), 1);
  CSDAData back;
  ASSERT_EQ(LoadProject(path, back), 1);

  EXPECT_EQ(back.m_strAlbumName, album.m_strAlbumName);
  EXPECT_EQ(back.m_strAlbumTitle, album.m_strAlbumTitle);
  EXPECT_EQ(back.m_nCanvasWidth, 640);
  EXPECT_EQ(back.m_crBackground, album.m_crBackground);
  EXPECT_EQ(back.m_nBgSoundId, 4);
  EXPECT_EQ(back.m_nPanelStyle, 2);
  EXPECT_EQ(back.m_strRedirectTarget, "_top");
  ASSERT_EQ(back.GetPageCount(), 2);
  for (int p = 0; p < 2; ++p) {
    const CSDAFrame* page = back.GetPage(p);
    EXPECT_EQ(page->m_dDuration, 3.25 + p);
    EXPECT_EQ(page->m_nSoundId, album.GetPage(p)->m_nSoundId);
    ASSERT_EQ(page->GetObjectCount(), 2);
    // The cast shows that the object came back as its own class and not merely as some page
    // object.
    const auto* pic = dynamic_cast<const CSDABitmapObject*>(page->GetObject(0));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->m_nResourceId, 1 + p);
    EXPECT_EQ(pic->m_nX, -12);
    EXPECT_EQ(pic->m_nMoving, 2);
    EXPECT_EQ(pic->m_fScaleX, 0.5f);
    const auto* text = dynamic_cast<const CSDATextObject*>(page->GetObject(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_nResourceId, 3);
    EXPECT_EQ(text->m_crColor, 0x00FF8040u);
  }
  ASSERT_EQ(back.m_fontStyles.size(), 1u);
  EXPECT_EQ(back.m_fontStyles[0]->m_strFont, "DejaVu Sans");
  EXPECT_EQ(back.m_fontStyles[0]->m_bUnderline, 1);

  const CFlashManager& m = back.m_movie;
  EXPECT_EQ(m.m_nNextId, 5);
  EXPECT_EQ(m.m_nLastFrame, 99);
  EXPECT_EQ(m.m_rgbaPanelIcon, (CRgba{10, 20, 30, 40}));
  EXPECT_EQ(m.m_strImageLinkUrl, "http://example.org/buy");
  EXPECT_TRUE(m.m_strMovieLinkTarget.empty()); // not kept
  ASSERT_EQ(m.m_images.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(m.m_images.GetAt(i)->m_nId, album.m_movie.m_images.GetAt(i)->m_nId);
    // Compares the picture data itself, as equal ids and sizes would not show a damaged JPEG.
    EXPECT_TRUE(m.m_images.GetAt(i)->m_jpeg.SameBytes(album.m_movie.m_images.GetAt(i)->m_jpeg));
    EXPECT_EQ(m.m_images.GetAt(i)->m_nJpegQuality, 65);
  }
  ASSERT_EQ(m.m_sounds.GetCount(), 1);
  EXPECT_EQ(m.m_sounds.GetAt(0)->m_nId, 4);
  EXPECT_TRUE(m.m_sounds.GetAt(0)->m_data.SameBytes(album.m_movie.m_sounds.GetAt(0)->m_data));
  EXPECT_EQ(m.m_sounds.GetAt(0)->m_nFormat, 1);
  ASSERT_EQ(m.m_texts.GetCount(), 1);
  EXPECT_EQ(m.m_texts.GetAt(0)->m_nId, 3);
  EXPECT_EQ(m.m_texts.GetAt(0)->m_rcBounds, (CRect{0, 0, 1234, 567}));
  EXPECT_EQ(m.m_texts.GetAt(0)->m_nOutlineWidth, 40);
  ASSERT_EQ(m.m_tweens.GetCount(), 1);
  EXPECT_EQ(m.m_tweens.GetAt(0)->m_nParam1, 2);
  EXPECT_EQ(m.m_tweens.GetAt(0)->m_nParam2, 3);
  EXPECT_EQ(m.m_tweens.GetAt(0)->m_nParam3, 4);
  ASSERT_EQ(m.m_instances.GetCount(), 2);
  const CFOInstance* first = m.m_instances.GetAt(0);
  EXPECT_EQ(first->m_nEndFrame, 30);
  EXPECT_EQ(first->m_state.m_fScaleY, 0.75f);
  EXPECT_EQ(first->m_state.m_fRotation, 45.0f);
  EXPECT_EQ(first->m_link.m_nNextInstance, 1);

  Bytes saved;
  ASSERT_TRUE(ReadFileBytes(path, saved));
  // Covers the fields not named above: one lost in loading would fall back to its default, and
  // MakeAlbum's values differ from the defaults, so the bytes would change.
  EXPECT_EQ(WriteProjectBytes(back), saved);
  // Saving to a file and writing to memory must give the same bytes.
  EXPECT_EQ(WriteProjectBytes(album), saved);
}

TEST(ProjectFileTest, TruncatedFilesFailAndLeaveAnEmptyAlbum) {
  // One of each kind of object with default values, so that cuts fall into each kind of record
  // while the file stays short. The loop below reads it once per byte.
  CSDAData small;
  auto page = std::make_unique<CSDAFrame>();
  page->AddObject(std::make_unique<CSDABitmapObject>());
  page->AddObject(std::make_unique<CSDATextObject>());
  small.AddPage(std::move(page));
  small.AddFontStyle(CFontStyle());
  small.m_movie.m_images.Adopt(std::make_unique<CImageData>());
  small.m_movie.m_sounds.Adopt(std::make_unique<CAudioObject>());
  small.m_movie.m_texts.Add(std::make_unique<CTextObject>());
  small.m_movie.m_tweens.Add(std::make_unique<CTweenObject>());
  small.m_movie.m_instances.Add(std::make_unique<CFOInstance>());
  const Bytes bytes = WriteProjectBytes(small);
  // Each proper prefix has to fail, from no bytes at all to all but the last one. So the end of
  // the file may not be treated as optional.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    // Filled anew for each length, because the failed read before has emptied it.
    CSDAData out = MakeAlbum();
    EXPECT_FALSE(ReadProjectBytes(std::span(bytes.data(), n), out)) << n;
    EXPECT_EQ(out.GetPageCount(), 0) << n;
    EXPECT_EQ(out.m_movie.m_images.GetCount(), 0) << n;
  }
  // The full length does read, so the failures above come from the cut and not from the album.
  CSDAData out;
  EXPECT_TRUE(ReadProjectBytes(bytes, out));

  // The same through the buffered file reader.
  CTempDir dir;
  const std::string path = dir.Path("cut.sdw");
  // Steps of 7 keep down the number of files written and still cut at varied places within the
  // records.
  for (std::size_t n = 0; n < bytes.size(); n += 7) {
    WriteTestFile(path, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    CSDAData fromFile = MakeAlbum();
    // The file exists but can't be read as an album, hence -1, even at length 0. A file that
    // doesn't exist gives 0.
    EXPECT_EQ(LoadProject(path, fromFile), -1) << n;
    EXPECT_EQ(fromFile.GetPageCount(), 0) << n;
  }
}

TEST(ProjectFileTest, RefusesBadFiles) {
  // Four DWORDs, 2, 12, 460 and 345, which stand between the page count and the album name. With
  // them the reader gets as far as the name, whose seven FF bytes are a length in three steps:
  // byte FF and WORD FFFF each say that a wider one follows, and the DWORD is 4294967295.
  const Bytes afterCounts = {0x02, 0, 0, 0, 12, 0, 0, 0, 0xCC, 1, 0, 0, 0x59, 1, 0, 0};
  // In the page cases 01 00 announces one page and the next WORD says what it is: FF FF a new
  // class, 5 an index nobody has used, 2 the root album itself, which is no page. In the last case
  // the count FFFF passes on to a DWORD, 0x7FFFFFFF, so the reader must not set aside room for
  // that many pages.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"another root class",
       {0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00, 'C', 'S', 'D', 'A', 'F', 'r', 'a', 'm', 'e'}},
      {"a null root", {0x00, 0x00}},
      {"an unknown page class",
       Concat(
           {RootHead(), {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, {'C', 'B', 'o', 'g', 'u', 's'}})},
      {"a page of the wrong class", Concat({RootHead(), {0x01, 0x00}, RootHead()})},
      {"a back-reference not yet seen", Concat({RootHead(), {0x01, 0x00, 0x05, 0x00}})},
      {"a second reference to the root", Concat({RootHead(), {0x01, 0x00, 0x02, 0x00}})},
      {"a 4 GB album name",
       Concat({RootHead(), {0x00, 0x00}, afterCounts, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})},
      {"a huge page count", Concat({RootHead(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}})},
  };
  CTempDir dir;
  for (const auto& c : cases) {
    // Starts out filled, so the checks show that a refused file empties the album and doesn't
    // leave a mix of old and new.
    CSDAData out = MakeAlbum();
    EXPECT_FALSE(ReadProjectBytes(c.bytes, out)) << c.what;
    EXPECT_EQ(out.GetPageCount(), 0) << c.what;
    EXPECT_TRUE(out.m_strAlbumName.empty()) << c.what;

    const std::string path = dir.Path("bad.sdw");
    WriteTestFile(path, c.bytes);
    CSDAData fromFile = MakeAlbum();
    // The file reader has to refuse the same bytes the memory reader refused.
    EXPECT_EQ(LoadProject(path, fromFile), -1) << c.what;
    EXPECT_EQ(fromFile.GetPageCount(), 0) << c.what;
  }
  // A missing file counts as a failure of its own, 0, but the album given is emptied all the same.
  CSDAData missing = MakeAlbum();
  EXPECT_EQ(LoadProject(dir.Path("none.sdw"), missing), 0);
  EXPECT_EQ(missing.GetPageCount(), 0);
}

// A schema 1 album holding a schema 0 page with a version 0 picture part: the fields those
// layouts lack keep their defaults, the effect code becomes the effect fields, and folder parts
// of the file names are dropped.
TEST(ProjectFileTest, ReadsTheOldestLayoutWithDefaults) {
  Bytes bytes;
  {
    // The writer lives in an inner block, so it is flushed and gone before bytes is read.
    CArchiveWriter ar(bytes);
    // The order of the writes below is the layout itself. Swapping two of them would make the
    // reader take one field for another.
    ar.WriteNewObjectHead("CSDAData", 1);
    ar.WriteCount(1);
    ar.WriteNewObjectHead("CSDAFrame", 0);
    ar.WriteDword(1);
    ar.WriteByteString(Bytes{1, 2, 3});
    // Windows paths are cut at the backslash, to song.wav here, and the path with forward slashes
    // further down is cut in the same way, to pic.jpg.
    ar.WriteText("C:\\Music\\song.wav");
    ar.WriteText("C:\\x\\r1");
    ar.WriteText("");
    ar.WriteDouble(4.0);
    ar.WriteCount(1);
    ar.WriteNewObjectHead("CSDABitmapObject", 0);
    ar.WriteDword(0); // object part version 0
    // The second value, 2, comes back as the vertical alignment.
    for (std::int32_t v : {0, 2, 5, 6}) {
      ar.WriteInt(v);
    }
    // One code stands for what later layouts keep in separate fields: 4 comes back as moving 2
    // with distance 1.
    ar.WriteDword(4); // effect code: moving 2
    ar.WriteInt(0);
    ar.WriteDword(0); // picture part version 0
    ar.WriteInt(2);
    ar.WriteText("/home/me/pic.jpg");
    ar.WriteByteString(Bytes{0xFF, 0xD8, 0x00});
    ar.WriteDword(2);
    // The 10 comes back as the frame rate.
    for (std::int32_t v : {10, 300, 200}) {
      ar.WriteInt(v);
    }
    ar.WriteText("Old");
    ar.WriteInt(1);
    ar.WriteDword(0xFFFFFF);
    ar.WriteText("D:\\Sounds\\bg.wav");
    ar.WriteByteString(Bytes{});
    ar.WriteText("bg.bmp");
    ar.WriteByteString(Bytes{});
    ar.WriteInt(0);
    for (int i = 0; i < 6; ++i) {
      ar.WriteText("");
    }
    // Anything still held in the writer's buffer reaches bytes here; without it the album could
    // end early.
    ASSERT_TRUE(ar.Flush());
  }
  CSDAData d;
  ASSERT_TRUE(ReadProjectBytes(bytes, d));
  EXPECT_EQ(d.m_nFrameRate, 10);
  EXPECT_EQ(d.m_strAlbumName, "Old");
  EXPECT_EQ(d.m_strBgSoundFile, "bg.wav");
  // This layout refers to its sound by file name and has no id, so the id stays at -1, none.
  EXPECT_EQ(d.m_nBgSoundId, -1);
  EXPECT_EQ(d.m_nBgPictureWidth, -1);
  EXPECT_EQ(d.m_bControlPanel, 1);
  ASSERT_EQ(d.GetPageCount(), 1);
  const CSDAFrame* page = d.GetPage(0);
  EXPECT_EQ(page->m_strSoundFile, "song.wav");
  EXPECT_EQ(page->m_strReserved1, "r1");
  EXPECT_TRUE(page->m_strSoundData.empty()); // WAV of this layout, and no converter installed
  EXPECT_EQ(page->m_nFlags, 0);
  EXPECT_EQ(page->m_nSoundId, -1);
  ASSERT_EQ(page->GetObjectCount(), 1);
  const auto* pic = dynamic_cast<const CSDABitmapObject*>(page->GetObject(0));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->m_nVAlign, 2);
  EXPECT_EQ(pic->m_nMoving, 2);
  EXPECT_EQ(pic->m_nDistance, 1);
  EXPECT_EQ(pic->m_nSizing, 0);
  EXPECT_EQ(pic->m_fScaleX, 1.0f);
  EXPECT_EQ(pic->m_nResourceId, -1);
  EXPECT_EQ(pic->m_strFileName, "pic.jpg");
  EXPECT_EQ(pic->m_nDisplayWidth, -1);
  // The picture's data is kept just as it was stored, though three bytes make no whole JPEG.
  EXPECT_EQ(pic->m_strImageData, (Bytes{0xFF, 0xD8, 0x00}));
}

TEST(ProjectFileTest, AFailedSaveKeepsThePreviousFile) {
  CTempDir dir;
  // The folder doesn't exist, so the new file can't even be created: 0, against the -1 below for a
  // file that was written but not put in place.
  EXPECT_EQ(SaveProject(MakeAlbum(), dir.Path("no/such/folder/a.sdw")), 0);

  // A folder in the way: the new file is written but cannot replace it.
  const std::string blocked = dir.Path("blocked.sdw");
  std::filesystem::create_directory(blocked);
  EXPECT_EQ(SaveProject(MakeAlbum(), blocked), -1);
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  int entries = 0;
  // Counts what is in the folder: blocked.sdw alone should be there. The loop variable serves no
  // other purpose, hence maybe_unused.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1); // no temporary file left behind

  const std::string path = dir.Path("a.sdw");
  ASSERT_EQ(SaveProject(MakeAlbum(), path), 1);
  // A short album over a long one: reading back no pages shows that the old content was replaced
  // as a whole.
  ASSERT_EQ(SaveProject(CSDAData(), path), 1);
  CSDAData back;
  ASSERT_EQ(LoadProject(path, back), 1);
  EXPECT_EQ(back.GetPageCount(), 0);
  // The new file takes the old one's place and brings its own permissions, so it must be made
  // readable for others. This expects a umask that allows it.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::others_read);
}

} // namespace
