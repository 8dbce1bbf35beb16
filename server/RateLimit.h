#pragma once
// Token buckets keyed by a string (an address, an account, "account/room"): each key holds up
// to `burst` tokens and earns `perSecond` back. A key whose bucket is full again is forgotten,
// and past `maxKeys` the least recently used key goes, so memory stays bounded whatever the
// callers feed it. Safe to share between threads.
#include "server/Scheduler.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

struct RateRule {
  double burst     = 10;  // tokens a fresh key holds; 0 refuses everything
  double perSecond = 1;   // tokens earned back each second
};

// `perHour` a key earns in an hour, a sixth of them at once.
inline RateRule PerHour(int perHour) { return {static_cast<double>(perHour < 6 ? 1 : perHour / 6), perHour / 3600.0}; }

class RateLimiter {
 public:
  RateLimiter(const Scheduler& clock, RateRule rule, std::size_t maxKeys = 100'000);
  RateLimiter(const RateLimiter&)            = delete;
  RateLimiter& operator=(const RateLimiter&) = delete;

  // Takes `cost` tokens from `key` when it holds that many; false (and nothing taken) when not.
  bool         TryTake(std::string_view key, double cost = 1);
  // Whether `key` holds `cost` tokens, taking none: check before a try whose failure is charged.
  bool         CanTake(std::string_view key, double cost = 1) const;
  // Takes `cost` tokens even past empty (a failed attempt); the key waits until it earns them back.
  void         Charge(std::string_view key, double cost = 1);
  // Milliseconds until `key` holds `cost` tokens; 0 when it does now. For Retry-After and error texts.
  std::int64_t WaitMs(std::string_view key, double cost = 1) const;
  void         Forget(std::string_view key);

  std::size_t  keys() const;
  RateRule     rule() const { return rule_; }

 private:
  struct Bucket {
    std::string  key;
    double       tokens;
    std::int64_t at;  // when `tokens` was last brought up to date
  };
  using Lru = std::list<Bucket>;  // least recently touched first

  double        TokensAt(const Bucket& b, std::int64_t now) const;
  Bucket&       Touch(std::string_view key, std::int64_t now);
  void          EvictStale(std::int64_t now);
  const Bucket* Find(std::string_view key) const;

  const Scheduler&                             clock_;
  const RateRule                               rule_;
  const std::size_t                            maxKeys_;
  mutable std::mutex                           mutex_;
  Lru                                          lru_;
  std::unordered_map<std::string_view, Lru::iterator> index_;  // views into the buckets' keys
};

}  // namespace server
