#pragma once

#include "model/ModelTypes.h"
#include "model/SDAObject.h"

#include <cstdint>
#include <string>

class CSDABitmapObject;

// The values the page object dialogs show and hand back. A caller fills one, gives it to the
// dialog with SetValues, runs the dialog and after OK reads Values(); the dialogs themselves
// never change the project (but for the saved font configurations, see CFontDlg).

// The effect word of an object that has no effect ("End at Normal Size", "End at Original
// Position" preselected).
inline constexpr int kDefaultEffectWord = 516;

// Placement and effect, shared by the picture and the text dialog.
struct CPlacementValues {
  int m_nHAlign = kAlignCentre; // EAlign: Left, Center, Right, Defined
  int m_nVAlign = kAlignCentre; // EAlign: Top, Middle, Bottom, Defined
  int m_nX = 0;                 // pixels, used with Defined
  int m_nY = 0;
  int m_nEffects = kDefaultEffectWord; // CSDAObject::PackEffects layout

  bool operator==(const CPlacementValues&) const = default;
};

// "Page Image": a picture object being added (m_pObject null) or modified.
struct CPageImageValues : CPlacementValues {
  std::string m_strPath;  // the picture file; the object's file name when modifying
  float m_fScaleX = 1.0f; // -10 .. 10
  float m_fScaleY = 1.0f;
  // Out: after OK with a new picture, a JPEG file named after the chosen one (extension
  // ".jpg") in a folder of its own; the caller imports it and then removes it with
  // RemoveConvertedPicture. Empty when the picture was not changed.
  std::string m_strConvertedFile;
  // Pixels the picture is to be shown at (-1: not adjusted), from "Adjust Image".
  int m_nAdjustedWidth = -1;
  int m_nAdjustedHeight = -1;
  // Always empty: no control sets them; kept for the picture's link.
  std::string m_strLinkUrl;
  std::string m_strLinkTarget;
  // The object being modified, in the project given to the dialog; null when adding.
  const CSDABitmapObject* m_pObject = nullptr;
};

// "Page Text".
struct CPageTextValues : CPlacementValues {
  std::string m_strText; // at most kMaxPageText characters
  std::string m_strFont = "Arial";
  int m_nPointSize = 18;
  int m_nFontHeight = 35;   // the font's logical height
  int m_nStyle = 0;         // 0 regular, 1 bold, 2 italic
  COLORREF m_crColor = 0;   // 0x00BBGGRR
  std::string m_strLinkUrl; // always empty, as for pictures
  std::string m_strLinkTarget;

  bool operator==(const CPageTextValues&) const = default;
};
inline constexpr int kMaxPageText = 250;

// "Copy Page". Page numbers count from 1.
struct CCopyPageValues {
  int m_nFirst = 1;      // in: the first page number
  int m_nLast = 1;       // in: the last page number (the page count)
  int m_nFromIndex = 0;  // in: the index of the page shown (selected in FROM)
  std::string m_strFrom; // out: the FROM text
  int m_nTo = 0;         // out: the page number to copy to
  int m_bCopyEffects = 0;
  int m_bContinue = 1;  // "Continue from end of page"
  int m_bConfirmed = 0; // out: 1 when the copy is to happen
};

// The URL link dialog of the movie link and the redirector.
struct CUrlLinkValues {
  std::string m_strUrl;
  std::string m_strTarget;

  bool operator==(const CUrlLinkValues&) const = default;
};

// "Image Adjustment": the size at which a picture appears in the movie.
struct CImageAdjustValues {
  enum EChoice { kFit = 0, kHalf = 1, kQuarter = 2, kDefined = 3, kOriginal = 4 };
  int m_bFixAspect = 1;
  int m_nChoice = kFit;     // EChoice
  std::string m_strCaption; // shown in the "Image" group (the picture's path)
  int m_nNewWidth = 0;      // out: the chosen size; 0 on entry: none yet (starts on Original)
  int m_nNewHeight = 0;
  int m_nOriginalWidth = 100;
  int m_nOriginalHeight = 200;
  std::string m_strSecondLabel;
  int m_nCanvasWidth = 460; // the album's canvas, pixels
  int m_nCanvasHeight = 345;

  bool operator==(const CImageAdjustValues&) const = default;
};
