#pragma once
// Everything the server runs on, built in dependency order. Connections keep it alive, so
// nothing they reach is destroyed before them.
#include "server/Accounts.h"
#include "server/Channel.h"
#include "server/GlobalChannel.h"
#include "server/HttpApi.h"
#include "server/Matches.h"
#include "server/Matchmaking.h"
#include "server/Rooms.h"
#include "server/Scheduler.h"
#include "server/ServerBot.h"
#include "server/Settings.h"
#include "server/Spectators.h"
#include "server/SqliteStore.h"

#include <memory>

namespace server {

struct Services {
  // `offload` runs slow work (the bot's search, and the portal's password hashing and checks
  // unless `hashing` is given) off the server thread; null runs it inline.
  Services(ServerSettings s, std::shared_ptr<Scheduler> sched, HttpApi::Offload offload, Accounts::Now now = nullptr,
           HttpApi::Offload hashing = nullptr)
      : settings(std::move(s)),
        scheduler(std::move(sched)),
        store(settings.dbPath, settings.initDb),
        accounts(store, settings, std::move(now)),
        globals(accounts, registry),
        bot(*scheduler, offload, settings),
        matches(accounts, registry, *scheduler, bot),
        spectators(registry, matches),
        matchmaking(accounts, registry, *scheduler, matches),
        rooms(accounts, registry, matches, *scheduler),
        http(accounts, *scheduler, texts, hashing ? std::move(hashing) : std::move(offload)) {
    LoadPortalTexts(texts, settings.assetsDir);
    // A game the last run left open ends now, as no contest.
    matches.SettleInterrupted();
    globals.SetMetricsSource([this] { return QXNetwork::OnlineMetrics{matchmaking.queued(), rooms.open()}; });
  }

  ServerSettings             settings;
  std::shared_ptr<Scheduler> scheduler;
  SqliteStore                store;
  Accounts                   accounts;
  ChannelRegistry            registry;
  GlobalChannels             globals;
  ServerBot                  bot;
  Matches                    matches;
  Spectators                 spectators;
  Matchmaking                matchmaking;
  Rooms                      rooms;
  engine::Localization       texts;  // the game's term tables, for the portal
  HttpApi                    http;
};

}  // namespace server
