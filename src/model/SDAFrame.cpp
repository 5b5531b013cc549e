/*
 * Keeps a page's objects in front-to-back order and passes the page's album on to them. The page
 * owns its objects until RemoveObjectAt hands one over, and that object keeps its album pointer.
 */
#include "model/SDAFrame.h"

#include <utility>

CSDAObject* CSDAFrame::GetObject(int index) const {
  return index >= 0 && index < GetObjectCount() ? m_objects[static_cast<std::size_t>(index)].get() : nullptr;
}

int CSDAFrame::AddObject(std::unique_ptr<CSDAObject> object) {
  if (!object)
    return -1;
  if (m_pOwner != nullptr) // a page of no album leaves the object's own
    object->m_pOwner = m_pOwner;
  m_objects.push_back(std::move(object));
  return GetObjectCount() - 1;
}

std::unique_ptr<CSDAObject> CSDAFrame::RemoveObjectAt(int index) {
  if (index < 0 || index >= GetObjectCount())
    return nullptr;
  auto it = m_objects.begin() + index;
  std::unique_ptr<CSDAObject> object = std::move(*it);
  m_objects.erase(it);
  return object;
}

bool CSDAFrame::MoveObjectUp(int index) {
  // Index 0 is already in front and has nothing to swap with.
  if (index <= 0 || index >= GetObjectCount())
    return false;
  std::swap(m_objects[static_cast<std::size_t>(index)], m_objects[static_cast<std::size_t>(index - 1)]);
  return true;
}

bool CSDAFrame::MoveObjectDown(int index) {
  if (index < 0 || index >= GetObjectCount() - 1)
    return false;
  std::swap(m_objects[static_cast<std::size_t>(index)], m_objects[static_cast<std::size_t>(index + 1)]);
  return true;
}

void CSDAFrame::SetOwner(CSDAData* owner) {
  m_pOwner = owner;
  // A null owner is passed on too, after which the objects are placed on the default canvas.
  for (const auto& object : m_objects)
    object->m_pOwner = owner;
}

std::unique_ptr<CSDAFrame> CSDAFrame::Clone() const {
  auto page = std::make_unique<CSDAFrame>();
  page->CopyValuesFrom(*this);
  // Not among the page values, so it is copied by hand; the album's CopyPage leaves it alone.
  page->m_bMatchSoundLength = m_bMatchSoundLength;
  page->m_pOwner = m_pOwner;
  for (const auto& object : m_objects)
    page->m_objects.push_back(object->Clone());
  return page;
}
