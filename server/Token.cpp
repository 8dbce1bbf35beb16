/*
 * Makes random identifiers and hashes tokens with libsodium, giving the bytes out as lower-case
 * hex. The random makers go through RandomHex, which calls EnsureSodium first, as HashToken does,
 * so their callers need no set-up of their own.
 */
#include "server/Token.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace server {

namespace {
std::string ToHex(const unsigned char* data, std::size_t size) {
  // sodium_bin2hex also writes a closing NUL, hence the extra byte that pop_back then drops.
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, size);
  out.pop_back();
  return out;
}
}  // namespace

void EnsureSodium() {
  // sodium_init() gives 1 when the library is already set up, so only a negative result is a
  // failure.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium initialisation failed");
}

std::string RandomHex(std::size_t bytes) {
  EnsureSodium();
  std::vector<unsigned char> buf(bytes);
  randombytes_buf(buf.data(), buf.size());
  return ToHex(buf.data(), buf.size());
}

std::string GenerateToken() { return RandomHex(32); }

std::string HashToken(std::string_view token) {
  EnsureSodium();
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return ToHex(digest, sizeof digest);
}

std::string RandomUid() {
  std::string hex = RandomHex(16);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

bool IsWellFormedToken(std::string_view token) {
  if (token.size() != 64) return false;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace server
