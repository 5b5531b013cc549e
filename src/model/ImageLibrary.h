#pragma once

#include "model/LibraryElements.h"
#include "model/MediaBytes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One picture of the project: its JPEG bytes, where it came from, and how the movie shows it.
class CImageData {
public:
  // The picture's bytes (always JPEG): in memory, or where they lie in the project file.
  const CMediaBytes& GetJpegBytes() const { return m_jpeg; }
  // The bytes themselves; false (out empty) with a message when the project file they lie in
  // cannot be read or changed since it was opened.
  bool ReadJpeg(std::vector<std::uint8_t>& out, std::string& error) const { return m_jpeg.Read(out, error); }
  void SetJpeg(std::vector<std::uint8_t> bytes) { m_jpeg = CMediaBytes(std::move(bytes)); }

  std::int32_t m_nJpegQuality = 80;  // for the movie's re-encoding, 0..100; -1 means 80
  std::int32_t m_nTargetWidth = -1;  // pixels in the movie; -1: natural width
  std::int32_t m_nTargetHeight = -1; // -1: natural height
  std::int32_t m_nId = -1;
  std::string m_strFolder;   // folder of the source file, with its trailing separator
  std::string m_strFileName; // source file name without folder: the picture's identity
  CMediaBytes m_jpeg;
  std::int32_t m_nWidth = 0; // natural size in pixels
  std::int32_t m_nHeight = 0;
  std::string m_strUrl; // opened when the picture is clicked in the movie; empty: none
  std::string m_strTarget = "_new";
};

// Where a picture file's bytes stay until the album is saved. A JPEG kept as it is may be left
// in its file (opened and read through once, for its header and fingerprint) when the album is
// saved right after it is built: nothing is held in memory, and a file changed before the save
// makes the save fail with a message naming it. Everything else is held in memory, or in a
// spool file (CMediaSpool) where the caller gives one.
enum class EPictureHold { Memory, PictureFile };

class CMediaSpool;

// A picture file read as the library keeps it (a plain upright JPEG as it is, a turned one
// turned upright, anything else re-encoded as JPEG at the imaging layer's default quality),
// under id; null when the file is not a picture. Bytes held in memory go to spool when one is
// given.
std::unique_ptr<CImageData> ReadPictureFile(const std::string& path, int id,
                                            EPictureHold hold = EPictureHold::Memory,
                                            CMediaSpool* spool = nullptr);

// The pictures of a project, in the order they were added. Pictures are found by file name
// (the part after the last '/' or '\', ASCII letters compared without regard to case), so
// two files of the same name share one picture.
class CImageLibrary {
public:
  // Reads a picture file and keeps it, re-encoded as JPEG at the imaging layer's default
  // quality, under id. Returns id; -1 when a picture of that file name is present or the file
  // is not a picture (the library is then unchanged).
  int AddPictureFile(const std::string& path, int id);
  bool HasFileName(const std::string& path) const { return FindIdByFileName(path) != -1; }
  int FindIdByFileName(const std::string& path) const;

  // Null when absent.
  CImageData* Find(int id) const { return FindElement(m_images, id); }
  // -1 when the index is out of range.
  int GetIdAt(int index) const;
  int GetCount() const { return static_cast<int>(m_images.size()); }
  // Elements in stored order, and one taken over as read from a project file.
  const CImageData* GetAt(int index) const { return m_images[static_cast<std::size_t>(index)].get(); }
  void Adopt(std::unique_ptr<CImageData> element) { m_images.push_back(std::move(element)); }

  // Natural size; -1 when absent.
  int GetWidth(int id) const;
  int GetHeight(int id) const;
  // Size in the movie: the target, or the natural size where the target is -1; -1 when absent.
  int GetTargetWidth(int id) const;
  int GetTargetHeight(int id) const;
  void SetTargetWidth(int id, int width);
  void SetTargetHeight(int id, int height);
  void SetQuality(int id, int quality);

  // 0 removed, -1 absent.
  int Remove(int id);
  // Takes the picture of that id out and hands it over, with the index it stood at when
  // index is given; null when absent.
  std::unique_ptr<CImageData> Take(int id, int* index = nullptr) { return TakeElement(m_images, id, index); }
  // Puts a picture in at index (held within 0..count): what Take took goes back where it was.
  void Insert(std::unique_ptr<CImageData> image, int index) {
    InsertElement(m_images, std::move(image), index);
  }
  // Removes the picture whose file name is exactly name (letter case counts). 0 or -1.
  int RemoveByFileName(const std::string& name);

  // The bytes that go into the movie: the picture decoded, resampled to its target size and
  // encoded at its quality (clamped to 0..100; -1 gives 80). 0, or -1 (out empty) when absent
  // or the picture cannot be re-encoded.
  int GetMovieJpeg(int id, std::vector<std::uint8_t>& out) const;
  // The same at the given quality instead of the picture's own. On -1, error (when given) says
  // why, naming the picture or the file its bytes could not be read from.
  int GetMovieJpeg(int id, int quality, std::vector<std::uint8_t>& out, std::string* error = nullptr) const;
  // The same bytes written to a file. 0 or -1.
  int WriteMovieJpeg(int id, const std::string& path) const;

private:
  std::vector<std::unique_ptr<CImageData>> m_images;
};
