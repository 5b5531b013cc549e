#include "model/LegacyProject.h"

#include "model/ModelPath.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/FileIo.h"
#include "platform/PathUtil.h"
#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// Writes the bytes to a file of that name in the private folder (replacing one left there) and
// gives its path; "" when the folder or the file could not be made. The media go in by file name
// alone, so a stored name can never reach anything outside the folder.
std::string WriteInFolder(const CPrivateFolder& folder, const std::string& name,
                          const std::vector<std::uint8_t>& bytes) {
  if (folder.Path().empty())
    return {};
  const std::string path = folder.Path() + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return {};
  const bool written = WriteAllToFd(fd, bytes.data(), bytes.size());
  if (::close(fd) != 0 || !written) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

// A medium written for the time of its import only.
class CMediaFile {
public:
  CMediaFile(const CPrivateFolder& folder, const std::string& name, const std::vector<std::uint8_t>& bytes)
      : m_strPath(WriteInFolder(folder, name, bytes)) {}
  CMediaFile(const CMediaFile&) = delete;
  CMediaFile& operator=(const CMediaFile&) = delete;
  ~CMediaFile() {
    if (!m_strPath.empty())
      ::unlink(m_strPath.c_str());
  }
  const std::string& Path() const { return m_strPath; }

private:
  std::string m_strPath;
};

// The file-name part of a stored name as a name inside the private folder. Names that would
// mean the folder itself or its parent, or that are empty, give "" (the caller names the
// medium after its id); a NUL, which no file name can hold, becomes '_'.
std::string SafeFileName(std::string_view stored) {
  std::string name = PathFileName(stored);
  for (char& c : name) {
    if (c == '\0')
      c = '_';
  }
  if (name == "." || name == "..")
    return {};
  return name;
}

bool HasBaseName(const std::string& name) {
  return !name.empty() && RemoveExtension(name) != "";
}

// Converts one embedded sound: the stored name takes the extension ".mp3"; a sound of that name
// already in the library is shared, otherwise the bytes become a new sound. Returns the id and
// leaves the new name in fileName.
int ImportSound(CFlashManager& movie, const CPrivateFolder& folder, std::string& fileName,
                const std::vector<std::uint8_t>& bytes, bool loop) {
  std::string name = SafeFileName(fileName);
  if (HasBaseName(name)) {
    name = ChangeExtension(name, ".mp3");
    const int existing = movie.GetSounds().FindIdByFileName(name);
    if (existing != -1) {
      fileName = name;
      return existing;
    }
  }
  const int id = movie.AllocateId();
  if (!HasBaseName(name))
    name = "Sound" + std::to_string(id) + ".mp3";
  fileName = name;
  const CMediaFile file(folder, name, bytes);
  if (!file.Path().empty())
    movie.GetSounds().AddSoundFile(file.Path(), id, loop);
  return id;
}

// Converts one embedded picture, sharing a picture of the same name already in the library.
// width and height, when -1, take the picture's natural size. Returns the id.
int ImportPicture(CFlashManager& movie, const CPrivateFolder& folder, std::string& fileName,
                  const std::vector<std::uint8_t>& bytes, std::int32_t& width, std::int32_t& height) {
  CImageLibrary& images = movie.GetImages();
  std::string name = SafeFileName(fileName);
  int id = name.empty() ? -1 : images.FindIdByFileName(name);
  if (id == -1) {
    id = movie.AllocateId();
    if (name.empty()) {
      name = "Picture" + std::to_string(id) + ".jpg";
      fileName = name;
    }
    const CMediaFile file(folder, name, bytes);
    if (file.Path().empty() || images.AddPictureFile(file.Path(), id) == -1)
      return id;
  }
  if (width == -1 || height == -1) {
    width = images.GetWidth(id);
    height = images.GetHeight(id);
  }
  return id;
}

int TextResourceFor(CFlashManager& movie, const CSDATextObject& object) {
  auto text = std::make_unique<CTextObject>();
  text->m_strText = object.m_strText;
  text->m_strFont = object.m_strFont;
  text->m_nPointSize = object.m_nPointSize;
  const COLORREF c = object.m_crColor;
  text->SetColor(CRgba{static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                       static_cast<std::uint8_t>((c >> 16) & 0xFF), 255});
  text->m_bBold = object.m_bBold;
  text->m_bItalic = object.m_bItalic;
  const int existing = movie.GetTexts().FindEqual(*text);
  if (existing != -1)
    return existing;
  text->Measure();
  const int id = movie.AllocateId();
  text->SetId(id);
  movie.GetTexts().Add(std::move(text));
  return id;
}

void ConvertPage(CFlashManager& movie, const CPrivateFolder& folder, CSDAFrame& page) {
  if (!page.m_strSoundData.empty()) {
    page.m_nSoundId = ImportSound(movie, folder, page.m_strSoundFile, page.m_strSoundData, false);
    page.m_strSoundData.clear();
  }
  for (std::size_t i = 0; i < page.m_objects.size();) {
    CSDAObject* object = page.m_objects[i].get();
    if (auto* text = dynamic_cast<CSDATextObject*>(object)) {
      text->m_nResourceId = TextResourceFor(movie, *text);
    } else if (auto* picture = dynamic_cast<CSDABitmapObject*>(object)) {
      if (picture->m_strImageData.empty() && picture->m_strFileName.empty()) {
        page.m_objects.erase(page.m_objects.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      picture->m_nResourceId = ImportPicture(movie, folder, picture->m_strFileName, picture->m_strImageData,
                                             picture->m_nDisplayWidth, picture->m_nDisplayHeight);
      picture->m_strImageData.clear();
    }
    ++i;
  }
}

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

} // namespace

int ConvertLegacyProject(CSDAData* data) {
  if (data == nullptr)
    return 1;
  CFlashManager& movie = data->m_movie;
  const CPrivateFolder folder;
  if (!data->m_strBgSoundData.empty()) {
    data->m_nBgSoundId =
        ImportSound(movie, folder, data->m_strBgSoundFile, data->m_strBgSoundData, data->m_bLoopBgSound != 0);
    data->m_strBgSoundData.clear();
  }
  if (!data->m_strBgPictureData.empty()) {
    data->m_nBgPictureId = ImportPicture(movie, folder, data->m_strBgPictureFile, data->m_strBgPictureData,
                                         data->m_nBgPictureWidth, data->m_nBgPictureHeight);
    data->m_strBgPictureData.clear();
  }
  for (const auto& page : data->m_pages) {
    if (page)
      ConvertPage(movie, folder, *page);
  }
  data->m_strProjectPath = ConvertedProjectPath(data->m_strProjectPath);
  return 1;
}

bool IsLegacyProjectPath(std::string_view path) {
  return EndsWithNoCase(PathFileName(path), ".sda");
}

std::string ConvertedProjectPath(std::string_view path) {
  if (!IsLegacyProjectPath(path))
    return std::string(path);
  return std::string(path.substr(0, path.size() - 4)) + ".sdw";
}

int LoadAndConvertProject(const std::string& path, CSDAData& data, bool* converted) {
  const int loaded = LoadProject(path, data);
  const bool legacy = loaded == 1 && IsLegacyProjectPath(path);
  if (legacy)
    ConvertLegacyProject(&data);
  if (converted != nullptr)
    *converted = legacy;
  return loaded;
}
