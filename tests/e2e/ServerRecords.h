// What the server recorded in its database, read beside the running server: the games
// (who played which side, in what kind of game, how it ended) and the players' profiles.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/Harness.h"

namespace e2e {

// Runs `sql` read-only on the server's database with `params` bound as texts (?1, ?2, ...)
// and hands each result row to `row`.
template <class Row>
void EachRow(const ServerInstance& server, const char* sql, const std::vector<std::string>& params, Row row) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(server.database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK) {
      for (std::size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(query, static_cast<int>(i + 1), params[i].c_str(), static_cast<int>(params[i].size()),
                          SQLITE_TRANSIENT);
      while (sqlite3_step(query) == SQLITE_ROW) row(query);
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
}

// A text column, "" for NULL.
inline std::string TextColumn(sqlite3_stmt* query, int column) {
  const unsigned char* text = sqlite3_column_text(query, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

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
inline std::vector<ServerGame> ServerGames(const ServerInstance& server) {
  std::vector<ServerGame> games;
  EachRow(server,
          "SELECT id, kind, white_id, black_id, cost, finished_at IS NOT NULL, COALESCE(outcome, '') FROM games "
          "ORDER BY started_at, COALESCE(finished_at, 9223372036854775807), id",
          {}, [&](sqlite3_stmt* s) {
            ServerGame g;
            g.id = TextColumn(s, 0);
            g.kind = sqlite3_column_int(s, 1);
            if (sqlite3_column_type(s, 2) != SQLITE_NULL) g.white = sqlite3_column_int64(s, 2);
            if (sqlite3_column_type(s, 3) != SQLITE_NULL) g.black = sqlite3_column_int64(s, 3);
            g.cost = sqlite3_column_int(s, 4);
            g.finished = sqlite3_column_int(s, 5) != 0;
            g.outcome = TextColumn(s, 6);
            games.push_back(std::move(g));
          });
  return games;
}

// How the server recorded its finished games, in the order they started.
inline std::vector<std::string> FinishedGameOutcomes(const ServerInstance& server) {
  std::vector<std::string> outcomes;
  for (const ServerGame& g : ServerGames(server))
    if (g.finished) outcomes.push_back(g.outcome);
  return outcomes;
}

// A player's record as the server stored it.
struct ServerProfile {
  int coins = 0;
  int rating = 0;
  int rankedWon = 0;
  int rankedLost = 0;
};

inline std::optional<ServerProfile> ProfileOnServer(const ServerInstance& server, const std::string& profileUid) {
  std::optional<ServerProfile> found;
  EachRow(server, "SELECT coins, rating, ranked_w, ranked_l FROM profiles WHERE uid = ?1", {profileUid},
          [&](sqlite3_stmt* s) {
            found = ServerProfile{sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                                  sqlite3_column_int(s, 3)};
          });
  return found;
}

}  // namespace e2e
