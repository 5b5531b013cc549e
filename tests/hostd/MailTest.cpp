/*
 * Checks mail handling from the address to the wire: which addresses pass, how a typed recipient
 * list is split, what bytes ComposeMessage writes, and what SendBySmtp does with a relay. The
 * composing tests start from SampleMessage, change a field or two, and read the result back
 * through small decoders written here, so that a mistake in the composer is not repeated in its
 * check. HeaderValue unfolds a header before DecodeWords turns it back into text, while line
 * lengths are checked on the raw lines. The sending tests talk to a small SMTP server owned by the
 * fixture and look at both the error returned and the commands and mails that server recorded.
 */
#include "MailMessage.h"
#include "SmtpSender.h"
#include "TestBytes.h"
#include "TinySmtpServer.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// --- Decoding what the composer writes, independently of it -----------------------------------

std::string EncodeBase64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each step turns three bytes into four digits; bytes past the end count as zero bits, so the
  // last group is filled to 24 bits before it is cut up.
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i)
      group = group << 8 | (at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    // A group with n real bytes yields n + 1 digits and then padding. With one byte left, at + i
    // <= size holds for i = 0 and 1, giving two digits and "=="; with two left it gives three
    // digits and one "=".
    for (std::size_t i = 0; i < 4; ++i)
      out += at + i <= bytes.size() ? kDigits[(group >> (18 - 6 * i)) & 0x3F] : '=';
  }
  return out;
}

// Takes upper-case digits only, so an escape written as =c3 counts as bad and fails the test that
// decodes it.
int HexValue(char c) {
  const std::size_t at = std::string_view("0123456789ABCDEF").find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Quoted-printable as a reader decodes it: soft breaks joined, =XX turned into bytes.
std::string DecodeQuotedPrintable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Three cases: a plain character is copied, "=" before CRLF is a soft break and vanishes, and
    // any other "=" must start an escape. The last two add 2 to i, and the loop's own step passes
    // the third character.
    if (text[i] != '=') {
      out += text[i];
    } else if (text.substr(i + 1, 2) == "\r\n") {
      i += 2;
    } else {
      // The bound makes an escape cut off by the end of the text, such as "=3", count as bad
      // instead of being read past the end.
      const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      // The marker goes back in place of the text, so the comparison in the test fails and shows
      // where the escape stood.
      if (high < 0 || low < 0)
        return "<bad escape at " + std::to_string(i) + ">";
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return out;
}

// Splits at CRLF only. A final CRLF adds no empty line, so "a\r\nb\r\n" gives two lines, and a
// lone CR or LF stays inside its line, where IsPrintableAscii rejects it.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(at));
      break;
    }
    lines.emplace_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The head runs up to the blank line and keeps the CRLF of its last header, which HeaderValue
// relies on to find the end of that header. The text must contain a blank line.
std::string HeadOf(const std::string& text) {
  return text.substr(0, text.find("\r\n\r\n") + 2);
}
// Skips the four characters of the blank line's CRLF CRLF; like HeadOf, it needs them to be there.
std::string BodyOf(const std::string& text) {
  return text.substr(text.find("\r\n\r\n") + 4);
}

// A header's value with its folds removed (CRLF before white space), or "<missing>".
std::string HeaderValue(const std::string& text, const std::string& name) {
  // The CRLF put in front lets the first header match the same way as the others, and tying the
  // name to a line start keeps a name inside another header's value from matching.
  const std::string head = "\r\n" + HeadOf(text);
  const std::size_t at = head.find("\r\n" + name + ":");
  if (at == std::string::npos)
    return "<missing>";
  std::string value;
  std::size_t from = at + 2 + name.size() + 1;
  for (;;) {
    const std::size_t end = head.find("\r\n", from);
    value += head.substr(from, end - from);
    // A line that follows and starts with a space or tab belongs to the same value. Only the CRLF
    // is dropped and that white space is kept, so folded text comes back with its spaces.
    if (end + 2 >= head.size() || (head[end + 2] != ' ' && head[end + 2] != '\t'))
      break;
    from = end + 2;
  }
  // Removes just the one space after the colon; further spaces belong to the value.
  return value.starts_with(' ') ? value.substr(1) : value;
}

