/*
 * Carries out what a user does to a page's objects: adding, changing, deleting, moving, copying,
 * pasting and dropping pictures and texts. The editing methods check their input against the
 * current album, build one edit and hand it to the document's Execute under a name. Where a later
 * part needs the result of an earlier one, such as an object whose picture must first enter the
 * library, the edit is a list of steps joined by SequentialEdit; otherwise it is built straight
 * from the current data. Objects point to library entries by resource id, so a modification may
 * also reach other objects sharing that id.
 */
#include "scenes/SceneObjects.h"

#include "model/AlbumStyles.h"
#include "model/ImageLibrary.h"
#include "model/ModelPath.h"
#include "model/ProjectEdits.h"
#include "model/SDAData.h"
#include "model/SequentialEdit.h"
#include "model/TextLibrary.h"
#include "model/WizardDoc.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "scenes/ObjectClipboard.h"
#include "scenes/SceneStep.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

using EditPtr = std::unique_ptr<CProjectEdit>;

// Object edits can touch the libraries as well as the page, hence both flags. ObjectChange puts
// the page in place of the -1.
constexpr CProjectChange kObjectChange{CProjectChange::kObjects | CProjectChange::kResources, -1};
// FitPicture's code of a style without the extra room of the first generic style.
constexpr int kFitStyle = 5;

CProjectChange ObjectChange(int page) {
  return {kObjectChange.m_nWhat, page};
}

std::string_view ApplicationTitle() {
  return ResourceString(57344);
}

// The rows of a selection that exist, in row order, each once.
std::vector<int> SortedRows(const CSDAData& data, int page, std::vector<int> selected) {
  // A page that does not exist counts as having no objects, so the result is empty and callers
  // need no page check of their own. With four objects, a selection of 3, 1, 3, 9 becomes 1, 3.
  const CSDAFrame* p = data.GetPage(page);
  const int count = p != nullptr ? p->GetObjectCount() : 0;
  std::erase_if(selected, [count](int row) { return row < 0 || row >= count; });
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  return selected;
}

// The picture's text resource as the text dialog describes it.
CTextObject TextResourceOf(const CTextChoice& choice) {
  CTextObject text;
  text.SetText(choice.m_strText);
  text.SetFont(choice.m_strFont);
  text.SetPointSize(choice.m_nPointSize);
  // The colour is unpacked from its lowest byte upwards: 0x00C86432 gives the components 0x32,
  // 0x64 and 0xC8, and the last component is fixed at 255.
  text.SetColor(CRgba{static_cast<std::uint8_t>(choice.m_crColor & 0xFF),
                      static_cast<std::uint8_t>((choice.m_crColor >> 8) & 0xFF),
                      static_cast<std::uint8_t>((choice.m_crColor >> 16) & 0xFF), 255});
  // Style 1 is bold, 2 is italic, 3 is both, and other values are neither. ApplyTextChoice reads
  // the number the same way, so the two must change together.
  text.SetBold(choice.m_nStyle == 1 || choice.m_nStyle == 3);
  text.SetItalic(choice.m_nStyle == 2 || choice.m_nStyle == 3);
  text.m_strUrl.clear();
  text.m_strTarget.clear();
  return text;
}

// Leaves the object's place, scale and effects alone; a caller that wants those from the choice
// also calls ApplyLayout with its m_layout.
void ApplyTextChoice(CSDATextObject& object, const CTextChoice& choice) {
  object.m_strText = choice.m_strText;
  object.m_strFont = choice.m_strFont;
  object.m_nPointSize = choice.m_nPointSize;
  object.m_nFontHeight = choice.m_nFontHeight;
  object.m_crColor = choice.m_crColor;
  object.m_bBold = choice.m_nStyle == 1 || choice.m_nStyle == 3 ? 1 : 0;
  object.m_bItalic = choice.m_nStyle == 2 || choice.m_nStyle == 3 ? 1 : 0;
}

