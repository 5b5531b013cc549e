/*
 * Makes, recognises and hashes the service's identifiers with libsodium, passing them all as
 * lower-case hexadecimal text.
 */
#include "TourIds.h"

#include <sodium.h>

#include <cstdlib>

std::string NewRandomId() {
  // A negative result means libsodium could not be initialised; the process ends rather than hand
  // out an id without its random source.
  if (sodium_init() < 0)
    std::abort();
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

bool IsRandomId(std::string_view text) {
  if (text.size() != 32)
    return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  return true;
}

std::string HashTourId(std::string_view tourId) {
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(tourId.data()), tourId.size(),
                     nullptr, 0);
  // Two digits for each byte and one for the terminating zero.
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}
