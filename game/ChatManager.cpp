/*
 * Keeps one game's chat history within a limit that is read afresh for each line. A new line is
 * marked as remote or local, makes room for itself at the front, goes in at the back and is then
 * announced.
 */
#include "game/ChatManager.h"

#include <algorithm>
#include <utility>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "net/records/Configuration.h"

ChatManager::ChatManager(QXNetwork::Player opponent, LimitSource historyLimit)
    : opponent_(std::move(opponent)), historyLimit_(std::move(historyLimit)) {}

int ChatManager::HistoryLimit() const {
  if (historyLimit_) return historyLimit_();
  AppManager* app = AppManager::Published();
  if (app && app->data) return app->data->configuration().gameChatHistoryCount;
  return QXNetwork::Configuration::DefaultConfiguration().gameChatHistoryCount;
}

void ChatManager::Add(const QXNetwork::ChatEntry& entry) {
  ChatRecord record{entry, entry.Player == opponent_};
  // A negative limit counts as 0: cast directly, it would become a huge size and nothing would
  // ever be dropped.
  const std::size_t limit = static_cast<std::size_t>(std::max(HistoryLimit(), 0));
  // An empty history has nothing to drop, whatever the configured limit.
  const bool overflow = !records_.empty() && records_.size() >= limit;
  // A loop, because the limit may have shrunk: with 5 lines held and a limit of 3, three go and
  // the new one makes 3. A limit of 0 still leaves the new line.
  if (overflow) {
    while (!records_.empty() && records_.size() >= limit) records_.pop_front();
  }
  records_.push_back(std::move(record));
  UIEvents::Game::ChatReceived().Trigger(&records_.back(), overflow);
}
