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
// Why `text` cannot be shown to other players as it stands, or nothing when it can. Refused:
// text that is not UTF-8; controls, line and paragraph separators; format characters (the
// bidi embeddings, overrides and isolates that make a name read backwards, zero-width
// spaces, BOM, tags, U+FFF9 and the like) except the joiners ZWJ and ZWNJ and the marks LRM,
// RLM and ALM that Arabic and Persian text needs; private-use, unassigned and other
// default-ignorable characters (U+3164 HANGUL FILLER); more than a few combining marks on one
// letter; and text with nothing visible in it. Character properties come from utf8proc.
std::optional<std::string_view> ShownTextProblem(std::string_view text);

}  // namespace server
