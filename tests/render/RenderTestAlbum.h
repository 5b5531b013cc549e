#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

class CMovieTimeline;
class CSDAData;
class CSDAObject;

// Helpers of the renderer's tests: small albums and the timelines of their movies.

// The canvas, frame rate and background colour (0xRRGGBB) of a test album.
void SetUpAlbum(CSDAData& data, int width, int height, int frameRate, std::uint32_t background);
// Adds the picture file under a new id; the id, or -1 when it could not be taken in.
int AddPicture(CSDAData& data, const std::string& path);
// Adds a text resource of one colour (0xRRGGBB) under a new id; the id.
int AddText(CSDAData& data, const std::string& text, int pointSize, std::uint32_t colour);
// Adds a page of the duration (seconds) holding the object.
void AddPageWith(CSDAData& data, double seconds, std::unique_ptr<CSDAObject> object);
// The timeline of the whole album's movie, with no settings of the test machine's.
CMovieTimeline TimelineOf(const CSDAData& data);

// The mean difference of the colour channels of two pictures of one size, 0..255 (255 when
// the sizes differ).
double MeanDifference(const QImage& a, const QImage& b);
