/*
 * Changes an open project through edit objects that can be undone. The public functions read the
 * project and build an edit; the project takes on the change when Apply runs, and Apply returns
 * the edit that reverses it. Larger operations are lists of small edits whose order matters: a new
 * resource goes in first, then the next id moves on, then the album, page or object refers to it,
 * and last the former resource is released. Edits remember indices and ids from the time they were
 * built, so apply one to the project state it was made from. Many own a page, object or resource
 * and give it up in Apply, so an edit is applied once and its returned inverse is used from then
 * on.
 */
#include "model/ProjectEdits.h"

#include "model/ModelPath.h"
#include "model/SDAData.h"

#include <algorithm>
#include <utility>

namespace {

using EditPtr = std::unique_ptr<CProjectEdit>;

// Changes nothing; what an edit returns when it finds nothing to do.
class CNoEdit final : public CProjectEdit {
public:
  // Returns a new edit rather than null, so that lists and callers can keep the result and apply
  // it later without a check.
  EditPtr Apply(CSDAData&) override { return std::make_unique<CNoEdit>(); }
  CProjectChange Change() const override { return {}; }
};

// Treats several edits as one step. For a new sound 12 the list might be: insert 12, set the next
// id to 13, point the album at 12. Its inverse is then: point the album back, set the next id to
// 12, take sound 12 out.
class CEditList final : public CProjectEdit {
public:
  explicit CEditList(std::vector<EditPtr> edits) : m_edits(std::move(edits)) {}
  EditPtr Apply(CSDAData& data) override {
    std::vector<EditPtr> inverses;
    inverses.reserve(m_edits.size());
    // Each edit runs on the project as the earlier ones left it. A release at the end of a list
    // depends on this, because it asks whether the resource is still in use at that moment.
    for (EditPtr& edit : m_edits)
      inverses.push_back(edit->Apply(data));
    // The inverses hold indices that are right only for the state just after their own edit, so
    // they have to run from last to first.
    std::reverse(inverses.begin(), inverses.end());
    return std::make_unique<CEditList>(std::move(inverses));
  }
  // Joins what the members report. Change does not depend on the outcome of Apply, so a release
  // that finds its resource still in use is reported too.
  CProjectChange Change() const override {
    CProjectChange change;
    for (const EditPtr& edit : m_edits)
      change |= edit->Change();
    return change;
  }

private:
  // Holds no null entries, since Apply and Change call through each pointer unchecked.
  std::vector<EditPtr> m_edits;
};

// --- album ---

// Every album-wide value: where the settings keep it and where the album does, in one list
// that reads, stores and compares them field by field.
template <typename F> void ForEachAlbumField(F&& field) {
  // The position in this list is the field's bit: the album name is bit 0, the title bit 1. A
  // field of CAlbumSettings that is left out here would not be read, compared or stored. The mask
  // has room for 64 entries.
  field(&CAlbumSettings::m_strAlbumName, &CSDAData::m_strAlbumName);
  field(&CAlbumSettings::m_strAlbumTitle, &CSDAData::m_strAlbumTitle);
  field(&CAlbumSettings::m_strProjectPath, &CSDAData::m_strProjectPath);
  field(&CAlbumSettings::m_strImageFolder, &CSDAData::m_strImageFolder);
  field(&CAlbumSettings::m_strSoundFolder, &CSDAData::m_strSoundFolder);
  field(&CAlbumSettings::m_strAlbumPictureFolder, &CSDAData::m_strAlbumPictureFolder);
  field(&CAlbumSettings::m_nFrameRate, &CSDAData::m_nFrameRate);
  field(&CAlbumSettings::m_nCanvasWidth, &CSDAData::m_nCanvasWidth);
  field(&CAlbumSettings::m_nCanvasHeight, &CSDAData::m_nCanvasHeight);
  field(&CAlbumSettings::m_bMultiPage, &CSDAData::m_bMultiPage);
  field(&CAlbumSettings::m_crBackground, &CSDAData::m_crBackground);
  field(&CAlbumSettings::m_bBgIsPicture, &CSDAData::m_bBgIsPicture);
  field(&CAlbumSettings::m_bLoopMovie, &CSDAData::m_bLoopMovie);
  field(&CAlbumSettings::m_bLoopBgSound, &CSDAData::m_bLoopBgSound);
  field(&CAlbumSettings::m_strBgSoundFile, &CSDAData::m_strBgSoundFile);
  field(&CAlbumSettings::m_strBgPictureFile, &CSDAData::m_strBgPictureFile);
  field(&CAlbumSettings::m_nBgSoundId, &CSDAData::m_nBgSoundId);
  field(&CAlbumSettings::m_nBgPictureId, &CSDAData::m_nBgPictureId);
  field(&CAlbumSettings::m_nBgPictureWidth, &CSDAData::m_nBgPictureWidth);
  field(&CAlbumSettings::m_nBgPictureHeight, &CSDAData::m_nBgPictureHeight);
  field(&CAlbumSettings::m_bControlPanel, &CSDAData::m_bControlPanel);
  field(&CAlbumSettings::m_nPanelStyle, &CSDAData::m_nPanelStyle);
  field(&CAlbumSettings::m_bImageLink, &CSDAData::m_bImageLink);
  field(&CAlbumSettings::m_nImageLinkId, &CSDAData::m_nImageLinkId);
  field(&CAlbumSettings::m_bMovieLink, &CSDAData::m_bMovieLink);
  field(&CAlbumSettings::m_strMovieLinkUrl, &CSDAData::m_strMovieLinkUrl);
  field(&CAlbumSettings::m_strMovieLinkTarget, &CSDAData::m_strMovieLinkTarget);
  field(&CAlbumSettings::m_bRedirect, &CSDAData::m_bRedirect);
  field(&CAlbumSettings::m_strRedirectUrl, &CSDAData::m_strRedirectUrl);
  field(&CAlbumSettings::m_strRedirectTarget, &CSDAData::m_strRedirectTarget);
  field(&CAlbumSettings::m_strPresentationUrl, &CSDAData::m_strPresentationUrl);
  field(&CAlbumSettings::m_strTourId, &CSDAData::m_strTourId);
  field(&CAlbumSettings::m_strHtmlCode, &CSDAData::m_strHtmlCode);
  field(&CAlbumSettings::m_strRecipients, &CSDAData::m_strRecipients);
  // This is bit 34. The last three fields lie beyond bit 31, which is why the mask and the shifted
  // bit are 64 bits wide.
  field(&CAlbumSettings::m_strPublishStatus, &CSDAData::m_strPublishStatus);
}

// A bit for each field of the list (35 of them).
using FieldMask = std::uint64_t;

// The fields whose values differ between a and b, a bit each in the list's order.
FieldMask ChangedFields(const CAlbumSettings& a, const CAlbumSettings& b) {
  FieldMask mask = 0;
  FieldMask bit = 1;
  ForEachAlbumField([&](auto setting, auto) {
    if (a.*setting != b.*setting)
      mask |= bit;
    // Moves on for equal fields as well, so that a bit stands for the same field here and in
    // StoreAlbumFields.
    bit <<= 1;
  });
  return mask;
}

// Stores the fields of the mask only: what else the album holds stays as it is.
void StoreAlbumFields(CSDAData& d, const CAlbumSettings& s, FieldMask fields) {
  FieldMask bit = 1;
  ForEachAlbumField([&](auto setting, auto value) {
    if ((fields & bit) != 0)
      d.*value = s.*setting;
    // Moves on for skipped fields too, in step with ChangedFields; otherwise a later value would
    // be stored under the wrong bit.
    bit <<= 1;
  });
}

// A sound's own loop flag to set with the album's values: the background sound follows the
// album's "loop background sound".
struct CSoundLoop {
  int m_nId = -1; // -1: no sound's flag changes
  std::int32_t m_bLoop = 0;
};

// Sets the album-wide values it changes, and only those: undoing it gives back what it
// changed and leaves alone what was changed since (by another command or outside the commands).
class CAlbumEdit final : public CProjectEdit {
public:
  CAlbumEdit(CAlbumSettings settings, FieldMask fields, CSoundLoop loop)
      : m_settings(std::move(settings)), m_fields(fields), m_loop(loop) {}
  EditPtr Apply(CSDAData& data) override {
    // The snapshot has to be taken before anything is stored. It holds the whole set of values,
    // but the inverse gets the same mask and so writes back only the fields this edit changed.
    CAlbumSettings before = AlbumSettingsOf(data);
    CSoundLoop undo;
    // The sound is looked up when the edit applies, not when it is built, so a sound inserted
    // earlier in the same list is found. When there is none, undo keeps its id of -1 and the
    // inverse touches no sound either.
    if (CAudioObject* sound = m_loop.m_nId == -1 ? nullptr : data.m_movie.GetSounds().Find(m_loop.m_nId)) {
      // Remembers the sound's own flag and not the album's, because the two can differ before the
      // edit: with the album at 0 and the sound at 1, undoing must give the sound its 1 back.
      undo = {m_loop.m_nId, sound->m_bLoop};
      sound->m_bLoop = m_loop.m_bLoop;
    }
    StoreAlbumFields(data, m_settings, m_fields);
    return std::make_unique<CAlbumEdit>(std::move(before), m_fields, undo);
  }
  // The second value is a page index in the page and object edits; -1 stands for no single page.
  CProjectChange Change() const override { return {CProjectChange::kAlbum, -1}; }

private:
  CAlbumSettings m_settings;
  FieldMask m_fields;
  CSoundLoop m_loop;
};

// --- pages ---

class CPageEdit final : public CProjectEdit {
public:
  CPageEdit(int page, CPageSettings settings) : m_nPage(page), m_settings(std::move(settings)) {}
  EditPtr Apply(CSDAData& data) override {
    CSDAFrame* page = data.GetPage(m_nPage);
    // The page is looked up again at this point, as the edit keeps only its index.
    if (!page)
      return std::make_unique<CNoEdit>();
    CPageSettings before = PageSettingsOf(*page);
    // Writes the five values whether or not they changed, unlike CAlbumEdit with its mask. Undoing
    // therefore also resets any of the five that was changed in between.
    page->m_dDuration = m_settings.m_dDuration;
    page->m_nSoundId = m_settings.m_nSoundId;
    page->m_strSoundFile = m_settings.m_strSoundFile;
    page->m_bMatchSoundLength = m_settings.m_bMatchSoundLength;
    page->m_nFlags = m_settings.m_nFlags;
    return std::make_unique<CPageEdit>(m_nPage, std::move(before));
  }
  CProjectChange Change() const override { return {CProjectChange::kPage, m_nPage}; }

private:
  int m_nPage;
  CPageSettings m_settings;
};

// Inserting and taking a page are each other's inverse, so each class creates the other.
// CInsertPageEdit::Apply is defined further down, where CTakePageEdit is complete.
class CTakePageEdit;

class CInsertPageEdit final : public CProjectEdit {
public:
  CInsertPageEdit(int index, std::unique_ptr<CSDAFrame> page) : m_nIndex(index), m_page(std::move(page)) {}
  EditPtr Apply(CSDAData& data) override;
  CProjectChange Change() const override { return {CProjectChange::kPages, m_nIndex}; }

private:
  int m_nIndex;
  // Owned here only while the page is outside the album; Apply hands it over.
  std::unique_ptr<CSDAFrame> m_page;
};

class CTakePageEdit final : public CProjectEdit {
public:
  explicit CTakePageEdit(int index) : m_nIndex(index) {}
  EditPtr Apply(CSDAData& data) override {
    // The page itself moves into the inverse, not a copy, so undoing brings it back with its
    // objects and values as they were.
    std::unique_ptr<CSDAFrame> page = data.TakePage(m_nIndex);
    if (!page)
      return std::make_unique<CNoEdit>();
    return std::make_unique<CInsertPageEdit>(m_nIndex, std::move(page));
  }
  CProjectChange Change() const override { return {CProjectChange::kPages, m_nIndex}; }

private:
  int m_nIndex;
};

EditPtr CInsertPageEdit::Apply(CSDAData& data) {
  // The inverse uses the index reported by the album, not the one asked for, so that it takes out
  // this very page even if the album placed it elsewhere. A result of -1 means there is nothing to
  // undo.
  const int at = data.InsertPage(std::move(m_page), m_nIndex);
  if (at == -1)
    return std::make_unique<CNoEdit>();
  return std::make_unique<CTakePageEdit>(at);
}

// The target index counts in the album without the moved page. Moving 0 to 2 in A B C D first
// leaves B C D and then gives B C A D; the inverse moves 2 to 0 and restores A B C D.
class CMovePageEdit final : public CProjectEdit {
public:
  CMovePageEdit(int from, int to) : m_nFrom(from), m_nTo(to) {}
  EditPtr Apply(CSDAData& data) override {
    std::unique_ptr<CSDAFrame> page = data.TakePage(m_nFrom);
    if (!page)
      return std::make_unique<CNoEdit>();
    const int at = data.InsertPage(std::move(page), m_nTo);
    return std::make_unique<CMovePageEdit>(at, m_nFrom);
  }
  // Reports -1 rather than one index, because a move also shifts the pages between the two
  // positions.
  CProjectChange Change() const override { return {CProjectChange::kPages, -1}; }

private:
  int m_nFrom, m_nTo;
};

// Swaps the page at index with another (a copy changed as a whole).
class CReplacePageEdit final : public CProjectEdit {
public:
  CReplacePageEdit(int index, std::unique_ptr<CSDAFrame> page) : m_nIndex(index), m_page(std::move(page)) {}
  EditPtr Apply(CSDAData& data) override {
    // Taking the old page out first frees its index, so the new page lands in the same place and
    // the other pages end up where they were. When there is no page at the index, the replacement
    // is not inserted.
    std::unique_ptr<CSDAFrame> old = data.TakePage(m_nIndex);
    if (!old)
      return std::make_unique<CNoEdit>();
    data.InsertPage(std::move(m_page), m_nIndex);
    return std::make_unique<CReplacePageEdit>(m_nIndex, std::move(old));
  }
  // The whole page is exchanged, so both its own values and its objects may look different.
  CProjectChange Change() const override {
    return {CProjectChange::kPage | CProjectChange::kObjects, m_nIndex};
  }

private:
  int m_nIndex;
  std::unique_ptr<CSDAFrame> m_page;
};

// --- objects ---

class CInsertObjectEdit final : public CProjectEdit {
public:
  CInsertObjectEdit(int page, int index, std::unique_ptr<CSDAObject> object)
      : m_nPage(page), m_nIndex(index), m_object(std::move(object)) {}
  EditPtr Apply(CSDAData& data) override;
  CProjectChange Change() const override { return {CProjectChange::kObjects, m_nPage}; }

private:
  int m_nPage, m_nIndex;
  std::unique_ptr<CSDAObject> m_object;
};

// The counterpart of CInsertObjectEdit. The removed object is owned by the inverse until it is put
// back at the same index.
class CTakeObjectEdit final : public CProjectEdit {
public:
  CTakeObjectEdit(int page, int index) : m_nPage(page), m_nIndex(index) {}
  EditPtr Apply(CSDAData& data) override {
    CSDAFrame* page = data.GetPage(m_nPage);
    // A missing page and an index without an object both end as a null object, so one check covers
    // the two.
    std::unique_ptr<CSDAObject> object = page ? page->RemoveObjectAt(m_nIndex) : nullptr;
    if (!object)
      return std::make_unique<CNoEdit>();
    return std::make_unique<CInsertObjectEdit>(m_nPage, m_nIndex, std::move(object));
  }
  CProjectChange Change() const override { return {CProjectChange::kObjects, m_nPage}; }

private:
  int m_nPage, m_nIndex;
};

EditPtr CInsertObjectEdit::Apply(CSDAData& data) {
  CSDAFrame* page = data.GetPage(m_nPage);
  if (!page || !m_object)
    return std::make_unique<CNoEdit>();
  // The count itself is allowed, since inserting there appends. On a page with 5 objects an index
  // of 9 becomes 5, and the inverse takes out index 5 and not 9.
  const int at = std::clamp(m_nIndex, 0, page->GetObjectCount());
  // The object may have been built or copied outside this page, so its owner is set to the page's
  // before it goes in.
  m_object->m_pOwner = page->GetOwner();
  page->m_objects.insert(page->m_objects.begin() + at, std::move(m_object));
  return std::make_unique<CTakeObjectEdit>(m_nPage, at);
}

class CReplaceObjectEdit final : public CProjectEdit {
public:
  CReplaceObjectEdit(int page, int index, std::unique_ptr<CSDAObject> object)
      : m_nPage(page), m_nIndex(index), m_object(std::move(object)) {}
  EditPtr Apply(CSDAData& data) override {
    CSDAFrame* page = data.GetPage(m_nPage);
    // The index must name an existing object, so it is checked and not clamped: the count is a
    // valid place to insert at but not to replace.
    if (!page || !m_object || m_nIndex < 0 || m_nIndex >= page->GetObjectCount())
      return std::make_unique<CNoEdit>();
    m_object->m_pOwner = page->GetOwner();
    // After the swap m_object holds the former object, which then moves into the inverse. No other
    // object changes its index.
    std::swap(page->m_objects[static_cast<std::size_t>(m_nIndex)], m_object);
    return std::make_unique<CReplaceObjectEdit>(m_nPage, m_nIndex, std::move(m_object));
  }
  CProjectChange Change() const override { return {CProjectChange::kObjects, m_nPage}; }

private:
  int m_nPage, m_nIndex;
  std::unique_ptr<CSDAObject> m_object;
};

class CMoveObjectEdit final : public CProjectEdit {
public:
  CMoveObjectEdit(int page, int from, int to) : m_nPage(page), m_nFrom(from), m_nTo(to) {}
  EditPtr Apply(CSDAData& data) override {
    CSDAFrame* page = data.GetPage(m_nPage);
    std::unique_ptr<CSDAObject> object = page ? page->RemoveObjectAt(m_nFrom) : nullptr;
    if (!object)
      return std::make_unique<CNoEdit>();
    // The count is read after the removal, so the target refers to the shortened list. With 4
    // objects, moving 0 to 9 leaves 3, clamps to 3 and makes the object the last one; the inverse
    // moves 3 back to 0.
    const int at = std::clamp(m_nTo, 0, page->GetObjectCount());
    page->m_objects.insert(page->m_objects.begin() + at, std::move(object));
    return std::make_unique<CMoveObjectEdit>(m_nPage, at, m_nFrom);
  }
  CProjectChange Change() const override { return {CProjectChange::kObjects, m_nPage}; }

private:
  int m_nPage, m_nFrom, m_nTo;
};

// --- resources ---

// The library of one kind of resource, as the edits below need it.
template <typename T> struct CLibraryOf;
// Tells the resource edits which library of the movie model holds the type and how to read its id.
// The general template is only declared, so using those edits with a type that has no
// specialization fails to compile.
template <> struct CLibraryOf<CImageData> {
  static CImageLibrary& Get(CSDAData& d) { return d.m_movie.GetImages(); }
  static int Id(const CImageData& e) { return e.m_nId; }
};
template <> struct CLibraryOf<CAudioObject> {
  static CAudioLibrary& Get(CSDAData& d) { return d.m_movie.GetSounds(); }
  static int Id(const CAudioObject& e) { return e.m_nId; }
};
template <> struct CLibraryOf<CTextObject> {
  static CTextLibrary& Get(CSDAData& d) { return d.m_movie.GetTexts(); }
  static int Id(const CTextObject& e) { return e.m_nId; }
};

// Needed because the insert edit names this class. Both Apply bodies can stay inside their classes
// here, unlike the page edits, since a template body is compiled only when it is used.
template <typename T> class CTakeResourceEdit;

// Puts a resource into its library at index; undone by taking it out again.
template <typename T> class CInsertResourceEdit final : public CProjectEdit {
public:
  CInsertResourceEdit(std::unique_ptr<T> element, int index)
      : m_element(std::move(element)), m_nIndex(index) {}
  EditPtr Apply(CSDAData& data) override {
    if (!m_element)
      return std::make_unique<CNoEdit>();
    // The id has to be read before the element is moved away. The inverse goes by id and not by
    // index, so it finds the resource even if its place in the library has shifted.
    const int id = CLibraryOf<T>::Id(*m_element);
    CLibraryOf<T>::Get(data).Insert(std::move(m_element), m_nIndex);
    return std::make_unique<CTakeResourceEdit<T>>(id);
  }
  CProjectChange Change() const override { return {CProjectChange::kResources, -1}; }

private:
  std::unique_ptr<T> m_element;
  int m_nIndex;
};

template <typename T> class CTakeResourceEdit final : public CProjectEdit {
public:
  explicit CTakeResourceEdit(int id) : m_nId(id) {}
  EditPtr Apply(CSDAData& data) override {
    int index = 0;
    // Take also reports where the resource was, and the inverse inserts it there again. That keeps
    // the order of the library the same after an undo.
    std::unique_ptr<T> element = CLibraryOf<T>::Get(data).Take(m_nId, &index);
    if (!element)
      return std::make_unique<CNoEdit>();
    return std::make_unique<CInsertResourceEdit<T>>(std::move(element), index);
  }
  CProjectChange Change() const override { return {CProjectChange::kResources, -1}; }

private:
  int m_nId;
};

// Swaps a resource for another of the same id, in the same place.
template <typename T> class CReplaceResourceEdit final : public CProjectEdit {
public:
  explicit CReplaceResourceEdit(std::unique_ptr<T> element) : m_element(std::move(element)) {}
  EditPtr Apply(CSDAData& data) override {
    if (!m_element)
      return std::make_unique<CNoEdit>();
    int index = 0;
    // The new element's own id selects the one it replaces, so objects that refer to that id need
    // no change. If the library has no such id, nothing is inserted.
    std::unique_ptr<T> old = CLibraryOf<T>::Get(data).Take(CLibraryOf<T>::Id(*m_element), &index);
    if (!old)
      return std::make_unique<CNoEdit>();
    CLibraryOf<T>::Get(data).Insert(std::move(m_element), index);
    return std::make_unique<CReplaceResourceEdit<T>>(std::move(old));
  }
  CProjectChange Change() const override { return {CProjectChange::kResources, -1}; }

private:
  std::unique_ptr<T> m_element;
};

// Sets the movie model's next resource id; undone by setting it back.
class CNextIdEdit final : public CProjectEdit {
public:
  explicit CNextIdEdit(std::int32_t next) : m_nNext(next) {}
  EditPtr Apply(CSDAData& data) override {
    // Stores the new value and passes the old one to the inverse in one step. Going from 12 to 13
    // yields an edit that sets 12 again, so an id given out by an undone edit becomes free.
    return std::make_unique<CNextIdEdit>(std::exchange(data.m_movie.m_nNextId, m_nNext));
  }
  CProjectChange Change() const override { return {CProjectChange::kResources, -1}; }

private:
  std::int32_t m_nNext;
};

// Takes the resource out of its library when, at the moment it applies, nothing uses it any
// more; undone by putting it back where it was.
class CReleaseEdit final : public CProjectEdit {
public:
  explicit CReleaseEdit(int id) : m_nId(id) {}
  EditPtr Apply(CSDAData& data) override {
    // An id of -1 means there was no resource, so callers can pass a former id without checking
    // it. The edits that drop the last use must come earlier in the list, or the resource counts
    // as used and stays.
    if (m_nId == -1 || data.IsResourceInUse(m_nId))
      return std::make_unique<CNoEdit>();
    // Ids are unique across the three libraries: at most one of these finds it.
    std::vector<EditPtr> undo;
    // The takes that find nothing return edits that do nothing, so the list can hold all three
    // results. The next resource id is left alone.
    undo.push_back(CTakeResourceEdit<CImageData>(m_nId).Apply(data));
    undo.push_back(CTakeResourceEdit<CAudioObject>(m_nId).Apply(data));
    undo.push_back(CTakeResourceEdit<CTextObject>(m_nId).Apply(data));
    return std::make_unique<CEditList>(std::move(undo));
  }
  CProjectChange Change() const override { return {CProjectChange::kResources, -1}; }

private:
  int m_nId;
};

// A picture released as CReleaseEdit does, kept while the prints link shows it.
class CReleasePictureEdit final : public CProjectEdit {
public:
  explicit CReleasePictureEdit(int id) : m_nId(id) {}
  EditPtr Apply(CSDAData& data) override {
    // The picture of the link is compared here in addition to the general check for use.
    if (m_nId == -1 || data.m_nImageLinkId == m_nId || data.IsResourceInUse(m_nId))
      return std::make_unique<CNoEdit>();
    return CTakeResourceEdit<CImageData>(m_nId).Apply(data);
  }
  CProjectChange Change() const override { return {CProjectChange::kResources, -1}; }

private:
  int m_nId;
};

// Expects the element to carry the current next id already, and count to be the size of its
// library, so that it is appended. With a next id of 12 the element has 12 and the list then sets
// 13.
template <typename T> EditPtr AddResource(const CSDAData& data, std::unique_ptr<T> element, int count) {
  std::vector<EditPtr> edits;
  edits.push_back(std::make_unique<CInsertResourceEdit<T>>(std::move(element), count));
  edits.push_back(std::make_unique<CNextIdEdit>(data.m_movie.m_nNextId + 1));
  return std::make_unique<CEditList>(std::move(edits));
}

// The picture found by file name, or else read into read to take the id given.
int FindOrReadPictureAs(const CSDAData& data, const std::string& path, int id,
                        std::unique_ptr<CImageData>& read) {
  // A picture already in the library is shared, and read is then left untouched. Callers tell a
  // shared picture from a new one by whether read was filled.
  const int existing = data.m_movie.GetImages().FindIdByFileName(path);
  if (existing != -1)
    return existing;
  read = ReadPictureFile(path, id);
  return read ? id : -1;
}

// The id of the picture file in the library, or the id it will get from the edit added to
// edits; -1 when the file is not a picture.
int FindOrReadPicture(const CSDAData& data, const std::string& path, std::vector<EditPtr>& edits,
                      int& nextId) {
  std::unique_ptr<CImageData> image;
  const int id = FindOrReadPictureAs(data, path, nextId, image);
  // No image means either a shared picture or an unreadable file. In both cases the id, possibly
  // -1, is already the answer and no edit is added.
  if (!image)
    return id;
  const int count = data.m_movie.GetImages().GetCount();
  edits.push_back(std::make_unique<CInsertResourceEdit<CImageData>>(std::move(image), count));
  // With nextId at 12 the picture was read as 12, the edit sets the counter to 13, and the
  // function returns 13 - 1 = 12. The caller's variable is then 13 as well.
  edits.push_back(std::make_unique<CNextIdEdit>(++nextId));
  return nextId - 1;
}

// Shares a sound that has the same file name, or reads the file and adds the edits that store it.
// The loop flag is used only when reading; for a shared background sound CAlbumEdit sets it.
int FindOrReadSound(const CSDAData& data, const std::string& path, bool loop, std::vector<EditPtr>& edits) {
  const int existing = data.m_movie.GetSounds().FindIdByFileName(path);
  if (existing != -1)
    return existing;
  const int id = data.m_movie.m_nNextId;
  std::unique_ptr<CAudioObject> sound = ReadSoundFile(path, id, loop);
  if (!sound)
    return -1;
  // Taken from the sound itself, as this is the id that references have to match, and taken before
  // the sound is moved into its edit.
  const int stored = sound->m_nId;
  edits.push_back(std::make_unique<CInsertResourceEdit<CAudioObject>>(std::move(sound),
                                                                      data.m_movie.GetSounds().GetCount()));
  edits.push_back(std::make_unique<CNextIdEdit>(id + 1));
  return stored;
}

// For lists built in this file, whose entries are known not to be null; lists from outside go
// through EditList, which drops nulls.
EditPtr List(std::vector<EditPtr> edits) {
  return std::make_unique<CEditList>(std::move(edits));
}

} // namespace