// RFC 2047 words decoded; white space between two encoded words dropped, other text kept.
std::string DecodeWords(std::string_view value) {
  // White space is held back until the next token shows whether it counts: dropped between two
  // encoded words, written out otherwise. So "=?UTF-8?B?QQ==?= =?UTF-8?B?Qg==?=" gives "AB", while
  // a space between a plain word and an encoded one stays.
  std::string out, pendingSpace;
  bool afterWord = false;
  std::size_t at = 0;
  while (at < value.size()) {
    if (value.substr(at, 10) == "=?UTF-8?B?") {
      // Base64 digits include no question mark, so the first "?=" after the ten-character opening
      // is the end of the word.
      const std::size_t end = value.find("?=", at + 10);
      if (end == std::string_view::npos)
        return "<unterminated encoded word>";
      if (!afterWord)
        out += pendingSpace;
      pendingSpace.clear();
      out += DecodeBase64(value.substr(at + 10, end - at - 10));
      at = end + 2;
      afterWord = true;
    } else if (value[at] == ' ' || value[at] == '\t') {
      pendingSpace += value[at++];
    } else {
      out += pendingSpace;
      pendingSpace.clear();
      out += value[at++];
      afterWord = false;
    }
  }
  // Spaces at the very end have no token after them to release them, and a subject with trailing
  // spaces must still compare equal.
  return out + pendingSpace;
}

// Whether text is well-formed UTF-8 (each encoded word must carry whole characters).
bool IsWholeUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // The top bits of the lead byte give the character's length. A continuation byte in lead
    // position, or a byte from 0xF8 up, gives 0 and fails.
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size())
      return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        return false;
    i += length;
  }
  return true;
}

// Bytes from 0x80 up fail whether char is signed or not: they are either negative, below 0x20, or
// above 0x7E. Bodies may hold raw tabs, so their check passes tabs as true.
bool IsPrintableAscii(std::string_view text, bool tabs = false) {
  for (const char c : text)
    if ((c < 0x20 && !(tabs && c == '\t')) || c > 0x7E)
      return false;
  return true;
}

// A loopback port that refuses connections: bound, never listening.
class CRefusingPort {
public:
  CRefusingPort() {
    m_nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which lets the kernel pick a free one at bind; getsockname then tells
    // which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_nSocket < 0 || ::bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    m_nPort = ntohs(address.sin_port);
  }
  // The socket stays open for the object's lifetime, which keeps the port taken so that no other
  // program can start listening on it during the test.
  ~CRefusingPort() { ::close(m_nSocket); }
  // The object owns its descriptor; a copy would close the same number a second time.
  CRefusingPort(const CRefusingPort&) = delete;
  CRefusingPort& operator=(const CRefusingPort&) = delete;
  int Port() const { return m_nPort; }

private:
  int m_nSocket = -1;
  int m_nPort = 0;
};

// A message that composes without error and needs no encoding, so a test that changes one field
// sees the effect of that field alone. The date is fixed, at 14 Nov 2023 22:13:20 UTC, so the
// output is the same on each run.
CMailMessage SampleMessage() {
  CMailMessage message;
  message.m_strFrom = "albums@example.org";
  message.m_strFromName = "Slidewright Albums";
  message.m_strTo = "friend@example.net";
  message.m_strSubject = "A new album for you";
  message.m_strBody = "Hello,\nyour album is ready.";
  message.m_strMessageId = "<20231114.42@example.org>";
  message.m_nDate = 1'700'000'000;
  return message;
}

