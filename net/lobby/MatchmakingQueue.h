// The matchmaking queues the server runs; ranked is the only one.
#pragma once

#include <string>

enum class MatchmakingQueue : int { Ranked = 0 };

struct MatchmakingQueueMethods {
  // The wire name ("ranked"); std::invalid_argument "Rogue MatchmakingQueue" otherwise.
  static std::string Name(MatchmakingQueue queue);
  // The localization term of the queue's title; std::invalid_argument "Rogue matchmaking queue" otherwise.
  static std::string Title(MatchmakingQueue queue);
};
