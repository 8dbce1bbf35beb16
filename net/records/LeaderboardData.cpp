/*
 * Ties the four leaderboard records to the shared codec. Nested records do not pass through these
 * functions: the codec walks from LeaderboardData down to the entries and the user's row by
 * itself, using its member tables. A change of the JSON format therefore belongs in those tables,
 * not here.
 */
#include "net/records/LeaderboardData.h"

#include "net/records/RecordCodec.h"

namespace QXNetwork {

Json ToJson(const LeaderboardEntry& record) { return codec::Write(record); }
void FromJson(const Json& json, LeaderboardEntry& record) { codec::Read(json, record); }
std::string ToString(const LeaderboardEntry& record) { return codec::Text(record); }
Json ToJson(const Leaderboard& record) { return codec::Write(record); }
void FromJson(const Json& json, Leaderboard& record) { codec::Read(json, record); }
std::string ToString(const Leaderboard& record) { return codec::Text(record); }
Json ToJson(const LeaderboardUserData& record) { return codec::Write(record); }
void FromJson(const Json& json, LeaderboardUserData& record) { codec::Read(json, record); }
std::string ToString(const LeaderboardUserData& record) { return codec::Text(record); }
Json ToJson(const LeaderboardData& record) { return codec::Write(record); }
void FromJson(const Json& json, LeaderboardData& record) { codec::Read(json, record); }
std::string ToString(const LeaderboardData& record) { return codec::Text(record); }

}  // namespace QXNetwork
