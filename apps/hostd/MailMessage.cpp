#include "MailMessage.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Header lines are kept to this many characters (an encoded word's line may not be longer).
constexpr std::size_t kLineLimit = 76;
// The longest piece of a header value folding keeps together (a word with the spaces before it), so
// that it fits after "Subject:" or "From:" and on a folded line of its own.
constexpr std::size_t kMaxPiece = 67;
// Bytes of text per encoded word: "=?UTF-8?B?" + 52 base64 characters + "?=" is 64 characters.
constexpr std::size_t kEncodedWordBytes = 39;

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The characters of an atom (RFC 5322 atext).
bool IsAtext(char c) {
  return IsAsciiAlnum(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool HoldsLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Printable ASCII only, and nothing a reader could take for the start of an encoded word.
bool IsPlainText(std::string_view text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7E)
      return false;
  return text.find("=?") == std::string_view::npos;
}

bool IsDomainLabel(std::string_view label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
    return false;
  for (const char c : label)
    if (!IsAsciiAlnum(c) && c != '-')
      return false;
  return true;
}

// "<left@right>": printable ASCII without spaces or further angle brackets, one '@' inside.
bool IsMessageId(std::string_view id) {
  if (id.size() < 5 || id.front() != '<' || id.back() != '>')
    return false;
  const std::string_view inner = id.substr(1, id.size() - 2);
  const std::size_t at = inner.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 == inner.size() ||
      inner.find('@', at + 1) != std::string_view::npos)
    return false;
  for (const char c : inner)
    if (c <= 0x20 || c > 0x7E || c == '<' || c == '>')
      return false;
  return true;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i)
      group = group << 8 | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    for (std::size_t i = 0; i < 4; ++i)
      out += i <= count ? kDigits[(group >> (18 - 6 * i)) & 0x3F] : '=';
  }
  return out;
}

// The byte length of the UTF-8 character at text[at]: its lead byte and up to three continuation
// bytes (a stray byte counts alone), so that no encoded word splits a character.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && end < at + 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    ++end;
  return end - at;
}

// Text as RFC 2047 encoded words, each short enough to stand on a line of its own.
std::vector<std::string> EncodedWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size()) {
      const std::size_t length = CharacterLength(text, end);
      if (end + length - at > kEncodedWordBytes)
        break;
      end += length;
    }
    words.push_back("=?UTF-8?B?" + Base64(text.substr(at, end - at)) + "?=");
    at = end;
  }
  return words;
}

std::vector<std::string> SplitAtSpaces(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    const std::size_t space = text.find(' ', at);
    words.emplace_back(
        text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at));
    if (space == std::string_view::npos)
      return words;
    at = space + 1;
  }
}

// Words separated by single spaces, as the pieces folding takes: each word with the space (or
// run of spaces) before it, and spaces at the end kept with the last word, so that a folded line
// always starts with white space and never holds white space alone. Unfolded, the pieces give
// " " + the words joined by spaces.
std::vector<std::string> Pieces(const std::vector<std::string>& words) {
  std::vector<std::string> pieces;
  std::string pending;
  for (const std::string& word : words) {
    pending += ' ';
    pending += word;
    if (!word.empty()) {
      pieces.push_back(pending);
      pending.clear();
    }
  }
  if (!pending.empty()) {
    if (pieces.empty())
      pieces.push_back(pending);
    else
      pieces.back() += pending;
  }
  return pieces;
}

bool PiecesFitLines(const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces)
    if (piece.size() > kMaxPiece)
      return false;
  return true;
}

// Unstructured text (the subject): as it is when plain ASCII that folds well, else encoded words.
std::vector<std::string> TextPieces(std::string_view text) {
  if (IsPlainText(text)) {
    std::vector<std::string> pieces = Pieces(SplitAtSpaces(text));
    if (PiecesFitLines(pieces))
      return pieces;
  }
  return Pieces(EncodedWords(text));
}

// A display name as a phrase: atoms as they are, other plain ASCII quoted, anything else encoded.
std::vector<std::string> NamePieces(std::string_view name) {
  if (IsPlainText(name)) {
    bool atoms = name.front() != ' ' && name.back() != ' ' && name.find("  ") == std::string_view::npos;
    for (const char c : name)
      atoms = atoms && (IsAtext(c) || c == ' ');
    std::string quoted;
    if (!atoms) {
      quoted = "\"";
      for (const char c : name) {
        if (c == '"' || c == '\\')
          quoted += '\\';
        quoted += c;
      }
      quoted += '"';
    }
    std::vector<std::string> pieces = Pieces(SplitAtSpaces(atoms ? name : std::string_view(quoted)));
    if (PiecesFitLines(pieces))
      return pieces;
  }
  return Pieces(EncodedWords(name));
}

// "Name:" and the value's pieces, folded before a piece that would run past the line limit.
void AppendHeader(std::string& out, std::string_view name, const std::vector<std::string>& pieces) {
  out += name;
  out += ':';
  std::size_t length = name.size() + 1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0 && length + pieces[i].size() > kLineLimit) {
      out += "\r\n";
      length = 0;
    }
    out += pieces[i];
    length += pieces[i].size();
  }
  out += "\r\n";
}

