/*
 * Holds the two plain helpers of payload reading: the warning for a dropped payload, and a strict
 * text lookup whose exception Read turns into that warning.
 */
#include "net/lobby/PayloadReader.h"

#include "app/G.h"
#include "app/log/Logger.h"

namespace channelpayload {

void Dropped(const std::string& topic, const std::string& event, const std::string& why) {
  G::Log().Warn(topic + ": dropping " + event + ": " + why);
}

std::string Text(const QXNetwork::Json& payload, const char* member) {
  // Tested left to right, so at() runs only on an object that has the member; {"game_id": 7} fails
  // the last test and throws.
  if (!payload.is_object() || !payload.contains(member) || !payload.at(member).is_string())
    throw QXNetwork::RecordFormatError(std::string("$.") + member + " is not a string");
  return payload.at(member).get<std::string>();
}

}  // namespace channelpayload
