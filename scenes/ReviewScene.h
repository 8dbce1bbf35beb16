// The review screen: a recorded game on the board, stepped through move by move beside its
// move list and result, with the stored games one press apart. It opens what was asked for
// last (a finished game, a file), else the newest stored game.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "rules/Pdn.h"

namespace engine {
class Engine;
}

struct ReviewRequest {
  std::optional<GameRecord> record;          // a game in memory (the one that just ended)
  std::optional<std::filesystem::path> file;  // else a PDN file
};

// Keeps `request` for the next review scene and loads it.
void OpenReview(ReviewRequest request);
// Only keeps it (the program's start opens the scene itself).
void SetReviewRequest(ReviewRequest request);

void BuildReviewScene(engine::Engine& engine);

// `vesk --export-pdn FILE`: the saved (running) game, else the newest stored record, written
// to `file`. 0 on success; else 1 with the reason on `err`.
int ExportLastGame(const std::filesystem::path& file, std::ostream& err);
