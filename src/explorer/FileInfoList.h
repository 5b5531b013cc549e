#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// What the directory pane knows of one listed picture.
struct CShellFileInfo {
  std::string m_strPath;           // folder + file name
  std::uint32_t m_nAttributes = 0; // the file's mode bits
  std::uint64_t m_nSize = 0;
  std::time_t m_tCreation = 0; // birth time where the file system keeps one, else change time
  std::time_t m_tLastAccess = 0;
  std::time_t m_tLastWrite = 0;
};

// Reads a file's information; false when it cannot be read or is not a regular file.
bool ReadShellFileInfo(const std::string& strPath, CShellFileInfo& info);

// Sort keys of the directory pane; bit 0 set means descending. Any other field appends.
enum ESortKey {
  kSortSize = 2,
  kSortName = 4,
  kSortCreated = 8,
  kSortModified = 16,
  kSortAccessed = 32,
  kSortDescending = 1,
};

// An ordered list that puts each new entry in place by its sort key: ascending, before the
// first entry whose key is greater than or equal to it; descending, before the first whose key
// is less than or equal to it. So among equal keys the entry added later comes first.
class CFileInfoList {
public:
  explicit CFileInfoList(int nSortKey) : m_nSortKey(nSortKey) {}
  void Insert(CShellFileInfo info);
  const std::vector<CShellFileInfo>& Entries() const { return m_entries; }

  // <0, 0, >0 as a is before, equal to, after b by the key's field in ascending order; names
  // compare without regard to letter case.
  static int Compare(int nSortKey, const CShellFileInfo& a, const CShellFileInfo& b);

private:
  int m_nSortKey;
  std::vector<CShellFileInfo> m_entries;
};

// The pictures of one folder (no sub-folders), listed by their endings in the order of
// PictureExtensions(), "*.jpg" first (endings in any letter case; within one ending by file
// name), put in order by the key.
// A folder that cannot be read gives an empty list. strFolder may end with '/' or not.
std::vector<CShellFileInfo> ListPictureFolder(const std::string& strFolder, int nSortKey);

// A folder path as the explorer keeps it: with exactly one trailing '/'.
std::string WithTrailingSlash(const std::string& strFolder);
