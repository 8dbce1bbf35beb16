#include "server/Ranking.h"

#include <algorithm>
#include <cassert>

namespace server {

void Ranking::Load(const std::vector<Listed>& accounts) {
  order_.clear();
  info_.clear();
  withDelta_.clear();
  for (const Listed& a : accounts) {
    Info& info = info_[a.id];
    info       = Info{a.rating, a.ratedGames, 0, a.username};
    if (IsListed(info)) order_.insert(KeyOf(a.id, info));
  }
}

void Ranking::Add(const Listed& a) {
  assert(!info_.count(a.id));
  Info& info = info_[a.id];
  info       = Info{a.rating, a.ratedGames, 0, a.username};
  if (IsListed(info)) order_.insert(KeyOf(a.id, info));
}

int Ranking::PlaceOf(AccountId id) const {
  auto it = info_.find(id);
  if (it == info_.end() || !IsListed(it->second)) return 0;
  return static_cast<int>(order_.order_of_key(KeyOf(id, it->second))) + 1;
}

QXNetwork::LeaderboardEntry Ranking::Entry(AccountId, const Info& info, int place) const {
  QXNetwork::LeaderboardEntry e;
  e.username = info.username;
  e.rating   = info.rating;
  e.delta    = place > 0 ? info.delta : 0;
  e.position = place;
  return e;
}

QXNetwork::LeaderboardEntry Ranking::EntryOf(AccountId id) const {
  auto it = info_.find(id);
  if (it == info_.end()) return {};
  return Entry(id, it->second, PlaceOf(id));
}

QXNetwork::Leaderboard Ranking::Top(int count) const {
  QXNetwork::Leaderboard board;
  int place = 1;
  for (auto it = order_.begin(); it != order_.end() && place <= count; ++it, ++place)
    board.entries.push_back(Entry(it->second, info_.at(it->second), place));
  return board;
}

void Ranking::Rename(AccountId id, const std::string& username) {
  if (auto it = info_.find(id); it != info_.end()) it->second.username = username;
}

Ranking::Moves Ranking::Rate(const std::vector<Listed>& now) {
  Moves moves;
  // The accounts the last change moved show no movement any more, unless this one moves them.
  std::vector<AccountId> previous;
  previous.swap(withDelta_);
  for (AccountId id : previous) {
    Info& info = info_.at(id);
    if (info.delta == 0) continue;
    info.delta = 0;
    moves.moved.push_back(id);
  }
  // They lay at or below the last change's best place, and this change lifts none of them by
  // more than one place per mover.
  if (!previous.empty()) moves.highestPlace = std::max(1, lastLo_ - static_cast<int>(now.size()));

  struct Mover {
    AccountId id;
    Key       oldKey, newKey;
    bool      wasListed, isListed;
    int       oldPlace;
  };
  std::vector<Mover> movers;
  int                lo = 0;
  auto               widen = [&](int place) {
    if (place <= 0) return;
    lo = lo == 0 ? place : std::min(lo, place);

  };
  const int oldSize = static_cast<int>(order_.size());
  // Old places all come from the old order, before any mover leaves it.
  for (const Listed& a : now) {
    const Info& info = info_[a.id];
    movers.push_back(Mover{a.id, KeyOf(a.id, info), {}, IsListed(info), false, PlaceOf(a.id)});
  }
  for (const Mover& m : movers)
    if (m.wasListed) order_.erase(m.oldKey);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const Listed& a    = now[i];
    Mover&        m    = movers[i];
    Info&         info = info_[a.id];
    info.rating     = a.rating;
    info.ratedGames = a.ratedGames;
    info.username   = a.username;
    m.newKey        = KeyOf(a.id, info);
    m.isListed      = IsListed(info);
    if (m.isListed) order_.insert(m.newKey);
  }
  // Only the places between a mover's old and new place can change (one joining or leaving
  // the list shifts all below it); old places are of the old order, so each span is widened
  // by the movers' number.
  const int                        size  = static_cast<int>(order_.size());
  const int                        slack = static_cast<int>(movers.size());
  std::vector<std::pair<int, int>> spans;
  for (const Mover& m : movers) {
    int now = PlaceOf(m.id);
    int a = m.oldPlace > 0 ? m.oldPlace : std::max(oldSize, size);
    int b = now > 0 ? now : std::max(oldSize, size);
    if (m.oldPlace == 0 && now == 0) continue;
    spans.push_back({std::max(1, std::min(a, b) - slack), std::min(size, std::max(a, b) + slack)});
    widen(spans.back().first);
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int, int>> merged;
  for (auto span : spans) {
    if (!merged.empty() && span.first <= merged.back().second + 1) merged.back().second = std::max(merged.back().second, span.second);
    else merged.push_back(span);
  }

  auto isMover = [&](AccountId id) {
    return std::any_of(movers.begin(), movers.end(), [id](const Mover& m) { return m.id == id; });
  };
  for (auto [from, to] : merged) {
    if (from > to) continue;
    auto it = order_.find_by_order(static_cast<std::size_t>(from - 1));
    for (int place = from; place <= to && it != order_.end(); ++place, ++it) {
      AccountId id = it->second;
      if (isMover(id)) continue;
      // Its old place: the movers that were above it then instead of those above it now.
      int old = place;
      for (const Mover& m : movers) {
        if (m.isListed && m.newKey < *it) --old;
        if (m.wasListed && m.oldKey < *it) ++old;
      }
      if (old == place) continue;
      Info& info = info_.at(id);
      info.delta = place - old;
      withDelta_.push_back(id);
      moves.moved.push_back(id);
    }
  }
  for (const Mover& m : movers) {
    Info& info  = info_.at(m.id);
    int   place = PlaceOf(m.id);
    info.delta  = m.oldPlace > 0 && place > 0 ? place - m.oldPlace : 0;
    if (info.delta != 0) withDelta_.push_back(m.id);
    moves.moved.push_back(m.id);
  }
  if (lo > 0 && (moves.highestPlace == 0 || lo < moves.highestPlace)) moves.highestPlace = lo;
  lastLo_ = lo > 0 ? lo : 1;
  assert(order_.size() <= info_.size());
  return moves;
}

}  // namespace server
