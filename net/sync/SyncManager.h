// Hands the bot-game results the server has not counted yet to the server, once a minute
// while online. Only what the server acknowledged is removed from the stored delta, so
// results recorded while a hand-over waits for its reply are kept for the next one.
#pragma once

#include "app/TaskRunner.h"

class NetworkManager;
class PersistenceManager;

class SyncManager {
 public:
  static constexpr std::chrono::seconds Interval{60};

  SyncManager(NetworkManager& network, PersistenceManager& persistence);
  ~SyncManager();
  SyncManager(const SyncManager&) = delete;
  SyncManager& operator=(const SyncManager&) = delete;

  // Attempts a hand-over every minute, the first a minute from now.
  void Setup();
  // Pushes the stored delta when online and something is stored; otherwise nothing.
  void AttemptSync();

 private:
  NetworkManager& network_;
  PersistenceManager& persistence_;
  TaskRunner::Handle task_;
};
