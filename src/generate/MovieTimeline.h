#pragma once

class CSDAData;
struct CRgba;

// The largest number of frames a movie can have (the file counts them in 16 bits).
constexpr int kMaxMovieFrames = 65535;

// The frames a page of that duration takes at the frame rate: the product truncated toward
// zero (so a very short page takes none, and a negative duration gives a negative count), held
// within the frames a movie can have.
int PageFrameCount(int frameRate, double duration);

// The fill of the control panel's icons for a panel style: 1 blue, 2 silver, anything else
// black.
CRgba PanelIconColour(int panelStyle);

// Lays the pages from firstPage to lastPage end to end on the movie model's timeline (its
// placements replaced): the background sound and picture for the whole movie, each page's
// sound, and each page object's placements. firstPage -1 takes the whole album up to its last
// page that has objects or a sound; lastPage -1 means that last page. The album's extras
// (control panel and its colours, prints-purchase button, movie link, redirect) are copied
// into the movie model, and the preferences' JPEG quality and MP3 bit rate into every picture
// and sound.
void BuildTimeline(CSDAData& data, int firstPage, int lastPage);
