/*
 * Computes one player's new rating, deviation and volatility from a period's games. The values are
 * moved to an internal scale centred on 0, the games are summed, and the new volatility is solved
 * for before the deviation and rating that depend on it. Opponents are only read, so each side of
 * a game needs its own call with the ratings from before it.
 */
#include "server/Glicko2.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {
constexpr double kScale   = 173.7178;
constexpr double kPi      = 3.14159265358979323846;
constexpr double kEpsilon = 0.000001;
constexpr double kMaxDeviation = 350.0;

// Weighs a game by how well the opponent's rating is known: 1 at deviation 0, about 0.67 at 350.
double G(double phi) { return 1.0 / std::sqrt(1.0 + 3.0 * phi * phi / (kPi * kPi)); }
double E(double mu, double muj, double phij) { return 1.0 / (1.0 + std::exp(-G(phij) * (mu - muj))); }
}  // namespace

Glicko Glicko2Update(const Glicko& player, const std::vector<GlickoGame>& games, double tau) {
  const double mu    = (player.rating - 1500.0) / kScale;
  const double phi   = player.deviation / kScale;
  const double sigma = player.volatility;
  if (games.empty()) {
    Glicko out = player;
    // A deviation of 350 with volatility 0.06 would grow to about 350.16, so the cap holds it at
    // 350.
    out.deviation = std::min(kMaxDeviation, std::sqrt(phi * phi + sigma * sigma) * kScale);
    return out;
  }

  double vInv = 0.0, sum = 0.0;
  for (const GlickoGame& game : games) {
    double muj  = (game.opponent.rating - 1500.0) / kScale;
    double phij = game.opponent.deviation / kScale;
    double e    = E(mu, muj, phij);
    vInv += G(phij) * G(phij) * e * (1.0 - e);
    sum += G(phij) * (game.score - e);
  }
  const double v     = 1.0 / vInv;
  const double delta = v * sum;

  // New volatility by the Illinois variant of regula falsi (step 5 of the paper).
  const double a = std::log(sigma * sigma);
  auto f = [&](double x) {
    double ex = std::exp(x);
    double d  = phi * phi + v + ex;
    return ex * (delta * delta - phi * phi - v - ex) / (2.0 * d * d) - (x - a) / (tau * tau);
  };
  double A = a, B;
  if (delta * delta > phi * phi + v) {
    B = std::log(delta * delta - phi * phi - v);
  } else {
    // The logarithm above has no positive argument here, so B steps down from a by tau (a - 0.5,
    // then a - 1.0 by default) until f is no longer negative and the root is bracketed.
    int k = 1;
    while (f(a - k * tau) < 0.0) ++k;
    B = a - k * tau;
  }
  double fA = f(A), fB = f(B);
  for (int i = 0; i < 200 && std::fabs(B - A) > kEpsilon; ++i) {
    double C  = A + (A - B) * fA / (fB - fA);
    double fC = f(C);
    if (fC * fB <= 0.0) {
      A  = B;
      fA = fB;
    } else {
      // A stayed on its side of the root, so its value is halved to pull the next C towards it;
      // otherwise one end could stick and slow the search.
      fA /= 2.0;
    }
    B  = C;
    fB = fC;
  }
  const double sigmaNew = std::exp(A / 2.0);

  const double phiStar = std::sqrt(phi * phi + sigmaNew * sigmaNew);
  const double phiNew  = 1.0 / std::sqrt(1.0 / (phiStar * phiStar) + 1.0 / v);
  const double muNew   = mu + phiNew * phiNew * sum;
  return Glicko{muNew * kScale + 1500.0, std::min(kMaxDeviation, phiNew * kScale), sigmaNew};
}

}  // namespace server
