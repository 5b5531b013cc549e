// What the page object dialogs decide, without their windows: picture normalisation and
// conversion, the OK checks and their messages, the scale sliders, Copy Page, the font result,
// the image adjustment arithmetic, the saved font configurations and the effect preview.
#include "ProjectSnapshot.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "model/SDAObject.h"
#include "objectdlg/EffectStates.h"
#include "objectdlg/FontStylesEdit.h"
#include "objectdlg/ImageAdjust.h"
#include "objectdlg/ObjectChecks.h"
#include "objectdlg/PictureConversion.h"
#include "platform/CxImage.h"
#include "platform/RegistrySettings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// One colour for each quarter of the generated JPEG; the tests here look at sizes and not at these
// colours.
constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};

// The stream is a temporary that ends with the statement, so the file is closed and complete when
// the function returns.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(PictureNormalisation, LargePicturesShrinkToTheLimitKeepingTheirShape) {
  struct Case {
    int width, height;
    CPictureSize expected;
  };
  // The limit is 1625 x 1079; the side that exceeds it more in proportion is set to the limit and
  // the other follows, with the fraction cut off. For 3000 x 1000 the height is 1625 / 3 = 541.67,
  // so 541. For 1625 x 1080 the width is 1079 * 1625 / 1080 = 1623.5, so 1623. For 9000 x 2 the
  // height would be 0.36 and is raised to 1. The last value tells whether the picture was shrunk.
  const Case cases[] = {
      {3000, 1000, {1625, 541, true}}, // r = 3 > 1625/1079: the width is the limit
      {2000, 2000, {1079, 1079, true}}, {1625, 1079, {1625, 1079, false}}, // exactly the limit: kept
      {1626, 1079, {1625, 1078, true}},                             // just wider than the limit's shape
      {1625, 1080, {1623, 1079, true}},                             // just taller
      {100, 5000, {21, 1079, true}},    {9000, 2, {1625, 1, true}}, // a sliver keeps one pixel
      {640, 480, {640, 480, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(NormalisedPictureSize(c.width, c.height), c.expected);
  }
}

TEST(PictureNormalisation, AnAdjustedSizeLargerThanTheShrunkPictureIsLowered) {
  struct Case {
    CPictureSize size;
    int width, height, expectedWidth, expectedHeight;
  };
  // Each side is lowered on its own, without regard to shape: 800 x 600 against 1625 x 541 becomes
  // 800 x 541. A size of -1 means that none was set and must not be turned into a real one.
  const Case cases[] = {
      {{1625, 541, true}, 2000, 600, 1625, 541},
      {{1625, 541, true}, 800, 600, 800, 541},
      {{1625, 541, true}, -1, -1, -1, -1},           // none stays none
      {{1625, 1079, false}, 3000, 2000, 3000, 2000}, // not shrunk: left as it is
  };
  for (const Case& c : cases) {
    // The function changes its arguments in place, so it gets copies and the row keeps its input
    // for comparison.
    int width = c.width;
    int height = c.height;
    ClampAdjustedSize(c.size, width, height);
    EXPECT_EQ(width, c.expectedWidth);
    EXPECT_EQ(height, c.expectedHeight);
  }
}

TEST(PictureNormalisation, ConversionWritesAJpegNamedAfterThePictureAndRemovesItsFolder) {
  CTempDir dir;
  struct Case {
    const char* name;
    int width, height, expectedWidth, expectedHeight;
  };
  // One picture has to shrink and has an extension in capitals; the other is exactly at the limit
  // and still goes through the conversion, at its own size.
  const Case cases[] = {{"Wide Shot.JPG", 3000, 1000, 1625, 541}, {"exact.jpg", 1625, 1079, 1625, 1079}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.Path(c.name), MakeTestJpeg(c.width, c.height, kQuarters));
    const CConvertedPicture converted = ConvertPicture(dir.Path(c.name));
    ASSERT_TRUE(converted.m_bOk);
    EXPECT_EQ(std::filesystem::path(converted.m_strFile).filename().string(),
              std::filesystem::path(c.name).replace_extension(".jpg").string());
    // The file is read back, so its format and size are checked as written and not just as
    // reported in the result.
    CxImage written;
    ASSERT_TRUE(written.LoadFile(converted.m_strFile));
    EXPECT_EQ(written.GetType(), CxImage::kFormatJpeg);
    EXPECT_EQ(written.GetWidth(), c.expectedWidth);
    EXPECT_EQ(written.GetHeight(), c.expectedHeight);
    EXPECT_EQ(converted.m_size.m_nWidth, c.expectedWidth);
    // Each converted picture lies in a folder made for it. Whoever asked for the conversion
    // removes it through RemoveConvertedPicture, which must take the folder along with the file.
    const auto folder = std::filesystem::path(converted.m_strFile).parent_path();
    RemoveConvertedPicture(converted.m_strFile);
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
  // The first two bytes are the marker that starts a JPEG but no picture follows, so the file
  // looks right at its beginning and fails when decoded.
  WriteBytes(dir.Path("broken.jpg"), {0xFF, 0xD8, 0x00});
  EXPECT_FALSE(ConvertPicture(dir.Path("broken.jpg")).m_bOk);
}

TEST(PageImageOk, EachRefusalHasItsMessageAndANewPictureIsConverted) {
  CTempDir dir;
  // The setting counts in megabytes; the value 1 keeps the file needed for the size refusal small.
  WriteTestSettings(dir.Path("settings.ini"), "MaxFrameImageSize=1\n");
  const CRegistrySettings settings(dir.Path("settings.ini"), false);
  WriteBytes(dir.Path("small.jpg"), MakeTestJpeg(40, 30, kQuarters));
  // The check goes by the name's ending; what the file holds is read later.
  for (const char* name : {"photo.png", "IMG_0001.HEIC", "scan.tiff", "layers.psd", "photo.jpg.txt"})
    WriteBytes(dir.Path(name), MakeTestJpeg(40, 30, kQuarters));
  // This is exactly 1024 * 1024 bytes, so a file that just reaches the limit is already refused.
  // The bytes are no bitmap, which does not matter, as the size refuses it first.
  WriteBytes(dir.Path("huge.bmp"), std::vector<std::uint8_t>(1048576, 0x42)); // not below 1 MB

  struct Case {
    std::string path;
    std::string opening;
    CPageImageDecision::EStep step;
    int resource;
    std::string caption;
  };
  // The second value is the path the dialog opened with. When the path has not changed the step is
  // kUnchanged, even though no beach.jpg exists here, so that comparison comes before the file is
  // looked for. An ending that is not supported and a missing file share one message, and the last
  // ending counts, so photo.jpg.txt is refused.
  const Case cases[] = {
      {"", "", CPageImageDecision::kRefused, 35, "Slidewright"},
      {"beach.jpg", "beach.jpg", CPageImageDecision::kUnchanged, 0, ""},
      {dir.Path("layers.psd"), "", CPageImageDecision::kRefused, 53, "Slidewright - - Update Project"},
      {dir.Path("photo.jpg.txt"), "", CPageImageDecision::kRefused, 53, "Slidewright - - Update Project"},
      {dir.Path("photo.png"), "", CPageImageDecision::kConvert, 0, ""},
      {dir.Path("IMG_0001.HEIC"), "", CPageImageDecision::kConvert, 0, ""},
      {dir.Path("scan.tiff"), "", CPageImageDecision::kConvert, 0, ""},
      {dir.Path("missing.jpg"), "", CPageImageDecision::kRefused, 53, "Slidewright - - Update Project"},
      {dir.Path("huge.bmp"), "", CPageImageDecision::kRefused, 42, "Slidewright - Image Import"},
      {dir.Path("small.jpg"), "beach.jpg", CPageImageDecision::kConvert, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const CPageImageDecision decision = DecidePageImageOk(c.path, c.opening, settings);
    EXPECT_EQ(decision.m_eStep, c.step);
    EXPECT_EQ(decision.m_message.m_nResource, c.resource);
    EXPECT_EQ(decision.m_message.m_strCaption, c.caption);
  }
  const CPageImageDecision missing = DecidePageImageOk(dir.Path("missing.jpg"), "", settings);
  EXPECT_EQ(missing.m_message.m_strText, "Image file not found.  Please select a valid image file.");
  EXPECT_EQ(missing.m_message.m_eIcon, IUserDialogs::EIcon::kError);
  EXPECT_TRUE(missing.m_bSelectPath);
  // The message names the file without its folder and takes the limit from the settings.
  const CPageImageDecision huge = DecidePageImageOk(dir.Path("huge.bmp"), "", settings);
  EXPECT_EQ(huge.m_message.m_strText,
            "Unable to import [huge.bmp].\nThe maximum file size limit is currently set to "
            "1 MB.\n You can change this setting in the preferences section.");
}

TEST(PageTextOk, AnEmptyTextIsRefusedWithItsMessage) {
  CDlgMessage message;
  EXPECT_TRUE(CheckPageText("Hello", message));
  EXPECT_FALSE(CheckPageText("", message));
  EXPECT_EQ(message.m_nResource, 34);
  EXPECT_EQ(message.m_strText,
            "Please enter the text for the page or click on the Cancel button to exit from this dialog box.");
}

TEST(ScaleControls, SlidersAndBoxesMapToTheScale) {
  struct Case {
    float scale;
    int position;
  };
  // The slider has ten steps to the unit and stops at 100. Fractions are cut towards zero: 0.55
  // gives 5.5 and so 5, and -0.55 gives -5. Rounding would give 6.
  const Case toSlider[] = {{1.0f, 10}, {-10.0f, -100}, {0.55f, 5}, {-0.55f, -5}, {2.5f, 25}, {12.0f, 100}};
  for (const Case& c : toSlider)
    EXPECT_EQ(SliderFromScale(c.scale), c.position) << c.scale;
  // The comparison allows for float rounding, as -3.7 has no exact binary form.
  EXPECT_FLOAT_EQ(ScaleFromSlider(-37), -3.7f);
  EXPECT_FLOAT_EQ(ScaleFromSlider(100), 10.0f);

  struct Text {
    const char* text;
    bool ok;
    float scale;
  };
  // Both ends of the range are allowed, and 10.01 is already outside it. Spaces around the number
  // and an exponent are accepted; an empty text is not read as zero.
  const Text texts[] = {{"2.5", true, 2.5f}, {" -10 ", true, -10.0f}, {"10", true, 10.0f},
                        {"10.01", false, 0}, {"-11", false, 0},       {"abc", false, 0},
                        {"", false, 0},      {"1e1", true, 10.0f}};
  for (const Text& t : texts) {
    SCOPED_TRACE(t.text);
    float scale = 0;
    CDlgMessage message;
    EXPECT_EQ(ParseScale(t.text, scale, message), t.ok);
    // On a refusal the message is checked and the scale is not, so these rows promise nothing
    // about its value then.
    if (t.ok)
      EXPECT_FLOAT_EQ(scale, t.scale);
    else
      EXPECT_EQ(message.m_strText, "Please enter a number between -10 and 10.");
  }
  int offset = 0;
  CDlgMessage message;
  EXPECT_TRUE(ParseOffset("-10", offset, message));
  EXPECT_EQ(offset, -10);
  // A fraction is refused rather than cut to 3, and an empty box is refused too.
  EXPECT_FALSE(ParseOffset("3.5", offset, message));
  EXPECT_FALSE(ParseOffset("", offset, message));
  EXPECT_EQ(message.m_strText, "Please enter an integer.");
}

TEST(FontResult, BoldWinsOnlyAtExactlySevenHundred) {
  struct Case {
    int weight;
    bool italic;
    int style;
  };
  // A weight of exactly 700 gives style 1 whether or not the font is italic, so the italic is
  // dropped there. At other weights italic gives 2 and upright gives 0, so even 800 upright counts
  // as plain.
  const Case cases[] = {{700, true, 1},  {700, false, 1}, {400, true, 2},
                        {400, false, 0}, {800, false, 0}, {600, true, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(StyleFromFont(c.weight, c.italic), c.style) << c.weight << " " << c.italic;
}

TEST(CopyPage, ProposalAndChecks) {
  EXPECT_EQ(CopyPageFromTexts(1, 5), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(ProposedCopyTarget(2), 4); // page 3 shown: copy to page 4

  struct Case {
    const char* from;
    int to;
    CCopyPageDecision::EStep step;
    int resource;
    const char* caption;
  };
  // The pages run from 1 to 5. A target of 6, one past the last, does not fail but asks whether to
  // add a page. A source outside the range and a source that is no number get the same refusal.
  const Case cases[] = {
      {"3", 4, CCopyPageDecision::kConfirm, 0, ""},
      {"3", 3, CCopyPageDecision::kConfirm, 0, ""}, // onto itself
      {"3", 6, CCopyPageDecision::kAsk, 61474, "Slidewright - Insert Frame"},
      {"3", 0, CCopyPageDecision::kRefused, 61472, "Slidewright - Copy To Field Invalid"},
      {"0", 4, CCopyPageDecision::kRefused, 61470, "Slidewright - Copy From Field Invalid"},
      {"6", 4, CCopyPageDecision::kRefused, 61470, "Slidewright - Copy From Field Invalid"},
      {"x", 4, CCopyPageDecision::kRefused, 61470, "Slidewright - Copy From Field Invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + std::to_string(c.to));
    const CCopyPageDecision decision = DecideCopyPageOk(c.from, c.to, 1, 5);
    EXPECT_EQ(decision.m_eStep, c.step);
    EXPECT_EQ(decision.m_message.m_nResource, c.resource);
    EXPECT_EQ(decision.m_message.m_strCaption, c.caption);
  }
  EXPECT_EQ(DecideCopyPageOk("3", 6, 1, 5).m_message.m_strText, "Are you sure you want to add this frame?");
}

// The canvas is 460 x 345, a shape of 4 to 3, so test pictures of 2 to 1 and 1 to 2 meet its width
// and its height first. The aspect switch is stored as 1 or 0.
CImageAdjustValues AdjustValues(int width, int height, bool fix = true) {
  CImageAdjustValues values;
  values.m_nCanvasWidth = 460;
  values.m_nCanvasHeight = 345;
  values.m_nOriginalWidth = width;
  values.m_nOriginalHeight = height;
  values.m_bFixAspect = fix ? 1 : 0;
  return values;
}

TEST(ImageAdjustment, SizeChoicesRelativeToTheCanvas) {
  struct Case {
    int width, height;
    bool fix;
    int choice;
    int newWidth, newHeight;
  };
  // The choices are fractions of the canvas and not of the picture. With the shape kept, 800 x 400
  // meets the width first: 460 x 230, then 230 x 115, then 115 x 57 from 57.5. The tall 300 x 600
  // meets the height: 345 high and 172 wide from 172.5. With the shape free each side of the
  // canvas is divided by itself, so half is 230 x 172. Original ignores both the canvas and the
  // switch.
  const Case cases[] = {
      {800, 400, true, CImageAdjustValues::kFit, 460, 230},
      {800, 400, true, CImageAdjustValues::kHalf, 230, 115},
      {800, 400, true, CImageAdjustValues::kQuarter, 115, 57},
      {300, 600, true, CImageAdjustValues::kFit, 172, 345},
      {300, 600, true, CImageAdjustValues::kHalf, 86, 172},
      {300, 600, true, CImageAdjustValues::kQuarter, 43, 86},
      {800, 400, false, CImageAdjustValues::kFit, 460, 345},
      {800, 400, false, CImageAdjustValues::kHalf, 230, 172},
      {800, 400, false, CImageAdjustValues::kQuarter, 115, 86},
      {800, 400, true, CImageAdjustValues::kOriginal, 800, 400},
      {800, 400, false, CImageAdjustValues::kOriginal, 800, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " choice " +
                 std::to_string(c.choice) + (c.fix ? " fixed" : " free"));
    CImageAdjust adjust(AdjustValues(c.width, c.height, c.fix));
    adjust.Choose(c.choice);
    EXPECT_EQ(adjust.Values().m_nNewWidth, c.newWidth);
    EXPECT_EQ(adjust.Values().m_nNewHeight, c.newHeight);
  }
}

TEST(ImageAdjustment, OpeningTypingAndTheAspectSwitch) {
  CImageAdjust big(AdjustValues(800, 400));
  // Open compares the picture with the canvas: 800 is wider than 460, so the warning takes the
  // caption's place. With no new size set yet it settles on the original one, which cannot be
  // edited.
  big.Open();
  EXPECT_EQ(big.Values().m_strCaption, "Image Size > Canvas!");
  EXPECT_EQ(big.Values().m_nChoice, CImageAdjustValues::kOriginal); // no new size yet
  EXPECT_EQ(big.Values().m_nNewWidth, 800);
  EXPECT_FALSE(big.NewSizeEditable());

  CImageAdjustValues defined = AdjustValues(200, 100);
  defined.m_strCaption = "/photos/a.jpg";
  defined.m_nChoice = CImageAdjustValues::kDefined;
  // 150 x 90 does not match the picture's shape of 2 to 1, although the aspect is fixed. Open must
  // keep such a stored size as it is.
  defined.m_nNewWidth = 150;
  defined.m_nNewHeight = 90;
  CImageAdjust adjust(defined);
  adjust.Open();
  EXPECT_EQ(adjust.Values().m_strCaption, "/photos/a.jpg"); // fits the canvas
  EXPECT_EQ(adjust.Values().m_nChoice, CImageAdjustValues::kDefined);
  EXPECT_EQ(adjust.Values().m_nNewHeight, 90);
  EXPECT_TRUE(adjust.NewSizeEditable());
  // Switching the aspect off and on again is what brings the size into shape: 150 * 100 / 200 =
  // 75.
  adjust.SetFixAspect(false);
  adjust.SetFixAspect(true); // Defined: the height follows the width
  EXPECT_EQ(adjust.Values().m_nNewHeight, 75);
  // With the aspect fixed, either box drives the other: a height of 51 gives a width of 102, and a
  // width of 33 gives a height of 16, cut from 16.5.
  adjust.TypeNewHeight(51);
  EXPECT_EQ(adjust.Values().m_nNewWidth, 102);
  adjust.TypeNewWidth(33);
  EXPECT_EQ(adjust.Values().m_nNewHeight, 16);
  adjust.SetFixAspect(false);
  // With the aspect free the typed width stands alone and the height keeps its last value.
  adjust.TypeNewWidth(300);
  EXPECT_EQ(adjust.Values().m_nNewHeight, 16);

  CImageAdjust fit(AdjustValues(800, 400));
  fit.Choose(CImageAdjustValues::kFit);
  fit.SetFixAspect(false); // recomputed: the canvas itself
  EXPECT_EQ(fit.Values().m_nNewHeight, 345);
  fit.Choose(CImageAdjustValues::kOriginal);
  fit.SetFixAspect(true); // Original is left as it is
  EXPECT_EQ(fit.Values().m_nNewWidth, 800);
}

TEST(ImageAdjustment, OkChecksTheHeightFirstThenTheWidth) {
  struct Case {
    int width, height;
    bool ok;
    bool heightAtFault;
    const char* text;
  };
  // The limits are the same as for imported pictures, with both ends allowed. Where both sides are
  // wrong, as in 1626 x 1080, the height is the one reported.
  const Case cases[] = {
      {1625, 1079, true, false, ""},
      {1625, 1080, false, true, "New image height must be between 1 and 1079."},
      {1626, 1080, false, true, "New image height must be between 1 and 1079."},
      {1626, 100, false, false, "New image width must be between 1 and 1625."},
      {0, 10, false, false, "New image width must be between 1 and 1625."},
      {10, 0, false, true, "New image height must be between 1 and 1079."},
      {1, 1, true, false, ""},
  };
  for (const Case& c : cases) {
    CImageAdjustValues values = AdjustValues(100, 100);
    values.m_nNewWidth = c.width;
    values.m_nNewHeight = c.height;
    CDlgMessage message;
    bool heightAtFault = false;
    EXPECT_EQ(CImageAdjust(values).CheckOk(message, heightAtFault), c.ok) << c.width << " x " << c.height;
    // The flag and the text have a meaning only after a refusal, so accepted sizes skip them.
    if (!c.ok) {
      EXPECT_EQ(heightAtFault, c.heightAtFault);
      EXPECT_EQ(message.m_strText, c.text);
    }
  }
}

TEST(ImageAdjustment, PreviewFitsTheCanvasAndCentresThePicture) {
  CImageAdjustValues values = AdjustValues(800, 400);
  values.m_nCanvasWidth = 400;
  values.m_nCanvasHeight = 200;
  values.m_nNewWidth = 200;
  values.m_nNewHeight = 100;
  // A canvas of 400 x 200 in an area of 200 x 200 is scaled by 0.5 to 200 x 100, which leaves 50
  // above and below. The picture becomes 100 x 50 and is centred in it, from 50 to 150 across and
  // from 75 to 125 down.
  const CImageAdjust::CPreview fitted = CImageAdjust(values).Preview(200, 200);
  EXPECT_EQ(fitted.m_rcCanvas, (CRect{0, 50, 200, 150}));
  EXPECT_DOUBLE_EQ(fitted.m_dScale, 0.5);
  EXPECT_EQ(fitted.m_rcPicture, (CRect{50, 75, 150, 125}));
  EXPECT_FALSE(fitted.m_bCropped);

  values.m_nNewWidth = 800; // twice the canvas's width: shown cropped to it
  values.m_nNewHeight = 100;
  // In 300 x 100 the height sets the scale of 0.5 and the canvas lies from 50 to 250. The picture
  // would be 400 wide and is cut to those edges; its height of 50 fits and stays centred.
  const CImageAdjust::CPreview cropped = CImageAdjust(values).Preview(300, 100);
  EXPECT_EQ(cropped.m_rcCanvas, (CRect{50, 0, 250, 100}));
  EXPECT_TRUE(cropped.m_bCropped);
  EXPECT_EQ(cropped.m_rcPicture, (CRect{50, 25, 250, 75}));
}

CFontStyle Style(const char* name, const char* font, const char* size) {
  CFontStyle style;
  style.m_strName = name;
  style.m_strFont = font;
  style.m_strSize = size;
  return style;
}

TEST(SavedFonts, DuplicatesAreRefusedAndEveryChangeUndoes) {
  CSDAData data;
  data.AddFontStyle(Style("Title", "DejaVu Sans", "24"));
  // Taken before the first edit, so the end of the test can show that undoing brings back the
  // whole project and not just the list of styles.
  const CProjectSnapshot before(data);

  CDlgMessage message;
  // Font and size make a duplicate here, whatever the name; the message gives the name under which
  // the style is already saved. The name has a check of its own below.
  EXPECT_FALSE(CheckNewFontStyle(data, Style("Other", "DejaVu Sans", "24"), message));
  EXPECT_EQ(message.m_strText, "This font style is already saved as \"Title\"");
  EXPECT_TRUE(CheckNewFontStyle(data, Style("Other", "DejaVu Sans", "20"), message));
  EXPECT_FALSE(CheckFontStyleName(data, "Title", message));
  EXPECT_EQ(message.m_nResource, 61507);
  EXPECT_TRUE(CheckFontStyleName(data, "title", message)); // letter case counts

  // Applying an edit returns the edit that reverses it, which must be kept to undo. The name
  // passed separately wins over the one in the style, so "x" becomes "Body".
  auto undoAdd = AddFontStyleEdit(data, Style("x", "DejaVu Serif", "12"), "Body")->Apply(data);
  ASSERT_EQ(data.m_fontStyles.size(), 2u);
  EXPECT_EQ(data.m_fontStyles[1]->m_strName, "Body");
  EXPECT_EQ(data.m_fontStyles[1]->m_strFont, "DejaVu Serif");
  EXPECT_FALSE(before.Same(data)); // kept with the project

  // An index of -1 means nothing is selected. The result then is false and the message is a plain
  // notice; with true the message is the question to ask.
  EXPECT_FALSE(DeleteFontStyleQuestion(data, -1, message));
  EXPECT_EQ(message.m_strText, "Please select a font configuration to delete.");
  EXPECT_TRUE(DeleteFontStyleQuestion(data, 0, message));
  EXPECT_EQ(message.m_strText, "Are you sure you want to delete \"Title\"");
  EXPECT_EQ(message.m_strCaption, "Delete Font Configuration");

  auto undoRemove = RemoveFontStyleEdit(data, 0)->Apply(data);
  ASSERT_EQ(data.m_fontStyles.size(), 1u);
  EXPECT_EQ(data.m_fontStyles[0]->m_strName, "Body");
  // The edits are undone in the reverse of their order: Title must be back in the list before the
  // adding of Body is taken away.
  undoRemove->Apply(data);
  undoAdd->Apply(data);
  EXPECT_TRUE(before.Same(data));
}

TEST(EffectPreview, StatesFollowTheMoviesEffects) {
  CEffectObject object;
  object.m_nBoxWidth = 2000; // 100 x 50 pixels, centred on 460 x 345
  object.m_nBoxHeight = 1000;
  // Boxes and positions are in twips, 20 to the pixel, so the distance is multiplied by 20 to
  // match.
  const double distance = CSDAObject::GetMovingDistance(2) * 20.0;
  // Packs the choices into one number: sizing in bits 0 and 1, its reference in 2 and 3, moving in
  // 4 to 6, the distance in 7 and 8, the position reference in 9 and 10, spin in 11 and 12, fade
  // from 13 up. The shifts bind tighter than the ors, so no brackets are needed.
  auto word = [](int sizing, int sizingRef, int moving, int distanceCode, int positionRef, int spin,
                 int fade) {
    return sizing | sizingRef << 2 | moving << 4 | distanceCode << 7 | positionRef << 9 | spin << 11 |
           fade << 13;
  };
  // 1 + 4 + 48 + 256 + 0 + 2048 + 8192 = 10549, which ties the helper to the literal number used
  // further down.
  EXPECT_EQ(word(1, 1, 3, 2, 0, 1, 1), 10549);

  struct Case {
    const char* name;
    int effects;
    double startDx, startDy, endDx, endDy; // centre moves from the placed centre, twips
    double startWidth, endWidth;
    double endRotation, startAlpha, endAlpha;
  };
  // 516 is 4 + 512, both references set and no effect chosen. A reference of 1 makes the placed
  // box the end of the effect and 0 makes it the start: the same growth runs from 0 to 2000 or
  // from 2000 to three times that. Moving up is negative because y grows downwards.
  const Case cases[] = {
      {"none", 516, 0, 0, 0, 0, 2000, 2000, 0, 1, 1},
      {"in from the left", word(0, 1, 1, 2, 1, 0, 0), -distance, 0, 0, 0, 2000, 2000, 0, 1, 1},
      {"up from its place", word(0, 1, 3, 2, 0, 0, 0), 0, 0, 0, -distance, 2000, 2000, 0, 1, 1},
      {"grow to its size, fade in", word(1, 1, 0, 0, 1, 0, 1), 0, 0, 0, 0, 0, 2000, 0, 0, 1},
      {"grow from its size, spin, fade out", word(1, 0, 0, 0, 1, 1, 2), 0, 0, 0, 0, 2000, 6000, 360, 1, 0},
      {"counter-clockwise", word(0, 1, 0, 0, 1, 2, 0), 0, 0, 0, 0, 2000, 2000, -360, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    object.m_nEffects = c.effects;
    const CEffectStates states = ComputeEffectStates(object);
    // The canvas of 460 x 345 pixels is 9200 x 6900 twips, and the box is centred on it.
    const double cx = 9200 / 2.0;
    const double cy = 6900 / 2.0;
    // The tolerance of 20 twips is one pixel, which leaves room for positions rounded to whole
    // pixels.
    EXPECT_NEAR(states.m_start.m_dCentreX - cx, c.startDx, 20);
    EXPECT_NEAR(states.m_start.m_dCentreY - cy, c.startDy, 20);
    EXPECT_NEAR(states.m_end.m_dCentreX - cx, c.endDx, 20);
    EXPECT_NEAR(states.m_end.m_dCentreY - cy, c.endDy, 20);
    EXPECT_DOUBLE_EQ(states.m_start.m_dWidth, c.startWidth);
    EXPECT_DOUBLE_EQ(states.m_end.m_dWidth, c.endWidth);
    EXPECT_DOUBLE_EQ(states.m_end.m_dRotation, c.endRotation);
    EXPECT_DOUBLE_EQ(states.m_start.m_dAlpha, c.startAlpha);
    EXPECT_DOUBLE_EQ(states.m_end.m_dAlpha, c.endAlpha);
  }

  // A left-aligned object scaled twice keeps its left edge.
  object.m_nEffects = 516;
  object.m_nHAlign = kAlignNear;
  object.m_fScaleX = 2.0f;
  const CEffectStates scaled = ComputeEffectStates(object);
  // The left edge is worked out as the centre less half the width, so the check holds only if the
  // centre moves along as the box gets wider.
  EXPECT_NEAR(scaled.m_end.m_dCentreX - scaled.m_end.m_dWidth / 2, 100, 20);
  // The parts are listed in a fixed order of size, movement, spin and fade.
  EXPECT_EQ(DescribeEffects(10549), "Smaller to Bigger, Move Up, Spin Clockwise, Fade In");

  // The played box moves evenly from the start to the end, and stays within them.
  object.m_fScaleX = 1.0f;
  object.m_nEffects = 1 | 1 << 2 | 1 << 4 | 2 << 7 | 1 << 9 | 1 << 11 | 1 << 13; // everything at once
  const CEffectStates all = ComputeEffectStates(object);
  const CEffectState half = InterpolateEffectState(all, 0.5);
  EXPECT_DOUBLE_EQ(half.m_dCentreX, (all.m_start.m_dCentreX + all.m_end.m_dCentreX) / 2);
  // The box grows from 0 to 2000, so halfway it is 1000. This relies on the scale having been set
  // back to 1 above.
  EXPECT_DOUBLE_EQ(half.m_dWidth, 1000);
  EXPECT_DOUBLE_EQ(half.m_dRotation, 180);
  EXPECT_DOUBLE_EQ(half.m_dAlpha, 0.5);
  // Fractions outside 0 to 1 are held at the ends: -1 gives the start and 2 gives the full turn of
  // 360, not 720.
  EXPECT_DOUBLE_EQ(InterpolateEffectState(all, -1).m_dCentreX, all.m_start.m_dCentreX);
  EXPECT_DOUBLE_EQ(InterpolateEffectState(all, 2).m_dRotation, 360);
  EXPECT_EQ(DescribeEffects(516), "No effect");
}

} // namespace
