// What a client logged and stored, read by the test while it runs or after it ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {

// The text after `tag` of every log line of the client that holds it, in order.
inline std::vector<std::string> Tagged(ClientInstance& client, const std::string& tag) {
  std::vector<std::string> found;
  for (const std::string& line : client.log().Lines())
    if (std::size_t at = line.find(tag); at != std::string::npos) found.push_back(line.substr(at + tag.size()));
  return found;
}

// Every move the client applied to its board, as it logged them, in order.
inline std::vector<std::string> AppliedMoves(ClientInstance& client) { return Tagged(client, "Move applied: "); }

// The match channels the client joined, in order.
inline std::vector<std::string> MatchesJoined(ClientInstance& client) {
  return Tagged(client, "join channel matches:");
}

// The coins the client stored for its user, nothing before it has a profile.
inline std::optional<int> CoinsOf(const ClientInstance& client) {
  std::optional<StoredUser> user = UserOf(client);
  return user ? user->coins : std::nullopt;
}

}  // namespace e2e
