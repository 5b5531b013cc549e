#pragma once

#include <string>
#include <string_view>

// Account passwords are kept only as argon2id hashes (the encoded form that carries its own
// salt and cost), made and checked by libsodium.

// The hash of password; "" when it could not be made (out of memory).
std::string HashPassword(std::string_view password);

// Whether password matches hash. An empty or malformed hash never matches.
bool VerifyPassword(std::string_view hash, std::string_view password);

// A hash of no one's password, checked in place of an unknown user's so that a failed login
// takes as long whether or not the user exists.
const std::string& DecoyPasswordHash();
