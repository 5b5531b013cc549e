#pragma once

// Where the movie sits in the preview window and what its scroll bars show, below the widget:
// the movie keeps its canvas size and moves inside the client area, which scrolls by eighths
// of itself when the movie does not fit.
class CPreviewLayout {
public:
  // One direction: the movie's offset inside the client area (between client - movie and 0;
  // 0 shows its left or top edge), the line step, and the scroll bar's position and maximum
  // in line steps.
  struct CAxis {
    bool m_bNeeded = false;
    int m_nOffset = 0;
    int m_nStep = 1;
    int m_nPosition = 0;
    int m_nMaximum = 0;
    int m_nClient = 0; // the client size along this axis, as the last layout measured it
  };

  enum class EScroll { kLineUp, kLineDown, kPageUp, kPageDown, kTop, kBottom, kThumb };
  enum class EKey { kPageUp, kPageDown, kUp, kDown, kHome, kEnd, kLeft, kRight };

  void SetMovieSize(int width, int height);
  int MovieWidth() const { return m_nWidth; }
  int MovieHeight() const { return m_nHeight; }

  // Lays the movie out in a window whose inside is innerWidth x innerHeight, with the
  // system's scroll bar width and height. Which bars show follows from the whole inside: a
  // direction scrolls when the movie is wider than the room beside the other direction's bar
  // and something does not fit at all, and a horizontal bar can make a vertical one needed. The
  // client area each direction scrolls in is the inside less the bars shown, so the same size
  // always gives the same bars.
  void Layout(int innerWidth, int innerHeight, int scrollBarWidth, int scrollBarHeight);

  void Scroll(bool vertical, EScroll what);
  // The keys scroll the movie but leave the scroll bars where they are.
  void Key(EKey key);

  const CAxis& Horizontal() const { return m_horizontal; }
  const CAxis& Vertical() const { return m_vertical; }

private:
  static void LayoutAxis(CAxis& axis, bool needed, int client, int movie);
  static void ClampOffset(CAxis& axis, int movie);
  static void ClampPosition(CAxis& axis);

  int m_nWidth = 0;
  int m_nHeight = 0;
  CAxis m_horizontal;
  CAxis m_vertical;
};
