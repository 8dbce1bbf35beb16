// What the game manager asks of the board presentation. The presentation lives in a
// layer above this one; its scene components implement these interfaces and the game
// finds them in the game scene by type.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/records/GameResult.h"
#include "rules/Block.h"
#include "rules/Move.h"
#include "rules/MoveContext.h"
#include "rules/zeplogic/zeplogic.h"

class GameState;
class PieceSpriteAnimation;
struct GameContext;
struct Players;

// The piece layer of one game: the pieces on the board and the captured ones.
class IPiecesController {
 public:
  virtual ~IPiecesController() = default;
  // Every piece redrawn from a position's 64 squares (index row * 8 + col).
  virtual void LoadBoard(const std::array<ZKPiece, 64>& board) = 0;
  // The legal moves of the turn; the pieces that can move get their path trees.
  virtual void AssignAvailableMoves(const std::vector<Move>& moves) = 0;
  // Bookkeeping of a move done or taken back: the travelling piece and its captures.
  virtual MoveContext Apply(const Move& move) = 0;
  // `before` is the position the move was played from: a continued game's captures were
  // never shown, so their pieces come back from it.
  virtual MoveContext Undo(const Move& move, const std::array<ZKPiece, 64>& before) = 0;
  // Animates the travelling piece along the whole move (backward when `reverse`).
  virtual void AnimateMove(const MoveContext& context, bool reverse) = 0;
  // The piece on `square` becomes a king, with its promotion animation.
  virtual void Promote(Block square) = 0;
  // The piece stops being a king at once, without animation.
  virtual void Demote(PieceSpriteAnimation* piece) = 0;
};

// A human player's path selection: shows a touched piece's moves and walks them.
class ITilesController {
 public:
  virtual ~ITilesController() = default;
  // The piece has a path tree this turn (it can move).
  virtual bool HasMoves(const PieceSpriteAnimation* piece) const = 0;
  virtual void ShowMoves(PieceSpriteAnimation* piece) = 0;
  // Puts a half-walked piece back and hides every tile.
  virtual void Reset() = 0;
  // Drops the tree; with `reset`, also puts the piece back and revives its captures.
  virtual void CleanUp(bool reset) = 0;
  // The move the walk completed (already drawn on the board), if any.
  virtual std::optional<Move> generatedMove() const = 0;
};

class IGameBoard {
 public:
  virtual ~IGameBoard() = default;
  virtual void PerformGameStartedAnimation(double delaySeconds) = 0;
  virtual void PerformGameEndedAnimation() = 0;
};

class IGameSceneCamera {
 public:
  virtual ~IGameSceneCamera() = default;
  // Sends the camera to the local player's side; `active`: white is the local player.
  virtual void FlipGameBoard(IGameBoard* board, bool active) = 0;
  // Swings the camera to the side to move; `up`: that side is the "other" player.
  virtual void RotateGameBoard(bool up) = 0;
};

// The versus overlay in front of the board.
class IForegroundCanvas {
 public:
  virtual ~IForegroundCanvas() = default;
  virtual void Config(const Players& players) = 0;
  // `trackAnimation`: keep a tween alive for the whole showing, so the game waits for it.
  virtual void ShowVSPanel(bool trackAnimation) = 0;
};

class IGameEndedPanel {
 public:
  virtual ~IGameEndedPanel() = default;
  // Why the game ended (an EndReason's term); empty: nothing said. Set before Config.
  virtual void SetReason(std::string_view term) = 0;
  virtual void Config(const QXNetwork::GameResult& result, const Players& players) = 0;
  virtual void Config(QXNetwork::SimpleGameResult result, const Players& players) = 0;
  virtual void TransitionIn() = 0;
};

// Marks on the squares besides the path walk: the last move, the pieces that must capture,
// a suggested move.
class IBoardMarks {
 public:
  virtual ~IBoardMarks() = default;
  // The move's start and landing squares and the squares of the pieces it took; none: clear.
  virtual void ShowLastMove(const std::optional<Move>& move) = 0;
  // The squares of the pieces that can capture, and the line that says capturing is
  // compulsory; empty: clear both.
  virtual void ShowMustCapture(const std::vector<Block>& squares) = 0;
  // A suggested move's squares; none: clear.
  virtual void ShowHint(const std::optional<Move>& move) = 0;
};

// The moves of a game in notation, one row per full move.
class IMoveList {
 public:
  virtual ~IMoveList() = default;
  // `blackFirst`: the game started with Black to move. `current`: the number of moves
  // played up to the position shown (0: the start); its move is highlighted.
  virtual void SetMoves(const std::vector<Move>& moves, bool blackFirst, std::size_t current) = 0;
};

// Makes the piece layer of a game (its pieces come from this factory's template).
class ISpriteFactory {
 public:
  virtual ~ISpriteFactory() = default;
  virtual std::unique_ptr<IPiecesController> CreatePiecesController() = 0;
};

// Owner of the 64 tile sprites; each human player's path selection draws on them.
class ITileSpritePool {
 public:
  virtual ~ITileSpritePool() = default;
  virtual std::unique_ptr<ITilesController> CreateTilesController() = 0;
};

// The side panel beside the board, configured once the game is ready.
class IGameSidepanel {
 public:
  virtual ~IGameSidepanel() = default;
  virtual void Config(const GameState& state) = 0;
};

class IRematchPanel {
 public:
  virtual ~IRematchPanel() = default;
  virtual void Config(const GameContext& context, const QXNetwork::GameResult& result) = 0;
  virtual void Config(const GameContext& context, QXNetwork::SimpleGameResult result) = 0;
};

// The end-of-game jingle and the dip of the music.
class IGameMusic {
 public:
  virtual ~IGameMusic() = default;
  virtual void PlayGameEndedMusic(QXNetwork::GameResult::Status status) = 0;
};

// The modal dialogs a game can open.
class IGameDialogs {
 public:
  virtual ~IGameDialogs() = default;
  // An error dialog whose button runs `callback`.
  virtual void ShowError(const std::string& message, std::function<void()> callback) = 0;
  virtual void ShowInsufficientCoins() = 0;
};
