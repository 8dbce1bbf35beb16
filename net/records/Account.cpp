/*
 * Supplies the placeholder account and forwards the account records' JSON and text conversions to
 * the shared codec.
 */
#include "net/records/Account.h"

#include "net/records/Hash.h"
#include "net/records/RecordCodec.h"

namespace QXNetwork {

const Account& Account::Ghost() {
  // Built once on first use; callers share the same constant object.
  static const Account ghost{"GHOST", "ghost", false, {}};
  return ghost;
}

Json ToJson(const Authorizations& record) { return codec::Write(record); }
void FromJson(const Json& json, Authorizations& record) { codec::Read(json, record); }
std::string ToString(const Authorizations& record) { return codec::Text(record); }
Json ToJson(const Account& record) { return codec::Write(record); }
void FromJson(const Json& json, Account& record) { codec::Read(json, record); }
std::string ToString(const Account& record) { return codec::Text(record); }
Json ToJson(const AccountResponse& record) { return codec::Write(record); }
void FromJson(const Json& json, AccountResponse& record) { codec::Read(json, record); }
std::string ToString(const AccountResponse& record) { return codec::Text(record); }

}  // namespace QXNetwork

// Hashes the uid alone, while equality compares every field. Equal accounts therefore hash alike,
// and two versions of one account share a hash but remain distinct keys.
std::size_t std::hash<QXNetwork::Account>::operator()(const QXNetwork::Account& a) const noexcept {
  std::size_t seed = 0;
  QXNetwork::HashCombine(seed, a.uid);
  return seed;
}
