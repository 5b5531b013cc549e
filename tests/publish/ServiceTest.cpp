/*
 * Checks the code that packs a movie as text, turns status codes into messages, and builds and
 * reads the service's XML. The upload tests pin the text form byte by byte and then run it through
 * the decoder, once intact and once per kind of damage. The request tests feed an encoded upload
 * into a template and parse the result back, so escaping is judged by what a reader gets out. The
 * response tests separate the service's own documents from other pages a server may return.
 */
#include "publish/ServiceDocuments.h"
#include "publish/ServiceTexts.h"
#include "publish/UploadEncoding.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A line with a lone quote, then "end", closes an upload after its last block. The tests append or
// cut off this text, so its length matters too.
const std::string kTrailer = "'\nend\n";

// Three bytes become four characters of six bits each, plus 32. 00 FF 10 splits into 0, 15, 60,
// 16, which gives space, slash, backslash, 0. The last two bytes are filled up with a zero here:
// 32, 7, 60, 0 gives @, quote, backslash, space.
TEST(UploadEncodingTest, LinesOfBlocksWithTheirCounts) {
  EXPECT_EQ(EncodeUpload("Temp.sws", Bytes{0x00, 0xFF, 0x10, 0x80, 0x7F}),
            "begin 665 Temp.sws\n5# /\\0@'\\ \n" + kTrailer);
  // Four bytes: two groups; what lies beyond the end carries no data.
  const std::string four = EncodeUpload("m", Bytes{1, 2, 3, 4});
  // The header with its line break takes 12 characters, so the search from 12 finds the end of the
  // data line. The eight characters after "4#" are copied from the result itself, which checks
  // their number but not their values.
  EXPECT_EQ(four.substr(0, four.find('\n', 12) + 1), "begin 665 m\n4#" + four.substr(14, 8) + "\n");
  // Two full blocks end with an empty one.
  const std::string two = EncodeUpload("m", Bytes(8190, 0x41));
  std::vector<std::string> lines;
  // Splits at line breaks; text after the last break would be dropped, but the closing "end" has
  // one.
  for (std::size_t at = 0, end; (end = two.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(two.substr(at, end - at));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1].substr(0, 5), "4095#");
  // "4095#" takes 5 characters, and 4095 bytes make 1365 groups of three, with no filling needed.
  EXPECT_EQ(lines[1].size(), 5 + 1365 * 4);
  EXPECT_EQ(lines[2].substr(0, 5), "4095#");
  EXPECT_EQ(lines[3], "0#");
  EXPECT_EQ(lines[4], "'");
  EXPECT_EQ(lines[5], "end");
  for (const char c : lines[1].substr(5))
    EXPECT_TRUE(c >= ' ' && c <= '_');
}

TEST(UploadEncodingTest, DecodesWhatItEncodesAndRefusesDamage) {
  // The fixed seed gives the same bytes on each run, so a failing size can be repeated.
  std::mt19937 random(7);
  // The sizes cover each remainder of a group of three, both sides of a full block of 4095,
  // exactly three blocks (12285) and a longer upload with a partial last block.
  for (const std::size_t size : {0u, 1u, 2u, 3u, 4094u, 4095u, 4096u, 12285u, 20000u}) {
    Bytes bytes(size);
    for (auto& b : bytes)
      b = static_cast<std::uint8_t>(random());
    std::string name, decoded;
    ASSERT_TRUE(DecodeUpload(EncodeUpload("a b.sws", bytes), name, decoded)) << size;
    EXPECT_EQ(name, "a b.sws");
    EXPECT_EQ(decoded, std::string(bytes.begin(), bytes.end())) << size;
  }
  const std::string good = EncodeUpload("m", Bytes{1, 2, 3, 4, 5});
  // "begin 665 m\n5#" is 14 characters long, so substr(14) keeps the data and trailer while the
  // count is replaced. The z row has the eight characters that five bytes need, so its length is
  // right and its characters, above the underscore, are at fault.
  const struct {
    const char* what;
    std::string text;
  } bad[] = {
      {"no header", good.substr(6)},
      {"no trailer", good.substr(0, good.size() - kTrailer.size())},
      {"something after the trailer", good + "x"},
      {"a count that does not match", "begin 665 m\n2#" + good.substr(14)},
      {"a character out of range", "begin 665 m\n5#" + std::string(8, 'z') + "\n" + kTrailer},
      {"a count beyond a block", "begin 665 m\n4096#\n" + kTrailer},
      {"a short block before the last", "begin 665 m\n0#\n0#\n" + kTrailer},
  };
  for (const auto& b : bad) {
    std::string name, decoded;
    EXPECT_FALSE(DecodeUpload(b.text, name, decoded)) << b.what;
  }
}

