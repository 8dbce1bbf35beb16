// Runs one game, from entering the game scene to leaving it: builds the players and the
// view from the context, then shows the view's events one at a time, never while
// anything animates, so the board always follows the order in which things happened.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>
#include <memory>
#include <optional>

#include "game/ChatManager.h"
#include "game/GameContext.h"
#include "game/GameEvents.h"
#include "game/GameUI.h"
#include "game/GameView.h"
#include "game/Players.h"
#include "game/Presentation.h"
#include "rules/Pdn.h"

class GameManager {
 public:
  using ViewFactory = std::function<std::unique_ptr<GameView>(const GameContext&, GameEventQueue&)>;

  // What the manager runs on, given by its owner (declared first: the fields below use it).
  struct Environment {
    GameUI ui;                                // the presentation found in the game scene
    std::function<bool()> isAnyTweening;      // holds the queue; empty: nothing animates
    std::function<void()> quit;               // back to the menu; empty: the application's
    std::function<void(const GameContext&)> startGame;  // the game scene again with the next game
    ViewFactory onlineView;                   // views for games with a remote side
    ViewFactory spectatorView;
    GameState::BotFunction bot = &ZKBot_calculateBestMove;
  };

  // std::invalid_argument for a game type without players, or a remote game without its view.
  GameManager(GameContext gameContext, Environment environment);
  ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // Once per frame: a finished move of the player whose turn is open goes to the view;
  // then at most one event is shown, only when nothing animates.
  void Update();

  // Queued, so the view's undo runs after every earlier event has been shown.
  void Undo();
  // The strongest move the level-4 bot finds in half a second, marked on the board
  // (single-player, on the player's turn); counted in the game's record.
  void Hint();
  void OfferDraw();
  void Surrender();
  void RequestRematch();
  void Quit();
  // When the game scene goes: white, black, then the view. Only the first call acts.
  void CleanUp();

  // The game as shown so far: its start and the moves since (undone ones taken off).
  const GameState& shownStart() const { return *shownStart_; }
  const std::vector<Move>& shownMoves() const { return shownMoves_; }
  // The record of the game as shown, with the players' names and the given result.
  GameRecord Record(const std::string& result) const;
  // The finished game's record, and the file it was written to, once the game ended.
  const std::optional<GameRecord>& finishedRecord() const { return finishedRecord_; }
  const std::optional<std::filesystem::path>& recordFile() const { return recordFile_; }

  const Environment environment;
  const GameContext gameContext;
  GameEventQueue eventQueue;
  GameUI ui;
  std::unique_ptr<IPiecesController> piecesController;  // null without a sprite factory
  Players players;
  ChatManager chat;  // the chat with the other player; empty and blocked at the start
  std::unique_ptr<GameView> gameView;

 private:
  void ProcessNextEvent();
  void Handle(const IEvent& event);
  void HandleMove(const GameEvents::Move& event);
  void HandleUndo(const GameEvents::Undo& event);
  void HandleNewTurn(const GameEvents::NewTurn& event);
  void HandleReload(const GameEvents::Reload& event);
  void HandleGameEnded(const GameEvents::GameEnded& event);
  void HandleSimpleGameEnded(const GameEvents::SimpleGameEnded& event);
  std::unique_ptr<GameView> MakeView();
  // Leaves for the menu; holds nothing of this manager (dialogs may run it later).
  std::function<void()> QuitAction() const;
  // The last-move mark and the move list after the shown moves changed.
  void ShowMoves();
  // Writes the finished game's record once.
  void StoreRecord(const std::string& result);
  void OnPieceWithoutMoves();
  void ShowReason(EndReason reason);

  std::optional<GameState> shownStart_;
  std::vector<Move> shownMoves_;
  std::vector<Move> turnMoves_;  // the legal moves of the open turn
  std::optional<GameRecord> finishedRecord_;
  std::optional<std::filesystem::path> recordFile_;
  bool subscribed_ = false;
  std::future<std::optional<Move>> hint_;
  std::vector<Move> hintFor_;  // the turn the hint was asked in

  bool cleanedUp_ = false;
};
