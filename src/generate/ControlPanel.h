#pragma once

#include "swf/SwfButtonObject.h"
#include "swf/SwfRecords.h"

#include <memory>
#include <vector>

struct CPanelColours {
  CSwfRgba m_icon;        // icon fill
  CSwfRgba m_iconOver;    // icon fill under the mouse
  CSwfRgba m_outlineOver; // icon outline under the mouse
};

// One button of the control panel and the shapes its states are drawn with, which must live
// as long as the button.
struct CPanelButton {
  std::unique_ptr<CSwfButtonObject> m_pButton;
  std::vector<std::unique_ptr<CSwfObject>> m_parts;
};

// The three buttons in the movie's top right corner, left to right: rewind (stop the sounds,
// go to the first frame, play), play and stop. Each is a 16-pixel square frame with its
// symbol inside, 100 twips below the top edge; stageWidth is in twips.
std::vector<CPanelButton> MakeControlPanel(int stageWidth, const CPanelColours& colours);
