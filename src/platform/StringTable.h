#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The program's own texts, keyed by their resource numbers. An unknown number gives "".
std::string_view ResourceString(int id);

// Fills a resource text's placeholders ("%s", "%d", "%i", and the number formats "%f", "%g",
// "%e" with an optional precision such as "%.2f") in order with the given values. Values are
// inserted as they are, so a '%' inside a value is never taken as a placeholder; a number
// format prints its value (a number as NumberText writes it) with that format, and a value
// that is no number goes in as it is. Placeholders without a value stay as they are. "%%"
// gives "%".
std::string FormatText(std::string_view text, std::initializer_list<std::string_view> values);

// A number as a value for FormatText, exact enough that a number format prints it as it would
// print the number itself.
std::string NumberText(double value);
