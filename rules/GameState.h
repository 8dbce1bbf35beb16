// One position of one game, over an engine record that is never changed once made: copies
// share it, and applying a move yields a new GameState.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "rules/Move.h"
#include "rules/zeplogic/zeplogic.h"

class GameState {
 public:
  // The server's position JSON: {"status", "turn", "board": {"white_pieces", "black_pieces",
  // "king_pieces"}}; each mask a JSON number, a string of decimal digits or null (0).
  struct Serialized {
    struct Board {
      uint64_t whitePieces = 0;
      uint64_t blackPieces = 0;
      uint64_t kingPieces = 0;
    };
    int32_t status = eGameStatus_Running;
    int32_t turn = 0;
    Board board;

    // std::invalid_argument for a missing key, a value of the wrong kind or range, or a
    // status that is not an eGameStatus.
    static Serialized FromJson(const nlohmann::json& json);
    // The position of `record`, as the server sends it.
    static Serialized Of(const ZKGameState& record);
    // Masks as strings of decimal digits, so no reader loses bits.
    nlohmann::json ToJson() const;
  };

  // The bot entry the position asks for its move; the engine's by default.
  using BotFunction = std::function<ZKMove*(const ZKBoard*, int32_t difficulty, eColor side, ZKError*)>;

  // An owned copy of `record` (ZKGameState_copy); ZepLogicError when the engine refuses it.
  explicit GameState(const ZKGameState& record);
  // A new game in `mode` (ZKGameState_new); ZepLogicError when the engine refuses it.
  explicit GameState(const ZKGameMode& mode);

  const ZKGameState& state() const { return *state_; }
  // Piece on every square, index row * 8 + col.
  std::array<ZKPiece, 64> board() const;
  // The legal moves of the side to move, in engine order.
  std::vector<Move> AvailableMoveList() const;
  const ZKGameMode& mode() const { return state_->mode; }
  eGameStatus status() const { return state_->status; }
  // The side to move (the record's own `turn` is the ply count).
  eColor turn() const;
  // A draw, or a game that stopped before it really started.
  bool shouldBeDiscarded() const;
  // From the local player's side: still running, or won by the other side.
  bool isLost() const;

  // The bot's move for `color` at the level of this single-player game.
  Move CalculateBestMove(eColor color, const BotFunction& bot = &ZKBot_calculateBestMove) const;
  bool Validate(const Move& move) const;
  // The position after a legal move; ArgumentOutOfRangeError("move") for any other.
  GameState Apply(const Move& move) const;
  // None when the server's position is the one held (tie aside); else that position in
  // this game's mode, tie 0. std::invalid_argument for a status the engine does not know.
  std::optional<GameState> Load(const Serialized& serialized) const;

  // The saved-game text: {"board":"w;b;k","mode":{"color","type","time_limit"},"tie","turn","status"}.
  static std::string Serialize(const ZKGameState& record);
  // None for an absent or empty text; std::invalid_argument for a malformed one.
  static std::optional<ZKGameState> Deserialize(std::optional<std::string_view> text);

 private:
  explicit GameState(std::shared_ptr<const ZKGameState> record) : state_(std::move(record)) {}
  static std::shared_ptr<const ZKGameState> Own(ZKGameState* record);

  std::shared_ptr<const ZKGameState> state_;
};

// One local move, kept so it can be taken back.
struct UndoFrame {
  Move move;
  bool promotes = false;
  GameState state;  // before the move
};

void from_json(const nlohmann::json& json, GameState::Serialized& serialized);
void to_json(nlohmann::json& json, const GameState::Serialized& serialized);
