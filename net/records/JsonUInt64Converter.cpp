/*
 * Writes 64-bit values as digit strings and reads them back from strings or numbers. Both Read
 * overloads share one template, since the ordered and unordered JSON types differ only in how they
 * keep members.
 */
#include "net/records/JsonUInt64Converter.h"

#include <charconv>
#include <cmath>

namespace QXNetwork {
namespace {

template <class J>
std::uint64_t ReadAny(const J& json, const std::string& path) {
  // Always throws; the return type only lets callers write "return fail(...)".
  auto fail = [&](const std::string& why) -> std::uint64_t {
    throw RecordFormatError(path + ": expected an unsigned 64-bit value, " + why);
  };
  if (json.is_null()) return 0;
  if (json.is_number_unsigned()) return json.template get<std::uint64_t>();
  // Also true for unsigned values, hence the unsigned test above it.
  if (json.is_number_integer()) {
    auto value = json.template get<std::int64_t>();
    if (value < 0) return fail("got a negative number");
    return static_cast<std::uint64_t>(value);
  }
  if (json.is_number_float()) {
    double value = json.template get<double>();
    // 2^64 itself is the first double out of range.
    if (!(value >= 0.0) || value >= 18446744073709551616.0 || std::floor(value) != value)
      return fail("got a number out of range or with a fraction");
    return static_cast<std::uint64_t>(value);
  }
  if (json.is_string()) {
    const auto& text = json.template get_ref<const std::string&>();
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes no blanks or plus sign and stops at the first non-digit, so "12 " leaves
    // ptr short of end and is refused.
    if (text.empty() || ec != std::errc{} || ptr != end) return fail("got the text \"" + text + "\"");
    return value;
  }
  return fail(std::string("got ") + json.type_name());
}

}  // namespace

Json JsonUInt64Converter::Write(std::uint64_t value) { return Json(std::to_string(value)); }

std::uint64_t JsonUInt64Converter::Read(const Json& json, const std::string& path) { return ReadAny(json, path); }

std::uint64_t JsonUInt64Converter::Read(const nlohmann::json& json, const std::string& path) {
  return ReadAny(json, path);
}

}  // namespace QXNetwork
