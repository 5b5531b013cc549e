#pragma once

#include "model/AlbumStyles.h"
#include "model/SDAData.h"

#include <memory>
#include <string>
#include <string_view>

// What the styles build albums with: pictures fitted and added to the image library, texts
// with their text resources, copies of objects, pages, the background music and picture, and
// page sounds. Everything goes into one album, in the style's font and colour.
class CAlbumBuilder {
public:
  CAlbumBuilder(CSDAData& data, const CAlbumStyleEnv& env, int styleCode, std::string font, COLORREF colour,
                float factor);

  CSDAData& Data() { return m_data; }
  const CAlbumStyleEnv& Env() const { return m_env; }

  // A picture object of the file, fitted to the canvas with the style's factor, centred, its
  // picture taken from the library by file name or added to it.
  std::unique_ptr<CSDABitmapObject> Picture(const std::string& path);
  // The same at a given display size.
  std::unique_ptr<CSDABitmapObject> PictureSized(const std::string& path, int width, int height);
  // A text object in the style's font and colour, centred, with its text resource (an equal
  // resource already in the library is shared).
  std::unique_ptr<CSDATextObject> Text(std::string_view text, int pointSize, int fontHeight,
                                       bool bold = false);
  std::unique_ptr<CSDATextObject> Text(std::string_view text, int pointSize, int fontHeight, bool bold,
                                       COLORREF colour);
  // A copy of an object (placement, scale, resource) with the effect word.
  std::unique_ptr<CSDAObject> Copy(const CSDAObject& object, int effectWord = 0);

  // Removes every page.
  void DeleteAllPages();
  // A new empty page of that duration at the end; the page.
  CSDAFrame* AppendPage(double seconds);
  // Adds the object to the page and returns it.
  template <typename T> T* Put(CSDAFrame* page, std::unique_ptr<T> object) {
    T* raw = object.get();
    page->AddObject(std::move(object));
    return raw;
  }
  // The same, moved in front of the page's other objects.
  CSDAObject* PutInFront(CSDAFrame* page, std::unique_ptr<CSDAObject> object);
  // A page that repeats source: its duration, and copies of its objects without effects.
  CSDAFrame* AppendCopyOfPage(const CSDAFrame* source, double seconds);
  // Gives the page a sound effect of the samples ("CAMERA1.mp3"), not looping.
  void SetPageSound(CSDAFrame* page, const std::string& effectName);

  // The album's looping background music; with mustExist a missing file is skipped.
  void SetMusic(const std::string& path, bool mustExist);
  // The album's background picture, fitted to fill the canvas; with mustExist a missing file
  // is skipped. The picture's id and shown size, or -1.
  int SetBackground(const std::string& path, bool mustExist);

private:
  int PictureId(const std::string& path, int width, int height);
  int SoundId(const std::string& path, bool loop);

  CSDAData& m_data;
  const CAlbumStyleEnv& m_env;
  int m_nStyleCode;
  std::string m_strFont;
  COLORREF m_crColour;
  float m_fFactor;
};

// Sets the object's alignments and offsets (alignment 3 places it at the offset).
void PlaceObject(CSDAObject& object, int hAlign, int x, int vAlign, int y);
// The natural size of a picture file, upright; 0 x 0 when it cannot be read (a JPEG cut short
// before its end included).
void ReadPictureSize(const std::string& path, int& width, int& height);

// The scheme of each family of styles.
void BuildGenericAlbum(CSDAData& data, const std::vector<std::string>& pictures, int styleCode,
                       const CAlbumStyleEnv& env);
void BuildSummerVacationAlbum(CSDAData& data, const std::vector<std::string>& pictures,
                              const CAlbumStyleEnv& env);
void BuildGraduationAlbum(CSDAData& data, const std::vector<std::string>& pictures,
                          const CAlbumStyleEnv& env);
void BuildHolidaysAlbum(CSDAData& data, const std::vector<std::string>& pictures, const CAlbumStyleEnv& env);
void BuildStandardAlbum(CSDAData& data, const std::vector<std::string>& pictures, const CAlbumStyleEnv& env);