TEST(ServiceTextsTest, StatusAndConnectionErrors) {
  const struct {
    long status;
    const char* text;
  } http[] = {{404, "404 Error: Publication Page Could Not Be Found"},
              {405, "405 Error: Server does not support method"},
              {403, "403 Error: Request Error"},
              {503, "503 Error: Server Error"},
              {302, "302 Error: Unknown Error"}};
  for (const auto& c : http)
    EXPECT_EQ(HttpErrorText(c.status), c.text);
  EXPECT_EQ(ConnectionErrorText(12029),
            "Error: Could not connect to server\n\nPlease verify the computer is properly connected to the Internet.");
  EXPECT_EQ(ConnectionErrorText(12002).substr(0, 31), "Error: The Request has timed ou");
  // Zero and an unlisted code share one fallback text.
  EXPECT_EQ(ConnectionErrorText(0), ConnectionErrorText(99999));
  EXPECT_EQ(ConnectionErrorText(0).substr(0, 18), "An unknown error h");
}

TEST(ServiceDocumentsTest, PublishRequestFillsTheTemplateInOrder) {
  CPublishRequestValues values;
  values.m_strUserId = "ann";
  values.m_strFirstName = "Ann";
  values.m_strLastName = "Lee & Co";
  values.m_strPassword = "s3cret\"<";
  values.m_strAlbumName = "Trip";
  values.m_nWidth = 460;
  values.m_nHeight = 345;
  values.m_strUpload = EncodeUpload("Temp.sws", Bytes{1, 2, 3});
  // The template has userId with an old value, an attribute the request doesn't know, and none of
  // the others. That shows replacing in place and appending in one pass.
  const std::string tmpl =
      "<XML><!-- kept --><KORVELFlash version=\"2\"><Publish><User userId=\"old\" extra=\"x\"/>"
      "<Flash><FlashData/></Flash></Publish><Other a=\"1\"/></KORVELFlash></XML>";
  std::string request, error;
  ASSERT_TRUE(FillPublishRequest(tmpl, values, request, error)) << error;

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(request.c_str(), pugi::parse_full));
  const pugi::xml_node user = doc.select_node("/XML/KORVELFlash/Publish/User").node();
  std::vector<std::string> names;
  for (const pugi::xml_attribute a : user.attributes())
    names.emplace_back(a.name());
  // Order counts: userId and extra keep their places and new attributes follow. The company is
  // written although no value was assigned to it above.
  EXPECT_EQ(names, (std::vector<std::string>{"userId", "extra", "firstName", "lastName", "company", "password",
                                             "product"}));
  EXPECT_STREQ(user.attribute("userId").value(), "ann");
  EXPECT_STREQ(user.attribute("lastName").value(), "Lee & Co");
  EXPECT_STREQ(user.attribute("password").value(), "s3cret\"<");
  // The product, like the description and alignment below, comes from neither the template nor the
  // values assigned here.
  EXPECT_STREQ(user.attribute("product").value(), "SLIDEWRIGHT");
  const pugi::xml_node flash = doc.select_node("/XML/KORVELFlash/Publish/Flash").node();
  EXPECT_STREQ(flash.attribute("description").value(), "Description");
  const pugi::xml_node data = flash.child("FlashData");
  EXPECT_STREQ(data.attribute("width").value(), "460");
  EXPECT_STREQ(data.attribute("align").value(), "Center");
  // The upload has line breaks and spaces that carry data, so the text must come back unchanged.
  EXPECT_EQ(data.text().as_string(), values.m_strUpload);
  EXPECT_NE(request.find("<!-- kept -->"), std::string::npos);
  // The tag's end is left out of the search because the writer may put a space before the slash.
  EXPECT_NE(request.find("<Other a=\"1\""), std::string::npos);

  EXPECT_FALSE(FillPublishRequest("<XML><KORVELFlash>", values, request, error));
  EXPECT_FALSE(error.empty());
  // Well-formed XML without the needed elements fails as well, and the error must name FlashData.
  EXPECT_FALSE(FillPublishRequest("<XML><KORVELFlash><Publish/></KORVELFlash></XML>", values, request, error));
  EXPECT_NE(error.find("FlashData"), std::string::npos);
}

