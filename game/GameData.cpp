#include "game/GameData.h"

#include <exception>
#include <string>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/log/Logger.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/PersistenceManager.h"

void GameData::Save(const GameState& state) { G::App().persistence->Set(GameKey, GameState::Serialize(state.state())); }

void GameData::DeleteSavedGame() { G::App().persistence->Remove(GameKey); }

bool GameData::HasSavedGame() { return G::App().persistence->Get(GameKey).has_value(); }

std::optional<GameContext> GameData::Load() {
  std::optional<ZKGameState> record = GameState::Deserialize(G::App().persistence->GetRaw(GameKey));
  if (!record) return std::nullopt;
  return GameContext(*record);
}

void GameData::Process(const GameState& state) {
  DeleteSavedGame();
  if (state.shouldBeDiscarded()) {
    G::Log().Debug("Not going to count this game state");
    return;
  }
  G::App().data->RecordStat(state.mode(), state.isLost());
}

void GameData::ProcessSavedGame() {
  try {
    if (std::optional<GameContext> saved = Load()) Process(saved->state);
  } catch (const std::exception& e) {
    G::Log().Warn(std::string("Dropping a saved game that cannot be read: ") + e.what());
    DeleteSavedGame();
  }
}

void GameData::AttachToGameState() {
  GameState::SetSavedGameHooks({[](const GameState& s) { Save(s); }, [](const GameState& s) { Process(s); }});
}

void GameData::DetachFromGameState() { GameState::SetSavedGameHooks({}); }
