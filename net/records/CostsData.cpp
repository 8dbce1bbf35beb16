/*
 * Holds the default entry costs, the codec forwarding for the cost records and the hash of a
 * single cost.
 */
#include "net/records/CostsData.h"

#include "net/records/Hash.h"
#include "net/records/RecordCodec.h"

namespace QXNetwork {

const CostsData& CostsData::DefaultData() {
  // Filled by position: ranked 60 coins, practice 10, room 30, with no money cost. Reordering the
  // fields of Game or Cost would silently change these values.
  static const CostsData defaults{{{60, 0.0f}, {10, 0.0f}, {30, 0.0f}}};
  return defaults;
}

Json ToJson(const Cost& record) { return codec::Write(record); }
void FromJson(const Json& json, Cost& record) { codec::Read(json, record); }
std::string ToString(const Cost& record) { return codec::Text(record); }
Json ToJson(const CostsData::Game& record) { return codec::Write(record); }
void FromJson(const Json& json, CostsData::Game& record) { codec::Read(json, record); }
std::string ToString(const CostsData::Game& record) { return codec::Text(record); }
Json ToJson(const CostsData& record) { return codec::Write(record); }
void FromJson(const Json& json, CostsData& record) { codec::Read(json, record); }
std::string ToString(const CostsData& record) { return codec::Text(record); }

}  // namespace QXNetwork

// Mixes in both fields that equality compares, so costs with equal coins but different money
// normally hash apart.
std::size_t std::hash<QXNetwork::Cost>::operator()(const QXNetwork::Cost& c) const noexcept {
  std::size_t seed = 0;
  QXNetwork::HashCombine(seed, c.coins);
  QXNetwork::HashCombine(seed, c.money);
  return seed;
}