// Uses EXPECT because an ASSERT cannot return from a function with a result; after a failure the
// caller goes on with whatever text was left.
std::string Compose(const CMailMessage& message) {
  std::string text, error;
  EXPECT_TRUE(ComposeMessage(message, text, error)) << error;
  return text;
}

} // namespace

// --- Addresses and recipient lists ----------------------------------------------------------------

TEST(MailAddressTest, AcceptsOnlyOnePlainAddress) {
  const std::string local64(64, 'l');
  // 63 + 1 + 63 + 1 + 61 = 189, and with the local part of 64 and the "@" that makes 254. The
  // extra "c" in the table only lengthens the last label to 62, still a legal label, so that row
  // fails on total length alone.
  const std::string domain189 =
      std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(61, 'c');
  const struct {
    std::string text;
    bool good;
  } cases[] = {
      {"a@b.co", true},
      {"first.last@example.org", true},
      {"o'brien+albums@mail.example.co.uk", true},
      {"!#$%&'*+-/=?^_`{|}~@example.org", true},
      {"A-Z.09@X-1.EXAMPLE.ORG", true},
      {"user@123.example", true},
      {local64 + "@" + domain189, true},             // 254 characters, the longest allowed
      {local64 + "@" + domain189 + "c", false},      // 255 characters
      {local64 + "l@example.org", false},            // local part of 65
      {"a@" + std::string(64, 'd') + ".org", false}, // label of 64
      {"", false},
      {"plain", false},
      {"@example.org", false},
      {"user@", false},
      {"user@localhost", false}, // the domain needs a dot
      {".user@example.org", false},
      {"user.@example.org", false},
      {"us..er@example.org", false},
      {"user@.example.org", false},
      {"user@example.org.", false},
      {"user@example..org", false},
      {"user@-example.org", false},
      {"user@example-.org", false},
      {"user@exa_mple.org", false},
      {"user@[192.0.2.1]", false},
      {"us er@example.org", false},
      {"user@example.org ", false},
      {"\"user\"@example.org", false},
      {"user(comment)@example.org", false},
      {"<user@example.org>", false},
      {"Name <user@example.org>", false},
      {"user@host@example.org", false},
      {"user@example.org,other@example.org", false},
      {"user@example.org\r\nBcc: spy@example.com", false},
      {"user@example.org\n", false},
      {std::string("user\0@example.org", 17), false},
      {"us\xC3\xA9r@example.org", false},
      {"user@exampl\xC3\xA9.org", false},
  };
  // The quotes around the printed address make leading and trailing spaces visible in a failure.
  for (const auto& c : cases)
    EXPECT_EQ(IsMailAddress(c.text), c.good) << '"' << c.text << '"';
}

TEST(MailAddressTest, SplitsRecipientListsAsUsersTypeThem) {
  using List = std::vector<std::string>;
  // Semicolons and commas both separate, spaces and tabs are trimmed from the ends of an entry,
  // empty entries are dropped, and order is kept.
  const struct {
    std::string text;
    List entries;
  } cases[] = {
      {"a@x.org; b@y.org,c@z.org", {"a@x.org", "b@y.org", "c@z.org"}},
      {" \ta@x.org \t", {"a@x.org"}},
      {"a@x.org;;, ;\t,b@y.org", {"a@x.org", "b@y.org"}},
      {";a@x.org,", {"a@x.org"}},
      {"", {}},
      {" ; , \t", {}},
      {"Ann Smith a@x.org; b@y.org", {"Ann Smith a@x.org", "b@y.org"}}, // inner spaces kept for the check
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitRecipients(c.text), c.entries) << '"' << c.text << '"';
}

// --- Composing ------------------------------------------------------------------------------------

