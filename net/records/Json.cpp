#include "net/records/Json.h"

namespace QXNetwork {

Json ToOrdered(const nlohmann::json& json) {
  switch (json.type()) {
    case nlohmann::json::value_t::object: {
      Json out = Json::object();
      for (const auto& [key, value] : json.items()) out[key] = ToOrdered(value);
      return out;
    }
    case nlohmann::json::value_t::array: {
      Json out = Json::array();
      for (const auto& value : json) out.push_back(ToOrdered(value));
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

}  // namespace QXNetwork
