#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One plain-text mail the service sends (album links, notices): one sender, one recipient.
struct CMailMessage {
  std::string m_strFrom;      // the service's sender address, e.g. "albums@example.org" (bare address)
  std::string m_strFromName;  // display name, UTF-8, may be empty
  std::string m_strTo;        // one recipient address
  std::string m_strReplyTo;   // optional address
  std::string m_strSubject;   // UTF-8
  std::string m_strBody;      // UTF-8 plain text, lines separated by \n
  std::string m_strMessageId; // "<...@...>" form, given by the caller
  std::int64_t m_nDate = 0;   // seconds since 1970 (UTC)
};

// Whether text is one plain mail address local@domain: local part of atext characters and
// single dots (not leading/trailing), domain of labels [A-Za-z0-9-] (not starting/ending with '-')
// separated by dots with at least one dot, total length <= 254, local part <= 64. No spaces,
// quotes, comments, CR/LF, angle brackets, or several @.
bool IsMailAddress(std::string_view text);

// Splits a recipient list as users type it ("a@x.org; b@y.org,c@z.org"): at ';' and ',',
// spaces and tabs trimmed, empty entries dropped. The entries are not checked here.
std::vector<std::string> SplitRecipients(std::string_view list);

// The message as an RFC 5322 text with CRLF line ends: Date (RFC 5322 format, UTC "+0000"),
// From (display name RFC 2047-encoded when not plain ASCII, quoted when needed), To, Reply-To when set,
// Subject (RFC 2047 "=?UTF-8?B?...?=" when not ASCII, folded sensibly), Message-ID, MIME-Version: 1.0,
// Content-Type: text/plain; charset=UTF-8, Content-Transfer-Encoding: quoted-printable (lines <= 76),
// then the body. False with a reason (nothing written) when an address is not IsMailAddress or a header
// value (name, subject, message id) holds CR, LF or NUL — header injection must be impossible. The
// message id must also have the "<left@right>" form without spaces or further angle brackets.
// Header lines are folded to at most 76 characters where the value allows it (an address is never
// broken); body lines end in CRLF, and "\r\n" in the body counts as one line break.
bool ComposeMessage(const CMailMessage& message, std::string& text, std::string& error);