TEST(ComposeMessageTest, WritesTheHeadersThenTheBodyWithCrlfLineEnds) {
  CMailMessage message = SampleMessage();
  message.m_strReplyTo = "owner@example.com";
  const std::string text = Compose(message);
  // Compares the whole text, so the order of the headers is fixed too. The body's bare LF comes
  // out as CRLF, and its last line gains a line end it did not have.
  EXPECT_EQ(text, "Date: Tue, 14 Nov 2023 22:13:20 +0000\r\n"
                  "From: Slidewright Albums <albums@example.org>\r\n"
                  "To: friend@example.net\r\n"
                  "Reply-To: owner@example.com\r\n"
                  "Subject: A new album for you\r\n"
                  "Message-ID: <20231114.42@example.org>\r\n"
                  "MIME-Version: 1.0\r\n"
                  "Content-Type: text/plain; charset=UTF-8\r\n"
                  "Content-Transfer-Encoding: quoted-printable\r\n"
                  "\r\n"
                  "Hello,\r\n"
                  "your album is ready.\r\n");

  // Reply-To is optional: an empty one leaves the header out rather than failing, unlike an empty
  // To.
  message.m_strReplyTo.clear();
  EXPECT_EQ(Compose(message).find("Reply-To"), std::string::npos);
}

