/*
 * Counts wins and losses, adds up sets of them, and converts and hashes the records. Every
 * addition ends in one clamped sum: offline totals add level by level, and each level adds its two
 * counts. JSON and text go through the shared codec.
 */
#include "net/records/Stat.h"

#include <limits>

#include "net/records/Hash.h"
#include "net/records/RecordCodec.h"

namespace QXNetwork {

namespace {

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  // Widening `a` first makes the addition 64-bit, so the sum is exact when it is compared.
  // 2147483647 + 1 gives 2147483648, above the limit, and 2147483647 is returned; a 32-bit signed
  // addition would overflow, which is undefined behaviour.
  std::int64_t sum = std::int64_t{a} + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace

void Stat::Update(bool lose) {
  if (lose)
    loses = SaturatingAdd(loses, 1);
  else
    wins = SaturatingAdd(wins, 1);
}

Stat operator+(const Stat& a, const Stat& b) { return {SaturatingAdd(a.wins, b.wins), SaturatingAdd(a.loses, b.loses)}; }

OfflineStats operator+(const OfflineStats& a, const OfflineStats& b) {
  // The braces fill the fields in declaration order, so a level added to the struct or moved
  // within it must be added or moved here too; a level left out would come back as zero.
  return {a.level0 + b.level0, a.level1 + b.level1, a.level2 + b.level2, a.level3 + b.level3, a.level4 + b.level4};
}

Json ToJson(const Stat& record) { return codec::Write(record); }
void FromJson(const Json& json, Stat& record) { codec::Read(json, record); }
std::string ToString(const Stat& record) { return codec::Text(record); }
Json ToJson(const OfflineStats& record) { return codec::Write(record); }
void FromJson(const Json& json, OfflineStats& record) { codec::Read(json, record); }
std::string ToString(const OfflineStats& record) { return codec::Text(record); }
Json ToJson(const OfflineStatsRequest& record) { return codec::Write(record); }
void FromJson(const Json& json, OfflineStatsRequest& record) { codec::Read(json, record); }
std::string ToString(const OfflineStatsRequest& record) { return codec::Text(record); }
Json ToJson(const OnlineStats& record) { return codec::Write(record); }
void FromJson(const Json& json, OnlineStats& record) { codec::Read(json, record); }
std::string ToString(const OnlineStats& record) { return codec::Text(record); }

}  // namespace QXNetwork

std::size_t std::hash<QXNetwork::Stat>::operator()(const QXNetwork::Stat& s) const noexcept {
  std::size_t seed = 0;
  QXNetwork::HashCombine(seed, s.wins);
  QXNetwork::HashCombine(seed, s.loses);
  return seed;
}

std::size_t std::hash<QXNetwork::OfflineStats>::operator()(const QXNetwork::OfflineStats& s) const noexcept {
  std::size_t seed = 0;
  // The list holds addresses, so no Stat is copied to be hashed.
  for (const auto* level : {&s.level0, &s.level1, &s.level2, &s.level3, &s.level4})
    QXNetwork::HashCombine(seed, *level);
  return seed;
}

std::size_t std::hash<QXNetwork::OnlineStats>::operator()(const QXNetwork::OnlineStats& s) const noexcept {
  std::size_t seed = 0;
  QXNetwork::HashCombine(seed, s.ranked);
  QXNetwork::HashCombine(seed, s.practice);
  QXNetwork::HashCombine(seed, s.room);
  return seed;
}
