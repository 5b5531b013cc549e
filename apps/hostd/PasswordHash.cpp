/*
 * Makes and checks password hashes through libsodium, with a one-time library start that runs
 * before the first hash, check or random byte. The decoy is an ordinary hash of 32 random bytes,
 * so checking it costs what a real check does.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <cstdlib>

namespace {

void InitSodium() {
  static const bool ready = [] { return sodium_init() >= 0; }();
  if (!ready)
    std::abort(); // no safe random numbers: nothing here may go on
}

} // namespace

std::string HashPassword(std::string_view password) {
  InitSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  return hash;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
  InitSodium();
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
    return false;
  // libsodium reads the stored hash as a C string, and a string_view need not end in a NUL.
  const std::string terminated(hash);
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

const std::string& DecoyPasswordHash() {
  static const std::string decoy = [] {
    InitSodium();
    char random[33];
    randombytes_buf(random, 32);
    return HashPassword(std::string_view(random, 32));
  }();
  return decoy;
}
