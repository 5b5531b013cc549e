#pragma once

#include "RenderProbe.h"

#include <cstdint>
#include <string>
#include <vector>

class CSDAData;
class CSDAFrame;

// Adds a page holding one picture object: photo, a width x height JPEG in four colour quarters
// (top left, top right, bottom left, bottom right) written for it and added to the album's
// pictures. The page, or nullptr when the photo could not be written or taken in.
CSDAFrame* AddPicturePage(CSDAData& data, const std::string& photo, int width, int height,
                          const std::uint32_t (&quarters)[4]);

// The picture objects of the album's pages whose picture its library does not have, as
// "page/object" indexes: empty when every picture object shows a picture.
std::vector<std::string> PictureObjectsWithoutPicture(const CSDAData& data);

// A settings file of the test's own: the program's section with entries ("Name=value" lines).
void WriteTestSettings(const std::string& path, const std::string& entries);

// The album the page tests play: "Our Trip", one long page (30 s) with a 200 x 150 picture in
// four quarters centred on a 320 x 240 canvas of light green, no control panel. False when the
// photo could not be made.
bool MakeShowcaseAlbum(CSDAData& data, const std::string& photo);
// Where that album shows its background and the picture's quarters, and in which colours.
std::vector<Probe> ShowcaseProbes();
