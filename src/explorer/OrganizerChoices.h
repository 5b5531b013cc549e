#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The organizer's album styles, in the order of its combo, and the generic page transitions.
inline constexpr std::array<std::string_view, 9> kOrganizerStyles = {
    "Generic",         "Classy",     "Peaceful", "Energetic",     "Random",
    "Summer Vacation", "Graduation", "Holidays", "Standard Album"};
inline constexpr std::array<std::string_view, 5> kGenericTransitions = {
    "Fade In/Out", "Slide Right", "Slide Left", "Slide Down", "Slide Up"};

// The style code BuildAlbum takes for a choice: the transition (0..4) for "Generic" (index 0),
// else the style index + 4 (5 "Classy" .. 12 "Standard Album"). Out-of-range values are
// clamped into their lists.
int OrganizerStyleCode(int nStyle, int nTransition);

// Whether a chosen picture list asks for an album to be built: its first entry is a picture.
bool HasChosenPictures(const std::vector<std::string>& pictures);
