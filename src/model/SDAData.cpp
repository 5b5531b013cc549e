/*
 * Keeps an album's pages, shared resources and font configurations consistent while they are
 * added, moved, copied and removed. The album owns its pages, and each page and object points back
 * at it, so a page gets its owner on the way in and loses it on the way out. Resources are shared
 * by id without a counter: a release first searches the background and the pages for the id and
 * removes it only when nothing matches.
 */
#include "model/SDAData.h"

#include <algorithm>

namespace {

// Ids are equal when their low 16 bits are, so 65537 matches 1, and an unset id of -1 matches
// 65535.
bool SameId(int a, int b) {
  return static_cast<std::uint16_t>(a) == static_cast<std::uint16_t>(b);
}

} // namespace

// After a move the pages still point at the album they came from, so both move operations must
// call this.
void CSDAData::AdoptPages() {
  for (const auto& page : m_pages)
    page->SetOwner(this);
}

CSDAFrame* CSDAData::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

int CSDAData::AddPage(std::unique_ptr<CSDAFrame> page) {
  if (!page)
    return -1;
  page->SetOwner(this);
  m_pages.push_back(std::move(page));
  return GetPageCount() - 1;
}

int CSDAData::InsertPage(std::unique_ptr<CSDAFrame> page, int index) {
  if (!page)
    return -1;
  // With three pages, index 9 becomes 3 and -2 becomes 0.
  index = std::clamp(index, 0, GetPageCount());
  page->SetOwner(this);
  m_pages.insert(m_pages.begin() + index, std::move(page));
  return index;
}

bool CSDAData::DeletePage(int index) {
  // The page handed back is a temporary, destroyed with its objects as soon as the comparison is
  // done.
  return TakePage(index) != nullptr;
}

std::unique_ptr<CSDAFrame> CSDAData::TakePage(int index) {
  if (index < 0 || index >= GetPageCount())
    return nullptr;
  std::unique_ptr<CSDAFrame> page = std::move(m_pages[static_cast<std::size_t>(index)]);
  m_pages.erase(m_pages.begin() + index);
  // The page may outlive the album, so neither it nor its objects may keep the pointer.
  page->SetOwner(nullptr);
  return page;
}

void CSDAData::SetLoopBgSound(bool loop) {
  m_bLoopBgSound = loop ? 1 : 0;
  if (m_nBgSoundId != -1)
    m_movie.m_sounds.SetLoop(m_nBgSoundId, loop);
}

void CSDAData::RemoveBgSound() {
  const int oldId = m_nBgSoundId;
  m_strBgSoundFile.clear();
  m_strBgSoundData.clear();
  // Cleared before the release, as ReleaseResource would otherwise find the background still using
  // the id and keep the sound.
  m_nBgSoundId = -1;
  if (oldId != -1)
    ReleaseResource(oldId);
}

bool CSDAData::IsResourceInUse(int id) const {
  if (SameId(id, m_nBgSoundId) || SameId(id, m_nBgPictureId))
    return true;
  for (const auto& page : m_pages) {
    if (SameId(id, page->m_nSoundId))
      return true;
    for (const auto& object : page->m_objects) {
      if (SameId(id, object->m_nResourceId))
        return true;
    }
  }
  return false;
}

bool CSDAData::ReleaseResource(int id) {
  if (IsResourceInUse(id))
    return false;
  m_movie.m_sounds.Remove(id);
  m_movie.m_images.Remove(id);
  m_movie.m_texts.Remove(id);
  return true;
}

bool CSDAData::ReplaceResource(int oldId, int newId, int width, int height, const std::string& fileName) {
  bool found = false;
  for (const auto& page : m_pages) {
    // A page sound counts as found but keeps its id. The album's background ids are not looked at.
    if (SameId(oldId, page->m_nSoundId))
      found = true;
    for (const auto& object : page->m_objects) {
      if (!SameId(oldId, object->m_nResourceId))
        continue;
      object->m_nResourceId = newId;
      if (auto* picture = dynamic_cast<CSDABitmapObject*>(object.get())) {
        picture->m_nDisplayWidth = width;
        picture->m_nDisplayHeight = height;
        picture->m_strFileName = fileName;
      }
      found = true;
    }
  }
  return found;
}

void CSDAData::AddFontStyle(const CFontStyle& style) {
  m_fontStyles.push_back(std::make_unique<CFontStyle>(style));
}

bool CSDAData::RemoveFontStyleAt(int index) {
  if (index < 0 || index >= static_cast<int>(m_fontStyles.size()))
    return false;
  m_fontStyles.erase(m_fontStyles.begin() + index);
  return true;
}

CFontStyle* CSDAData::FindEqualFontStyle(const CFontStyle& style) const {
  for (const auto& present : m_fontStyles) {
    // The album keeps ownership. The pointer survives additions to the list, as the entries are
    // allocated singly, but not the removal of this entry.
    if (present->IsSameConfiguration(style))
      return present.get();
  }
  return nullptr;
}

bool CSDAData::FontStyleNameExists(const std::string& name) const {
  return std::any_of(m_fontStyles.begin(), m_fontStyles.end(),
                     [&name](const auto& style) { return style->m_strName == name; });
}

bool CSDAData::CopyPage(const CSDAFrame* source, CSDAFrame* target, bool copyEffects, bool continueEffects) {
  if (!source || !target)
    return false;
  target->CopyValuesFrom(*source);
  // Counted first: when source and target are one page the copies go after the originals.
  const int count = source->GetObjectCount();
  for (int i = 0; i < count; ++i) {
    const CSDAObject* object = source->GetObject(i);
    if (continueEffects && object->m_nFade == kFadeOut)
      continue;
    std::unique_ptr<CSDAObject> copy = NewObjectLike(*object);
    if (!copy)
      continue;
    object->CopyTo(copy.get(), this, copyEffects, continueEffects);
    // A target that belongs to an album puts its own owner in place of the one CopyTo has just
    // set.
    target->AddObject(std::move(copy));
  }
  return true;
}
