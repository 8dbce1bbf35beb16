// The game events: what views, players and the manager put in the manager's queue, to be
// shown one at a time.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "game/EndReason.h"
#include "game/GameContext.h"
#include "net/records/GameResult.h"
#include "rules/Block.h"
#include "rules/GameState.h"
#include "rules/Move.h"

// Marker of everything the queue carries.
class IEvent {
 public:
  virtual ~IEvent() = default;
  // The kind and payload, for log lines.
  virtual std::string ToString() const = 0;
};

struct GameEvents {
  struct TransitionIn final : IEvent {
    std::string ToString() const override { return "TransitionIn"; }
  };
  struct ShowVSPanel final : IEvent {
    std::string ToString() const override { return "ShowVSPanel"; }
  };
  struct GameError final : IEvent {
    std::string error;
    explicit GameError(std::string e) : error(std::move(e)) {}
    std::string ToString() const override { return "GameError(" + error + ")"; }
  };
  // Absent error: the connection is fine again.
  struct NetworkStatus final : IEvent {
    std::optional<std::string> error;
    explicit NetworkStatus(std::optional<std::string> e) : error(std::move(e)) {}
    std::string ToString() const override { return "NetworkStatus(" + error.value_or("") + ")"; }
  };
  struct GameReady final : IEvent {
    GameState gameState;
    explicit GameReady(GameState s) : gameState(std::move(s)) {}
    std::string ToString() const override { return "GameReady"; }
  };
  struct GameEnded final : IEvent {
    QXNetwork::GameResult gameResult;
    GameContext gameContext;
    EndReason reason;  // Unknown: read from the final position when there is one
    GameEnded(QXNetwork::GameResult r, GameContext c, EndReason why = EndReason::Unknown)
        : gameResult(std::move(r)), gameContext(std::move(c)), reason(why) {}
    std::string ToString() const override { return "GameEnded(" + gameResult.rawStatus.value_or("") + ")"; }
  };
  struct SimpleGameEnded final : IEvent {
    QXNetwork::SimpleGameResult gameResult;
    GameContext gameContext;
    SimpleGameEnded(QXNetwork::SimpleGameResult r, GameContext c) : gameResult(r), gameContext(std::move(c)) {}
    std::string ToString() const override {
      return "SimpleGameEnded(" + std::to_string(static_cast<int>(gameResult)) + ")";
    }
  };
  struct Move final : IEvent {
    ::Move move;
    GameState gameState;  // after the move
    Move(::Move m, GameState s) : move(std::move(m)), gameState(std::move(s)) {}
    std::string ToString() const override { return "Move" + move.ToString(); }
  };
  struct Promote final : IEvent {
    Block block;
    explicit Promote(Block b) : block(b) {}
    std::string ToString() const override { return "Promote(" + block.ToString() + ")"; }
  };
  struct Undo final : IEvent {
    UndoFrame undoFrame;
    explicit Undo(UndoFrame f) : undoFrame(std::move(f)) {}
    std::string ToString() const override { return "Undo" + undoFrame.move.ToString(); }
  };
  struct Reload final : IEvent {
    GameState gameState;
    std::optional<GameContext::History> history;  // how a continued game got there
    explicit Reload(GameState s, std::optional<GameContext::History> h = std::nullopt)
        : gameState(std::move(s)), history(std::move(h)) {}
    std::string ToString() const override { return "Reload"; }
  };
  struct NewTurn final : IEvent {
    GameState gameState;
    explicit NewTurn(GameState s) : gameState(std::move(s)) {}
    std::string ToString() const override { return "NewTurn"; }
  };
  struct Rematch final : IEvent {
    GameContext gameContext;  // the next game
    explicit Rematch(GameContext c) : gameContext(std::move(c)) {}
    std::string ToString() const override { return "Rematch"; }
  };
  struct Invoke final : IEvent {
    std::function<void()> action;
    explicit Invoke(std::function<void()> a) : action(std::move(a)) {}
    std::string ToString() const override { return "Invoke"; }
  };
  // A rematch refused for lack of coins: the insufficient-coins dialog.
  struct InsufficientFunds final : IEvent {
    std::string ToString() const override { return "InsufficientFunds"; }
  };
};

// First in, first out; drained only by the manager's per-frame step.
class GameEventQueue {
 public:
  template <class E, class... Args>
  void Enqueue(Args&&... args) {
    events_.push_back(std::make_unique<E>(std::forward<Args>(args)...));
  }
  void Enqueue(std::unique_ptr<IEvent> event) {
    if (event) events_.push_back(std::move(event));
  }
  // The front event, taken out; null when empty.
  std::unique_ptr<IEvent> Dequeue() {
    if (events_.empty()) return nullptr;
    std::unique_ptr<IEvent> front = std::move(events_.front());
    events_.pop_front();
    return front;
  }
  bool empty() const { return events_.empty(); }
  std::size_t size() const { return events_.size(); }
  const IEvent& at(std::size_t i) const { return *events_.at(i); }

 private:
  std::deque<std::unique_ptr<IEvent>> events_;
};