CAlbumSettings AlbumSettingsOf(const CSDAData& d) {
  CAlbumSettings s;
  ForEachAlbumField([&](auto setting, auto value) { s.*setting = d.*value; });
  return s;
}

// The values are matched by position, so their order must be that of the members of CPageSettings.
// Two neighbours of the same type, such as the last two, could be swapped without a compile error.
CPageSettings PageSettingsOf(const CSDAFrame& page) {
  return {page.m_dDuration, page.m_nSoundId, page.m_strSoundFile, page.m_bMatchSoundLength, page.m_nFlags};
}

// Accepts the null that some functions return for an unreadable file; the project then stays as it
// is and the caller still gets an edit to keep.
EditPtr ApplyEdit(CSDAData& data, EditPtr edit) {
  return edit ? edit->Apply(data) : std::make_unique<CNoEdit>();
}

EditPtr EditList(std::vector<EditPtr> edits) {
  // Lets callers pass on the results of functions that may return null. The remaining edits are
  // applied without the missing one.
  std::erase(edits, nullptr);
  return List(std::move(edits));
}

EditPtr EditAlbum(const CSDAData& data, const std::function<void(CAlbumSettings&)>& change) {
  const CAlbumSettings before = AlbumSettingsOf(data);
  CAlbumSettings after = before;
  // Runs at once, on a copy, and is not kept in the edit. That is why the callers below can
  // capture their arguments by reference.
  change(after);
  CSoundLoop loop;
  // The sound's own flag is touched only when the background sound or the loop setting changes.
  // Editing the album title leaves it alone, even if it differs from the album's setting.
  if (after.m_nBgSoundId != -1 &&
      (after.m_nBgSoundId != before.m_nBgSoundId || after.m_bLoopBgSound != before.m_bLoopBgSound))
    loop = {after.m_nBgSoundId, after.m_bLoopBgSound ? 1 : 0};
  // Compared before after is moved into the edit. When nothing differs the mask is 0 and the edit
  // stores no field.
  const FieldMask fields = ChangedFields(before, after);
  return std::make_unique<CAlbumEdit>(std::move(after), fields, loop);
}

