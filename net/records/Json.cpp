#include "net/records/Json.h"

namespace QXNetwork {
namespace {

// Records nest a few levels; a payload nested past this is refused rather than walked
// by recursion that could exhaust the stack.
constexpr int kMaxDepth = 128;

Json Convert(const nlohmann::json& json, int depth) {
  if (depth > kMaxDepth) throw RecordFormatError("$: nested deeper than " + std::to_string(kMaxDepth) + " levels");
  switch (json.type()) {
    case nlohmann::json::value_t::object: {
      Json out = Json::object();
      for (const auto& [key, value] : json.items()) out[key] = Convert(value, depth + 1);
      return out;
    }
    case nlohmann::json::value_t::array: {
      Json out = Json::array();
      for (const auto& value : json) out.push_back(Convert(value, depth + 1));
      return out;
    }
    case nlohmann::json::value_t::string: return json.get<std::string>();
    case nlohmann::json::value_t::boolean: return json.get<bool>();
    case nlohmann::json::value_t::number_integer: return json.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: return json.get<std::uint64_t>();
    case nlohmann::json::value_t::number_float: return json.get<double>();
    case nlohmann::json::value_t::binary: return Json::binary(json.get_binary());
    default: return nullptr;
  }
}

}  // namespace

Json ToOrdered(const nlohmann::json& json) { return Convert(json, 0); }

}  // namespace QXNetwork
