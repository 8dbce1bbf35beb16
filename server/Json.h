#pragma once
#include <nlohmann/json.hpp>

namespace server {
// Members keep the order they were written in, as the records write them.
using Json = nlohmann::ordered_json;
}  // namespace server
