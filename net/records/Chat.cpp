/*
 * Defines equality, hashing and codec forwarding for chat lines and their entries. Equality and
 * hashing must treat timestamps alike, or equal lines would be lost in hashed containers.
 */
#include "net/records/Chat.h"

#include "net/records/Hash.h"
#include "net/records/RecordCodec.h"

namespace QXNetwork {

bool Chat::operator==(const Chat& other) const {
  return Message == other.Message && SameText(Timestamp, other.Timestamp);
}

Json ToJson(const Chat& record) { return codec::Write(record); }
void FromJson(const Json& json, Chat& record) { codec::Read(json, record); }
std::string ToString(const Chat& record) { return codec::Text(record); }
Json ToJson(const ChatEntry& record) { return codec::Write(record); }
void FromJson(const Json& json, ChatEntry& record) { codec::Read(json, record); }
std::string ToString(const ChatEntry& record) { return codec::Text(record); }

}  // namespace QXNetwork

std::size_t std::hash<QXNetwork::Chat>::operator()(const QXNetwork::Chat& c) const noexcept {
  std::size_t seed = 0;
  QXNetwork::HashCombine(seed, c.Message);
  // HashText drops fractions of a second just as SameText does; hashing the full time would
  // separate equal lines.
  seed ^= QXNetwork::HashText(c.Timestamp) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}

std::size_t std::hash<QXNetwork::ChatEntry>::operator()(const QXNetwork::ChatEntry& c) const noexcept {
  std::size_t seed = 0;
  QXNetwork::HashCombine(seed, c.Chat);
  // Only the uid represents the player, so entries differing in other player fields share a hash.
  QXNetwork::HashCombine(seed, c.Player.uid);
  return seed;
}
