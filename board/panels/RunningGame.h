// What the game screens ask of the game being played. The game scene hands its panels
// one of these; RunningGameManager forwards to whatever GameManager is running when a
// button is pressed, so a panel never holds a manager that has gone.
#pragma once

#include <functional>

class GameManager;
class GamePlayer;

class IRunningGame {
 public:
  virtual ~IRunningGame() = default;
  virtual void Undo() = 0;
  virtual void OfferDraw() = 0;
  virtual void Surrender() = 0;
  virtual void RequestRematch() = 0;
  // A suggested move on the board (single-player).
  virtual void Hint() {}
  // Back to the menu scene.
  virtual void Quit() = 0;
  // The side that is not this device's player; null when no game runs.
  virtual const GamePlayer* OtherPlayer() const = 0;
};

class RunningGameManager : public IRunningGame {
 public:
  // `running` answers the manager of the moment (null between games: the calls do nothing).
  explicit RunningGameManager(std::function<GameManager*()> running) : running_(std::move(running)) {}

  void Undo() override;
  void OfferDraw() override;
  void Surrender() override;
  void RequestRematch() override;
  void Hint() override;
  void Quit() override;
  const GamePlayer* OtherPlayer() const override;

 private:
  GameManager* Get() const;
  std::function<GameManager*()> running_;
};