// Every object of the album carrying id, except the one at (skipPage, skipRow), changed by
// change: one ReplaceObject each.
std::vector<EditPtr> ChangeObjectsOf(const CSDAData& data, int id, int skipPage, int skipRow,
                                     const std::function<void(CSDAObject&)>& change) {
  std::vector<EditPtr> edits;
  for (int page = 0; page < data.GetPageCount(); ++page) {
    const CSDAFrame* p = data.GetPage(page);
    for (int row = 0; row < p->GetObjectCount(); ++row) {
      const CSDAObject* object = p->GetObject(row);
      // Only the low 16 bits of the ids count, so 65537 and 1 are the same resource here.
      // UsedByOthers compares objects in the same way.
      if ((page == skipPage && row == skipRow) || (object->m_nResourceId & 0xFFFF) != (id & 0xFFFF))
        continue;
      // The album is read-only here, so the change is made on a clone that ReplaceObject then puts
      // in the same row. Rows do not shift, which lets these edits be built together from one
      // state of the album.
      std::unique_ptr<CSDAObject> changed = object->Clone();
      change(*changed);
      edits.push_back(ReplaceObject(data, page, row, std::move(changed)));
    }
  }
  return edits;
}

// Tells whether id is still in use apart from the object at (page, row). The album's background
// picture and sound and the pages' sounds count as uses, as well as other objects.
bool UsedByOthers(const CSDAData& data, int id, int page, int row) {
  if (data.m_nBgPictureId == id || data.m_nBgSoundId == id)
    return true;
  for (int p = 0; p < data.GetPageCount(); ++p) {
    const CSDAFrame* frame = data.GetPage(p);
    if (frame->m_nSoundId == id)
      return true;
    for (int r = 0; r < frame->GetObjectCount(); ++r)
      if (!(p == page && r == row) && (frame->GetObject(r)->m_nResourceId & 0xFFFF) == (id & 0xFFFF))
        return true;
  }
  return false;
}

// The library entry of id changed by change, as an edit (null when absent or unchanged).
EditPtr ChangeImage(const CSDAData& data, int id, const std::function<void(CImageData&)>& change) {
  const CImageData* entry = data.m_movie.GetImages().Find(id);
  if (entry == nullptr)
    return nullptr;
  auto changed = std::make_unique<CImageData>(*entry);
  change(*changed);
  // Only these four fields are compared. A change function that alters some other field alone
  // would have its work discarded, so extend this test along with any new use.
  if (changed->m_nTargetWidth == entry->m_nTargetWidth &&
      changed->m_nTargetHeight == entry->m_nTargetHeight && changed->m_strUrl == entry->m_strUrl &&
      changed->m_strTarget == entry->m_strTarget)
    return nullptr;
  return ReplaceImage(data, std::move(changed));
}

// The picture file's id in the library, found by file name or added (the edit goes into
// steps, the picture read now); -1 when the file is no picture. width and height get the
// picture's own size when it is read, else its display size in the library.
int FindOrAddPicture(const CSDAData& data, const std::string& path, std::vector<CEditStep>& steps, int& width,
                     int& height, bool& found) {
  std::unique_ptr<CImageData> read;
  const int id = FindOrReadPicture(data, path, read);
  // There are three outcomes: an id without a read picture was found in the library, an id with
  // one is new, and -1 is a failure that leaves width and height as the caller set them.
  found = id != -1 && !read;
  if (found) {
    const CImageLibrary& images = data.m_movie.GetImages();
    width = images.GetTargetWidth(id);
    height = images.GetTargetHeight(id);
  } else if (read) {
    width = read->m_nWidth;
    height = read->m_nHeight;
    // A closure holding a unique_ptr could not be copied, so the picture is held by a shared_ptr,
    // and the step hands AddImage a fresh copy each time it runs.
    std::shared_ptr<const CImageData> image(std::move(read));
    steps.push_back([image](const CSDAData& d) { return AddImage(d, std::make_unique<CImageData>(*image)); });
  }
  return id;
}

} // namespace

