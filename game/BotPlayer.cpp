#include "game/BotPlayer.h"

#include <exception>
#include <utility>

#include "app/G.h"
#include "app/log/Logger.h"
#include "engine/Engine.h"
#include "game/Helpers.h"

BotPlayer::BotPlayer(eColor color, eGameType type, GameState::BotFunction bot)
    : BotPlayer(Helpers::PlayerFromGameType(type), color, type, std::move(bot)) {}

BotPlayer::BotPlayer(QXNetwork::Player player, eColor color, eGameType type, GameState::BotFunction bot)
    : GamePlayer(std::move(player), color), gameType(type), bot_(std::move(bot)) {}

BotPlayer::~BotPlayer() {
  CancelCurrent();
  JoinAll();
}

void BotPlayer::PrepareForNextMove(const GameState& gameState) {
  CancelCurrent();
  ReapFinished();
  auto job = std::make_shared<Job>();
  current_ = job;
  // The worker holds its own copy of the position: the record stays alive until it is done.
  workers_.push_back(Worker{job, std::thread(&BotPlayer::Run, this, job, gameState)});
}

void BotPlayer::Run(const std::shared_ptr<Job>& job, GameState gameState) {
  std::optional<Move> move;
  std::optional<std::string> failure;
  try {
    move = gameState.CalculateBestMove(color, bot_);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  {
    std::lock_guard lock(slotLock);
    // A cancelled computation never reaches the slot.
    if (!job->cancelled) {
      if (move) nextMove = std::move(move);
      job->failure = std::move(failure);
    }
    // Under the lock: a move in the slot and "still thinking" are never seen together.
    job->done = true;
  }
  engine::Engine::WakeFromAnyThread();  // an idle window takes the move at once
}

bool BotPlayer::TurnEnded(const std::optional<Move>&) {
  CancelCurrent();
  ReapFinished();
  return true;
}

void BotPlayer::CleanUp() {
  CancelCurrent();
  JoinAll();
}

std::optional<Move> BotPlayer::TakeNextMove() {
  std::optional<std::string> failure;
  {
    std::lock_guard lock(slotLock);
    if (current_ && current_->failure) failure = std::exchange(current_->failure, std::nullopt);
  }
  if (failure) G::Log().Error("Bot found no move: " + *failure);
  return GamePlayer::TakeNextMove();
}

bool BotPlayer::thinking() const {
  std::lock_guard lock(slotLock);
  return current_ && !current_->cancelled && !current_->done;
}

void BotPlayer::CancelCurrent() {
  std::lock_guard lock(slotLock);
  if (current_) current_->cancelled = true;
  current_.reset();
  nextMove.reset();
}

void BotPlayer::ReapFinished() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->job->done) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

void BotPlayer::JoinAll() {
  for (Worker& worker : workers_) worker.thread.join();
  workers_.clear();
}
