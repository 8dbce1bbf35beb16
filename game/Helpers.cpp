#include "game/Helpers.h"

#include <cstddef>
#include <string>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/persistence/DataManager.h"
#include "engine/i18n/Localization.h"

QXNetwork::Player Helpers::PlayerFromGameType(eGameType gameType, const QXNetwork::Configuration& configuration) {
  const int type = static_cast<int>(gameType);
  QXNetwork::Player player;
  player.uid = "bot_" + std::to_string(type);
  // The level's name as the menu shows it (levels 0-4 for types 1-5), in the current language.
  const std::string level = "singleplayer_level_" + std::to_string(type - 1);
  const engine::Localization* loc = engine::Localization::Current();
  player.username = loc ? loc->Format("game_bot_name", {loc->Get(level)}) : "Bot - Level " + std::to_string(type);
  // Rank 0 starts at 0; rank r at threshold r - 1. A server list shorter than the ranks
  // rates the bot at its highest threshold rather than reading past it.
  const int rank = type - 1;
  const auto& thresholds = configuration.rankings;
  if (rank > 0 && !thresholds.empty()) {
    const std::size_t index = static_cast<std::size_t>(rank - 1);
    player.rating = index < thresholds.size() ? thresholds[index] : thresholds.back();
  }
  return player;
}

QXNetwork::Player Helpers::PlayerFromGameType(eGameType gameType) {
  return PlayerFromGameType(gameType, G::App().data->configuration());
}
