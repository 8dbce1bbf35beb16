#pragma once
// Bearer tokens and random identifiers. Tokens travel as 64 lower-case hex digits
// (256 random bits) and are stored only as the hex SHA-256 of that text.
#include <cstddef>
#include <string>
#include <string_view>

namespace server {

void        EnsureSodium();                        // idempotent libsodium init; throws if it fails
std::string GenerateToken();                       // 256 random bits as 64 hex digits
std::string HashToken(std::string_view token);     // hex SHA-256 of the token text
std::string RandomHex(std::size_t bytes);          // `bytes` random bytes as hex
std::string RandomUid();                           // random 128-bit id in 8-4-4-4-12 form
bool        IsWellFormedToken(std::string_view token);  // 64 hex digits

}  // namespace server
