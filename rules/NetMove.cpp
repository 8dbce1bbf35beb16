/*
 * Reads and writes the JSON form of a move. FromJson checks the shape and the number range, but
 * not whether the squares exist or the list's length makes sense. The free to_json and from_json
 * let the JSON library convert a NetMove by itself.
 */
#include "rules/NetMove.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

NetMove NetMove::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("move: not a JSON object");
  auto it = json.find("blocks");
  if (it == json.end() || !it->is_array()) throw std::invalid_argument("move: \"blocks\" is not a list");
  NetMove move;
  move.blocks.reserve(it->size());
  for (const auto& value : *it) {
    // The unsigned test comes first because is_number_integer is true for unsigned values too, and
    // one above the int64_t range would wrap when read as signed.
    if (value.is_number_unsigned()) {
      auto v = value.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw std::invalid_argument("move: square out of range");
      move.blocks.push_back(static_cast<int32_t>(v));
    } else if (value.is_number_integer()) {
      auto v = value.get<int64_t>();
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw std::invalid_argument("move: square out of range");
      move.blocks.push_back(static_cast<int32_t>(v));
    } else {
      throw std::invalid_argument("move: a square is not an integer");
    }
  }
  return move;
}

nlohmann::json NetMove::ToJson() const { return nlohmann::json{{"blocks", blocks}}; }

std::string NetMove::ToString() const { return ToJson().dump(); }

void to_json(nlohmann::json& json, const NetMove& move) { json = move.ToJson(); }
void from_json(const nlohmann::json& json, NetMove& move) { move = NetMove::FromJson(json); }
