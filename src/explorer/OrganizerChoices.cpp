/*
 * Clamps both indexes before mapping them, so "Generic" yields its transition 0..4 and the other
 * styles 5..12, without overlap.
 */
#include "explorer/OrganizerChoices.h"

#include <algorithm>

int OrganizerStyleCode(int nStyle, int nTransition) {
  nStyle = std::clamp(nStyle, 0, static_cast<int>(kOrganizerStyles.size()) - 1);
  if (nStyle == 0)
    return std::clamp(nTransition, 0, static_cast<int>(kGenericTransitions.size()) - 1);
  return nStyle + 4;
}

bool HasChosenPictures(const std::vector<std::string>& pictures) {
  return !pictures.empty() && !pictures.front().empty();
}
