// Each record's members in wire order with their JSON names, and the one reader and
// writer that walk them. Records of other layers (stored settings, the user) declare a
// `Members` table of their own next to their type and use the same walkers.
#pragma once

#include <cfloat>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "net/records/Account.h"
#include "net/records/Chat.h"
#include "net/records/Configuration.h"
#include "net/records/CostsData.h"
#include "net/records/DateTime.h"
#include "net/records/Game.h"
#include "net/records/GameResult.h"
#include "net/records/Json.h"
#include "net/records/LeaderboardData.h"
#include "net/records/OnlineMetrics.h"
#include "net/records/Player.h"
#include "net/records/Profile.h"
#include "net/records/Room.h"
#include "net/records/Stat.h"

namespace QXNetwork::codec {

// Marks a member whose value never appears in a log text.
struct Secret {};

// Drops const before comparing, so one table serves both walkers: Writer passes a const record and
// only looks at its members, Reader passes a mutable one and assigns them.
template <class R, class T>
concept Is = std::same_as<std::remove_const_t<R>, T>;

// Member tables, in the order members are written.

template <class R, class F> requires Is<R, Authorizations>
void Members(R& r, F&& f) {
  // The order of these calls is the written order, because Json keeps insertion order. Reading
  // looks members up by name, so order does not matter there.
  f("facebook", r.facebook);
  f("google", r.google);
  f("twitter", r.twitter);
  f("email", r.email);
}
template <class R, class F> requires Is<R, Account>
void Members(R& r, F&& f) {
  f("uid", r.uid);
  f("username", r.username);
  f("guest", r.guest);
  f("auth", r.auth);
}
template <class R, class F> requires Is<R, AccountResponse>
void Members(R& r, F&& f) { f("account", r.account); }

template <class R, class F> requires Is<R, Stat>
void Members(R& r, F&& f) {
  f("wins", r.wins);
  f("loses", r.loses);
}
template <class R, class F> requires Is<R, OfflineStats>
void Members(R& r, F&& f) {
  f("level0", r.level0);
  f("level1", r.level1);
  f("level2", r.level2);
  f("level3", r.level3);
  f("level4", r.level4);
}
template <class R, class F> requires Is<R, OfflineStatsRequest>
void Members(R& r, F&& f) { f("offline_stats", r.offlineStats); }
template <class R, class F> requires Is<R, OnlineStats>
void Members(R& r, F&& f) {
  f("ranked", r.ranked);
  f("practice", r.practice);
  f("room", r.room);
}

template <class R, class F> requires Is<R, Profile>
void Members(R& r, F&& f) {
  f("uid", r.uid);
  f("rating", r.rating);
  f("coins", r.coins);
  f("daily_reward_timestamp", r.dailyRewardTimestamp);
  f("offline_stats", r.offlineStats);
  f("online_stats", r.onlineStats);
}
template <class R, class F> requires Is<R, ProfileResponse>
void Members(R& r, F&& f) { f("profile", r.profile); }

template <class R, class F> requires Is<R, OnlineMetrics>
void Members(R& r, F&& f) {
  f("ranked", r.ranked);
  f("rooms", r.rooms);
}

template <class R, class F> requires Is<R, Reward>
void Members(R& r, F&& f) { f("coins", r.coins); }
template <class R, class F> requires Is<R, Configuration::VideoAds>
void Members(R& r, F&& f) { f("reward", r.reward); }
template <class R, class F> requires Is<R, Configuration::DailyReward>
void Members(R& r, F&& f) {
  f("stack_value", r.stackValue);
  f("max_stacks", r.maxStacks);
  f("interval", r.interval);
}
template <class R, class F> requires Is<R, Configuration>
void Members(R& r, F&& f) {
  f("rankings", r.rankings);
  f("matchmaking_disable_bot_duration", r.matchmakingDisableBotDuration);
  f("game_chat_history_count", r.gameChatHistoryCount);
  f("video_ads", r.videoAds);
  f("daily_reward", r.dailyReward);
}

template <class R, class F> requires Is<R, Cost>
void Members(R& r, F&& f) {
  f("coins", r.coins);
  f("money", r.money);
}
template <class R, class F> requires Is<R, CostsData::Game>
void Members(R& r, F&& f) {
  f("ranked", r.ranked);
  f("practice", r.practice);
  f("room", r.room);
}
template <class R, class F> requires Is<R, CostsData>
void Members(R& r, F&& f) { f("game", r.game); }

template <class R, class F> requires Is<R, LeaderboardEntry>
void Members(R& r, F&& f) {
  f("username", r.username);
  f("rating", r.rating);
  f("delta", r.delta);
  f("position", r.position);
}
template <class R, class F> requires Is<R, Leaderboard>
void Members(R& r, F&& f) { f("entries", r.entries); }
// The name "global" carries two shapes: here it is a single entry, in the next table a whole
// board.
template <class R, class F> requires Is<R, LeaderboardUserData>
void Members(R& r, F&& f) { f("global", r.global); }
template <class R, class F> requires Is<R, LeaderboardData>
void Members(R& r, F&& f) {
  f("global", r.global);
  f("user", r.user);
}

template <class R, class F> requires Is<R, Player>
void Members(R& r, F&& f) {
  f("uid", r.uid);
  f("username", r.username);
  f("rating", r.rating);
}
template <class R, class F> requires Is<R, Game>
void Members(R& r, F&& f) {
  f("id", r.id);
  f("name", r.name);
  f("cost", r.cost);
  f("time_limit", r.timeLimit);
  f("white_player", r.whitePlayer);
  f("black_player", r.blackPlayer);
}
template <class R, class F> requires Is<R, GameList>
void Members(R& r, F&& f) { f("games", r.games); }

template <class R, class F> requires Is<R, GameResult>
void Members(R& r, F&& f) {
  // Kept as raw text, so an unknown status does not fail the read.
  f("status", r.rawStatus);
  f("coins_delta", r.coinsDelta);
  f("rating_delta", r.ratingDelta);
  f("rematch_available", r.rematchAvailable);
}

template <class R, class F> requires Is<R, Room>
void Members(R& r, F&& f) {
  f("id", r.id);
  f("name", r.name);
  // The tag reaches the walkers' callbacks as an extra argument: Writer tests for it, Reader
  // ignores it. A tagged member must support member->empty(), as an optional string does.
  f("password", r.password, Secret{});
  f("color", r.color);
  f("rating", r.rating);
  f("time_limit", r.timeLimit);
}
template <class R, class F> requires Is<R, RoomList>
void Members(R& r, F&& f) { f("rooms", r.rooms); }

template <class R, class F> requires Is<R, Chat>
void Members(R& r, F&& f) {
  f("message", r.Message);
  f("timestamp", r.Timestamp);
}
template <class R, class F> requires Is<R, ChatEntry>
void Members(R& r, F&& f) {
  f("chat", r.Chat);
  f("player", r.Player);
}

inline constexpr const char* kMask = "***";

// Builds JSON by overload: a record goes to the generic Value, which runs its member table and
// calls Value again for the members until plain values are reached. A member of a new scalar type
// needs its own overload here; otherwise the generic one takes it for a record and does not
// compile for lack of a table.
class Writer {
 public:
  explicit Writer(bool forLog = false) : forLog_(forLog) {}