// With a canvas of 460 x 345, asking for 460 x 300 marks only the height, bit 8 of the mask.
// Undoing then writes the height back and leaves the width alone.
EditPtr SetCanvas(const CSDAData& data, int width, int height) {
  return EditAlbum(data, [&](CAlbumSettings& s) {
    s.m_nCanvasWidth = width;
    s.m_nCanvasHeight = height;
  });
}

EditPtr SetBackgroundMusic(const CSDAData& data, const std::string& path, bool loop) {
  std::vector<EditPtr> edits;
  const int id = FindOrReadSound(data, path, loop, edits);
  if (id == -1)
    return nullptr;
  // Noted while the album still refers to the former sound. If that is 3 and the new one gets 12,
  // the list is: insert 12, next id 13, album from 3 to 12, release 3.
  const int former = data.m_nBgSoundId;
  edits.push_back(EditAlbum(data, [&](CAlbumSettings& s) {
    s.m_nBgSoundId = id;
    s.m_strBgSoundFile = PathFileName(path);
    s.m_bLoopBgSound = loop ? 1 : 0;
  }));
  // When the same sound is chosen again there is nothing to release.
  if (former != id)
    edits.push_back(std::make_unique<CReleaseEdit>(former));
  return List(std::move(edits));
}

// The loop setting keeps its value. With the sound id at -1, EditAlbum changes no sound's flag,
// and the release comes after the album has let go of the sound.
EditPtr ClearBackgroundMusic(const CSDAData& data) {
  std::vector<EditPtr> edits;
  edits.push_back(EditAlbum(data, [](CAlbumSettings& s) {
    s.m_nBgSoundId = -1;
    s.m_strBgSoundFile.clear();
  }));
  edits.push_back(std::make_unique<CReleaseEdit>(data.m_nBgSoundId));
  return List(std::move(edits));
}

