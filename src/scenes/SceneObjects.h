#pragma once

#include "model/ModelTypes.h"

#include <memory>
#include <string>
#include <vector>

class CImageData;
class CObjectClipboard;
class CSDAObject;
class CSDATextObject;
class CSDABitmapObject;
class CSDAData;
class CWizardDoc;
class IUserDialogs;

// One row of step 2's object list: "  Image" with the file name, or "  Text" with the text.
struct CObjectRow {
  int m_nKind = 0; // CSDAObject::EKind, also the row's icon
  std::string m_strType;
  std::string m_strDescription;
  bool operator==(const CObjectRow&) const = default;
};
// The rows of a page, in object order (empty for no such page).
std::vector<CObjectRow> ObjectRows(const CSDAData& data, int page);

// An object's placement and effect as the object dialogs edit them.
struct CObjectLayout {
  int m_nHAlign = 1; // centre
  int m_nVAlign = 1; // middle
  int m_nX = 0;
  int m_nY = 0;
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  int m_nEffects = 516; // the packed effect word of an object without effect
  bool operator==(const CObjectLayout&) const = default;
};
CObjectLayout LayoutOf(const CSDAObject& object);
// Alignments outside 0..3 leave the object's own.
void ApplyLayout(CSDAObject& object, const CObjectLayout& layout);

// What the picture dialog hands back: the converted picture file ("" when the picture stays)
// and the adjusted size (-1: none).
struct CPictureChoice {
  std::string m_strFile;
  int m_nWidth = -1;
  int m_nHeight = -1;
  CObjectLayout m_layout;
};

// What the text dialog edits. Style: 0 regular, 1 bold, 2 italic, 3 both.
struct CTextChoice {
  std::string m_strText;
  std::string m_strFont;
  int m_nPointSize = 19;
  int m_nFontHeight = 35;
  COLORREF m_crColor = 0;
  int m_nStyle = 0;
  CObjectLayout m_layout;
};
// A new text's choice: "Times New Roman" at 19 points, black, regular, centred.
CTextChoice NewTextChoice();
CTextChoice TextChoiceOf(const CSDATextObject& text);
int TextStyleOf(bool bold, bool italic);

// A dropped file read as a picture (null when it is none), ready for DropPictures.
struct CDroppedPicture {
  std::string m_strPath;
  std::shared_ptr<const CImageData> m_image;
};
// Reads the files; touches no project, so it may run off the user-interface thread.
std::vector<CDroppedPicture> ReadDroppedPictures(const std::vector<std::string>& files);

// The rules of step 2's object list on the displayed page: adding, modifying, deleting,
// moving, cutting, copying and pasting objects, and photos dropped onto it. Each change is
// one command of the document. Rows are counted from 0 in object order; a selection lists
// rows in any order.
class CSceneObjects {
public:
  CSceneObjects(CWizardDoc& document, IUserDialogs& dialogs, CObjectClipboard& clipboard);

  CObjectClipboard& Clipboard() const { return m_clipboard; }

  // A picture from the dialog appended to the page. False when the file is no picture.
  bool AddPicture(int page, const CPictureChoice& choice);
  // A text from the dialog appended to the page, sharing an equal text resource.
  bool AddText(int page, const CTextChoice& choice);
  // Modify needs a row: false after message 14 without one.
  bool CheckModifySelection(const std::vector<int>& selected) const;
  // The picture object at row takes the dialog's values; a new picture used by other objects
  // too asks whether to replace it in all pages.
  bool ModifyPicture(int page, int row, const CPictureChoice& choice);
  // The text object at row, and every object showing the same text, take the dialog's text.
  bool ModifyText(int page, int row, const CTextChoice& choice);
  // After question 16; message 15 without a selection.
  bool Delete(int page, const std::vector<int>& selected);
  // The first selected row one place up / down; the row it is now at (unchanged at the end),
  // -1 after message 17 / 18 without a selection.
  int MoveUp(int page, const std::vector<int>& selected);
  int MoveDown(int page, const std::vector<int>& selected);
  // The selected objects (in row order) replace the clipboard's.
  void Copy(int page, const std::vector<int>& selected);
  // Copy, then the selected objects leave the page; false without a selection.
  bool Cut(int page, const std::vector<int>& selected);
  // The clipboard's objects appended to the page in their order; false when it is empty.
  bool Paste(int page);
  // Each picture file becomes a picture object at the end of the page, shrunk to fit the
  // canvas; files that are no picture are left out. How many were added (one command).
  int DropPictures(int page, const std::vector<std::string>& files);
  // The same with the files read beforehand (ReadDroppedPictures, on any thread).
  int DropPictures(int page, const std::vector<CDroppedPicture>& pictures);

private:
  CWizardDoc& m_document;
  IUserDialogs& m_dialogs;
  CObjectClipboard& m_clipboard;
};