TEST(ComposeMessageTest, DatesAreUtcInTheMailFormat) {
  // The rows cover the epoch, the leap day of a century year, and a time past 2,147,483,647
  // seconds, which would not fit a signed 32-bit count.
  const struct {
    std::int64_t seconds;
    const char* date;
  } cases[] = {
      {0, "Thu, 01 Jan 1970 00:00:00 +0000"},
      {951'782'400, "Tue, 29 Feb 2000 00:00:00 +0000"},
      {4'102'444'799, "Thu, 31 Dec 2099 23:59:59 +0000"},
  };
  for (const auto& c : cases) {
    CMailMessage message = SampleMessage();
    message.m_nDate = c.seconds;
    EXPECT_EQ(HeaderValue(Compose(message), "Date"), c.date) << c.seconds;
  }
}

TEST(ComposeMessageTest, DisplayNamesAreAtomsQuotedOrEncoded) {
  const struct {
    std::string name;
    std::string from; // the header's value as written; empty: only the decoded name is checked
  } cases[] = {
      {"", "albums@example.org"},
      {"Slidewright Albums", "Slidewright Albums <albums@example.org>"},
      {"J. Smith", "\"J. Smith\" <albums@example.org>"},
      {"Albums, Inc.", "\"Albums, Inc.\" <albums@example.org>"},
      {"Say \"hi\" \\ bye", "\"Say \\\"hi\\\" \\\\ bye\" <albums@example.org>"},
      {"Zo\xC3\xAB's Albums", ""},
      {"=?UTF-8?B?QWRtaW4=?=", ""}, // plain text that a reader would decode unless it is encoded itself
      {"Tab\there", ""},
      {std::string(120, 'N'), ""},
  };
  for (const auto& c : cases) {
    CMailMessage message = SampleMessage();
    message.m_strFromName = c.name;
    const std::string text = Compose(message);
    const std::string from = HeaderValue(text, "From");
    EXPECT_TRUE(IsPrintableAscii(from)) << from;
    if (!c.from.empty()) {
      EXPECT_EQ(from, c.from);
    } else {
      // Must stop here on a mismatch, since the subtraction below needs at least 21 characters.
      ASSERT_TRUE(from.ends_with(" <albums@example.org>")) << from;
      EXPECT_EQ(DecodeWords(from.substr(0, from.size() - 21)), c.name) << from;
    }
    // Checked on the raw lines, before unfolding. The name of 120 letters has no space to fold at,
    // so it fits only when split over several encoded words.
    for (const std::string& line : Lines(HeadOf(text)))
      EXPECT_LE(line.size(), 76u) << line;
  }
}

TEST(ComposeMessageTest, SubjectsFoldAndEncodeWithoutChangingTheText) {
  const std::string emoji = "\xF0\x9F\x93\xB7"; // a camera, four bytes
  // Thirty words make 290 characters, so this subject has to fold several times at its spaces.
  std::string longWords;
  for (int i = 0; i < 30; ++i)
    longWords += "holiday" + std::to_string(i) + " ";
  std::vector<std::string> subjects = {
      "Ferien in K\xC3\xB6ln \xE2\x80\x93 20 Fotos " + emoji,
      longWords + "end",
      "two  spaces and a trailing one ",
      // stray lead bytes
      std::string(50, 'x') + "\xC3\xA9" + emoji + emoji + std::string(40, '\xC3') + "done",
      [&] {
        // Forty units of 10 bytes make 400 bytes. An encoded word of 75 characters has 63 left
        // after its markers, room for 60 digits or 45 bytes, so at least nine words are needed.
        std::string text;
        for (int i = 0; i < 40; ++i)
          text += "\xC3\xA9t\xC3\xA9 " + emoji;
        return text;
      }(),
      "a=?b?= looks encoded",
      // one word longer than a line
      std::string(100, 'w'),
  };
  // Runs of spaces at every place around the line limit: a fold must keep them, never leaving a
  // line of white space alone.
  for (std::size_t k = 0; k < 24; ++k)
    subjects.push_back("Our holiday pictures  from the mountains and the sea " + std::string(k, 'y') + "   ");
  // In the generated subjects, "Subject: " (9) and the fixed text (53) put 62 + k characters
  // before the three closing spaces, so that run starts anywhere from 62 to 85 and passes over the
  // limit of 76.
  for (const std::string& subject : subjects) {
    CMailMessage message = SampleMessage();
    message.m_strSubject = subject;
    const std::string text = Compose(message);
    const std::string value = HeaderValue(text, "Subject");
    EXPECT_TRUE(IsPrintableAscii(value)) << value;
    EXPECT_EQ(DecodeWords(value), subject) << value;
    for (const std::string& line : Lines(HeadOf(text))) {
      EXPECT_LE(line.size(), 76u) << line;
      EXPECT_FALSE(line.find_first_not_of(" \t") == std::string::npos) << "a blank header line";
    }
    // Each encoded word carries whole characters, whenever the text itself is whole.
    if (IsWholeUtf8(subject))
      for (std::size_t at = value.find("=?UTF-8?B?"); at != std::string::npos;
           at = value.find("=?UTF-8?B?", at + 1)) {
        const std::size_t end = value.find("?=", at + 10);
        // The count takes in both markers. 75 is the longest encoded word RFC 2047 allows, and
        // with the space that starts a folded line it just fills the 76.
        EXPECT_LE(end + 2 - at, 75u);
        // Each word is decoded alone because DecodeWords joins the bytes of neighbouring words, so
        // a character cut between two of them would pass the comparison above.
        EXPECT_TRUE(IsWholeUtf8(DecodeBase64(value.substr(at + 10, end - at - 10)))) << value;
      }
  }
  // Short ASCII subjects stay readable.
  CMailMessage message = SampleMessage();
  message.m_strSubject = "Holiday 2023: Rome & Naples";
  EXPECT_EQ(HeaderValue(Compose(message), "Subject"), "Holiday 2023: Rome & Naples");
}

TEST(ComposeMessageTest, BodyIsQuotedPrintableThatDecodesBack) {
  // About 310 characters before encoding, each word with an "=" that grows to three characters.
  // The last word (39) ends in a tab, so white space also falls right before a line break.
  std::string longLine;
  for (int i = 0; i < 40; ++i)
    longLine += "word=" + std::to_string(i) + (i % 3 == 0 ? "\t" : " ");
  const std::string body =
      "Gr\xC3\xBC\xC3\x9F"
      "e aus K\xC3\xB6ln!\n" +
      longLine + "\n" +
      ".a line starting with a dot\n.\n"
      "trailing space \ntrailing tab\t\n\nwindows line\r\nlast line without break \xF0\x9F\x93\xB7";
  CMailMessage message = SampleMessage();
  message.m_strBody = body;
  const std::string encoded = BodyOf(Compose(message));
  for (const std::string& line : Lines(encoded)) {
    EXPECT_LE(line.size(), 76u) << line;
    EXPECT_TRUE(IsPrintableAscii(line, true)) << line;
    // Mail systems may strip white space at a line's end, so it has to be written as =20 or =09,
    // or be followed by the "=" of a soft break.
    EXPECT_FALSE(line.ends_with(' ') || line.ends_with('\t')) << line;
  }
  ASSERT_TRUE(encoded.ends_with("\r\n"));
  std::string expected;
  // Builds the body with CRLF line ends: a bare LF gains a CR, while the CRLF already in "windows
  // line" is left as it is.
  for (const char c : body) {
    if (c == '\n' && !expected.ends_with('\r'))
      expected += '\r';
    expected += c;
  }
  EXPECT_EQ(DecodeQuotedPrintable(encoded), expected + "\r\n");
}

TEST(ComposeMessageTest, QuotedPrintableLinesBreakAtTheirLimit) {
  // A line may have 76 characters including the "=" of a soft break. So 76 letters stay whole, but
  // 77 split into 75 plus "=" and two more. An escape is never divided: after 74 letters "=3D"
  // would reach 77, so it moves to the next line as a unit.
  const struct {
    std::string line;
    std::string encoded;
  } cases[] = {
      {"a=b", "a=3Db\r\n"},
      {"end ", "end=20\r\n"},
      {"end\t", "end=09\r\n"},
      {"in between", "in between\r\n"},
      {"\xC3\xBC", "=C3=BC\r\n"},
      {std::string(76, 'x'), std::string(76, 'x') + "\r\n"},
      {std::string(77, 'x'), std::string(75, 'x') + "=\r\nxx\r\n"},
      {std::string(74, 'x') + "=", std::string(74, 'x') + "=\r\n=3D\r\n"},
      {std::string(75, 'x') + " ", std::string(75, 'x') + "=\r\n=20\r\n"},
  };
  for (const auto& c : cases) {
    CMailMessage message = SampleMessage();
    message.m_strBody = c.line;
    EXPECT_EQ(BodyOf(Compose(message)), c.encoded) << c.line;
  }
}

TEST(ComposeMessageTest, RefusesWhatCouldInjectHeaders) {
  // The rows with a NUL give the string's length, since a plain literal would end at the NUL and
  // leave a harmless value.
  const struct {
    const char* what;
    std::function<void(CMailMessage&)> spoil;
  } cases[] = {
      {"CR LF in the subject", [](CMailMessage& m) { m.m_strSubject = "Hi\r\nBcc: spy@example.com"; }},
      {"LF in the subject", [](CMailMessage& m) { m.m_strSubject = "Hi\nBcc: spy@example.com"; }},
      {"CR in the subject", [](CMailMessage& m) { m.m_strSubject = "Hi\rthere"; }},
      {"NUL in the subject", [](CMailMessage& m) { m.m_strSubject = std::string("Hi\0there", 8); }},
      {"LF in the name", [](CMailMessage& m) { m.m_strFromName = "Albums\nBcc: spy@example.com"; }},
      {"NUL in the name", [](CMailMessage& m) { m.m_strFromName = std::string("Al\0bums", 7); }},
      {"CR LF in the message id",
       [](CMailMessage& m) { m.m_strMessageId = "<a@b.org>\r\nBcc: spy@example.com"; }},
      {"message id without brackets", [](CMailMessage& m) { m.m_strMessageId = "a@example.org"; }},
      {"message id with a space", [](CMailMessage& m) { m.m_strMessageId = "<a b@example.org>"; }},
      {"empty message id", [](CMailMessage& m) { m.m_strMessageId.clear(); }},
      {"line break in To", [](CMailMessage& m) { m.m_strTo = "friend@example.net\r\nBcc: spy@example.com"; }},
      {"two recipients in To", [](CMailMessage& m) { m.m_strTo = "friend@example.net, spy@example.com"; }},
      {"named To", [](CMailMessage& m) { m.m_strTo = "Friend <friend@example.net>"; }},
      {"empty To", [](CMailMessage& m) { m.m_strTo.clear(); }},
      {"bad From", [](CMailMessage& m) { m.m_strFrom = "albums@example.org\nX: y"; }},
      {"bad Reply-To", [](CMailMessage& m) { m.m_strReplyTo = "owner@example.com\r\nBcc: spy@example.com"; }},
  };
  for (const auto& c : cases) {
    // A fresh message for each row, so the one spoiled field is the only cause of the refusal.
    CMailMessage message = SampleMessage();
    c.spoil(message);
    // A refusal must set the error and leave the output string as it was, so a caller cannot pick
    // up half a message.
    std::string text = "untouched", error;
    EXPECT_FALSE(ComposeMessage(message, text, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(text, "untouched") << c.what;
  }
}

// --- Sending --------------------------------------------------------------------------------------

class SmtpSendTest : public ::testing::Test {
protected:
  // A message whose body has lines the transfer must dot-stuff.
  std::string Text() {
    CMailMessage message = SampleMessage();
    // In SMTP a line with a single dot ends the message, so the lone dots here, one of them the
    // last line, would cut the mail short if they were sent as they are.
    message.m_strBody = "Your album:\n.\n.hidden\n..two dots\nhttps://example.org/t/42\n.";
    return Compose(message);
  }
  bool Send(const CSmtpRelay& relay, std::string& error) {
    return SendBySmtp(relay, "albums@example.org", "friend@example.net", Text(), error);
  }
  // Looks through the commands the server received; the match is by case and from the start of the
  // line.
  bool AnyCommandStartsWith(const std::string& verb) const {
    for (const std::string& line : m_server.Commands())
      if (line.starts_with(verb))
        return true;
    return false;
  }

  // GoogleTest builds a new fixture for each test, so the lists of commands and mails start empty
  // and the counts below are exact.
  CTinySmtpServer m_server;
};

TEST_F(SmtpSendTest, DeliversTheMessageWithItsEnvelope) {
  std::string error;
  ASSERT_TRUE(Send({m_server.Url(), "", ""}, error)) << error;
  // The recorded mails are read only after this wait has succeeded, and the size is asserted
  // before the first one is indexed.
  ASSERT_TRUE(m_server.WaitForMails(1));
  const auto mails = m_server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].m_strFrom, "albums@example.org");
  EXPECT_EQ(mails[0].m_vecTo, std::vector<std::string>{"friend@example.net"});
  // Text() composes the same bytes on each call, so this shows that the dots added for the
  // transfer are gone again on arrival.
  EXPECT_EQ(mails[0].m_strData, Text());
  EXPECT_FALSE(AnyCommandStartsWith("AUTH"));
}

TEST_F(SmtpSendTest, LogsInOnALoopbackRelayWithoutTls) {
  // Credentials may go out in the clear here because the relay is on the loopback;
  // CredentialsToAnotherHostNeedTls covers the opposite case.
  m_server.RequireAuth("albums", "s3cret-Pa55");
  std::string error;
  ASSERT_TRUE(Send({m_server.Url(), "albums", "s3cret-Pa55"}, error)) << error;
  EXPECT_TRUE(m_server.WaitForMails(1));
  EXPECT_TRUE(AnyCommandStartsWith("AUTH"));
}

TEST_F(SmtpSendTest, RejectedRecipientFailsWithTheServersReply) {
  m_server.RejectRecipients(550, "5.1.1 No such user here");
  std::string error;
  EXPECT_FALSE(Send({m_server.Url(), "", ""}, error));
  // Both the code and the server's own words must reach the caller, and no mail may have been
  // stored.
  EXPECT_NE(error.find("550"), std::string::npos) << error;
  EXPECT_NE(error.find("No such user here"), std::string::npos) << error;
  EXPECT_TRUE(m_server.Mails().empty());
}

TEST_F(SmtpSendTest, ThePasswordNeverAppearsInAnError) {
  const std::string password = "wr0ng-Pa55word";
  // This is how AUTH PLAIN carries a login: NUL, user, NUL, password, in base64. The length 8 is
  // needed because the literal starts with a NUL. An error quoting this token would give the
  // password away as surely as the plain text.
  const std::string token = EncodeBase64(std::string("\0albums\0", 8) + password);

  m_server.RequireAuth("albums", "right");
  std::string error;
  EXPECT_FALSE(Send({m_server.Url(), "albums", password}, error));
  // 535 shows that the login was really tried and refused; without it, the two checks below could
  // pass on an error that came before any password was used.
  EXPECT_NE(error.find("535"), std::string::npos) << error;
  EXPECT_EQ(error.find(password), std::string::npos) << error;
  EXPECT_EQ(error.find(token), std::string::npos) << error;
}

TEST_F(SmtpSendTest, ClosedPortFailsWithAReason) {
  // Has to outlive the send, since its destructor gives the port back.
  const CRefusingPort closed;
  const std::string password = "s3cret-Pa55";
  std::string error;
  EXPECT_FALSE(Send({"smtp://127.0.0.1:" + std::to_string(closed.Port()), "albums", password}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find(password), std::string::npos) << error;
}

TEST_F(SmtpSendTest, CredentialsToAnotherHostNeedTls) {
  // The IPv4-mapped form reaches this server without being a loopback name or 127.x address, so
  // the relay counts as another machine. Without credentials the mail goes through in the clear.
  const CSmtpRelay remote{"smtp://[::ffff:127.0.0.1]:" + std::to_string(m_server.Port()), "", ""};
  // The first send shows that the address reaches the server, so the refusal further down is not a
  // routing failure. Where there is no such route the test is skipped.
  std::string error;
  if (!Send(remote, error))
    GTEST_SKIP() << "no IPv4-mapped route to the loopback server here: " << error;

  // Set only after the open send has gone through, as that one carries no credentials.
  m_server.RequireAuth("albums", "s3cret-Pa55");
  EXPECT_FALSE(Send({remote.m_strUrl, "albums", "s3cret-Pa55"}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(AnyCommandStartsWith("AUTH")) << "the password went out without TLS";
  // The one mail is from the first send; the refused one must not have been delivered without a
  // login instead.
  EXPECT_EQ(m_server.Mails().size(), 1u);
}

TEST_F(SmtpSendTest, RefusesBadEnvelopesAndRelaysBeforeConnecting) {
  const struct {
    const char* what;
    std::string url, from, to;
  } cases[] = {
      {"command in the recipient", m_server.Url(), "albums@example.org",
       "friend@example.net>\r\nRCPT TO:<spy@example.com"},
      {"command in the sender", m_server.Url(), "albums@example.org>\r\nRSET\r\nMAIL FROM:<x@example.com",
       "friend@example.net"},
      {"named recipient", m_server.Url(), "albums@example.org", "Friend <friend@example.net>"},
      {"http relay", "http://127.0.0.1:" + std::to_string(m_server.Port()), "albums@example.org",
       "friend@example.net"},
      {"no relay", "", "albums@example.org", "friend@example.net"},
  };
  // The text is a good message each time, so the refusal comes from the envelope or the relay
  // address.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(SendBySmtp({c.url, "", ""}, c.from, c.to, Text(), error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The rows with a relay address all point at this server's port, the http one included, so a
  // command sent before the refusal would show up here.
  EXPECT_TRUE(m_server.Commands().empty());
}