EditPtr SetBackgroundPicture(const CSDAData& data, const std::string& path, int width, int height) {
  std::vector<EditPtr> edits;
  // A local copy of the counter, which FindOrReadPicture moves on when it adds a picture; the
  // project's own counter changes when the list applies.
  int next = data.m_movie.m_nNextId;
  const int id = FindOrReadPicture(data, path, edits, next);
  if (id == -1)
    return nullptr;
  const int former = data.m_nBgPictureId;
  edits.push_back(EditAlbum(data, [&](CAlbumSettings& s) {
    s.m_nBgPictureId = id;
    s.m_strBgPictureFile = PathFileName(path);
    s.m_nBgPictureWidth = width;
    s.m_nBgPictureHeight = height;
    s.m_bBgIsPicture = 1;
  }));
  if (former != id)
    edits.push_back(std::make_unique<CReleaseEdit>(former));
  return List(std::move(edits));
}

// The stored width and height of the picture are not reset. The release works with the former
// picture id, read here before the album edit sets it to -1.
EditPtr SetBackgroundColour(const CSDAData& data, COLORREF colour) {
  std::vector<EditPtr> edits;
  edits.push_back(EditAlbum(data, [&](CAlbumSettings& s) {
    s.m_crBackground = colour;
    s.m_bBgIsPicture = 0;
    s.m_nBgPictureId = -1;
    s.m_strBgPictureFile.clear();
  }));
  edits.push_back(std::make_unique<CReleaseEdit>(data.m_nBgPictureId));
  return List(std::move(edits));
}

