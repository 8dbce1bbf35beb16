/*
 * Compares and hashes profiles, and leaves their conversions to the codec.
 */
#include "net/records/Profile.h"

#include "net/records/Hash.h"
#include "net/records/RecordCodec.h"

namespace QXNetwork {

// Written by hand because the timestamp compares through SameText, which ignores fractions of a
// second. A member added to the struct must be added here too.
bool Profile::operator==(const Profile& other) const {
  return uid == other.uid && rating == other.rating && coins == other.coins &&
         SameText(dailyRewardTimestamp, other.dailyRewardTimestamp) && offlineStats == other.offlineStats &&
         onlineStats == other.onlineStats;
}

Json ToJson(const Profile& record) { return codec::Write(record); }
void FromJson(const Json& json, Profile& record) { codec::Read(json, record); }
std::string ToString(const Profile& record) { return codec::Text(record); }
Json ToJson(const ProfileResponse& record) { return codec::Write(record); }
void FromJson(const Json& json, ProfileResponse& record) { codec::Read(json, record); }
std::string ToString(const ProfileResponse& record) { return codec::Text(record); }

}  // namespace QXNetwork

// Equal profiles have equal uids, so this agrees with == and stays the same while coins or rating
// change.
std::size_t std::hash<QXNetwork::Profile>::operator()(const QXNetwork::Profile& p) const noexcept {
  std::size_t seed = 0;
  QXNetwork::HashCombine(seed, p.uid);
  return seed;
}
