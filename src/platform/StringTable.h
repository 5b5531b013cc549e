#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The program's own texts, keyed by their resource numbers. An unknown number gives "".
std::string_view ResourceString(int id);

// Fills a resource text's placeholders ("%s", "%d", "%i") in order with the given values.
// Values are inserted as they are, so a '%' inside a value is never taken as a placeholder;
// placeholders without a value stay as they are. "%%" gives "%".
std::string FormatText(std::string_view text, std::initializer_list<std::string_view> values);
