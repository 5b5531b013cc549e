/*
 * Checks how text is measured, kept and found again. MeasureTextBounds turns font, size, style and
 * string into a rectangle in twips. A CTextObject stores such a rectangle and renews it in its
 * setters, whereas assigning a field directly leaves it stale, which the equality tests use to
 * vary one field at a time. The library finds its texts either by id or by equal content.
 */
#include "model/TextLibrary.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(TextBounds, MeasuredWithPaddingAndGrowWithTextSizeAndWeight) {
  const CRect word = MeasureTextBounds("Arial", 12, false, false, "Hello");
  EXPECT_EQ(word.m_nLeft, 0);
  EXPECT_EQ(word.m_nTop, 0);
  EXPECT_GT(word.m_nRight, 0);
  EXPECT_GT(word.m_nBottom, 0);
  // 12 pt on a 96 dpi screen is a 16 pixel em: a line is roughly 16-24 pixels high.
  EXPECT_GE(word.m_nBottom, 16 * 20);
  // The limits are pixels times 20 twips, so 320 to 520, with some room because the exact height
  // depends on the font found.
  EXPECT_LE(word.m_nBottom, 26 * 20);

  const CRect empty = MeasureTextBounds("Arial", 12, false, false, "");
  EXPECT_GT(empty.m_nRight, 0); // the four spaces
  EXPECT_LT(empty.m_nRight, word.m_nRight);
  EXPECT_GT(MeasureTextBounds("Arial", 12, false, false, "Hello Hello").m_nRight, word.m_nRight);
  EXPECT_GT(MeasureTextBounds("Arial", 24, false, false, "Hello").m_nBottom, word.m_nBottom);
  // Equal width is allowed for bold, since a font need not widen its letters.
  EXPECT_GE(MeasureTextBounds("Arial", 12, true, false, "Hello").m_nRight, word.m_nRight);
  EXPECT_EQ(MeasureTextBounds("Arial", 0, false, false, "Hello"), CRect{}); // no usable size
}

TEST(TextObject, SettersMeasureAgain) {
  CTextObject text;
  // A new object is already measured, from its defaults of Arial, 12 points and "Text".
  EXPECT_EQ(text.m_rcBounds, MeasureTextBounds("Arial", 12, false, false, "Text"));
  struct {
    const char* what;
    std::function<void(CTextObject&)> change;
  } const cases[] = {
      {"text", [](CTextObject& t) { t.SetText("A much longer text"); }},
      {"point size", [](CTextObject& t) { t.SetPointSize(30); }},
      {"font", [](CTextObject& t) { t.SetFont("Courier New"); }},
      {"bold", [](CTextObject& t) { t.SetBold(true); }},
      {"italic", [](CTextObject& t) { t.SetItalic(true); }},
  };
  for (const auto& c : cases) {
    // Each setter works on a fresh object, and the expected bounds are measured from the fields as
    // they stand afterwards, so the stored rectangle has to match the object's current state.
    CTextObject changed;
    c.change(changed);
    EXPECT_EQ(changed.m_rcBounds,
              MeasureTextBounds(changed.m_strFont, changed.m_nPointSize, changed.m_bBold != 0,
                                changed.m_bItalic != 0, changed.m_strText))
        << c.what;
  }
  CTextObject longer;
  longer.SetText("A much longer text");
  // The comparison with the default object shows that the bounds really moved and did not merely
  // agree with themselves.
  EXPECT_GT(longer.m_rcBounds.m_nRight, text.m_rcBounds.m_nRight);
}

std::unique_ptr<CTextObject> MakeText(int id, const char* string) {
  auto text = std::make_unique<CTextObject>();
  text->SetId(id);
  text->SetText(string);
  text->SetColor({10, 20, 30, 255});
  return text;
}

// FindEqual returns the id of the matching text, or -1 when there is none. The probe carries id -1
// and still finds text 4, so the id takes no part in the comparison either.
TEST(TextLibrary, EqualityIgnoresBoundsLinkAndOutlineWidth) {
  CTextLibrary texts;
  texts.Add(MakeText(4, "Hello"));
  const auto probe = MakeText(-1, "Hello");
  probe->m_strUrl = "http://example.org/";
  probe->m_strTarget = "_self";
  probe->m_nOutlineWidth = 40;
  probe->m_rcBounds = CRect{0, 0, 1, 1};
  EXPECT_EQ(texts.FindEqual(*probe), 4);
  EXPECT_TRUE(texts.Contains(*probe));

  // Every case changes one field by assignment, often by the smallest step: 12 points to 13, red
  // 10 to 11, blue 30 to 31. The "hello" case shows that the text is compared with regard to upper
  // and lower case.
  struct {
    const char* what;
    std::function<void(CTextObject&)> change;
  } const differences[] = {
      {"text", [](CTextObject& t) { t.m_strText = "hello"; }},
      {"font", [](CTextObject& t) { t.m_strFont = "Times New Roman"; }},
      {"point size", [](CTextObject& t) { t.m_nPointSize = 13; }},
      {"bold", [](CTextObject& t) { t.m_bBold = 1; }},
      {"italic", [](CTextObject& t) { t.m_bItalic = 1; }},
      {"outline colour", [](CTextObject& t) { t.m_rgbaOutline.m_nAlpha = 0; }},
      {"fill from", [](CTextObject& t) { t.m_rgbaFillFrom.m_nRed = 11; }},
      {"fill to", [](CTextObject& t) { t.m_rgbaFillTo.m_nBlue = 31; }},
  };
  for (const auto& d : differences) {
    const auto other = MakeText(-1, "Hello");
    d.change(*other);
    EXPECT_EQ(texts.FindEqual(*other), -1) << d.what;
    EXPECT_FALSE(texts.Contains(*other)) << d.what;
  }
}

TEST(TextLibrary, FindAndRemoveBySixteenBitId) {
  CTextLibrary texts;
  texts.Add(MakeText(1, "One"));
  texts.Add(MakeText(2, "Two"));
  texts.Add(nullptr); // nothing to keep
  EXPECT_EQ(texts.GetCount(), 2);
  // 65538 and 2 have the same low 16 bits, so both find the second text.
  ASSERT_NE(texts.Find(65536 + 2), nullptr);
  EXPECT_EQ(texts.Find(2)->m_strText, "Two");
  EXPECT_EQ(texts.Find(3), nullptr);
  // Remove returns how many texts it took out, so an unknown id, or one already removed, gives 0
  // and is no error.
  EXPECT_EQ(texts.Remove(3), 0);
  EXPECT_EQ(texts.Remove(1), 1);
  EXPECT_EQ(texts.Remove(1), 0);
  EXPECT_EQ(texts.Find(1), nullptr);
  texts.RemoveAll();
  EXPECT_EQ(texts.GetCount(), 0);
}

} // namespace