// Row numbers are positions in the page's object list, the same numbers the editing methods take.
// An unknown page gives no rows.
std::vector<CObjectRow> ObjectRows(const CSDAData& data, int page) {
  std::vector<CObjectRow> rows;
  const CSDAFrame* p = data.GetPage(page);
  if (p == nullptr)
    return rows;
  for (const auto& object : p->m_objects) {
    CObjectRow row;
    // Whatever is not a text is listed as a picture, and the cast to CSDABitmapObject below relies
    // on that.
    row.m_nKind = object->m_nKind == CSDAObject::kText ? CSDAObject::kText : CSDAObject::kPicture;
    if (row.m_nKind == CSDAObject::kText) {
      row.m_strType = ResourceString(kTextTextRow);
      row.m_strDescription = static_cast<const CSDATextObject&>(*object).m_strText;
    } else {
      row.m_strType = ResourceString(kTextImageRow);
      row.m_strDescription = static_cast<const CSDABitmapObject&>(*object).m_strFileName;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The effects travel as one packed number, which ApplyLayout unpacks again.
CObjectLayout LayoutOf(const CSDAObject& object) {
  CObjectLayout layout;
  layout.m_nHAlign = object.m_nHAlign;
  layout.m_nVAlign = object.m_nVAlign;
  layout.m_nX = object.m_nX;
  layout.m_nY = object.m_nY;
  layout.m_fScaleX = object.m_fScaleX;
  layout.m_fScaleY = object.m_fScaleY;
  layout.m_nEffects = object.PackEffects();
  return layout;
}

// An alignment outside kAlignNear to kAlignDefined is skipped and the object keeps the one it has.
// The other values are taken over unchecked.
void ApplyLayout(CSDAObject& object, const CObjectLayout& layout) {
  if (layout.m_nHAlign >= kAlignNear && layout.m_nHAlign <= kAlignDefined)
    object.m_nHAlign = layout.m_nHAlign;
  if (layout.m_nVAlign >= kAlignNear && layout.m_nVAlign <= kAlignDefined)
    object.m_nVAlign = layout.m_nVAlign;
  object.m_nX = layout.m_nX;
  object.m_nY = layout.m_nY;
  object.m_fScaleX = layout.m_fScaleX;
  object.m_fScaleY = layout.m_fScaleY;
  object.UnpackEffects(layout.m_nEffects);
}

// Only the font comes from the string table; the remaining fields keep the defaults of
// CTextChoice.
CTextChoice NewTextChoice() {
  CTextChoice choice;
  choice.m_strFont = ResourceString(kTextNewTextFont);
  return choice;
}

int TextStyleOf(bool bold, bool italic) {
  return bold ? 1 : italic ? 2 : 0;
}

CTextChoice TextChoiceOf(const CSDATextObject& text) {
  CTextChoice choice;
  choice.m_strText = text.m_strText;
  choice.m_strFont = text.m_strFont;
  choice.m_nPointSize = text.m_nPointSize;
  choice.m_nFontHeight = text.m_nFontHeight;
  choice.m_crColor = text.m_crColor;
  choice.m_nStyle = TextStyleOf(text.m_bBold != 0, text.m_bItalic != 0);
  choice.m_layout = LayoutOf(text);
  return choice;
}

CSceneObjects::CSceneObjects(CWizardDoc& document, IUserDialogs& dialogs, CObjectClipboard& clipboard)
    : m_document(document), m_dialogs(dialogs), m_clipboard(clipboard) {}

// Returns false, with the album unchanged, when the page does not exist or the file is no picture.
// The steps run in the order library entry, its size and link, then the object that refers to it.
bool CSceneObjects::AddPicture(int page, const CPictureChoice& choice) {
  const CSDAData& data = m_document.GetData();
  if (data.GetPage(page) == nullptr)
    return false;
  std::vector<CEditStep> steps;
  int width = -1, height = -1;
  bool found = false;
  int id = -1;
  {
    // The block ends the wait cursor as soon as the picture has been looked up or read.
    const CWaitCursor wait(m_dialogs);
    id = FindOrAddPicture(data, choice.m_strFile, steps, width, height, found);
  }
  if (id == -1)
    return false;
  // A size counts only when both sides are given: 800 by -1 is treated as no size, and the
  // picture's own or library size is used.
  const bool adjusted = choice.m_nWidth != -1 && choice.m_nHeight != -1;
  if (adjusted) {
    width = choice.m_nWidth;
    height = choice.m_nHeight;
  }
  // The entry is looked up when the step runs, since a newly read picture enters the library only
  // through the step before. The link is cleared even when no size was chosen.
  steps.push_back([id, adjusted, width, height](const CSDAData& d) {
    return ChangeImage(d, id, [&](CImageData& image) {
      if (adjusted) {
        image.m_nTargetWidth = width;
        image.m_nTargetHeight = height;
      }
      image.m_strUrl.clear();
      image.m_strTarget.clear();
    });
  });
  auto object = std::make_shared<CSDABitmapObject>();
  ApplyLayout(*object, choice.m_layout);
  object->m_nResourceId = id;
  object->m_strFileName = PathFileName(choice.m_strFile);
  object->m_nImageKind = CSDABitmapObject::kImageJpeg;
  object->m_nDisplayWidth = width;
  object->m_nDisplayHeight = height;
  // The step inserts a clone, so the object held by the closure stays unchanged if the step runs
  // again.
  steps.push_back([page, object](const CSDAData& d) { return InsertObject(d, page, -1, object->Clone()); });
  m_document.Execute(SequentialEdit(ObjectChange(page), std::move(steps)), "Add Pictures");
  return true;
}

bool CSceneObjects::AddText(int page, const CTextChoice& choice) {
  const CSDAData& data = m_document.GetData();
  if (data.GetPage(page) == nullptr)
    return false;
  auto object = std::make_unique<CSDATextObject>();
  ApplyLayout(*object, choice.m_layout);
  ApplyTextChoice(*object, choice);
  m_document.Execute(AddTextObject(data, page, TextResourceOf(choice), std::move(object)), "Add Text");
  return true;
}

// Looks only at whether anything is selected. ModifyPicture and ModifyText check the kind of the
// object themselves.
bool CSceneObjects::CheckModifySelection(const std::vector<int>& selected) const {
  if (!selected.empty())
    return true;
  m_dialogs.ShowMessage(ApplicationTitle(), ResourceString(kTextModifyNoSelection),
                        IUserDialogs::EIcon::kInformation);
  return false;
}

// An empty file name in the choice keeps the present picture and changes only layout, size and
// link. With a file name, the object moves to that picture's id, and other users of the old
// picture may follow if the user agrees.
bool CSceneObjects::ModifyPicture(int page, int row, const CPictureChoice& choice) {
  const CSDAData& data = m_document.GetData();
  const CSDAFrame* p = data.GetPage(page);
  const CSDAObject* current = p != nullptr ? p->GetObject(row) : nullptr;
  if (current == nullptr || current->m_nKind != CSDAObject::kPicture)
    return false;
  std::unique_ptr<CSDAObject> cloned = current->Clone();
  auto& object = static_cast<CSDABitmapObject&>(*cloned);
  const int oldId = object.m_nResourceId;
  int id = oldId;
  std::vector<CEditStep> steps;
  const bool adjusted = choice.m_nWidth != -1 && choice.m_nHeight != -1;
  bool replaceEverywhere = false;
  // These may still be -1 here. They are used only for replacing everywhere, which needs a new
  // file, and that branch fills them in when no size was chosen.
  int newWidth = choice.m_nWidth, newHeight = choice.m_nHeight;
  if (!choice.m_strFile.empty()) {
    bool found = false;
    int width = -1, height = -1;
    {
      // The wait cursor has to end before the question further down is shown.
      const CWaitCursor wait(m_dialogs);
      id = FindOrAddPicture(data, choice.m_strFile, steps, width, height, found);
    }
    if (id == -1)
      return false;
    if (!adjusted) {
      newWidth = width;
      newHeight = height;
    }
    object.m_nResourceId = id;
    object.m_strFileName = PathFileName(choice.m_strFile);
    object.m_nDisplayWidth = newWidth;
    object.m_nDisplayHeight = newHeight;
    // The question is asked only when the id really changes and something else uses the old one.
    // Answers other than Yes leave the other objects on the old picture, while this object is
    // still changed.
    if (id != oldId && UsedByOthers(data, oldId, page, row))
      replaceEverywhere = m_dialogs.AskYesNoCancel(ApplicationTitle(), ResourceString(kTextReplacePicture)) ==
                          IUserDialogs::EAnswer::kYes;
  }
  ApplyLayout(object, choice.m_layout);
  // Needed for a new size without a new file, as the branch above is skipped then.
  if (adjusted) {
    object.m_nDisplayWidth = choice.m_nWidth;
    object.m_nDisplayHeight = choice.m_nHeight;
  }
  const std::string fileName = object.m_strFileName;
  // Only the ownership moves; the object itself stays where it is. The file name is copied first
  // so that the later steps can carry their own string.
  std::shared_ptr<CSDAObject> modified(std::move(cloned));
  steps.push_back(
      [page, row, modified](const CSDAData& d) { return ReplaceObject(d, page, row, modified->Clone()); });
  // The object at (page, row) is left out because the step before has already replaced it. Other
  // objects get the new id, and pictures among them also the file name and size, but they keep
  // their own layout.
  if (replaceEverywhere)
    steps.push_back([=](const CSDAData& d) {
      return EditList(ChangeObjectsOf(d, oldId, page, row, [&](CSDAObject& other) {
        other.m_nResourceId = id;
        if (other.m_nKind == CSDAObject::kPicture) {
          auto& picture = static_cast<CSDABitmapObject&>(other);
          picture.m_strFileName = fileName;
          picture.m_nDisplayWidth = newWidth;
          picture.m_nDisplayHeight = newHeight;
        }
      }));
    });
  // The chosen size belongs to the picture, so other objects showing the same id take it too. This
  // comes after the replacement so that objects just moved to the new id are included.
  if (adjusted)
    steps.push_back([=](const CSDAData& d) {
      return EditList(ChangeObjectsOf(d, id, page, row, [&](CSDAObject& other) {
        if (other.m_nKind == CSDAObject::kPicture) {
          static_cast<CSDABitmapObject&>(other).m_nDisplayWidth = choice.m_nWidth;
          static_cast<CSDABitmapObject&>(other).m_nDisplayHeight = choice.m_nHeight;
        }
      }));
    });
  steps.push_back([=](const CSDAData& d) {
    return ChangeImage(d, id, [&](CImageData& image) {
      if (adjusted) {
        image.m_nTargetWidth = choice.m_nWidth;
        image.m_nTargetHeight = choice.m_nHeight;
      }
      image.m_strUrl.clear();
      image.m_strTarget.clear();
    });
  });
  // The page is given as -1 rather than the edited one because the steps can replace objects on
  // other pages.
  m_document.Execute(SequentialEdit({kObjectChange.m_nWhat, -1}, std::move(steps)), "Modify");
  return true;
}

bool CSceneObjects::ModifyText(int page, int row, const CTextChoice& choice) {
  const CSDAData& data = m_document.GetData();
  const CSDAFrame* p = data.GetPage(page);
  const CSDAObject* current = p != nullptr ? p->GetObject(row) : nullptr;
  if (current == nullptr || current->m_nKind != CSDAObject::kText)
    return false;
  std::unique_ptr<CSDAObject> cloned = current->Clone();
  auto& object = static_cast<CSDATextObject&>(*cloned);
  ApplyLayout(object, choice.m_layout);
  ApplyTextChoice(object, choice);
  const int id = object.m_nResourceId;
  std::vector<std::unique_ptr<CProjectEdit>> edits;
  edits.push_back(ReplaceObject(data, page, row, std::move(cloned)));
  // A copy of the existing entry is altered, so whatever the dialog does not describe is kept. If
  // the library has no entry for the id, only the objects are changed.
  if (const CTextObject* resource = data.m_movie.GetTexts().Find(id)) {
    auto text = std::make_unique<CTextObject>(*resource);
    const CTextObject chosen = TextResourceOf(choice);
    text->SetText(chosen.m_strText);
    text->SetFont(chosen.m_strFont);
    text->SetPointSize(chosen.m_nPointSize);
    text->SetColor(chosen.m_rgbaFillFrom);
    text->SetBold(chosen.m_bBold != 0);
    text->SetItalic(chosen.m_bItalic != 0);
    text->m_strUrl.clear();
    text->m_strTarget.clear();
    edits.push_back(ReplaceText(data, std::move(text)));
  }
  // Other text objects sharing the resource take the new wording, font and colour, but keep their
  // own position, scale and effects.
  for (EditPtr& edit : ChangeObjectsOf(data, id, page, row, [&](CSDAObject& other) {
         if (other.m_nKind == CSDAObject::kText) {
           auto& text = static_cast<CSDATextObject&>(other);
           const CObjectLayout own = LayoutOf(text);
           ApplyTextChoice(text, choice);
           ApplyLayout(text, own);
         }
       }))
    edits.push_back(std::move(edit));
  m_document.Execute(EditList(std::move(edits)), "Modify");
  return true;
}

bool CSceneObjects::Delete(int page, const std::vector<int>& selected) {
  const CSDAData& data = m_document.GetData();
  const std::vector<int> rows = SortedRows(data, page, selected);
  if (rows.empty()) {
    m_dialogs.ShowMessage(ApplicationTitle(), ResourceString(kTextDeleteNoSelection),
                          IUserDialogs::EIcon::kInformation);
    return false;
  }
  // Only Yes deletes; No and Cancel both leave the page as it is.
  if (m_dialogs.AskYesNoCancel(ApplicationTitle(), ResourceString(kTextDeleteObjectQuestion)) !=
      IUserDialogs::EAnswer::kYes)
    return false;
  std::vector<EditPtr> edits;
  // Removed from the last row to the first, because each removal shifts the rows after it. For
  // rows 1 and 3, taking out 1 first would turn 3 into 2, and the second edit would hit the wrong
  // object.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    edits.push_back(RemoveObject(data, page, *row));
  m_document.Execute(EditList(std::move(edits)), "Delete");
  return true;
}

// Moves only the topmost selected row, even when several are selected, and returns the row where
// that object now is, or -1 when nothing valid was selected. Row 0 is returned as it is, without
// an edit.
int CSceneObjects::MoveUp(int page, const std::vector<int>& selected) {
  const CSDAData& data = m_document.GetData();
  const std::vector<int> rows = SortedRows(data, page, selected);
  if (rows.empty()) {
    m_dialogs.ShowMessage(ApplicationTitle(), ResourceString(kTextMoveUpNoSelection),
                          IUserDialogs::EIcon::kInformation);
    return -1;
  }
  const int row = rows.front();
  if (row == 0)
    return row;
  m_document.Execute(MoveObject(data, page, row, row - 1), "Move Up");
  return row - 1;
}

// Like MoveUp, this moves the topmost selected row, not the lowest. With three objects, row 1
// becomes 2, while row 2 stays and makes no edit.
int CSceneObjects::MoveDown(int page, const std::vector<int>& selected) {
  const CSDAData& data = m_document.GetData();
  const std::vector<int> rows = SortedRows(data, page, selected);
  if (rows.empty()) {
    m_dialogs.ShowMessage(ApplicationTitle(), ResourceString(kTextMoveDownNoSelection),
                          IUserDialogs::EIcon::kInformation);
    return -1;
  }
  const int row = rows.front();
  if (row + 1 >= data.GetPage(page)->GetObjectCount())
    return row;
  m_document.Execute(MoveObject(data, page, row, row + 1), "Move Down");
  return row + 1;
}

// Each entry gets its own copies of the object and its library resource, so it can still be pasted
// after the original has been changed or removed. An empty selection leaves the clipboard as it
// was.
void CSceneObjects::Copy(int page, const std::vector<int>& selected) {
  const CSDAData& data = m_document.GetData();
  const std::vector<int> rows = SortedRows(data, page, selected);
  if (rows.empty())
    return;
  std::vector<CObjectClipboard::CEntry> entries;
  for (int row : rows) {
    const CSDAObject& object = *data.GetPage(page)->GetObject(row);
    CObjectClipboard::CEntry entry;
    entry.m_object = object.Clone();
    // Both libraries are searched by id, but a find is kept only if it suits the object's kind, so
    // an entry holds a picture or a text, never both.
    if (const CImageData* image = data.m_movie.GetImages().Find(object.m_nResourceId);
        image != nullptr && object.m_nKind == CSDAObject::kPicture)
      entry.m_image = std::make_shared<CImageData>(*image);
    if (const CTextObject* text = data.m_movie.GetTexts().Find(object.m_nResourceId);
        text != nullptr && object.m_nKind == CSDAObject::kText)
      entry.m_text = std::make_shared<CTextObject>(*text);
    entries.push_back(std::move(entry));
  }
  m_clipboard.Set(std::move(entries));
}

// Works without a question or message, unlike Delete. The copy is taken before the removal, while
// the rows still exist.
bool CSceneObjects::Cut(int page, const std::vector<int>& selected) {
  const CSDAData& data = m_document.GetData();
  const std::vector<int> rows = SortedRows(data, page, selected);
  if (rows.empty())
    return false;
  Copy(page, rows);
  std::vector<EditPtr> edits;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    edits.push_back(RemoveObject(data, page, *row));
  m_document.Execute(EditList(std::move(edits)), "Cut");
  return true;
}

bool CSceneObjects::Paste(int page) {
  const CSDAData& data = m_document.GetData();
  if (m_clipboard.IsEmpty() || data.GetPage(page) == nullptr)
    return false;
  std::vector<CEditStep> steps;
  for (const CObjectClipboard::CEntry& entry : m_clipboard.Entries()) {
    // Ids are settled inside the step, against the album it is given, not beforehand. Two pasted
    // objects with the same missing picture thus share it: the first adds it, and the second finds
    // it by file name. The entry is captured by value, so the step does not depend on the
    // clipboard's later content.
    steps.push_back([page, entry](const CSDAData& d) -> EditPtr {
      std::unique_ptr<CSDAObject> object = entry.m_object->Clone();
      std::vector<EditPtr> edits;
      const int id = object->m_nResourceId;
      if (entry.m_image) {
        // The same picture where it was copied from, else one of the same file name, else
        // the copied picture under a new id.
        const CImageLibrary& images = d.m_movie.GetImages();
        const CImageData* same = images.Find(id);
        // An equal id is not enough, because in another album the same number may belong to a
        // different picture; the file name has to agree as well.
        if (same == nullptr || !EqualsNoCase(same->m_strFileName, entry.m_image->m_strFileName)) {
          object->m_nResourceId = images.FindIdByFileName(entry.m_image->m_strFileName);
          if (object->m_nResourceId == -1) {
            object->m_nResourceId = NextResourceId(d);
            edits.push_back(AddImage(d, std::make_unique<CImageData>(*entry.m_image)));
          }
        }
      } else if (entry.m_text) {
        const CTextLibrary& texts = d.m_movie.GetTexts();
        const CTextObject* same = texts.Find(id);
        // Texts have no file name to go by, so the resources themselves are compared, first under
        // the same id and then throughout the library.
        if (same == nullptr || !same->IsSameResource(*entry.m_text)) {
          object->m_nResourceId = texts.FindEqual(*entry.m_text);
          if (object->m_nResourceId == -1) {
            object->m_nResourceId = NextResourceId(d);
            // The leading colons are needed: inside this class the plain name would find the
            // member AddText, which takes a page and a choice.
            edits.push_back(::AddText(d, std::make_unique<CTextObject>(*entry.m_text)));
          }
        }
      }
      edits.push_back(InsertObject(d, page, -1, std::move(object)));
      return EditList(std::move(edits));
    });
  }
  m_document.Execute(SequentialEdit(ObjectChange(page), std::move(steps)), "Paste");
  return true;
}

// Returns one entry per file in the given order, with a null image where no picture could be read.
// It needs no album, only file names, so ReadDroppedPicturesLater can run it away from the
// document's thread.
std::vector<CDroppedPicture> ReadDroppedPictures(const std::vector<std::string>& files) {
  std::vector<CDroppedPicture> pictures;
  for (const std::string& file : files)
    pictures.push_back({file, std::shared_ptr<const CImageData>(ReadPictureFile(file, -1).release())});
  return pictures;
}

// Reads the files on the calling thread under a wait cursor; the other overload takes pictures
// that have already been read.
int CSceneObjects::DropPictures(int page, const std::vector<std::string>& files) {
  std::vector<CDroppedPicture> pictures;
  {
    const CWaitCursor wait(m_dialogs);
    pictures = ReadDroppedPictures(files);
  }
  return DropPictures(page, pictures);
}

// Returns how many objects were added, which is 0 for an unknown page or when none of the files
// was a picture. The first loop settles ids and sizes and queues the new library entries, and the
// second queues the objects, so pictures are in place before anything refers to them.
int CSceneObjects::DropPictures(int page, const std::vector<CDroppedPicture>& pictures) {
  const CSDAData& data = m_document.GetData();
  if (data.GetPage(page) == nullptr)
    return 0;
  const CImageLibrary& images = data.m_movie.GetImages();
  // What is no picture is left out before anything changes. A file of a name the album or
  // this drop already has shares that picture.
  struct CDropped {
    int m_nId = -1;
    int m_nWidth = 0; // the size it is shown at before fitting
    int m_nHeight = 0;
    std::string m_strName;
  };
  std::vector<CDropped> dropped;
  std::vector<CEditStep> steps;
  // Ids are predicted here because the objects need them before the steps have run. This holds
  // only while the pictures are added in loop order with no other step taking an id in between.
  int nextId = NextResourceId(data);
  for (const CDroppedPicture& picture : pictures) {
    if (!picture.m_image)
      continue;
    CDropped entry;
    entry.m_strName = PathFileName(picture.m_strPath);
    entry.m_nId = images.FindIdByFileName(picture.m_strPath);
    // If two folders each hold an a.jpg unknown to the album and the next id is 12, the first gets
    // 12 and the second copies its whole entry, id and size included. The image is then added once
    // but shown by two objects.
    for (const CDropped& before : dropped)
      if (entry.m_nId == -1 && EqualsNoCase(before.m_strName, entry.m_strName))
        entry = before;
    // A width of 0 marks an entry found in the library, whose size is still to be fetched. One
    // copied from earlier in the drop already has its size, and its id is not in the library yet.
    if (entry.m_nId != -1 && entry.m_nWidth == 0) {
      entry.m_nWidth = images.GetTargetWidth(entry.m_nId);
      entry.m_nHeight = images.GetTargetHeight(entry.m_nId);
    } else if (entry.m_nId == -1) {
      entry.m_nId = nextId++;
      entry.m_nWidth = picture.m_image->m_nWidth;
      entry.m_nHeight = picture.m_image->m_nHeight;
      // Added in drop order, each takes the next id as predicted.
      std::shared_ptr<const CImageData> image = picture.m_image;
      steps.push_back(
          [image](const CSDAData& d) { return AddImage(d, std::make_unique<CImageData>(*image)); });
    }
    dropped.push_back(entry);
  }
  if (dropped.empty())
    return 0;
  for (const CDropped& entry : dropped) {
    auto object = std::make_shared<CSDABitmapObject>();
    object->m_nResourceId = entry.m_nId;
    object->m_strFileName = entry.m_strName;
    object->m_nImageKind = CSDABitmapObject::kImageJpeg;
    // Shrunk to fit the canvas, as the album styles fit photos.
    int width = 0, height = 0;
    // Only the object's display size is fitted to the canvas; the library entry keeps its own.
    FitPicture(entry.m_nWidth, entry.m_nHeight, data.m_nCanvasWidth, data.m_nCanvasHeight, kFitStyle, 1.0f,
               width, height);
    object->m_nDisplayWidth = width;
    object->m_nDisplayHeight = height;
    steps.push_back([page, object](const CSDAData& d) { return InsertObject(d, page, -1, object->Clone()); });
  }
  m_document.Execute(SequentialEdit(ObjectChange(page), std::move(steps)), "Drop Pictures");
  return static_cast<int>(dropped.size());
}
