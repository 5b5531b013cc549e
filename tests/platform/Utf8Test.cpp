/*
 * Pins how DecodeUtf8 turns bytes into code points: well-formed UTF-8 is decoded, while the bytes
 * of a malformed sequence become one Windows-1252 character each.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8Test, DecodesUtf8AndReadsOtherBytesAsWindows1252) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::u32string expected;
  };
  using namespace std::string_view_literals;
  // For E0 80 AF, an overlong form, the result is three characters, with 80 read as the euro sign.
  // The sv suffix keeps the zero byte inside the text. "\xC3" and "A" are separate literals
  // because \xC3A would be read as one escape.
  const Case cases[] = {
      {"ascii", "abc"sv, U"abc"},
      {"embedded nul", "a\0b"sv, std::u32string(U"a\0b", 3)},
      {"two bytes", "caf\xC3\xA9"sv, U"caf\u00E9"},
      {"three bytes", "\xE2\x82\xAC 5"sv, U"\u20AC 5"},
      {"four bytes", "\xF0\x9F\x98\x80"sv, U"\U0001F600"},
      {"largest", "\xF4\x8F\xBF\xBF"sv, U"\U0010FFFF"},
      {"old file", "caf\xE9"sv, U"caf\u00E9"},
      {"cp1252 punctuation", "\x93quoted\x94 \x80"sv, U"\u201Cquoted\u201D \u20AC"},
      {"unassigned cp1252", "\x81\x8D\x8F\x90\x9D"sv, U"\u0081\u008D\u008F\u0090\u009D"},
      {"stray continuation", "a\xA9z"sv, U"a\u00A9z"},
      {"overlong", "\xC0\xAF"sv, U"\u00C0\u00AF"},
      {"overlong three", "\xE0\x80\xAF"sv, U"\u00E0\u20AC\u00AF"},
      {"surrogate", "\xED\xA0\x80"sv, U"\u00ED\u00A0\u20AC"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"sv, U"\u00F4\u0090\u20AC\u20AC"},
      {"truncated at the end", "x\xE2\x82"sv, U"x\u00E2\u201A"},
      {"truncated before ascii",
       "\xC3"
       "A"sv,
       U"\u00C3A"},
      {"lead bytes F5..FF", "\xF5\xFF"sv, U"\u00F5\u00FF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}
