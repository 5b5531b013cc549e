#pragma once

#include <string>
#include <string_view>

// Text is UTF-8 inside the program. Project files written by older versions carry Windows-1252
// text instead, so a byte that does not start a well-formed UTF-8 sequence (a stray continuation
// byte, a truncated, overlong or surrogate sequence, or one beyond U+10FFFF) is decoded as its
// Windows-1252 character and decoding goes on with the next byte. Plain ASCII and well-formed
// UTF-8 decode as usual, and an old file's "café" (63 61 66 E9) still reads as "café".
std::u32string DecodeUtf8(std::string_view text);

// The Windows-1252 character of one byte. The five bytes that code page leaves unassigned
// (81, 8D, 8F, 90, 9D) map to the control characters of the same value.
char32_t DecodeWindows1252(unsigned char byte);

// Whether the text is well-formed UTF-8 throughout, as every name the program shows and writes
// is. A name that is not (bytes of another encoding) cannot be shown or typed back as it is.
bool IsWellFormedUtf8(std::string_view text);
