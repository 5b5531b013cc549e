#pragma once

#include <string>
#include <string_view>

// The XML documents exchanged with the hosting service.

// What a publish request carries besides the template's own content.
struct CPublishRequestValues {
  std::string m_strUserId, m_strFirstName, m_strLastName, m_strCompany, m_strPassword;
  std::string m_strAlbumName;
  int m_nWidth = 0, m_nHeight = 0; // canvas, pixels
  std::string m_strUpload;         // the movie in the upload encoding
};

// Fills the request template: the User, Flash and FlashData elements below XML/KORVELFlash/
// Publish get their attributes in a fixed order (an attribute already in the template keeps
// its place) and FlashData the upload as its text; everything else stays as the template has
// it. False, with the parser's reason or the missing element, when the template will not do.
bool FillPublishRequest(std::string_view templateXml, const CPublishRequestValues& values,
                        std::string& request, std::string& error);

// <XML><KORVELFlash><EmailFriend>Product, UserName, TourID, Recipients</EmailFriend>...,
// the values as XML character data.
std::string BuildEmailFriendRequest(std::string_view userName, std::string_view tourId,
                                    std::string_view recipients);

// Whether text is an http or https address with a host and nothing a page, a document or a
// command line could read as anything else (no spaces, control characters, quotes, angle
// brackets, backslashes or bytes beyond ASCII).
bool IsWebAddress(std::string_view text);

// Whether text can be a tour id: 1 to 64 letters, digits, '-' and '_'.
bool IsSafeTourId(std::string_view text);

// What a publish response says. The HTML code is kept only in the service's form, the empty
// iframe of the presentation's own address (src) with at most its width, height (whole pixels,
// 1 to 8192), style "border:0" and title; anything else in its place leaves it empty.
struct CPublishResponse {
  bool m_bXml = false;         // the body is a document of the service (XML/KORVELFlash/Status)
  std::string m_strParseError; // why not, when it is not
  long m_nParseErrorCode = 0;
  std::string m_strStatusCode; // Status/@statusCode ("0": published)
  std::string m_strDescription;
  std::string m_strUrl, m_strTourId, m_strHtmlCode;
};
CPublishResponse ReadPublishResponse(std::string_view body);

// Text made safe as XML character data (& < >).
std::string XmlText(std::string_view text);
