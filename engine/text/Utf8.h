// Minimal UTF-8 decoding and encoding for the text helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Code points of `s`. A byte that does not start a well-formed sequence (overlong,
// truncated, surrogate, above U+10FFFF) becomes U+FFFD and decoding resumes after it.
std::vector<char32_t> Decode(std::string_view s);
void Append(std::string& out, char32_t cp);
std::string Encode(const std::vector<char32_t>& cps);

}  // namespace engine::utf8
