/*
 * Chooses the bot's move in two stages: a search handed to offload_, then a continuation that
 * waits out the rest of a random pause on the scheduler. They share a heap-held result, which the
 * search fills, or leaves empty without a move, and done receives. The search works on copies, so
 * the caller's state need not outlive the call.
 */
#include "server/ServerBot.h"

#include "server/Token.h"

#include <algorithm>
#include <memory>

namespace server {

ServerBot::ServerBot(Scheduler& scheduler, HttpApi::Offload offload, const ServerSettings& settings)
    : scheduler_(scheduler), offload_(std::move(offload)), settings_(settings) {
  if (!offload_) offload_ = [](std::function<void()> work, std::function<void()> then) {
    work();
    then();
  };
}

QXNetwork::Player ServerBot::Player() const { return QXNetwork::Player{kUid, "Vesk Bot", settings_.botRating}; }

void ServerBot::Think(const ZKGameState& state, std::function<void(std::optional<std::vector<int>>)> done) {
  const std::int64_t started = scheduler_.NowMs();
  const int          span    = std::max(0, settings_.botThinkMaxMs - settings_.botThinkMinMs);
  // With the defaults 700 and 2000 the span is 1300, and the remainder by 1301 keeps the pause
  // within 700 to 2000.
  const int          pause =
      settings_.botThinkMinMs + (span > 0 ? static_cast<int>(std::stoul(RandomHex(2), nullptr, 16) % (span + 1)) : 0);
  auto         result = std::make_shared<std::optional<std::vector<int>>>();
  ZKBoard      board  = state.board;
  eColor       side   = ZKGameState_turnColor(&state);
  ZKBotOptions options{settings_.botTimeBudgetMs, 0};
  Scheduler&   scheduler = scheduler_;
  offload_(
      [result, board, side, options] {
        ZKError err  = ZK_OK;
        ZKMove* move = ZKBot_calculateBestMoveWithOptions(&board, kLevel, side, &options, &err);
        if (!move) return;
        result->emplace(move->blocks, move->blocks + std::clamp<int32_t>(move->length, 0, ZK_MOVE_MAX_BLOCKS));
        ZKMove_delete(move);
      },
      [result, done = std::move(done), &scheduler, started, pause]() mutable {
        // The search time counts toward the pause.
        std::int64_t left = std::max<std::int64_t>(0, pause - (scheduler.NowMs() - started));
        // A pause of 1200 after a 500 ms search leaves 700; an overlong search leaves 0.
        scheduler.After(Millis(left), [result, done = std::move(done)] { done(*result); });
      });
}

}  // namespace server