EditPtr InsertPage(const CSDAData& data, int index, std::unique_ptr<CSDAFrame> page) {
  if (!page)
    page = std::make_unique<CSDAFrame>();
  // An index equal to the page count appends. In an album of 3 pages, 10 becomes 3 and -1 becomes
  // 0.
  return std::make_unique<CInsertPageEdit>(std::clamp(index, 0, data.GetPageCount()), std::move(page));
}

EditPtr DeletePage(const CSDAData& data, int index) {
  const CSDAFrame* page = data.GetPage(index);
  if (!page)
    return std::make_unique<CNoEdit>();
  std::vector<EditPtr> edits;
  // The page goes first, since its sound and the resources of its objects count as used while it
  // is in the album.
  edits.push_back(std::make_unique<CTakePageEdit>(index));
  edits.push_back(std::make_unique<CReleaseEdit>(page->m_nSoundId));
  for (const auto& object : page->m_objects)
    edits.push_back(std::make_unique<CReleaseEdit>(object->m_nResourceId));
  return List(std::move(edits));
}

// The indices are not checked here; a missing source page shows up when the edit applies. The
// target counts in the album without the moved page.
EditPtr MovePage(const CSDAData&, int from, int to) {
  return std::make_unique<CMovePageEdit>(from, to);
}

