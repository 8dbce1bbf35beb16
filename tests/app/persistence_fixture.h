// A persistence stack on an in-memory store, with an end-of-frame queue the test drains,
// and a recorder of ValueUpdated notifications.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/PersistenceManager.h"
#include "engine/Preferences.h"

namespace persistencetest {

class Fixture : public ::testing::Test {
 protected:
  Fixture() {
    token_ = UIEvents::Persistence::ValueUpdated().Subscribe([this](std::string key) { updated.push_back(key); });
  }
  ~Fixture() override { UIEvents::Persistence::ValueUpdated().Unsubscribe(token_); }

  // Runs what was queued for the end of this frame (what is queued meanwhile waits).
  void EndFrame() {
    std::vector<std::function<void()>> due;
    due.swap(endOfFrame);
    for (auto& task : due) task();
  }

  void StoreRaw(const std::string& key, const std::string& text) {
    prefs->SetString(std::string("tolvaran:v9:") + key, text);
  }
  std::optional<std::string> StoredRaw(const std::string& key) const {
    return prefs->GetString(std::string("tolvaran:v9:") + key);
  }

  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  std::vector<std::function<void()>> endOfFrame;
  PersistenceManager persistence{*prefs, [this](std::function<void()> task) { endOfFrame.push_back(std::move(task)); }};
  DataManager data{persistence};
  std::vector<std::string> updated;

 private:
  QXEvent<std::string>::Token token_ = 0;
};

}  // namespace persistencetest
