/*
 * Turns result texts into enums and passes the record's conversions to the codec. Reading keeps
 * whatever status text arrives; it is checked only when statusEnum() is called, so an unknown
 * status surfaces there and not while parsing.
 */
#include "net/records/GameResult.h"

#include <stdexcept>

#include "net/records/Hash.h"
#include "net/records/RecordCodec.h"

namespace QXNetwork {

// Matches exactly, case included. An absent status equals none of the literals, so it throws too.
GameResult::Status GameResult::statusEnum() const {
  if (rawStatus == "won") return Status::Won;
  if (rawStatus == "lost") return Status::Lost;
  if (rawStatus == "draw") return Status::Draw;
  if (rawStatus == "error") return Status::Error;
  throw std::runtime_error("Unsupported GameResult status: " + rawStatus.value_or(""));
}

SimpleGameResult SimpleGameResultParser::Parse(const std::optional<std::string>& text) {
  if (text == "white_player") return SimpleGameResult::WhitePlayer;
  if (text == "black_player") return SimpleGameResult::BlackPlayer;
  if (text == "draw") return SimpleGameResult::Draw;
  return SimpleGameResult::Error;
}

Json ToJson(const GameResult& record) { return codec::Write(record); }
void FromJson(const Json& json, GameResult& record) { codec::Read(json, record); }
std::string ToString(const GameResult& record) { return codec::Text(record); }

}  // namespace QXNetwork

// Leaves out the status and the rematch flag; results with equal deltas collide and are told apart
// by ==.
std::size_t std::hash<QXNetwork::GameResult>::operator()(const QXNetwork::GameResult& r) const noexcept {
  std::size_t seed = 0;
  QXNetwork::HashCombine(seed, r.coinsDelta);
  QXNetwork::HashCombine(seed, r.ratingDelta);
  return seed;
}
