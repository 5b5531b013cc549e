#pragma once

#include "model/ModelTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMovieTimeline;
class CSDAData;

// The codes of a page object's alignment and effect fields, by name. The fields keep the
// stored numbers (a file may hold any); code that reasons about them uses these names.
enum EAlign : int { kAlignNear = 0, kAlignCentre = 1, kAlignFar = 2, kAlignDefined = 3 }; // near: left/top
enum ESizing : int { kSizingNone = 0, kSizingGrow = 1, kSizingShrink = 2 };
enum ESizingRef : int { kSizingFromOwnSize = 0, kSizingToOwnSize = 1 }; // starts / ends at its size
enum EMoving : int { kMovingNone = 0, kMovingRight = 1, kMovingLeft = 2, kMovingUp = 3, kMovingDown = 4 };
enum EPositionRef : int { kMovingFromItsPlace = 0, kMovingToItsPlace = 1 }; // starts / ends in place
enum ESpin : int { kSpinNone = 0, kSpinClockwise = 1, kSpinAnticlockwise = 2 };
enum EFade : int { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2 };

// A picture or text placed on a page, with its alignment, box and animation effect. The
// picture or text itself is a resource of the movie model, referred to by id.
class CSDAObject {
public:
  enum EKind { kPicture = 0, kText = 1 };

  virtual ~CSDAObject() = default;
  // An object equal to this one in every field.
  virtual std::unique_ptr<CSDAObject> Clone() const = 0;

  // The seven effect fields packed into one word, and back: sizing bits 0-1, sizing
  // reference 2-3, moving 4-6, distance 7-8, position reference 9-10, spin 11-12, fade 13-14.
  int PackEffects() const;
  void UnpackEffects(int word);
  // Sets m_nBoxWidth and m_nBoxHeight (twips) from MeasureBox with the owner.
  void ComputeSize();
  // The size (twips) of the object's box in the album owner (null: none yet).
  virtual void MeasureBox(const CSDAData* owner, std::int32_t& width, std::int32_t& height) const = 0;
  // Sets m_rcBox from PlaceBox with the owner and the current size.
  void UpdateBox();
  // A box of that size placed on the owner's canvas by the alignments: 100 twips from the edge
  // for left/top and right/bottom, centred, or at m_nX/m_nY pixels for "defined". Without an
  // owner the canvas of a new project (460 x 345) is used.
  CRect PlaceBox(const CSDAData* owner, std::int64_t width, std::int64_t height) const;
  // How far (twips) a scaled object is shifted so that its aligned edge stays put: the movie
  // scales about the centre of the box. 0 for centred objects and for a scale of exactly 1.
  int GetScaleShiftX() const { return ScaleShiftX(m_rcBox); }
  int GetScaleShiftY() const { return ScaleShiftY(m_rcBox); }
  int ScaleShiftX(const CRect& box) const;
  int ScaleShiftY(const CRect& box) const;
  // Places the object on a movie's timeline for a page of the album owner: a start instance at
  // startFrame, linked through a new tween to an end instance at endFrame that is removed one
  // frame later. The object itself is not changed.
  void AddToTimeline(CMovieTimeline& timeline, const CSDAData* owner, int startFrame, int endFrame,
                     int depth) const;
  // Makes copy this object's copy on a copied page owned by owner: placement, scales and
  // resource always; the effect when copyEffects; with continueEffects the copy picks up
  // where this object's effect left it at the end of its page.
  void CopyTo(CSDAObject* copy, CSDAData* owner, bool copyEffects, bool continueEffects) const;

  // The moving distances in pixels for the distance codes 0, 1, 2; any other code gives 80.
  static int GetMovingDistance(int distanceCode);

  std::int32_t m_nHAlign = kAlignCentre; // EAlign: left, centre, right, at m_nX
  std::int32_t m_nVAlign = kAlignCentre; // EAlign: top, middle, bottom, at m_nY
  std::int32_t m_nX = 0;                 // pixels, used with alignment 3
  std::int32_t m_nY = 0;
  CRect m_rcBox;                 // twips
  std::int32_t m_nBoxWidth = -1; // twips; -1: not computed yet
  std::int32_t m_nBoxHeight = -1;
  CSDAData* m_pOwner = nullptr;                 // the album, set when the object goes onto one of its pages
  std::int32_t m_nSizing = kSizingNone;         // ESizing
  std::int32_t m_nSizingRef = kSizingToOwnSize; // ESizingRef
  std::int32_t m_nMoving = kMovingNone;         // EMoving
  std::int32_t m_nDistance = 0;                 // 0..2 (see GetMovingDistance)
  std::int32_t m_nPositionRef = kMovingToItsPlace; // EPositionRef
  std::int32_t m_nSpin = kSpinNone;                // ESpin
  std::int32_t m_nFade = kFadeNone;                // EFade
  std::int32_t m_nKind;                            // EKind, set by the subclass
  std::int32_t m_nResourceId = -1;                 // picture or text id; compared as 16 bits
  float m_fScaleY = 1.0f;
  float m_fScaleX = 1.0f;

protected:
  explicit CSDAObject(EKind kind) : m_nKind(kind) {}
  CSDAObject(const CSDAObject&) = default;
  CSDAObject& operator=(const CSDAObject&) = default;
};

// A picture on a page.
class CSDABitmapObject : public CSDAObject {
public:
  enum EImageKind { kImageUndetermined = -1, kImageBmp = 1, kImageJpeg = 2 };

  CSDABitmapObject() : CSDAObject(kPicture) {}
  std::unique_ptr<CSDAObject> Clone() const override { return std::make_unique<CSDABitmapObject>(*this); }
  // Display size in twips; a display size of -1 is the picture's natural size in the owner's
  // image library (0 when that is not known).
  void MeasureBox(const CSDAData* owner, std::int32_t& width, std::int32_t& height) const override;

  std::string m_strFileName;          // the picture's file name as shown
  std::int32_t m_nImageKind = -1;     // EImageKind
  std::int32_t m_nDisplayHeight = -1; // pixels; -1: natural
  std::int32_t m_nDisplayWidth = -1;
  std::vector<std::uint8_t> m_strImageData; // picture bytes of older project files
};

// A text on a page.
class CSDATextObject : public CSDAObject {
public:
  CSDATextObject() : CSDAObject(kText) {}
  std::unique_ptr<CSDAObject> Clone() const override { return std::make_unique<CSDATextObject>(*this); }
  // The text with one space on each side, in the face at the point size, normal weight,
  // upright.
  void MeasureBox(const CSDAData* owner, std::int32_t& width, std::int32_t& height) const override;

  std::string m_strText;
  std::string m_strFont = "Arial";
  std::int32_t m_nPointSize = 18;
  std::int32_t m_nFontHeight = 35; // logical height the font dialog reported
  COLORREF m_crColor = 0;
  std::int32_t m_bBold = 0;
  std::int32_t m_bItalic = 0;
};

// A new object of the same kind carrying the picture's or text's own fields (file name and
// display size, or text, font, size, colour and style); the placement, effect and resource
// follow with CSDAObject::CopyTo. Null for an object of another kind.
std::unique_ptr<CSDAObject> NewObjectLike(const CSDAObject& object);
