#pragma once

#include <cstddef>
#include <string>

// A folder a publication writes into, held open by its descriptor so that nothing inside it is
// reached through a symbolic link: subfolders are opened relative to it without following links
// (a link where a subfolder belongs is refused), and files are written whole under a temporary
// name and renamed into place, which replaces a link of that name instead of writing where it
// points. The folder the person chose is the one place a link is followed.
class CAlbumFolder {
public:
  CAlbumFolder() = default;
  CAlbumFolder(const CAlbumFolder&) = delete;
  CAlbumFolder& operator=(const CAlbumFolder&) = delete;
  ~CAlbumFolder();

  // Whether name is one name inside a folder: not empty, no '/', neither "." nor "..".
  static bool IsPlainName(const std::string& name);

  // Opens the chosen folder at path, made with its parents when missing. False, with the reason.
  bool OpenChosen(const std::string& path, std::string& error);
  // Opens the folder name inside this one into sub, made when missing. False, with the reason,
  // when name is a link or something other than a folder, or cannot be made or opened.
  bool OpenSubfolder(const std::string& name, CAlbumFolder& sub, std::string& error) const;

  int Fd() const { return m_nFd; }
  // The folder's path, for messages and for what the album keeps.
  const std::string& Path() const { return m_strPath; }

  // Writes the whole file name with the given permissions through CAlbumFile. False, with the
  // reason, when any step fails; name then holds what it held before.
  bool WriteFile(const std::string& name, const void* data, std::size_t length, std::string& error,
                 unsigned mode = 0644) const;
  // Removes the file name (a link itself, never what it points at); nothing when it is not there.
  void Remove(const std::string& name) const;

private:
  void Close();

  int m_nFd = -1;
  std::string m_strPath;
};

// A file written whole inside an album folder before it takes the place of its name: created
// under a fresh temporary name (never through a link) and renamed over name only by Commit.
// Uncommitted, the temporary file is removed when this goes out of scope.
class CAlbumFile {
public:
  CAlbumFile(const CAlbumFolder& folder, std::string name);
  CAlbumFile(const CAlbumFile&) = delete;
  CAlbumFile& operator=(const CAlbumFile&) = delete;
  ~CAlbumFile();

  // False when the temporary file could not be created.
  bool IsOpen() const { return m_nFd >= 0; }
  int Fd() const { return m_nFd; }
  // The path of the final file, for messages.
  std::string Path() const;

  // Gives the file its permissions, flushes it to disk and renames it over its name. False (and
  // the temporary file removed) when any step fails.
  bool Commit(unsigned mode = 0644);

private:
  int m_nFolderFd;
  std::string m_strFolderPath;
  std::string m_strName;
  std::string m_strTemp;
  int m_nFd = -1;
};
