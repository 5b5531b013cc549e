/*
 * Works out which scroll bars a movie needs, how far it is shifted in the client area and what the
 * bars display. The movie size has to be set before a layout, and a layout has to measure the
 * client sizes and steps before scrolling or keys make sense. Each axis keeps its pixel offset and
 * its bar position as separate numbers: scrolling changes both, keys change only the offset. Both
 * are clamped after every move.
 */
#include "shell/PreviewLayout.h"

#include <algorithm>

void CPreviewLayout::SetMovieSize(int width, int height) {
  m_nWidth = width;
  m_nHeight = height;
}

void CPreviewLayout::LayoutAxis(CAxis& axis, bool needed, int client, int movie) {
  axis.m_bNeeded = needed;
  axis.m_nClient = client;
  if (!needed) {
    axis.m_nOffset = 0;
    axis.m_nPosition = 0;
    return;
  }
  // After the window grows, the far edge is pulled back to the client edge so no gap opens: for a
  // movie of 800, a client going from 400 to 600 turns an offset of -400 into -200.
  if (axis.m_nOffset != 0 && axis.m_nOffset < client - movie)
    axis.m_nOffset = client - movie;
  axis.m_nStep = std::max(1, client / 8);
  // The extra step covers a remainder: movie 810 and client 400 give step 50, and 410 / 50 + 1 =
  // 9.
  axis.m_nMaximum = (movie - client) / axis.m_nStep + 1;
  ClampPosition(axis);
}

void CPreviewLayout::Layout(int innerWidth, int innerHeight, int scrollBarWidth, int scrollBarHeight) {
  const int w = m_nWidth;
  const int h = m_nHeight;
  const bool horizontal = w > innerWidth - scrollBarWidth && (w > innerWidth || h > innerHeight);
  // The horizontal bar takes height: a movie of 800 x 600 inside 790 x 610 with bars of 16 needs
  // the horizontal one, and 600 then exceeds the 594 left, so both show.
  const bool vertical = h > innerHeight - scrollBarHeight && (h > innerHeight || horizontal);
  LayoutAxis(m_horizontal, horizontal, innerWidth - (vertical ? scrollBarWidth : 0), w);
  LayoutAxis(m_vertical, vertical, innerHeight - (horizontal ? scrollBarHeight : 0), h);
}

void CPreviewLayout::ClampOffset(CAxis& axis, int movie) {
  // Taking the minimum with 0 last pins a movie smaller than the client to its left or top edge,
  // where client - movie is positive.
  axis.m_nOffset = std::min(0, std::max(axis.m_nOffset, axis.m_nClient - movie));
}

void CPreviewLayout::ClampPosition(CAxis& axis) {
  axis.m_nPosition = std::clamp(axis.m_nPosition, 0, std::max(0, axis.m_nMaximum));
}

void CPreviewLayout::Scroll(bool vertical, EScroll what) {
  CAxis& axis = vertical ? m_vertical : m_horizontal;
  const int movie = vertical ? m_nHeight : m_nWidth;
  switch (what) {
  case EScroll::kLineUp:
    axis.m_nOffset += axis.m_nStep;
    axis.m_nPosition -= 1;
    break;
  case EScroll::kLineDown:
    axis.m_nOffset -= axis.m_nStep;
    axis.m_nPosition += 1;
    break;
  case EScroll::kPageUp:
    axis.m_nOffset += axis.m_nClient;
    // A page counts as eight steps on the bar though the step is rounded down: a client of 405
    // moves 405 pixels, while eight steps of 50 make 400.
    axis.m_nPosition -= 8;
    break;
  case EScroll::kPageDown:
    axis.m_nOffset -= axis.m_nClient;
    axis.m_nPosition += 8;
    break;
  case EScroll::kTop:
    axis.m_nOffset = 0;
    axis.m_nPosition = 0;
    break;
  case EScroll::kBottom:
    axis.m_nOffset = axis.m_nClient - movie;
    axis.m_nPosition = axis.m_nMaximum;
    break;
  case EScroll::kThumb:
    break;
  }
  ClampOffset(axis, movie);
  ClampPosition(axis);
}

void CPreviewLayout::Key(EKey key) {
  switch (key) {
  case EKey::kPageUp:
    m_vertical.m_nOffset += m_vertical.m_nClient;
    break;
  case EKey::kPageDown:
    m_vertical.m_nOffset -= m_vertical.m_nClient;
    break;
  case EKey::kUp:
    m_vertical.m_nOffset += m_vertical.m_nStep;
    break;
  case EKey::kDown:
    m_vertical.m_nOffset -= m_vertical.m_nStep;
    break;
  case EKey::kHome:
    m_vertical.m_nOffset = 0;
    m_horizontal.m_nOffset = 0;
    break;
  case EKey::kEnd:
    // End moves only down and keeps the horizontal offset, whereas Home resets both directions.
    m_vertical.m_nOffset = m_vertical.m_nClient - m_nHeight;
    break;
  case EKey::kLeft:
  case EKey::kRight:
    return;
  }
  ClampOffset(m_vertical, m_nHeight);
  ClampOffset(m_horizontal, m_nWidth);
}
