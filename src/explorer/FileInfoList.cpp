/*
 * Lists a folder's pictures with their file data in a chosen order. ListPictureFolder groups the
 * names by ending, sorts each group, reads each file's data and passes it to CFileInfoList, whose
 * Insert finds the place through Compare. The order of insertion matters, because it decides how
 * entries with equal keys end up.
 */
#include "explorer/FileInfoList.h"

#include "platform/PictureTypes.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

namespace {
template <class T> int Order(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}
} // namespace

bool ReadShellFileInfo(const std::string& strPath, CShellFileInfo& info) {
  struct statx sx {};
  // With no flags given, symbolic links are followed, so a link to a regular file is listed under
  // the link's own path. On failure info stays untouched.
  if (::statx(AT_FDCWD, strPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return false;
  if (!S_ISREG(sx.stx_mode))
    return false;
  info.m_strPath = strPath;
  info.m_nAttributes = sx.stx_mode;
  info.m_nSize = sx.stx_size;
  // Not every file system reports a birth time; the returned mask tells whether the field was
  // filled.
  info.m_tCreation = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
  info.m_tLastAccess = sx.stx_atime.tv_sec;
  info.m_tLastWrite = sx.stx_mtime.tv_sec;
  return true;
}

int CFileInfoList::Compare(int nSortKey, const CShellFileInfo& a, const CShellFileInfo& b) {
  switch (nSortKey & ~kSortDescending) {
  case kSortSize:
    return Order(a.m_nSize, b.m_nSize);
  case kSortName: {
    // Compares whole paths, which within one folder comes down to the file names. Names that
    // differ only in case count as equal.
    const int c = ::strcasecmp(a.m_strPath.c_str(), b.m_strPath.c_str());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  case kSortCreated:
    return Order(a.m_tCreation, b.m_tCreation);
  case kSortModified:
    return Order(a.m_tLastWrite, b.m_tLastWrite);
  case kSortAccessed:
    return Order(a.m_tLastAccess, b.m_tLastAccess);
  default:
    return 0;
  }
}

void CFileInfoList::Insert(CShellFileInfo info) {
  // Without a known sort field Compare would give 0 for every pair and each entry would land in
  // front, reversing the list; so such entries are appended.
  const int field = m_nSortKey & ~kSortDescending;
  if (field != kSortSize && field != kSortName && field != kSortCreated && field != kSortModified &&
      field != kSortAccessed) {
    m_entries.push_back(std::move(info));
    return;
  }
  const bool descending = (m_nSortKey & kSortDescending) != 0;
  const auto at = std::find_if(m_entries.begin(), m_entries.end(), [&](const CShellFileInfo& entry) {
    const int c = Compare(m_nSortKey, entry, info);
    return descending ? c <= 0 : c >= 0;
  });
  m_entries.insert(at, std::move(info));
}

std::string WithTrailingSlash(const std::string& strFolder) {
  std::string folder = strFolder;
  // Stops at one character to keep the root: "/a//" becomes "/a/", while "/" stays and "" becomes
  // "/".
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  if (folder.empty() || folder.back() != '/')
    folder.push_back('/');
  return folder;
}

std::vector<CShellFileInfo> ListPictureFolder(const std::string& strFolder, int nSortKey) {
  const std::string folder = WithTrailingSlash(strFolder);
  std::vector<std::vector<std::string>> names(PictureExtensions().size());
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      const int group = PictureExtensionIndex(name);
      if (group >= 0)
        names[static_cast<std::size_t>(group)].push_back(name);
    }
    ::closedir(dir);
  }
  CFileInfoList list(nSortKey);
  for (auto& group : names) {
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(group.begin(), group.end());
    for (const std::string& name : group) {
      CShellFileInfo info;
      // Drops folders whose names end like a picture, and files that vanished since they were read
      // from the directory.
      if (ReadShellFileInfo(folder + name, info))
        list.Insert(std::move(info));
    }
  }
  return list.Entries();
}