EditPtr CopyPage(const CSDAData& data, int source, int target, bool copyEffects, bool continueEffects) {
  const CSDAFrame* from = data.GetPage(source);
  const CSDAFrame* to = data.GetPage(target);
  if (!from || !to)
    return std::make_unique<CNoEdit>();
  // The copy is made on a copy of the target page, which then takes the target's place; the
  // album is only read (CopyPage names it as the copies' owner).
  std::unique_ptr<CSDAFrame> copied = to->Clone();
  const_cast<CSDAData&>(data).CopyPage(from, copied.get(), copyEffects, continueEffects);
  // Undoing puts the original target page back as a whole, so nothing needs to be recorded about
  // what was copied.
  return std::make_unique<CReplacePageEdit>(target, std::move(copied));
}

EditPtr EditPage(const CSDAData& data, int page, const std::function<void(CPageSettings&)>& change) {
  const CSDAFrame* p = data.GetPage(page);
  if (!p)
    return std::make_unique<CNoEdit>();
  // The edit stores the full set of values as they are now. If two edits for one page are built
  // from the same project state, the one applied last decides all five, so apply the first before
  // building the second.
  CPageSettings settings = PageSettingsOf(*p);
  change(settings);
  return std::make_unique<CPageEdit>(page, std::move(settings));
}

