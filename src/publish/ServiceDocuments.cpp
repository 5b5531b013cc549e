/*
 * Builds the XML sent to the hosting service and reads the XML that comes back. A publish request
 * is made by filling in a parsed template, the e-mail request by joining escaped strings, and a
 * response is reduced to a few plain strings. The embedding code in a response must pass a strict
 * check of its shape before it is kept. The address and tour id are copied as they come, so a
 * caller has to test them with IsWebAddress and IsSafeTourId before using them.
 */
#include "publish/ServiceDocuments.h"

#include "publish/HttpPoster.h"

#include <pugixml.hpp>
#include <sstream>

namespace {

// Comments, processing instructions and the declaration stay in the tree, so a filled template
// keeps them; a DOCTYPE is skipped and does not reach the output.
constexpr unsigned kParseOptions = pugi::parse_full & ~pugi::parse_doctype;

// Reusing an attribute that is there keeps its place and avoids a duplicate, which would not be
// well-formed; new ones are appended in the order of the calls. The node is a handle, so passing
// it by value still changes the document. pugixml escapes the value when writing.
void SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute)
    attribute = node.append_attribute(name);
  attribute.set_value(value.c_str());
}

std::string Serialize(const pugi::xml_node& node) {
  std::ostringstream out;
  // Written for web pages: an empty element keeps its end tag (<iframe ...></iframe>).
  node.print(out, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags);
  return out.str();
}

// A whole number of pixels a page can show.
bool IsPixelCount(std::string_view text) {
  // Four digits at most keep value at 9999 or below, so it cannot overflow. The test for '0'
  // refuses both "0" and "007". "8192" passes, "8193" and "100%" do not.
  if (text.empty() || text.size() > 4 || text[0] == '0')
    return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
  }
  return value <= 8192;
}

// The service's embedding code: one empty iframe showing the presentation's address.
bool IsServiceSnippet(const pugi::xml_node& code, std::string_view url) {
  // Any second node beside the iframe, or any node inside it, fails the check, comments included
  // because the parser keeps them. Text of blanks alone is dropped in parsing and does no harm. A
  // missing HtmlCode gives a null node, which is not an element and fails as well.
  const pugi::xml_node frame = code.first_child();
  if (frame.type() != pugi::node_element || frame.next_sibling() ||
      std::string_view(frame.name()) != "iframe" || frame.first_child())
    return false;
  bool hasSource = false;
  for (const pugi::xml_attribute attribute : frame.attributes()) {
    const std::string_view name = attribute.name(), value = attribute.value();
    // A src with any other value falls through to the list below, where src is not allowed, and so
    // fails the whole snippet. A title may hold any text.
    if (name == "src" && value == url && IsWebAddress(value))
      hasSource = true;
    else if (!((name == "width" || name == "height") && IsPixelCount(value)) &&
             !(name == "style" && value == "border:0") && name != "title")
      return false;
  }
  return hasSource;
}

} // namespace

// An empty text passes the loop, so it is left to the split and the host test to refuse it.
bool IsWebAddress(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F ||
        std::string_view("\"'<>\\`").find(c) != std::string_view::npos)
      return false;
  std::string scheme, host;
  return CHttpPoster::SplitUrl(std::string(text), scheme, host) && (scheme == "http" || scheme == "https") &&
         !host.empty();
}

bool IsSafeTourId(std::string_view text) {
  if (text.empty() || text.size() > 64)
    return false;
  for (const char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

// request is written only at the end; on failure it keeps its old content and error holds the
// reason.
bool FillPublishRequest(std::string_view templateXml, const CPublishRequestValues& values,
                        std::string& request, std::string& error) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(templateXml.data(), templateXml.size(), kParseOptions);
  if (!parsed) {
    error = parsed.description();
    return false;
  }
  // select_node takes the first match in the document; a path that matches nothing gives a null
  // node, tested below.
  const pugi::xml_node user = document.select_node("/XML/KORVELFlash/Publish/User").node();
  const pugi::xml_node flash = document.select_node("/XML/KORVELFlash/Publish/Flash").node();
  pugi::xml_node data = document.select_node("/XML/KORVELFlash/Publish/Flash/FlashData").node();
  if (!user || !flash || !data) {
    error = "the template lacks XML/KORVELFlash/Publish/User, Flash or Flash/FlashData";
    return false;
  }
  SetAttribute(user, "userId", values.m_strUserId);
  SetAttribute(user, "firstName", values.m_strFirstName);
  SetAttribute(user, "lastName", values.m_strLastName);
  SetAttribute(user, "company", values.m_strCompany);
  SetAttribute(user, "password", values.m_strPassword);
  SetAttribute(user, "product", "SLIDEWRIGHT");
  SetAttribute(flash, "name", values.m_strAlbumName);
  SetAttribute(flash, "description", "Description");
  SetAttribute(flash, "category", "default");
  SetAttribute(flash, "type", "default");
  SetAttribute(data, "width", std::to_string(values.m_nWidth));
  SetAttribute(data, "height", std::to_string(values.m_nHeight));
  SetAttribute(data, "autoStart", "True");
  SetAttribute(data, "align", "Center");
  // Replaces the text FlashData already has, or adds a text node if there is none.
  data.text().set(values.m_strUpload.c_str());
  std::ostringstream out;
  // The flag only stops pugixml from adding a declaration; one that the template has is a node of
  // the tree and is still written.
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  request = out.str();
  return true;
}

// Quotes are left alone, so the result suits element text but not attribute values. One pass over
// the input means that the '&' of an entity just written is not escaped again.
std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

std::string BuildEmailFriendRequest(std::string_view userName, std::string_view tourId,
                                    std::string_view recipients) {
  return "<XML><KORVELFlash><EmailFriend><Product>SLIDEWRIGHT</Product><UserName>" + XmlText(userName) +
         "</UserName><TourID>" + XmlText(tourId) + "</TourID><Recipients>" + XmlText(recipients) +
         "</Recipients></EmailFriend></KORVELFlash></XML>";
}

// m_bXml stays false until the Status element is found. Malformed XML reports pugixml's own status
// number; a well-formed document of another kind reports -1, which is not among those numbers.
CPublishResponse ReadPublishResponse(std::string_view body) {
  CPublishResponse response;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(body.data(), body.size(), kParseOptions);
  if (!parsed || !document.document_element()) {
    response.m_strParseError = parsed ? "the response holds no element" : parsed.description();
    response.m_nParseErrorCode = parsed ? -1 : static_cast<long>(parsed.status);
    return response;
  }
  // A well-formed page of another kind (a web server's error page) is no answer of the service.
  const pugi::xml_node status = document.select_node("/XML/KORVELFlash/Status").node();
  if (!status) {
    response.m_strParseError = "the response is not a document of the service";
    response.m_nParseErrorCode = -1;
    return response;
  }
  response.m_bXml = true;
  // A missing element or attribute reads as "" and raises no error, so a refusal without a
  // Publication part simply leaves the address and tour id empty.
  response.m_strStatusCode = status.attribute("statusCode").value();
  response.m_strDescription = status.attribute("description").value();
  const pugi::xml_node result = document.select_node("/XML/KORVELFlash/Publication/PublishResult").node();
  response.m_strUrl = result.attribute("url").value();
  response.m_strTourId = result.attribute("tourId").value();
  const pugi::xml_node html = document.select_node("/XML/KORVELFlash/Publication/HtmlCode").node();
  // m_strUrl must be set before this, because the iframe's src is compared with it.
  if (IsServiceSnippet(html, response.m_strUrl))
    response.m_strHtmlCode = Serialize(html.first_child());
  return response;
}
