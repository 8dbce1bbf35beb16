/*
 * Hands JSON and text conversion of games to the codec, and works out a game's mean rating and its
 * hash.
 */
#include "net/records/Game.h"

#include "net/records/Hash.h"
#include "net/records/RecordCodec.h"

namespace QXNetwork {

// Ratings 1201 and 1500 sum to 2701 and give 1350.
std::int32_t Game::rating() const {
  // Summed wide: two large ratings must not overflow.
  return static_cast<std::int32_t>((std::int64_t{whitePlayer.rating} + blackPlayer.rating) / 2);
}

Json ToJson(const Game& record) { return codec::Write(record); }
void FromJson(const Json& json, Game& record) { codec::Read(json, record); }
std::string ToString(const Game& record) { return codec::Text(record); }
Json ToJson(const GameList& record) { return codec::Write(record); }
void FromJson(const Json& json, GameList& record) { codec::Read(json, record); }
std::string ToString(const GameList& record) { return codec::Text(record); }

}  // namespace QXNetwork

// Equal games have equal ids, so hashing the id alone agrees with ==; games differing elsewhere
// under one id collide.
std::size_t std::hash<QXNetwork::Game>::operator()(const QXNetwork::Game& g) const noexcept {
  std::size_t seed = 0;
  QXNetwork::HashCombine(seed, g.id);
  return seed;
}
