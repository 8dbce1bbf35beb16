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
  bool          initDb = false;  // --init: create the database in an existing empty file

  // Game data sent to clients.
  QXNetwork::Configuration configuration = DefaultServerConfiguration();
  QXNetwork::CostsData     costs         = QXNetwork::CostsData::DefaultData();
  int startingCoins       = 300;   // five ranked games at the default cost
  int startingRating      = 1500;
  int minClientVersion    = 4;
  int leaderboardSize     = 50;
  int leaderboardRefreshS = 60;
  int leaderboardMinRatedGames = 1;      // rated games an account needs to be listed
  int ratedPairIntervalS       = 86400;  // the same two accounts change ratings once in this (0: always)

  // Online games.
  int rankedTimeLimitS     = 30;    // seconds per turn in matchmaking games
  int disconnectGraceS     = 30;    // a player gone longer than this loses
  int inactiveTurnS        = 600;   // in a game without a time limit, a player who does not move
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
  int maxOfflineGamesPerHour = 120;  // offline games a report may hold per hour since the last one

  // Limits.
  std::size_t maxFrameBytes         = 64 * 1024;
  std::size_t maxHttpBodyBytes      = 16 * 1024;
  std::size_t maxChannelsPerSocket  = 16;
  std::size_t maxQueuedFrames       = 1024;  // a socket that reads slower than this is dropped
  std::size_t maxQueuedBytes        = 1 << 20;  // the same in bytes; chat and lists go past half of it
  std::size_t maxConnections        = 10000;
  int         httpTimeoutS          = 30;
  int         portalCodeS           = 300;  // how long the game's link to the account portal opens it

  // Fair share between peers.
  std::size_t maxConnectionsPerAddress = 64;  // open connections of one address, handshakes included
  std::size_t maxSocketsPerAccount     = 8;   // open WebSockets of one account
  int         socketJoinS              = 10;  // a WebSocket that joins nothing in this time is closed
  int         socketIdleS              = 90;  // and one that sends nothing (not even a heartbeat)
  int         tokenRecheckS            = 60;  // an open socket's token is looked up again this often
  int         guestsPerAddressPerHour  = 60;
  int         registrationsPerAddressPerHour = 20;
  std::size_t maxPendingHashes         = 32;  // portal passwords waiting to be hashed or checked
  int         chatBurst                = 5;   // chat lines sent at once, then
  int         chatLinesPerMinute       = 20;
  int         roomPasswordTries        = 5;   // wrong room passwords in a row, then
  int         roomPasswordCooldownS    = 30;  // one more try each this many seconds

  static QXNetwork::Configuration DefaultServerConfiguration();
};

// Reads the JSON settings file over the defaults. Throws std::runtime_error with a message
// naming the file and the member that is wrong.
void LoadSettingsFile(const std::string& path, ServerSettings& settings);
void ApplySettingsJson(const Json& json, ServerSettings& settings);
// One line per setting of the file: its name, what it does and its default.
std::string SettingsHelp();

}  // namespace server
