#pragma once
// The portal's one-time codes and browser sessions. The game asks for a code with its
// token and puts only the code in the link it opens; the first visit trades the code for a
// session cookie, so neither the token nor a reusable secret ever sits in a URL or a page.
// Codes and sessions are kept hashed, in memory, on the server's monotonic clock.
#include "server/Scheduler.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

struct PortalSession {
  std::string  tokenHash;  // the device that opened the portal
  std::string  csrf;       // every form of the session carries it back
  std::string  language;
  std::int64_t expiresMs = 0;
};

class PortalSessions {
 public:
  static constexpr std::int64_t kSessionMs = 30 * 60 * 1000;
  static constexpr std::size_t  kMaxEntries = 100'000;  // of each kind; past it new ones are refused

  PortalSessions(const Scheduler& clock, std::int64_t codeMs) : clock_(clock), codeMs_(codeMs) {}
  std::int64_t codeMs() const { return codeMs_; }

  // A fresh code for the device of `tokenHash`, replacing its earlier one; nothing when the
  // table is full.
  std::optional<std::string> IssueCode(const std::string& tokenHash);
  // The device of a code that is known and young, once: the code is gone afterwards.
  std::optional<std::string> TakeCode(std::string_view code);
  // A new session's id (the cookie's value); nothing when the table is full.
  std::optional<std::string> Open(const std::string& tokenHash, const std::string& language);
  // The live session of a cookie value, or null.
  PortalSession*             Find(std::string_view id);

 private:
  template <class Map>
  void Prune(Map& map);

  struct Code {
    std::string  tokenHash;
    std::int64_t expiresMs = 0;
  };
  const Scheduler&                               clock_;
  const std::int64_t                             codeMs_;
  std::unordered_map<std::string, Code>          codes_;     // by the code's hash
  std::unordered_map<std::string, std::string>   codeOf_;    // a device's live code's hash: one each
  std::unordered_map<std::string, PortalSession> sessions_;  // by the id's hash
};

}  // namespace server
