/*
 * Maps a queue to the name sent to the server and to its title string; a value other than Ranked
 * throws std::invalid_argument.
 */
#include "net/lobby/MatchmakingQueue.h"

#include <stdexcept>

std::string MatchmakingQueueMethods::Name(MatchmakingQueue queue) {
  if (queue == MatchmakingQueue::Ranked) return "ranked";
  throw std::invalid_argument("Rogue MatchmakingQueue");
}

std::string MatchmakingQueueMethods::Title(MatchmakingQueue queue) {
  if (queue == MatchmakingQueue::Ranked) return "generic_term_ranked";
  throw std::invalid_argument("Rogue matchmaking queue");
}
