// The chat of one online game: the recent lines, oldest first, and whether the local
// player allows chat. Blocked at the start of every game; lives with the game manager.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "net/records/Chat.h"
#include "net/records/Player.h"

class ChatRecord {
 public:
  QXNetwork::ChatEntry Entry;
  bool IsRemote = false;  // the opponent wrote it
};

class ChatManager {
 public:
  // The history limit, read each time a line arrives.
  using LimitSource = std::function<int()>;

  // Without a source the limit is the stored server configuration's gameChatHistoryCount.
  explicit ChatManager(QXNetwork::Player opponent, LimitSource historyLimit = nullptr);

  // Appends the line, dropping the oldest when the history is full, and raises
  // Game.ChatReceived with the new record and whether one was dropped.
  void Add(const QXNetwork::ChatEntry& entry);

  int HistoryLimit() const;
  const std::deque<ChatRecord>& ChatRecords() const { return records_; }
  const QXNetwork::Player& opponent() const { return opponent_; }

  bool ConsentGiven = false;

 private:
  QXNetwork::Player opponent_;
  LimitSource historyLimit_;
  // A deque: the record handed to ChatReceived stays where it is while newer ones arrive.
  std::deque<ChatRecord> records_;
};