  template <class R>
  Json Value(const R& record) {
    Json out = Json::object();
    // Absent optionals are not left out but written as null, which Reader treats like a missing
    // member.
    Members(record, [&](const char* name, const auto& member, auto... tags) {
      if constexpr (sizeof...(tags) > 0) {
        // An absent or empty secret falls through and is written as it is, so a log still shows
        // whether one was set. The constexpr test keeps member->empty() from being compiled for
        // untagged members such as numbers.
        if (forLog_ && member && !member->empty()) {
          out[name] = kMask;
          return;
        }
      }
      out[name] = Value(member);
    });
    return out;
  }

  template <class T>
  Json Value(const std::vector<T>& list) {
    Json out = Json::array();
    for (const T& item : list) out.push_back(Value(item));
    return out;
  }

  Json Value(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }
  Json Value(const std::string& text) { return Json(text); }
  Json Value(const std::optional<DateTime>& at) { return at ? Json(at->ToIso()) : Json(nullptr); }
  Json Value(bool b) { return Json(b); }
  Json Value(std::int32_t n) { return Json(n); }
  Json Value(std::int64_t n) { return Json(n); }
  // Written by the float's own shortest digits, so 0.1f stays 0.1 in the text.
  Json Value(float x) {
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(x)) return Json(nullptr);
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, x).ptr;
    // Reading the digits back as a double gives the one nearest 0.1; casting 0.1f directly would
    // print 0.10000000149011612.
    double widened = 0;
    std::from_chars(buf, end, widened);
    return Json(widened);
  }

 private:
  bool forLog_;
};

// Mirrors Writer's overloads, but fills an existing object and carries a path that grows on the
// way down, for example "$.games[2].white_player.rating", so that an error names the exact spot.
class Reader {
 public:
  // A JSON null, like a missing member, leaves the value as it is.
  template <class R>
  void Value(const Json& in, R& record, const std::string& path) {
    if (in.is_null()) return;
    if (!in.is_object()) Fail(path, "an object", in);
    // Walks the table, not the payload, so unknown JSON members are ignored.
    Members(record, [&](const char* name, auto& member, auto...) {
      auto it = in.find(name);
      // Null must be filtered here: the bool and number overloads have no null check of their own
      // and would throw on it.
      if (it == in.end() || it->is_null()) return;
      Value(*it, member, path + "." + name);
    });
  }