void AppendHeader(std::string& out, std::string_view name, std::string_view value) {
  AppendHeader(out, name, std::vector<std::string>{" " + std::string(value)});
}

bool FormatDate(std::int64_t seconds, std::string& out) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (::gmtime_r(&time, &parts) == nullptr || parts.tm_year + 1900 < 1900 || parts.tm_year + 1900 > 9999)
    return false;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[parts.tm_wday],
                parts.tm_mday, kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min,
                parts.tm_sec);
  out = buffer;
  return true;
}

// One body line in quoted-printable: encoded lines of at most 76 characters, soft breaks ("=")
// where a line is longer, white space at the line's end encoded so that no transport strips it.
void AppendQuotedPrintableLine(std::string& out, std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t length = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool last = i + 1 == line.size();
    char token[3] = {static_cast<char>(c), 0, 0};
    std::size_t size = 1;
    if (!((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))) {
      token[0] = '=';
      token[1] = kHex[c >> 4];
      token[2] = kHex[c & 0x0F];
      size = 3;
    }
    // Room for the soft break's "=" after every character but the line's last.
    if (length + size > (last ? 76u : 75u)) {
      out += "=\r\n";
      length = 0;
    }
    out.append(token, size);
    length += size;
  }
  out += "\r\n";
}

void AppendQuotedPrintable(std::string& out, std::string_view body) {
  std::size_t at = 0;
  while (at < body.size()) {
    std::size_t end = body.find('\n', at);
    const std::size_t next = end == std::string_view::npos ? body.size() : end + 1;
    if (end == std::string_view::npos)
      end = body.size();
    else if (end > at && body[end - 1] == '\r')
      --end;
    AppendQuotedPrintableLine(out, body.substr(at, end - at));
    at = next;
  }
}

} // namespace

bool IsMailAddress(std::string_view text) {
  const std::size_t at = text.find('@');
  if (text.size() > 254 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
    return false;
  const std::string_view local = text.substr(0, at);
  if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.' ||
      local.find("..") != std::string_view::npos)
    return false;
  for (const char c : local)
    if (c != '.' && !IsAtext(c))
      return false;
  std::string_view domain = text.substr(at + 1);
  std::size_t labels = 0;
  for (;;) {
    const std::size_t dot = domain.find('.');
    if (!IsDomainLabel(domain.substr(0, dot)))
      return false;
    ++labels;
    if (dot == std::string_view::npos)
      return labels >= 2;
    domain.remove_prefix(dot + 1);
  }
}

std::vector<std::string> SplitRecipients(std::string_view list) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t end = list.find_first_of(";,", at);
    if (end == std::string_view::npos)
      end = list.size();
    std::string_view entry = list.substr(at, end - at);
    const std::size_t first = entry.find_first_not_of(" \t");
    if (first != std::string_view::npos)
      entries.emplace_back(entry.substr(first, entry.find_last_not_of(" \t") - first + 1));
    at = end + 1;
  }
  return entries;
}

bool ComposeMessage(const CMailMessage& message, std::string& text, std::string& error) {
  if (!IsMailAddress(message.m_strFrom)) {
    error = "The sender address is not a plain mail address.";
    return false;
  }
  if (!IsMailAddress(message.m_strTo)) {
    error = "The recipient address is not a plain mail address.";
    return false;
  }
  if (!message.m_strReplyTo.empty() && !IsMailAddress(message.m_strReplyTo)) {
    error = "The reply address is not a plain mail address.";
    return false;
  }
  if (HoldsLineBreakOrNul(message.m_strFromName)) {
    error = "The sender name holds a line break or NUL character.";
    return false;
  }
  if (HoldsLineBreakOrNul(message.m_strSubject)) {
    error = "The subject holds a line break or NUL character.";
    return false;
  }
  if (!IsMessageId(message.m_strMessageId)) {
    error = "The message id is not of the form <left@right>.";
    return false;
  }
  std::string date;
  if (!FormatDate(message.m_nDate, date)) {
    error = "The message date is out of range.";
    return false;
  }

  std::string out;
  AppendHeader(out, "Date", date);
  if (message.m_strFromName.empty()) {
    AppendHeader(out, "From", message.m_strFrom);
  } else {
    std::vector<std::string> from = NamePieces(message.m_strFromName);
    from.push_back(" <" + message.m_strFrom + ">");
    AppendHeader(out, "From", from);
  }
  AppendHeader(out, "To", message.m_strTo);
  if (!message.m_strReplyTo.empty())
    AppendHeader(out, "Reply-To", message.m_strReplyTo);
  if (message.m_strSubject.empty())
    out += "Subject:\r\n";
  else
    AppendHeader(out, "Subject", TextPieces(message.m_strSubject));
  AppendHeader(out, "Message-ID", message.m_strMessageId);
  out += "MIME-Version: 1.0\r\n"
         "Content-Type: text/plain; charset=UTF-8\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n"
         "\r\n";
  AppendQuotedPrintable(out, message.m_strBody);
  text = std::move(out);
  error.clear();
  return true;
}
