/*
 * Binds the player record to the codec, which walks a game's players without calling these.
 */
#include "net/records/Player.h"

#include "net/records/RecordCodec.h"

namespace QXNetwork {

Json ToJson(const Player& record) { return codec::Write(record); }
void FromJson(const Json& json, Player& record) { codec::Read(json, record); }
std::string ToString(const Player& record) { return codec::Text(record); }

}  // namespace QXNetwork