  template <class T>
  void Value(const Json& in, std::vector<T>& list, const std::string& path) {
    if (in.is_null()) return;
    if (!in.is_array()) Fail(path, "an array", in);
    // Items gather in a local vector and replace the old list only once all are read; nothing is
    // appended to it. In a list of records a null item keeps its place as a default record, so
    // [null] gives one element.
    std::vector<T> items;
    items.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      T item{};
      Value(in[i], item, path + "[" + std::to_string(i) + "]");
      items.push_back(std::move(item));
    }
    list = std::move(items);
  }

  void Value(const Json& in, std::optional<std::string>& text, const std::string& path) {
    if (in.is_null()) return;
    if (!in.is_string()) Fail(path, "a text", in);
    text = in.get<std::string>();
  }

  void Value(const Json& in, std::string& text, const std::string& path) {
    if (in.is_null()) return;
    if (!in.is_string()) Fail(path, "a text", in);
    text = in.get<std::string>();
  }

  void Value(const Json& in, std::optional<DateTime>& at, const std::string& path) {
    if (in.is_null()) return;
    if (!in.is_string()) Fail(path, "a date-time text", in);
    auto parsed = DateTime::Parse(in.get_ref<const std::string&>());
    // Parse reports bad text by an absent result; storing that would look like a missing
    // timestamp, so it becomes an error.
    if (!parsed) throw RecordFormatError(path + ": not an ISO 8601 date-time: \"" + in.get<std::string>() + "\"");
    at = parsed;
  }

  void Value(const Json& in, bool& b, const std::string& path) {
    if (!in.is_boolean()) Fail(path, "true or false", in);
    b = in.get<bool>();
  }

  void Value(const Json& in, std::int32_t& n, const std::string& path) { n = Integer<std::int32_t>(in, path); }
  void Value(const Json& in, std::int64_t& n, const std::string& path) { n = Integer<std::int64_t>(in, path); }

  void Value(const Json& in, float& x, const std::string& path) {
    if (!in.is_number()) Fail(path, "a number", in);
    double d = in.get<double>();
    // Tested before the cast, since converting a double beyond the float range is undefined
    // behaviour; 1e39 stops here.
    if (std::fabs(d) > FLT_MAX) throw RecordFormatError(path + ": number out of range for a float");
    x = static_cast<float>(d);
  }

 private:
  // Takes any kind of JSON number whose value is integral and fits I. For int32, 2147483647 and
  // 5.0 pass, while 2147483648 and 5.5 throw.
  template <class I>
  static I Integer(const Json& in, const std::string& path) {
    constexpr auto lo = std::numeric_limits<I>::min();
    constexpr auto hi = std::numeric_limits<I>::max();
    // Must come before the signed case: is_number_integer() is true for unsigned values as well,
    // and 18446744073709551615 read as int64 would turn into -1.
    if (in.is_number_unsigned()) {
      auto v = in.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(hi)) OutOfRange(path);
      return static_cast<I>(v);
    }
    if (in.is_number_integer()) {
      auto v = in.get<std::int64_t>();
      if (v < lo || v > hi) OutOfRange(path);
      return static_cast<I>(v);
    }
    if (in.is_number_float()) {
      // Integral values written with a fraction part ("5.0") are still integers.
      double d = in.get<double>();
      // NaN fails here because it differs from itself; infinity equals its floor and is stopped by
      // the range check.
      if (std::floor(d) != d) Fail(path, "an integer", in);
      // -lo is 2^31 or 2^63, exact as a double; an integral d below it fits.
      if (!(d >= static_cast<double>(lo) && d < -static_cast<double>(lo))) OutOfRange(path);
      return static_cast<I>(d);
    }
    Fail(path, "an integer", in);
  }

  // Being noreturn, this and Fail let Integer end without a return value.
  [[noreturn]] static void OutOfRange(const std::string& path) {
    throw RecordFormatError(path + ": integer out of range");
  }
  [[noreturn]] static void Fail(const std::string& path, const char* expected, const Json& got) {
    throw RecordFormatError(path + ": expected " + expected + ", got " + got.type_name());
  }
};

// The wire form: secrets are written in full, so use Text for logs.
template <class R>
Json Write(const R& record) {
  return Writer{}.Value(record);
}

// Reads into a default record and moves it over the target at the end. If anything throws, the
// caller's record is untouched. On success none of its old content survives: a missing member ends
// at its default, and a payload that is null as a whole resets the record.
template <class R>
void Read(const Json& json, R& record) {
  R fresh{};
  Reader{}.Value(json, fresh, "$");
  record = std::move(fresh);
}

// Gives one line of JSON with secrets masked. The replace handler swaps invalid UTF-8 for U+FFFD,
// where the default handler would throw.
template <class R>
std::string Text(const R& record) {
  return Writer{true}.Value(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace QXNetwork::codec
