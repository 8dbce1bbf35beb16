// Unsigned 64-bit values (board masks) travel as decimal digit strings so that no JSON
// reader loses precision; numbers are accepted on reading too.
#pragma once

#include <cstdint>
#include <string>

#include "net/records/Json.h"

namespace QXNetwork {

struct JsonUInt64Converter {
  // Always a string of decimal digits: 0 -> "0", all bits set -> "18446744073709551615".
  static Json Write(std::uint64_t value);
  // null -> 0; a digit string or a non-negative integral number -> its value. Anything
  // else (signs, blanks, fractions, values past 2^64 - 1, other types) is a
  // RecordFormatError naming `path`.
  static std::uint64_t Read(const Json& json, const std::string& path = "$");
  static std::uint64_t Read(const nlohmann::json& json, const std::string& path = "$");
};

}  // namespace QXNetwork
