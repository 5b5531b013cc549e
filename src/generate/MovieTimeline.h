#pragma once

#include "model/MovieTimelineData.h"

class CRegistrySettings;
class CSDAData;
struct CRgba;

// The frames a page of that duration takes at the frame rate: the product truncated toward
// zero (so a very short page takes none, and a negative duration gives a negative count), held
// within the frames a movie can have.
int PageFrameCount(int frameRate, double duration);

// The fill of the control panel's icons for a panel style: 1 blue, 2 silver, anything else
// black.
CRgba PanelIconColour(int panelStyle);

// The timeline of a movie of the pages from firstPage to lastPage laid end to end: the
// background sound and picture for the whole movie, each page's sound, and each page object's
// placements. firstPage -1 takes the whole album up to its last page that has objects or a
// sound; lastPage -1 means that last page. With it go the album's extras (control panel and
// its colours, prints-purchase button at the settings' PrintsPurchaseUrl, movie link,
// redirect) and the settings' JPEG quality and usable MP3 bit rate. The album is only read.
CMovieTimeline BuildTimeline(const CSDAData& data, int firstPage, int lastPage,
                             const CRegistrySettings& settings);
