// Finished games kept as PDN files in the data folder's "games" folder, one file per
// game, named by the time it ended. Every kind of game (single-player, two players,
// online, watched) is written the same way once it ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rules/Pdn.h"

namespace GameRecords {

// <data folder>/games
std::filesystem::path Folder();
// The record of a game: Event, Date, White, Black and the result of `final` (or `result`
// when given: a resignation or an agreed draw ends a position that still runs).
GameRecord Make(const GameState& start, std::vector<Move> moves, const std::string& event, const std::string& white,
                const std::string& black, const std::optional<std::string>& result = std::nullopt);
// Writes `record` to a new file of Folder(); the path, or none when it could not be
// written (logged).
std::optional<std::filesystem::path> Store(const GameRecord& record);
// Writes `record` to `path` (replacing it); false, logged, when it cannot.
bool WriteTo(const GameRecord& record, const std::filesystem::path& path);
// The stored games' files, newest first.
std::vector<std::filesystem::path> List();
// The text of a file, up to `limit` bytes; none (logged) when it cannot be read.
std::optional<std::string> ReadText(const std::filesystem::path& path, std::size_t limit = 4u << 20);

}  // namespace GameRecords
