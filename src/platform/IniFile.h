#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A small INI text: "[Section]" lines, "Name=Value" lines, comments (';' or '#') and blank
// lines. Section and value names compare without regard to ASCII case. Lines the reader does
// not understand, comments and other sections are kept as they are and written back unchanged.
//
// Values are stored as text. The value is everything after the first '=' up to the end of the
// line, taken exactly: spaces at either end belong to the value and further '=' are part of it.
// A backslash starts an escape: "\\" is a backslash, "\n" a line feed, "\r" a carriage
// return, "\t" a tab and "\xHH" any other control byte (0x00-0x1F, 0x7F). Every other byte,
// UTF-8 included, is written as it is. A raw carriage return at the end of a line (a file
// edited on Windows) is dropped. Names are trimmed of spaces.
class CIniFile {
public:
  // Reads the text; false when some line could not be understood (it is kept as it is, and
  // its value, if any, is not used).
  bool Parse(std::string_view text);
  std::string Format() const;

  // The unescaped value, or nullptr when the section has no such name.
  const std::string* Find(std::string_view section, std::string_view name) const;
  // Replaces the value, or adds it at the end of its section (the section is added at the end
  // of the file when it is missing).
  void Set(std::string_view section, std::string_view name, std::string_view value);

  static std::string Escape(std::string_view value);
  // false for a malformed escape (a lone backslash at the end, an unknown letter, bad hex).
  static bool Unescape(std::string_view text, std::string& value);

private:
  struct SLine {
    std::string m_strRaw;   // the line as read or to be written, without its line feed
    std::string m_strName;  // empty for section headers, comments, blank and bad lines
    std::string m_strValue; // unescaped
  };
  struct SSection {
    std::string m_strName; // "" for lines before the first header
    std::string m_strHeader;
    std::vector<SLine> m_lines;
  };
  std::vector<SSection> m_sections;
};

// The whole file is read with one open and one read; 1 read, 0 no such file, -1 any other
// error (errno tells which; a FIFO or a device is refused with kErrorNotRegularFile, unread).
int ReadTextFile(const std::string& path, std::string& text);

// Replaces the file's content so that no reader ever sees a partial file: the text goes to a
// temporary file in the same folder, which is flushed to disk and renamed over the file. The
// file keeps its permissions (a new one is readable by its owner only). Returns 0 or an errno
// value.
int WriteTextFileAtomically(const std::string& path, const std::string& text);

// Read-modify-write of an INI file under an exclusive lock on "<path>.lock", so that two
// writers (threads or processes) never lose each other's values. The folder is created when
// missing. change gets the current content (empty when the file does not exist) and returns
// whether it changed anything; only then is the file written. Returns 0 or an errno value; a
// file that exists but cannot be read is left alone.
int UpdateIniFile(const std::string& path, const std::function<bool(CIniFile&)>& change);
