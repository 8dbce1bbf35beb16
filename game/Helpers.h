// Small lookups the game control shares.
#pragma once

#include "net/records/Configuration.h"
#include "net/records/Player.h"
#include "rules/zeplogic/zeplogic.h"

struct Helpers {
  // The bot's record for a single-player game type: "bot_<type>", named after the menu's
  // level in the current language ("Bot · Expert"),
  // rated at the lowest rating of rank type - 1 under `configuration`'s thresholds.
  static QXNetwork::Player PlayerFromGameType(eGameType gameType, const QXNetwork::Configuration& configuration);
  // The same under the stored configuration.
  static QXNetwork::Player PlayerFromGameType(eGameType gameType);
};