EditPtr SetPageDuration(const CSDAData& data, int page, double seconds) {
  return EditPage(data, page, [seconds](CPageSettings& s) { s.m_dDuration = seconds; });
}

EditPtr SetPageSound(const CSDAData& data, int page, const std::string& path) {
  const CSDAFrame* p = data.GetPage(page);
  if (!p)
    return std::make_unique<CNoEdit>();
  std::vector<EditPtr> edits;
  // A sound read for a page gets its own loop flag off.
  const int id = FindOrReadSound(data, path, false, edits);
  if (id == -1)
    return nullptr;
  const int former = p->m_nSoundId;
  edits.push_back(EditPage(data, page, [&](CPageSettings& s) {
    s.m_nSoundId = id;
    s.m_strSoundFile = PathFileName(path);
  }));
  if (former != id)
    edits.push_back(std::make_unique<CReleaseEdit>(former));
  return List(std::move(edits));
}

EditPtr ClearPageSound(const CSDAData& data, int page) {
  const CSDAFrame* p = data.GetPage(page);
  if (!p)
    return std::make_unique<CNoEdit>();
  std::vector<EditPtr> edits;
  edits.push_back(EditPage(data, page, [](CPageSettings& s) {
    s.m_nSoundId = -1;
    s.m_strSoundFile.clear();
  }));
  // The pointer still leads to the unchanged page, so this is the former sound's id. A page
  // without a sound gives -1, for which the release does nothing.
  edits.push_back(std::make_unique<CReleaseEdit>(p->m_nSoundId));
  return List(std::move(edits));
}

EditPtr AddPictureObject(const CSDAData& data, int page, const std::string& path, int index) {
  const CSDAFrame* p = data.GetPage(page);
  if (!p)
    return std::make_unique<CNoEdit>();
  std::vector<EditPtr> edits;
  int next = data.m_movie.m_nNextId;
  const int id = FindOrReadPicture(data, path, edits, next);
  if (id == -1)
    return nullptr;
  auto object = std::make_unique<CSDABitmapObject>();
  object->m_nResourceId = id;
  object->m_strFileName = PathFileName(path);
  object->m_nImageKind = CSDABitmapObject::kImageJpeg;
  edits.push_back(
      std::make_unique<CInsertObjectEdit>(page, index < 0 ? p->GetObjectCount() : index, std::move(object)));
  return List(std::move(edits));
}

