/*
 * Builds the rewind, play and stop buttons from a table of outlines. MakeControlPanel walks the
 * table, has MakeIcon draw each symbol twice, plain and highlighted, adds a square hit area and
 * chooses the actions by table index. Each button is returned together with the shapes it points
 * to, because it is only lent them.
 */
#include "generate/ControlPanel.h"

#include "swf/SwfActions.h"
#include "swf/SwfPathObject.h"
#include "swf/SwfRectObject.h"

#include <array>
#include <utility>

namespace {

constexpr int kIconSize = 320; // twips
constexpr int kTop = 100;

struct CPoint {
  int m_nX, m_nY;
};

// A symbol: where it starts and its lines, each relative to the previous point.
struct CSymbol {
  CPoint m_start;
  std::vector<CPoint> m_lines;
};

// The order matters: the index sets a button's position and actions. Each outline ends where it
// began. Rewind runs from 160,160 to 260,60, 260,260 and back, then to 160,260, 60,160, 160,60 and
// back: two triangles pointing left.
const std::array<CSymbol, 3> kSymbols = {{
    {{160, 160}, {{100, -100}, {0, 200}, {-100, -100}, {0, 100}, {-100, -100}, {100, -100}, {0, 100}}}, // rewind
    {{60, 60}, {{200, 100}, {-200, 100}, {0, -200}}},                                                   // play
    {{60, 60}, {{200, 0}, {0, 200}, {-200, 0}, {0, -200}}},                                             // stop
}};

std::unique_ptr<CSwfPathObject> MakeIcon(const CSymbol& symbol, CSwfRgba fill) {
  auto icon = std::make_unique<CSwfPathObject>(0, 0);
  for (const CPoint p : {CPoint{320, 0}, CPoint{0, 320}, CPoint{-320, 0}, CPoint{0, -320}})
    icon->LineTo(p.m_nX, p.m_nY);
  icon->MoveTo(40, 40);
  for (const CPoint p : {CPoint{240, 0}, CPoint{0, 240}, CPoint{-240, 0}, CPoint{0, -240}})
    icon->LineTo(p.m_nX, p.m_nY);
  icon->MoveTo(symbol.m_start.m_nX, symbol.m_start.m_nY);
  for (const CPoint p : symbol.m_lines)
    icon->LineTo(p.m_nX, p.m_nY);
  icon->SetFillColor(fill);
  return icon;
}

} // namespace

std::vector<CPanelButton> MakeControlPanel(int stageWidth, const CPanelColours& colours) {
  std::vector<CPanelButton> buttons;
  for (std::size_t i = 0; i < kSymbols.size(); ++i) {
    CPanelButton made;
    auto plain = MakeIcon(kSymbols[i], colours.m_icon);
    plain->m_nLineWidth = 0;
    auto over = MakeIcon(kSymbols[i], colours.m_iconOver);
    over->SetLineColor(colours.m_outlineOver);
    over->m_nLineWidth = 1;
    auto hit = std::make_unique<CSwfRectObject>(0, 0, kIconSize, kIconSize);
    made.m_pButton = std::make_unique<CSwfButtonObject>(0, 0, kIconSize, kIconSize, plain.get(), over.get(),
                                                        plain.get(), hit.get());
    // Buttons start 400 twips apart, which leaves gaps of 80. On a stage 8000 wide they start at
    // 6800, 7200 and 7600, and the last ends at 7920.
    made.m_pButton->m_nX = stageWidth - 1200 + static_cast<int>(i) * 400;
    made.m_pButton->m_nY = kTop;
    constexpr int kRelease = CSwfButtonObject::kOverDownToOverUp;
    if (i == 0) {
      const CSwfStopSoundsAction stopSounds;
      const CSwfGotoFrameAction first(0);
      const CSwfPlayAction play;
      made.m_pButton->AddAction(&stopSounds, kRelease);
      made.m_pButton->AddAction(&first, kRelease);
      // Play comes last, since a goto alone leaves the movie halted on its frame.
      made.m_pButton->AddAction(&play, kRelease);
    } else if (i == 1) {
      const CSwfPlayAction play;
      made.m_pButton->AddAction(&play, kRelease);
    } else {
      const CSwfStopAction stop;
      made.m_pButton->AddAction(&stop, kRelease);
    }
    // Moving a unique_ptr keeps the shape's address, so the pointers given to the button still
    // hold.
    made.m_parts.push_back(std::move(plain));
    made.m_parts.push_back(std::move(over));
    made.m_parts.push_back(std::move(hit));
    buttons.push_back(std::move(made));
  }
  return buttons;
}
