/*
 * Keeps expiring one-time codes and sessions, both tied to a device's token hash. Callers receive
 * the plain code or id while the maps are keyed by its hash, so each lookup hashes its input
 * again. Expired entries go when looked up or when a full table is pruned.
 */
#include "server/PortalSessions.h"

#include "server/Token.h"

namespace server {

template <class Map>
void PortalSessions::Prune(Map& map) {
  const std::int64_t now = clock_.NowMs();
  for (auto it = map.begin(); it != map.end();) it = it->second.expiresMs <= now ? map.erase(it) : std::next(it);
}

std::optional<std::string> PortalSessions::IssueCode(const std::string& tokenHash) {
  if (auto old = codeOf_.find(tokenHash); old != codeOf_.end()) codes_.erase(old->second);
  codeOf_.erase(tokenHash);
  if (codes_.size() >= kMaxEntries) {
    Prune(codes_);
    // Must follow the prune: it drops the devices whose code was just removed, keeping codeOf_
    // paired with codes_.
    for (auto it = codeOf_.begin(); it != codeOf_.end();) it = codes_.count(it->second) ? std::next(it) : codeOf_.erase(it);
  }
  if (codes_.size() >= kMaxEntries) return std::nullopt;
  std::string code = GenerateToken();
  std::string hash = HashToken(code);
  codes_[hash]     = Code{tokenHash, clock_.NowMs() + codeMs_};
  codeOf_[tokenHash] = hash;
  return code;
}

std::optional<std::string> PortalSessions::TakeCode(std::string_view code) {
  if (!IsWellFormedToken(code)) return std::nullopt;
  auto it = codes_.find(HashToken(code));
  if (it == codes_.end()) return std::nullopt;
  Code found = std::move(it->second);
  // Erased before the age check, so an expired code is used up as well.
  codes_.erase(it);
  codeOf_.erase(found.tokenHash);
  if (found.expiresMs <= clock_.NowMs()) return std::nullopt;
  return found.tokenHash;
}

std::optional<std::string> PortalSessions::Open(const std::string& tokenHash, const std::string& language) {
  if (sessions_.size() >= kMaxEntries) Prune(sessions_);
  if (sessions_.size() >= kMaxEntries) return std::nullopt;
  std::string id = GenerateToken();
  sessions_[HashToken(id)] = PortalSession{tokenHash, RandomHex(16), language, clock_.NowMs() + kSessionMs};
  return id;
}

PortalSession* PortalSessions::Find(std::string_view id) {
  if (!IsWellFormedToken(id)) return nullptr;
  auto it = sessions_.find(HashToken(id));
  if (it == sessions_.end()) return nullptr;
  if (it->second.expiresMs <= clock_.NowMs()) {
    sessions_.erase(it);
    return nullptr;
  }
  // The pointer survives inserts and rehashing but not the entry's erasure, which a later Open or
  // Find can cause once it expires.
  return &it->second;
}

}  // namespace server
