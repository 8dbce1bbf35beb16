/*
 * Stores, restores and counts the one saved local game, using one key for the position and another
 * for the moves behind it. The position is what counts: loading replays the moves from their start
 * and keeps them only if they end on exactly that position, so bad moves cost the history but not
 * the game. Processing a game clears both keys before deciding whether it enters the statistics.
 */
#include "game/GameData.h"

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/log/Logger.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/PersistenceManager.h"
#include "rules/Notation.h"

namespace {

// The moves of `text` replayed from `start`; none when one of them is not legal there.
std::optional<std::vector<Move>> Replay(const GameState& start, const nlohmann::json& moves, GameState& reached) {
  if (!moves.is_array()) return std::nullopt;
  std::vector<Move> out;
  reached = start;
  for (const nlohmann::json& item : moves) {
    if (!item.is_string()) return std::nullopt;
    std::optional<Notation::PdnMoveText> text = Notation::ParsePdn(item.get<std::string>());
    // The position must still be running before each move, so a list that goes on past the end of
    // the game is refused whole.
    if (!text || reached.status() != eGameStatus_Running) return std::nullopt;
    std::vector<Move> found = Notation::Matching(*text, reached.AvailableMoveList());
    // The text has to fit exactly one legal move: none means it is illegal here, and with several
    // a guess could lead the replay astray.
    if (found.size() != 1) return std::nullopt;
    reached = reached.Apply(found.front());
    out.push_back(found.front());
  }
  return out;
}

// The stored history when it leads to `state`; a stale or unreadable one is ignored.
std::optional<GameContext::History> LoadHistory(const GameState& state) {
  std::optional<std::string> raw = G::App().persistence->GetRaw(GameData::MovesKey);
  if (!raw) return std::nullopt;
  try {
    nlohmann::json json = nlohmann::json::parse(*raw);
    // A missing key or a wrong type throws here and ends in the catch below, which gives up the
    // history only.
    std::optional<ZKGameState> start = GameState::Deserialize(json.at("start").get<std::string>());
    if (!start) return std::nullopt;
    GameState begin(*start);
    GameState reached = begin;
    std::optional<std::vector<Move>> moves = Replay(begin, json.at("moves"), reached);
    // Both sides are compared as saved-game text, so whatever that text records has to agree, not
    // just the pieces.
    if (!moves || GameState::Serialize(reached.state()) != GameState::Serialize(state.state())) {
      G::Log().Warn("The saved moves do not lead to the saved position: continuing without them");
      return std::nullopt;
    }
    const int hints = json.value("hints", 0);
    return GameContext::History{begin, std::move(*moves), hints < 0 ? 0 : hints};
  } catch (const std::exception& e) {
    G::Log().Warn(std::string("The saved moves cannot be read: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace

void GameData::Save(const GameState& state) {
  // Moves left from an earlier save would not belong to this position, so they go first.
  G::App().persistence->Remove(MovesKey);
  G::App().persistence->Set(GameKey, GameState::Serialize(state.state()));
}

void GameData::Save(const GameState& state, const GameContext::History& history) {
  nlohmann::json moves = nlohmann::json::array();
  for (const Move& move : history.moves) moves.push_back(Notation::Pdn(move));
  const nlohmann::json text{
      {"start", GameState::Serialize(history.start.state())}, {"moves", std::move(moves)}, {"hints", history.hints}};
  // Moves go in before the position. If only this write happens, they do not lead to the older
  // position and loading ignores them.
  G::App().persistence->Set(MovesKey, text.dump());
  G::App().persistence->Set(GameKey, GameState::Serialize(state.state()));
}

void GameData::DeleteSavedGame() {
  G::App().persistence->Remove(GameKey);
  G::App().persistence->Remove(MovesKey);
}

bool GameData::HasSavedGame() { return G::App().persistence->Get(GameKey).has_value(); }

std::optional<GameContext> GameData::Load() {
  std::optional<ZKGameState> record = GameState::Deserialize(G::App().persistence->GetRaw(GameKey));
  if (!record) return std::nullopt;
  GameContext context(*record);
  context.history = LoadHistory(context.state);
  return context;
}

void GameData::Process(const GameState& state) {
  // Comes before the early returns below, so a two-player or discarded game is removed as well,
  // though it is never counted.
  DeleteSavedGame();
  if ((state.mode().gameType & eGameType_Single) == 0) return;  // two players: nothing to count
  if (state.shouldBeDiscarded()) {
    G::Log().Debug("Not going to count this game state");
    return;
  }
  G::App().data->RecordStat(state.mode(), state.isLost());
}

void GameData::ProcessSavedGame() {
  try {
    // Loading throws on an unreadable position before Process can remove anything, which is why
    // the handler deletes the keys itself.
    if (std::optional<GameContext> saved = Load()) Process(saved->state);
  } catch (const std::exception& e) {
    G::Log().Warn(std::string("Dropping a saved game that cannot be read: ") + e.what());
    DeleteSavedGame();
  }
}