EditPtr AddTextObject(const CSDAData& data, int page, const CTextObject& text,
                      std::unique_ptr<CSDAObject> object, int index) {
  const CSDAFrame* p = data.GetPage(page);
  if (!p || !object)
    return std::make_unique<CNoEdit>();
  std::vector<EditPtr> edits;
  // An equal text already in the library is shared; otherwise a copy of the caller's text is added
  // under the next id.
  int id = data.m_movie.GetTexts().FindEqual(text);
  if (id == -1) {
    auto resource = std::make_unique<CTextObject>(text);
    id = data.m_movie.m_nNextId;
    resource->SetId(id);
    edits.push_back(AddResource(data, std::move(resource), data.m_movie.GetTexts().GetCount()));
  }
  // Set before the object moves into its edit. For a new text the id becomes valid when the list
  // runs, because the resource edit stands before the object edit.
  object->m_nResourceId = id;
  edits.push_back(
      std::make_unique<CInsertObjectEdit>(page, index < 0 ? p->GetObjectCount() : index, std::move(object)));
  return List(std::move(edits));
}

// Adds no resource of its own, so the object's resource id has to be valid already.
EditPtr InsertObject(const CSDAData& data, int page, int index, std::unique_ptr<CSDAObject> object) {
  const CSDAFrame* p = data.GetPage(page);
  if (!p || !object)
    return std::make_unique<CNoEdit>();
  return std::make_unique<CInsertObjectEdit>(page, index < 0 ? p->GetObjectCount() : index,
                                             std::move(object));
}

EditPtr ReplaceObject(const CSDAData& data, int page, int index, std::unique_ptr<CSDAObject> object) {
  const CSDAFrame* p = data.GetPage(page);
  const CSDAObject* old = p ? p->GetObject(index) : nullptr;
  if (!old || !object)
    return std::make_unique<CNoEdit>();
  const int former = old->m_nResourceId;
  // Both ids are read now, since the object is moved away in the next step. When they are equal
  // the new object goes on using the resource and no release is needed.
  const int now = object->m_nResourceId;
  std::vector<EditPtr> edits;
  edits.push_back(std::make_unique<CReplaceObjectEdit>(page, index, std::move(object)));
  if (former != now)
    edits.push_back(std::make_unique<CReleaseEdit>(former));
  return List(std::move(edits));
}

EditPtr RemoveObject(const CSDAData& data, int page, int index) {
  const CSDAFrame* p = data.GetPage(page);
  const CSDAObject* object = p ? p->GetObject(index) : nullptr;
  if (!object)
    return std::make_unique<CNoEdit>();
  std::vector<EditPtr> edits;
  edits.push_back(std::make_unique<CTakeObjectEdit>(page, index));
  // Nothing has been removed yet, so the pointer is still valid; the edit keeps just the id, and
  // releases it once the object is gone.
  edits.push_back(std::make_unique<CReleaseEdit>(object->m_nResourceId));
  return List(std::move(edits));
}

EditPtr MoveObject(const CSDAData&, int page, int from, int to) {
  return std::make_unique<CMoveObjectEdit>(page, from, to);
}

// The value changes when an adding edit applies, not when it is built. Two adds built from the
// same project state would get the same id, so apply the first before making the second.
int NextResourceId(const CSDAData& data) {
  return data.m_movie.m_nNextId;
}

EditPtr AddImage(const CSDAData& data, std::unique_ptr<CImageData> image) {
  if (!image)
    return std::make_unique<CNoEdit>();
  // Replaces whatever id the picture came with, in line with the counter that AddResource then
  // moves on by one.
  image->m_nId = data.m_movie.m_nNextId;
  return AddResource(data, std::move(image), data.m_movie.GetImages().GetCount());
}

// Adds no edit, unlike the internal version that takes a list. The caller passes the picture it
// read to AddImage, and the returned id holds as long as no other edit moves the counter first.
int FindOrReadPicture(const CSDAData& data, const std::string& path, std::unique_ptr<CImageData>& read) {
  return FindOrReadPictureAs(data, path, NextResourceId(data), read);
}

EditPtr AddSound(const CSDAData& data, std::unique_ptr<CAudioObject> sound) {
  if (!sound)
    return std::make_unique<CNoEdit>();
  // The cast leaves ids up to 65535 unchanged; the counter moves on from its own full value.
  sound->m_nId = static_cast<std::uint16_t>(data.m_movie.m_nNextId);
  return AddResource(data, std::move(sound), data.m_movie.GetSounds().GetCount());
}

// Stores the text even when an equal one is already there; the search for an equal text is done in
// AddTextObject.
EditPtr AddText(const CSDAData& data, std::unique_ptr<CTextObject> text) {
  if (!text)
    return std::make_unique<CNoEdit>();
  text->SetId(data.m_movie.m_nNextId);
  return AddResource(data, std::move(text), data.m_movie.GetTexts().GetCount());
}

// The name is turned into an id now, but whether the picture is in use is decided when the edit
// applies. An unknown name gives -1, which changes nothing.
EditPtr RemoveUnusedPicture(const CSDAData& data, const std::string& fileName) {
  return std::make_unique<CReleasePictureEdit>(data.m_movie.GetImages().FindIdByFileName(fileName));
}

// The picture must carry the id of the one it replaces. A null picture or an id that is not in the
// library gives an edit that changes nothing.
EditPtr ReplaceImage(const CSDAData&, std::unique_ptr<CImageData> image) {
  return std::make_unique<CReplaceResourceEdit<CImageData>>(std::move(image));
}

// Works by the text's own id, so objects that share the resource refer to the new text after the
// edit.
EditPtr ReplaceText(const CSDAData&, std::unique_ptr<CTextObject> text) {
  return std::make_unique<CReplaceResourceEdit<CTextObject>>(std::move(text));
}
