/*
 * Fills in a room's defaults, converts rooms and room lists to and from JSON and text through the
 * shared codec, and hashes them.
 */
#include "net/records/Room.h"

#include "net/records/Hash.h"
#include "net/records/RecordCodec.h"

namespace QXNetwork {

bool Room::isValid() {
  if (!name || name->empty()) name = "Game Room";
  // An absent colour differs from both strings, so it becomes "white" just as "red" does.
  if (color != "white" && color != "black") color = "white";
  return true;
}

Json ToJson(const Room& record) { return codec::Write(record); }
void FromJson(const Json& json, Room& record) { codec::Read(json, record); }
std::string ToString(const Room& record) { return codec::Text(record); }
Json ToJson(const RoomList& record) { return codec::Write(record); }
void FromJson(const Json& json, RoomList& record) { codec::Read(json, record); }
std::string ToString(const RoomList& record) { return codec::Text(record); }

}  // namespace QXNetwork

std::size_t std::hash<QXNetwork::Room>::operator()(const QXNetwork::Room& r) const noexcept {
  std::size_t seed = 0;
  // Equal rooms have equal ids, so the id alone is enough; rooms that differ only in name or
  // rating collide and == tells them apart.
  QXNetwork::HashCombine(seed, r.id);
  return seed;
}

std::size_t std::hash<QXNetwork::RoomList>::operator()(const QXNetwork::RoomList& list) const noexcept {
  std::size_t seed = 0;
  for (const auto& room : list.rooms) QXNetwork::HashCombine(seed, room);
  return seed;
}
