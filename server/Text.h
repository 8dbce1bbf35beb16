#pragma once
// Checks on text that one player types and other players see (room names, chat lines).
#include <cstddef>
#include <optional>
#include <string_view>

namespace server {

// The code point of the UTF-8 sequence at `i`, which moves past it; nothing when the bytes
// there are not well-formed UTF-8 (overlong, truncated, a surrogate, past U+10FFFF).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i);
bool IsValidUtf8(std::string_view text);
// Code points of valid UTF-8 text.
std::size_t CodePoints(std::string_view text);
// True when `text` holds characters that change how the text around it is shown rather
// than being shown: C0 and C1 controls, DEL, line and paragraph separators, and the bidi
// embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069), which can make a name
// or line read backwards or run into the labels beside it. The marks LRM and RLM stay
// allowed: they only nudge neutral characters. Text that is not UTF-8 counts as holding them.
bool HasLayoutControls(std::string_view text);

}  // namespace server
