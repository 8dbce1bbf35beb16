#include "ui/bindings/AccountBinding.h"

#include <stdexcept>
#include <string>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/PersistenceManager.h"
#include "engine/i18n/Localization.h"
#include "engine/text/Arabic.h"
#include "net/records/LeaderboardData.h"
#include "net/records/Stat.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"
#include "ui/bindings/UIHelper.h"

namespace {

// Never returns null: the ghost user stands in until there is an application with a current user.
const User& CurrentUser() {
  AppManager* app = AppManager::Published();
  if (app && app->users && app->users->currentUser()) return *app->users->currentUser();
  return User::Ghost();
}

// Without stored data this is a default entry.
QXNetwork::LeaderboardEntry OwnEntry() {
  AppManager* app = AppManager::Published();
  return app && app->data ? app->data->leaderboards().user.global : QXNetwork::LeaderboardEntry{};
}

// With persistence at hand the user works out the figures from it; otherwise the counts held in
// the profile are used as they are.
QXNetwork::OfflineStats OfflineStats(const User& user) {
  AppManager* app = AppManager::Published();
  return app && app->persistence ? user.offlineStats(*app->persistence) : user.profile.offlineStats;
}

std::string Count(std::int32_t n) { return std::to_string(n); }

// "+#;-#;0" of the negated delta: moving up three places (delta -3) reads "+3".
std::string DeltaAmount(std::int32_t delta) {
  // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
  // bits. A delta of 2, two places down, gives "-2", and 0 stays "0" without a sign.
  const long long shown = -static_cast<long long>(delta);
  if (shown > 0) return "+" + std::to_string(shown);
  return std::to_string(shown);
}

}  // namespace

BindingValue AccountBinding::Value() const {
  using S = Selection;
  const User& user = CurrentUser();
  const QXNetwork::Profile& profile = user.profile;
  // There is no default case, so a selection without a value falls out of the switch to the throw
  // below.
  switch (selection) {
    case S::Username: return engine::Arabic::Fix(user.account.username.value_or(""));
    case S::LeaderboardDeltaIcon:
      return BindingSprite{UIHelper::GetSpriteFromSpriteSheet(UIHelper::GetLeaderboardChangeIcon(OwnEntry().delta))};
    case S::Rating: return Count(profile.rating);
    // The rank sprite comes from the rating, not from the leaderboard position.
    case S::Rank: return BindingSprite{UIHelper::GetRank(profile.rating)};
    case S::Coins: return UIHelper::GetFormattedCoins(profile.coins, true);
    case S::IsGuest: return user.account.guest;
    case S::Position: {
      const std::int32_t position = OwnEntry().position;
      // Positions count from 1, so zero or less means no place yet and reads "# --"; position 12
      // reads "# 12".
      return position <= 0 ? std::string("# --") : "# " + Count(position);
    }
    case S::Level0Wins: return Count(OfflineStats(user).level0.wins);
    case S::Level0Loses: return Count(OfflineStats(user).level0.loses);
    case S::Level1Wins: return Count(OfflineStats(user).level1.wins);
    case S::Level1Loses: return Count(OfflineStats(user).level1.loses);
    case S::Level2Wins: return Count(OfflineStats(user).level2.wins);
    case S::Level2Loses: return Count(OfflineStats(user).level2.loses);
    case S::Level3Wins: return Count(OfflineStats(user).level3.wins);
    case S::Level3Loses: return Count(OfflineStats(user).level3.loses);
    case S::Level4Wins: return Count(OfflineStats(user).level4.wins);
    case S::Level4Loses: return Count(OfflineStats(user).level4.loses);
    case S::RankedWins: return Count(profile.onlineStats.ranked.wins);
    case S::RankedLoses: return Count(profile.onlineStats.ranked.loses);
    case S::PracticeWins: return Count(profile.onlineStats.practice.wins);
    case S::PracticeLoses: return Count(profile.onlineStats.practice.loses);
    case S::RoomWins: return Count(profile.onlineStats.room.wins);
    case S::RoomLoses: return Count(profile.onlineStats.room.loses);
    case S::ConnectedAccountIcon:
      return BindingSprite{UIHelper::GetSpriteFromSpriteSheet(UIHelper::GetAuthIcon(user.account.auth))};
    case S::ConnectedAccountLabel: {
      const engine::Localization* l = engine::Localization::Current();
      // Without a current localization the raw term is shown instead of a translation.
      return l ? l->Get(engine::Term("generic_term_social_connected")) : std::string(engine::Term("generic_term_social_connected"));
    }
    case S::LeaderboardDeltaAmount: return DeltaAmount(OwnEntry().delta);
    case S::LeaderboardDeltaColor: return UIHelper::DeltaColor(OwnEntry().delta);
  }
  // Reached only by a number outside the listed selections, for instance one cast to the enum; the
  // message carries that number.
  throw std::invalid_argument("AccountBinding: selection " + std::to_string(static_cast<int>(selection)) +
                              " is not an AccountBinding.Selection");
}

void AccountBinding::OnEnable() {
  UIEvents::User::OnUpdate().Subscribe(this, &AccountBinding::UpdateBinding);
  UIEvents::Persistence::ValueUpdated().Subscribe(this, &AccountBinding::OnPersistence);
  // Changes raised while the binding was disabled were not heard, so the value is brought up to
  // date once on enabling.
  UpdateBinding();
}

void AccountBinding::OnDisable() {
  UIEvents::User::OnUpdate().Unsubscribe(this, &AccountBinding::UpdateBinding);
  UIEvents::Persistence::ValueUpdated().Unsubscribe(this, &AccountBinding::OnPersistence);
}

void AccountBinding::OnPersistence(const std::string& key) {
  // The first key covers position and delta, the second the offline wins and losses. Either one
  // updates the binding whatever its selection is.
  if (key == QXNetwork::LeaderboardData::PersistenceKey || key == QXNetwork::OfflineStats::DeltaCacheKey)
    UpdateBinding();
}
