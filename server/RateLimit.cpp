#include "server/RateLimit.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(const Scheduler& clock, RateRule rule, std::size_t maxKeys)
    : clock_(clock), rule_(rule), maxKeys_(std::max<std::size_t>(1, maxKeys)) {
  assert(rule_.burst >= 0 && rule_.perSecond >= 0);
}

double RateLimiter::TokensAt(const Bucket& b, std::int64_t now) const {
  double earned = static_cast<double>(std::max<std::int64_t>(0, now - b.at)) * rule_.perSecond / 1000.0;
  return std::min(rule_.burst, b.tokens + earned);
}

const RateLimiter::Bucket* RateLimiter::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &*it->second;
}

// Buckets touched longest ago sit first; once the first has refilled, it is no different from
// a key never seen, and neither are those before it.
void RateLimiter::EvictStale(std::int64_t now) {
  while (!lru_.empty() && TokensAt(lru_.front(), now) >= rule_.burst) {
    index_.erase(lru_.front().key);
    lru_.pop_front();
  }
}

RateLimiter::Bucket& RateLimiter::Touch(std::string_view key, std::int64_t now) {
  EvictStale(now);
  if (auto it = index_.find(key); it != index_.end()) {
    Bucket& b = *it->second;
    b.tokens  = TokensAt(b, now);
    b.at      = now;
    lru_.splice(lru_.end(), lru_, it->second);
  } else {
    // Full of keys still in debt: the one idle longest goes (it only gains by it).
    while (lru_.size() >= maxKeys_) {
      index_.erase(lru_.front().key);
      lru_.pop_front();
    }
    lru_.push_back(Bucket{std::string(key), rule_.burst, now});
    index_.emplace(lru_.back().key, std::prev(lru_.end()));
  }
  assert(!lru_.empty() && lru_.back().key == key && index_.size() == lru_.size());
  return lru_.back();
}

bool RateLimiter::TryTake(std::string_view key, double cost) {
  std::lock_guard lock(mutex_);
  // A refused try still counts as use: the key hammering hardest is the last one evicted.
  Bucket&         b = Touch(key, clock_.NowMs());
  if (b.tokens < cost) return false;
  b.tokens -= cost;
  return true;
}

bool RateLimiter::CanTake(std::string_view key, double cost) const {
  std::lock_guard lock(mutex_);
  const Bucket*   b = Find(key);
  return (b ? TokensAt(*b, clock_.NowMs()) : rule_.burst) >= cost;
}

void RateLimiter::Charge(std::string_view key, double cost) {
  std::lock_guard lock(mutex_);
  Touch(key, clock_.NowMs()).tokens -= cost;
}

std::int64_t RateLimiter::WaitMs(std::string_view key, double cost) const {
  std::lock_guard lock(mutex_);
  const Bucket*   b      = Find(key);
  double          tokens = b ? TokensAt(*b, clock_.NowMs()) : rule_.burst;
  if (tokens >= cost) return 0;
  if (rule_.perSecond <= 0 || cost > rule_.burst) return INT64_MAX;
  return static_cast<std::int64_t>(std::ceil((cost - tokens) * 1000.0 / rule_.perSecond));
}

void RateLimiter::Forget(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto            it = index_.find(key);
  if (it == index_.end()) return;
  auto bucket = it->second;
  index_.erase(it);
  lru_.erase(bucket);
}

std::size_t RateLimiter::keys() const {
  std::lock_guard lock(mutex_);
  return lru_.size();
}

}  // namespace server
