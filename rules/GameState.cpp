/*
 * Wraps the C engine's game record in shared, unchanging positions and converts positions to and
 * from two JSON forms, the server's and the saved game's. The public constructors get a record
 * from the engine, check it for null and pass it to Own, whose deleter frees it with the last
 * copy. Queries hand that record to the engine and turn its results into Move and piece values,
 * while Apply changes only a fresh copy. Engine failures surface as ZepLogicError, malformed JSON
 * as std::invalid_argument.
 */
#include "rules/GameState.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "rules/MoveExtensions.h"
#include "rules/RulesErrors.h"

namespace {

[[noreturn]] void Malformed(const char* what, const std::string& detail) {
  throw std::invalid_argument(std::string(what) + ": " + detail);
}

// Digits only, no sign or blank, and within 64 bits.
std::optional<uint64_t> ParseDecimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t value = 0;
  // Overflow is reported through ec: "18446744073709551615" still fits, while one more gives
  // nullopt instead of a wrapped value.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An integer JSON value under `key`, within [lo, hi].
int64_t ReadInteger(const char* what, const nlohmann::json& object, const char* key, int64_t lo, int64_t hi) {
  auto it = object.find(key);
  if (it == object.end()) Malformed(what, std::string("missing \"") + key + "\"");
  if (it->is_number_unsigned()) {
    auto v = it->get<uint64_t>();
    // Compared as unsigned before the cast, since a value above the int64_t range would otherwise
    // turn negative and pass as small. This needs `hi` to be zero or more.
    if (v > static_cast<uint64_t>(hi)) Malformed(what, std::string("\"") + key + "\" out of range");
    return static_cast<int64_t>(v);
  }
  if (!it->is_number_integer()) Malformed(what, std::string("\"") + key + "\" is not an integer");
  auto v = it->get<int64_t>();
  if (v < lo || v > hi) Malformed(what, std::string("\"") + key + "\" out of range");
  return v;
}

int32_t ReadInt32(const char* what, const nlohmann::json& object, const char* key) {
  return static_cast<int32_t>(
      ReadInteger(what, object, key, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A mask from a number, a string of decimal digits, or null (0).
uint64_t ReadMask(const nlohmann::json& board, const char* key) {
  constexpr const char* what = "position";
  auto it = board.find(key);
  if (it == board.end()) Malformed(what, std::string("missing \"") + key + "\"");
  if (it->is_null()) return 0;
  if (it->is_number_unsigned()) return it->get<uint64_t>();
  if (it->is_string()) {
    if (auto v = ParseDecimal(it->get_ref<const std::string&>())) return *v;
    Malformed(what, std::string("\"") + key + "\" is not a decimal number");
  }
  // Parsed JSON holds non-negative integers as unsigned, and those returned above, so an integer
  // that gets here is negative.
  if (it->is_number_integer()) Malformed(what, std::string("\"") + key + "\" is negative");
  Malformed(what, std::string("\"") + key + "\" is not a mask");
}

bool IsGameType(int64_t v) {
  // One unbroken run of values plus three separate ones. Deserialize asks this before casting to
  // eGameType, so a number between them is refused.
  return (v >= eGameType_Undefined && v <= eGameType_Single4) || v == eGameType_Local || v == eGameType_Online ||
         v == eGameType_Spectate;
}

}  // namespace

GameState::Serialized GameState::Serialized::FromJson(const nlohmann::json& json) {
  constexpr const char* what = "position";
  if (!json.is_object()) Malformed(what, "not a JSON object");
  Serialized out;
  out.status = static_cast<int32_t>(ReadInteger(what, json, "status", eGameStatus_Running, eGameStatus_Tie));
  out.turn = ReadInt32(what, json, "turn");
  auto board = json.find("board");
  if (board == json.end() || !board->is_object()) Malformed(what, "\"board\" is not an object");
  out.board.whitePieces = ReadMask(*board, "white_pieces");
  out.board.blackPieces = ReadMask(*board, "black_pieces");
  out.board.kingPieces = ReadMask(*board, "king_pieces");
  return out;
}

GameState::Serialized GameState::Serialized::Of(const ZKGameState& record) {
  Serialized out;
  out.status = static_cast<int32_t>(record.status);
  out.turn = record.turn;
  out.board = {record.board.whitePieces, record.board.blackPieces, record.board.kingPieces};
  return out;
}

nlohmann::json GameState::Serialized::ToJson() const {
  return nlohmann::json{{"status", status},
                        {"turn", turn},
                        {"board",
                         {{"white_pieces", std::to_string(board.whitePieces)},
                          {"black_pieces", std::to_string(board.blackPieces)},
                          {"king_pieces", std::to_string(board.kingPieces)}}}};
}

// nlohmann finds this function and from_json by argument-dependent lookup, so they must stay free
// functions in the namespace of GameState.
void to_json(nlohmann::json& json, const GameState::Serialized& serialized) { json = serialized.ToJson(); }

void from_json(const nlohmann::json& json, GameState::Serialized& serialized) {
  serialized = GameState::Serialized::FromJson(json);
}

std::shared_ptr<const ZKGameState> GameState::Own(ZKGameState* record) {
  // Takes ownership at once: if shared_ptr cannot allocate its control block, it still runs the
  // deleter on `record`. The const_cast is needed because the engine's delete takes a mutable
  // pointer.
  return std::shared_ptr<const ZKGameState>(
      record, [](const ZKGameState* s) { ZKGameState_delete(const_cast<ZKGameState*>(s)); });
}

namespace {

ZKGameState* Checked(ZKGameState* record, ZKError err) {
  // A null record without an error code is reported as out of memory, so the exception never
  // carries ZK_OK.
  if (record == nullptr) throw ZepLogicError(err != ZK_OK ? err : ZK_ERR_NO_MEMORY);
  return record;
}

}  // namespace

GameState::GameState(const ZKGameState& record) {
  ZKError err = ZK_OK;
  ZKGameState* copy = ZKGameState_copy(&record, &err);
  state_ = Own(Checked(copy, err));
}

GameState::GameState(const ZKGameMode& mode) {
  ZKError err = ZK_OK;
  ZKGameState* fresh = ZKGameState_new(&mode, &err);
  state_ = Own(Checked(fresh, err));
}

std::array<ZKPiece, 64> GameState::board() const {
  std::array<ZKPiece, 64> pieces{};
  for (int32_t i = 0; i < 64; ++i) {
    ZKError err = ZK_OK;
    // The engine returns each piece as an object to be released, so the pointer frees it at the
    // end of each turn of the loop, also when a later square throws.
    std::unique_ptr<ZKPiece, void (*)(ZKPiece*)> piece(ZKGameState_pieceAtIndex(state_.get(), i, &err), &ZKPiece_delete);
    if (!piece) throw ZepLogicError(err != ZK_OK ? err : ZK_ERR_NO_MEMORY);
    pieces[static_cast<std::size_t>(i)] = *piece;
  }
  return pieces;
}

std::vector<Move> GameState::AvailableMoveList() const {
  ZKError err = ZK_OK;
  ZKMoveListPtr list(ZKGameState_calculateMoves(state_.get(), &err));
  if (!list) throw ZepLogicError(err != ZK_OK ? err : ZK_ERR_NO_MEMORY);
  return MoveExtensions::ToArray(*list);
}

eColor GameState::turn() const { return ZKGameState_turnColor(state_.get()); }

bool GameState::shouldBeDiscarded() const {
  // `turn` on the record counts plies, so a running game is dropped at 0 to 5 and kept from 6 on.
  // A won game is kept however short it was.
  return status() == eGameStatus_Tie || (status() == eGameStatus_Running && state_->turn < 6);
}

// Once a game is over, the side left to move is taken as the loser: if the local player is white
// and white is to move, white has lost.
bool GameState::isLost() const { return status() == eGameStatus_Running || turn() == mode().color; }

Move GameState::CalculateBestMove(eColor color, const BotFunction& bot) const {
  ZKError err = ZK_OK;
  // The level is the game type's number less one, so type 3 plays at level 2. This ties the bot's
  // strength to the enum's numbering.
  const int32_t difficulty = static_cast<int32_t>(mode().gameType) - 1;
  // ZKMovePtr takes ownership of the result, so a replacement `bot` must return a move that the
  // engine's way of freeing moves can release.
  ZKMovePtr move(bot(&state_->board, difficulty, color, &err));
  if (!move) throw ZepLogicError(err != ZK_OK ? err : ZK_ERR_NO_MEMORY);
  return MoveExtensions::ToGame(*move);
}

namespace {

// A move too long to be an engine move is not a legal move either.
ZKMovePtr ToLogicOrNull(const Move& move) {
  try {
    return MoveExtensions::ToLogic(move);
  } catch (const ZepLogicError& e) {
    // Only this code means "not a legal move"; other engine errors go on to the caller, so a real
    // failure is not mistaken for a refused move.
    if (e.code() == ZK_ERR_MOVE_FULL) return nullptr;
    throw;
  }
}

bool IsLegal(const ZKGameState* state, const ZKMove* move) {
  if (move == nullptr) return false;
  ZKError err = ZK_OK;
  const int32_t legal = ZKGameState_validateMove(state, move, &err);
  // Checked before the verdict is used: an engine that could not judge the move throws here
  // instead of answering "illegal".
  ThrowIfZKError(err);
  return legal != 0;
}

}  // namespace

bool GameState::Validate(const Move& move) const {
  ZKMovePtr logic = ToLogicOrNull(move);
  return IsLegal(state_.get(), logic.get());
}

GameState GameState::Apply(const Move& move) const {
  ZKMovePtr logic = ToLogicOrNull(move);
  if (!IsLegal(state_.get(), logic.get())) throw ArgumentOutOfRangeError("move", move, "invalid move given");

  ZKError err = ZK_OK;
  std::shared_ptr<const ZKGameState> next = Own(Checked(ZKGameState_copy(state_.get(), &err), err));
  // The const_cast is sound because `next` is a new copy that no GameState shares yet. Own already
  // holds it, so it is freed if applying the move throws.
  ThrowIfZKError(ZKGameState_applyMove(const_cast<ZKGameState*>(next.get()), logic.get()));
  return GameState(std::move(next));
}

std::optional<GameState> GameState::Load(const Serialized& serialized) const {
  // The server's form has no tie count. Returning nothing for an equal position lets the caller
  // keep the held record, whose count a rebuilt one would reset to 0.
  const ZKGameState& now = *state_;
  if (serialized.turn == now.turn && serialized.status == static_cast<int32_t>(now.status) &&
      serialized.board.whitePieces == now.board.whitePieces && serialized.board.blackPieces == now.board.blackPieces &&
      serialized.board.kingPieces == now.board.kingPieces)
    return std::nullopt;
  // Only the engine's statuses make a record: any other value is not an eGameStatus at all.
  if (serialized.status < eGameStatus_Running || serialized.status > eGameStatus_Tie)
    throw std::invalid_argument("position: unknown status " + std::to_string(serialized.status));
  ZKGameState record{};
  record.board = ZKBoard{serialized.board.whitePieces, serialized.board.blackPieces, serialized.board.kingPieces};
  record.mode = now.mode;
  record.status = static_cast<eGameStatus>(serialized.status);
  record.turn = serialized.turn;
  record.tie = 0;
  return GameState(record);
}

std::string GameState::Serialize(const ZKGameState& record) {
  // ordered_json keeps the keys in the order they are added here, where plain json would sort them
  // by name.
  nlohmann::ordered_json mode;
  mode["color"] = static_cast<int32_t>(record.mode.color);
  mode["type"] = static_cast<int32_t>(record.mode.gameType);
  mode["time_limit"] = record.mode.timeLimit;
  nlohmann::ordered_json out;
  // White, black and king masks as decimal text, such as "5;160;1", so all 64 bits survive readers
  // that treat numbers as doubles.
  out["board"] = std::to_string(record.board.whitePieces) + ";" + std::to_string(record.board.blackPieces) + ";" +
                 std::to_string(record.board.kingPieces);
  out["mode"] = std::move(mode);
  out["tie"] = record.tie;
  out["turn"] = record.turn;
  out["status"] = static_cast<int32_t>(record.status);
  return out.dump();
}

std::optional<ZKGameState> GameState::Deserialize(std::optional<std::string_view> text) {
  constexpr const char* what = "saved game";
  if (!text || text->empty()) return std::nullopt;
  // Without exceptions a bad text gives a discarded value, which is turned into the same
  // std::invalid_argument as the other faults in a saved game.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) Malformed(what, "not JSON");
  if (!json.is_object()) Malformed(what, "not a JSON object");

  auto board = json.find("board");
  if (board == json.end() || !board->is_string()) Malformed(what, "\"board\" is not a text");
  std::vector<uint64_t> masks;
  std::string_view rest = board->get_ref<const std::string&>();
  while (true) {
    auto cut = rest.find(';');
    // With "7;8;0" the cuts give 7, then 8; the last search finds no ';', so substr takes the
    // remaining "0" and the loop ends. A trailing ';' leaves an empty part, which ParseDecimal
    // refuses.
    auto mask = ParseDecimal(rest.substr(0, cut));
    if (!mask) Malformed(what, "\"board\" holds a part that is not a decimal number");
    masks.push_back(*mask);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  // Parts after the third are parsed, so they must be numbers too, but they are not used.
  if (masks.size() < 3) Malformed(what, "\"board\" holds fewer than three masks");

  auto mode = json.find("mode");
  if (mode == json.end() || !mode->is_object()) Malformed(what, "\"mode\" is not an object");
  const int64_t color = ReadInteger(what, *mode, "color", eColor_Unknown, eColor_Black);
  const int64_t type = ReadInteger(what, *mode, "type", 0, std::numeric_limits<int32_t>::max());
  if (!IsGameType(type)) Malformed(what, "\"type\" is not a game type");
  // Bounded by uint16_t so the cast below cannot cut it: 65536 is refused instead of becoming 0.
  const int64_t timeLimit = ReadInteger(what, *mode, "time_limit", 0, std::numeric_limits<uint16_t>::max());

  ZKGameState record{};
  record.board = ZKBoard{masks[0], masks[1], masks[2]};
  record.mode = ZKGameMode{static_cast<eGameType>(type), static_cast<eColor>(color), static_cast<uint16_t>(timeLimit)};
  record.tie = ReadInt32(what, json, "tie");
  record.turn = ReadInt32(what, json, "turn");
  record.status = static_cast<eGameStatus>(ReadInteger(what, json, "status", eGameStatus_Running, eGameStatus_Tie));
  return record;
}
