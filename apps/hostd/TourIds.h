#pragma once

#include <string>
#include <string_view>

// A publication has two names. Its viewer id is in the address of its viewer page, which the
// owner shares with anyone. Its tour id goes back only to the owner's album, which presents it
// to e-mail the presentation to friends; the service keeps only a hash of it, so neither a
// viewer's address nor a copy of the database lets anyone else send mail in the owner's name.

// 128 random bits as 32 lower-case hexadecimal digits.
std::string NewRandomId();

// Whether text has the form NewRandomId makes.
bool IsRandomId(std::string_view text);

// The stored form of a tour id (its BLAKE2b hash, hexadecimal).
std::string HashTourId(std::string_view tourId);
