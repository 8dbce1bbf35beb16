// The games the server recorded, read from its database beside the running server: who
// played which side, in what kind of game, and how it ended.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct ServerGame {
  std::string id;
  int kind = -1;                          // 0 ranked, 1 against the server's bot, 2 room
  std::optional<long long> white, black;  // account ids; none for the server's bot
  int cost = 0;
  bool finished = false;
  std::string outcome;  // why it ended ("surrender", "no moves left", ...), empty while running
};

// In the order the games started; of two started in the same second, the one that ended
// first comes first (a rematch starts after its game ended).
inline std::vector<ServerGame> ServerGames(const std::filesystem::path& db) {
  std::vector<ServerGame> games;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(handle, 2000);
    sqlite3_stmt* s = nullptr;
    const char* query =
        "SELECT id, kind, white_id, black_id, cost, finished_at IS NOT NULL, COALESCE(outcome, '') FROM games "
        "ORDER BY started_at, COALESCE(finished_at, 9223372036854775807), id";
    if (sqlite3_prepare_v2(handle, query, -1, &s, nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW) {
        ServerGame g;
        g.id = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        g.kind = sqlite3_column_int(s, 1);
        if (sqlite3_column_type(s, 2) != SQLITE_NULL) g.white = sqlite3_column_int64(s, 2);
        if (sqlite3_column_type(s, 3) != SQLITE_NULL) g.black = sqlite3_column_int64(s, 3);
        g.cost = sqlite3_column_int(s, 4);
        g.finished = sqlite3_column_int(s, 5) != 0;
        g.outcome = reinterpret_cast<const char*>(sqlite3_column_text(s, 6));
        games.push_back(std::move(g));
      }
    sqlite3_finalize(s);
  }
  sqlite3_close(handle);
  return games;
}

}  // namespace e2e
