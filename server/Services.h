#pragma once
// Everything the server runs on, built in dependency order. Connections keep it alive, so
// nothing they reach is destroyed before them.
#include "server/Accounts.h"
#include "server/Channel.h"
#include "server/GlobalChannel.h"
#include "server/HttpApi.h"
#include "server/Settings.h"
#include "server/SqliteStore.h"

namespace server {

struct Services {
  Services(ServerSettings s, HttpApi::Offload offload, Accounts::Now now = nullptr)
      : settings(std::move(s)),
        store(settings.dbPath),
        accounts(store, settings, std::move(now)),
        globals(accounts, registry),
        http(accounts, std::move(offload)) {}

  ServerSettings  settings;
  SqliteStore     store;
  Accounts        accounts;
  ChannelRegistry registry;
  GlobalChannels  globals;
  HttpApi         http;
};

}  // namespace server
