#pragma once
// Server settings: command line for where to listen and store, a JSON file for the game
// economy and limits. Every value has a default, so no file is needed.
#include "net/records/Configuration.h"
#include "net/records/CostsData.h"
#include "server/Json.h"

#include <cstdint>
#include <string>

namespace server {

struct ServerSettings {
  // Command line.
  std::string   listen = "127.0.0.1";
  std::uint16_t port   = 4000;
  std::string   dbPath = "vesk-server.db";
  std::string   tlsCert;
  std::string   tlsKey;
  std::string   assetsDir;  // the game's assets (the portal's texts); empty: found as the game finds them

  // Game data sent to clients.
  QXNetwork::Configuration configuration = DefaultServerConfiguration();
  QXNetwork::CostsData     costs         = QXNetwork::CostsData::DefaultData();
  int startingCoins       = 300;   // five ranked games at the default cost
  int startingRating      = 1500;
  int minClientVersion    = 4;
  int leaderboardSize     = 50;
  int leaderboardRefreshS = 60;

  // Online games.
  int rankedTimeLimitS     = 30;    // seconds per turn in matchmaking games
  int disconnectGraceS     = 30;    // a player gone longer than this loses
  int matchJoinS           = 15;    // both sides of a match found must join within this
  int matchmakingWindow    = 100;   // rating distance paired at once
  int matchmakingGrowth    = 25;    // added to the distance per second of waiting
  int finishedGameKeepS    = 120;   // how long a finished game waits for a rematch
  int maxChatLength        = 200;
  int botRating            = 1800;
  int botTimeBudgetMs      = 1000;  // the engine's search budget per move
  int botThinkMinMs        = 700;   // the bot never answers faster than a person would
  int botThinkMaxMs        = 2000;
  int maxVideoAdsPerDay    = 30;    // adverts credited per account in any 24 hours

  // Limits.
  std::size_t maxFrameBytes         = 64 * 1024;
  std::size_t maxHttpBodyBytes      = 16 * 1024;
  std::size_t maxChannelsPerSocket  = 16;
  std::size_t maxQueuedFrames       = 1024;  // a socket that reads slower than this is dropped
  std::size_t maxConnections        = 10000;
  int         httpTimeoutS          = 30;
  int         portalCodeS           = 300;  // how long the game's link to the account portal opens it

  static QXNetwork::Configuration DefaultServerConfiguration();
};

// Reads the JSON settings file over the defaults. Throws std::runtime_error with a message
// naming the file and the member that is wrong.
void LoadSettingsFile(const std::string& path, ServerSettings& settings);
void ApplySettingsJson(const Json& json, ServerSettings& settings);

}  // namespace server
