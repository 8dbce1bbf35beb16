/*
 * Fills the leader rows from the locally stored leaderboard and sends the daily reward claim. The
 * column redraws on enabling and whenever the leaderboard's persistence key is updated, so it does
 * not ask the network for the leaders itself. The account button's badge follows user updates
 * instead, and subscribes for its whole life rather than only while enabled.
 */
#include "ui/account/MainMenu_Left.h"

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "engine/text/Arabic.h"
#include "engine/ui/Label.h"
#include "net/global/GlobalChannel.h"
#include "net/records/LeaderboardData.h"
#include "net/state/NetworkState.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/SmartDialog.h"

void MainMenu_Left::OnEnable() {
  UIEvents::Persistence::ValueUpdated().Subscribe(this, &MainMenu_Left::OnValueUpdated);
  Refresh();
}

void MainMenu_Left::OnDisable() {
  UIEvents::Persistence::ValueUpdated().Unsubscribe(this, &MainMenu_Left::OnValueUpdated);
}

// The event reports stored values by key, so other keys are passed over without a redraw.
void MainMenu_Left::OnValueUpdated(const std::string& key) {
  if (key == QXNetwork::LeaderboardData::PersistenceKey) Refresh();
}

void MainMenu_Left::Refresh() {
  AppManager* app = AppManager::Published();
  const QXNetwork::LeaderboardData board = app && app->data ? app->data->leaderboards() : QXNetwork::LeaderboardData{};
  const auto& entries = board.global.entries;
  // A place beyond the end of the list gives an empty string, as does an entry without a user
  // name. With a single entry named "Ana", name(0) is "Ana" and name(1) is empty, so the runner's
  // dash is shown.
  auto name = [&entries](std::size_t i) {
    return i < entries.size() ? engine::Arabic::Fix(entries[i].username.value_or("")) : std::string();
  };
  if (HighestPlayerName) HighestPlayerName->SetText(name(0));
  if (RunnerPlayerName) RunnerPlayerName->SetText(name(1));
  if (HighestEmptyMark) HighestEmptyMark->SetActive(name(0).empty());
  if (RunnerEmptyMark) RunnerEmptyMark->SetActive(name(1).empty());
}

void MainMenu_Left::ClaimRewardPressed() {
  const NetworkState::Base* state = networkState ? networkState() : CurrentNetworkState();
  const auto* online = dynamic_cast<const NetworkState::Online*>(state);
  if (online && online->globalChannel) {
    online->globalChannel->ClaimDailyReward();
    return;
  }
  // Reached when the state is not Online, or is Online without a global channel; the dialog is
  // chosen from that same state.
  SmartDialog::Show(DialogMeta::NetworkStatus(state));
}

// Paired with OnDestroy, not OnDisable, so the badge stays current while the button is disabled.
void MainMenuAccountButton::Awake() { UIEvents::User::OnUpdate().Subscribe(this, &MainMenuAccountButton::Refresh); }

void MainMenuAccountButton::OnDestroy() {
  UIEvents::User::OnUpdate().Unsubscribe(this, &MainMenuAccountButton::Refresh);
}

void MainMenuAccountButton::Refresh() {
  if (!alertObject) return;
  AppManager* app = AppManager::Published();
  // Without an application or a current user the shared ghost user stands in, so the test below
  // needs no null check.
  const User& user = app && app->users && app->users->currentUser() ? *app->users->currentUser() : User::Ghost();
  alertObject->SetActive(user.isGhost() || user.isGuest());
}
