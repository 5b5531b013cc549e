#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// Finding, taking out and putting back an element of a media library's list (pictures, sounds,
// texts), each element known by its m_nId. An id is compared as the element's id field holds it,
// so a library of 16-bit ids finds 0xFFFF under -1 as well.

// The element of that id; null when absent.
template <typename T> T* FindElement(const std::vector<std::unique_ptr<T>>& elements, int id) {
  const auto key = static_cast<decltype(T::m_nId)>(id);
  const auto it = std::find_if(elements.begin(), elements.end(),
                               [key](const std::unique_ptr<T>& element) { return element->m_nId == key; });
  return it == elements.end() ? nullptr : it->get();
}

// Takes the element of that id out and hands it over, with the index it stood at when index is
// given; null (index untouched) when absent.
template <typename T>
std::unique_ptr<T> TakeElement(std::vector<std::unique_ptr<T>>& elements, int id, int* index) {
  const auto key = static_cast<decltype(T::m_nId)>(id);
  const auto it = std::find_if(elements.begin(), elements.end(),
                               [key](const std::unique_ptr<T>& element) { return element->m_nId == key; });
  if (it == elements.end())
    return nullptr;
  if (index != nullptr)
    *index = static_cast<int>(it - elements.begin());
  std::unique_ptr<T> element = std::move(*it);
  elements.erase(it);
  return element;
}

// Puts an element in at index, held within 0..count, so what TakeElement took goes back where
// it was. A null element is not put in.
template <typename T>
void InsertElement(std::vector<std::unique_ptr<T>>& elements, std::unique_ptr<T> element, int index) {
  if (element)
    elements.insert(elements.begin() + std::clamp(index, 0, static_cast<int>(elements.size())),
                    std::move(element));
}
