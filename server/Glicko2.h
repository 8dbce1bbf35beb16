#pragma once
// Glicko-2 ratings (Glickman, "Example of the Glicko-2 system"). Every online game is one
// rating period for each player, against the other's rating before the game.
#include <vector>

namespace server {

struct Glicko {
  double rating     = 1500.0;
  double deviation  = 350.0;
  double volatility = 0.06;
};

struct GlickoGame {
  Glicko opponent;
  double score = 0.0;  // 1 win, 0.5 draw, 0 loss
};

constexpr double kGlickoTau = 0.5;  // how fast the volatility may move

// The player's rating after the period's games. No games: only the deviation grows.
Glicko Glicko2Update(const Glicko& player, const std::vector<GlickoGame>& games, double tau = kGlickoTau);

}  // namespace server