TEST(ServiceDocumentsTest, EmailFriendRequestIsCharacterData) {
  EXPECT_EQ(BuildEmailFriendRequest("ann", "T42", "a@example.org;b@example.org"),
            "<XML><KORVELFlash><EmailFriend><Product>SLIDEWRIGHT</Product><UserName>ann</UserName>"
            "<TourID>T42</TourID><Recipients>a@example.org;b@example.org</Recipients></EmailFriend>"
            "</KORVELFlash></XML>");
  EXPECT_NE(BuildEmailFriendRequest("a<b>", "1", "x&y").find("<UserName>a&lt;b&gt;</UserName>"), std::string::npos);
  EXPECT_NE(BuildEmailFriendRequest("a", "1", "x&y").find("<Recipients>x&amp;y</Recipients>"), std::string::npos);
}

TEST(ServiceDocumentsTest, PublishResponses) {
  // The snippet arrives as nested elements and must come back as markup. The empty iframe keeps
  // its separate closing tag, since HTML does not treat a self-closed iframe as closed.
  const CPublishResponse ok = ReadPublishResponse(
      "<XML><KORVELFlash><Status statusCode=\"0\"/><Publication><PublishResult url=\"https://x/t/9\" tourId=\"9\"/>"
      "<HtmlCode><iframe src=\"https://x/t/9\" width=\"460\"></iframe></HtmlCode></Publication></KORVELFlash></XML>");
  ASSERT_TRUE(ok.m_bXml);
  EXPECT_EQ(ok.m_strStatusCode, "0");
  EXPECT_EQ(ok.m_strUrl, "https://x/t/9");
  EXPECT_EQ(ok.m_strTourId, "9");
  EXPECT_EQ(ok.m_strHtmlCode, "<iframe src=\"https://x/t/9\" width=\"460\"></iframe>");

  const CPublishResponse refused =
      ReadPublishResponse("<XML><KORVELFlash><Status statusCode=\"00\" description=\"Bad password\"/></KORVELFlash></XML>");
  // A refusal still counts as XML: m_bXml tells whether the service's document was read, not
  // whether publishing succeeded.
  ASSERT_TRUE(refused.m_bXml);
  EXPECT_EQ(refused.m_strStatusCode, "00"); // not "0": the caller compares exactly
  EXPECT_EQ(refused.m_strDescription, "Bad password");

  // The first body is well-formed XML, yet it must be rejected with an error text, so parsing
  // alone is not enough.
  for (const char* body : {"<html><body><h1>Not Found</h1></body></html>", "<!DOCTYPE html><html><p>oops", "", "plain"}) {
    const CPublishResponse other = ReadPublishResponse(body);
    EXPECT_FALSE(other.m_bXml) << body;
    EXPECT_FALSE(other.m_strParseError.empty()) << body;
  }
}

} // namespace
