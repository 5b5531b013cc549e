#pragma once

#include <memory>
#include <vector>

class CImageData;
class CSDAObject;
class CTextObject;

// Page objects copied in step 2, held between pages and between projects. Each copy keeps
// the picture or text it shows, so that pasting works after the original was cut (and its
// resource released) or into another album.
class CObjectClipboard {
public:
  struct CEntry {
    std::shared_ptr<const CSDAObject> m_object;
    std::shared_ptr<const CImageData> m_image; // a picture's resource as it was copied
    std::shared_ptr<const CTextObject> m_text; // a text's resource
  };

  CObjectClipboard();
  ~CObjectClipboard();

  bool IsEmpty() const { return m_entries.empty(); }
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  const std::vector<CEntry>& Entries() const { return m_entries; }
  // Empties the clipboard, then takes the entries.
  void Set(std::vector<CEntry> entries) { m_entries = std::move(entries); }
  void Clear() { m_entries.clear(); }

private:
  std::vector<CEntry> m_entries;
};
