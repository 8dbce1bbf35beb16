/*
 * Turns game values such as ratings, coin amounts, time limits, sign-in records and connection
 * states into sprite names, short texts and colours. The look-ups that return an optional build a
 * name in the game's own spelling and settle it through GetSpriteFromSpriteSheet, so they yield
 * nothing when the sheet in use lacks the picture. The functions that return a plain string name
 * an icon without checking any sheet. Rank functions without a configuration argument read the
 * stored one on each call and pass it to their overload.
 */
#include "ui/bindings/UIHelper.h"

#include <map>

#include "app/G.h"
#include "app/AppManager.h"
#include "app/persistence/DataManager.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprites.h"
#include "net/state/NetworkState.h"

namespace {

// Our sheet's files are named by what they show; the game's code names sprites as below.
const std::map<std::string, std::string, std::less<>>& SheetNames() {
  // Built on first use. std::less<> lets find take a string_view without making a string first.
  // Keys are matched exactly, case included, so "video-Icon" must keep its capital.
  static const std::map<std::string, std::string, std::less<>> names = {
      {"rank-1-icon", "rank_1"},          {"rank-2-icon", "rank_2"},          {"rank-3-icon", "rank_3"},
      {"rank-4-icon", "rank_4"},          {"rank-5-icon", "rank_5"},          {"up-icon", "delta_up"},
      {"down-icon", "delta_down"},        {"no-change-icon", "delta_none"},   {"mail-icon", "auth_email"},
      {"help-icon", "auth_guest"},        {"network-ok-icon", "network_ok"},  {"network-warn-icon", "network_warn"},
      {"network-error-icon", "network_error"}, {"white-color-icon", "color_white"},
      {"black-color-icon", "color_black"}, {"full-time-icon", "time_full"}, {"hemi-time-icon", "time_hemi"},
      {"quad-time-icon", "time_quad"},    {"inf-time-icon", "time_inf"},      {"confirm-icon", "confirm"},
      {"exit-icon", "exit"},              {"coin-icon", "coin"},              {"video-Icon", "video"},
      {"facebook-icon", "auth_facebook"}, {"gplus-icon", "auth_gplus"},   {"twitter-icon", "auth_twitter"},
  };
  return names;
}

// Borrowed, not owned: a sheet set here must outlive its use or be replaced by null first.
engine::ui::SpriteSheet* chosenSheet = nullptr;

// Goes through the app's data manager, which must exist by then. The overloads that take a
// configuration do not need it.
QXNetwork::Configuration StoredConfiguration() { return G::App().data->configuration(); }

}  // namespace

void UIHelper::SetSpriteSheet(engine::ui::SpriteSheet* sheet) { chosenSheet = sheet; }

engine::ui::SpriteSheet& UIHelper::spriteSheet() {
  return chosenSheet ? *chosenSheet : engine::ui::SpriteSheet::Default();
}

std::optional<std::string> UIHelper::GetSpriteFromSpriteSheet(std::string_view name) {
  const engine::ui::SpriteSheet& sheet = spriteSheet();
  std::string wanted(name);
  // The sheet's own spelling wins, so "confirm" and "confirm-icon" can both be asked for. Only a
  // miss goes to the table: "rank-3-icon" becomes "rank_3", which is returned only if the sheet
  // has it.
  if (sheet.Has(wanted)) return wanted;
  auto it = SheetNames().find(name);
  if (it != SheetNames().end() && sheet.Has(it->second)) return it->second;
  return std::nullopt;
}

std::optional<std::string> UIHelper::GetLocalizedSpriteFromSpriteSheet(std::string_view prefix,
                                                                       const engine::Localization* localization) {
  // A null localization counts as not Arabic and gives the "-en" sprite, as does every other
  // language.
  const bool arabic = localization && localization->CurrentLanguageName() == "Arabic";
  return GetSpriteFromSpriteSheet(std::string(prefix) + "-" + (arabic ? "ar" : "en"));
}

int UIHelper::GetPlayerRank(int rating) { return GetPlayerRank(rating, StoredConfiguration()); }

int UIHelper::GetPlayerRank(int rating, const QXNetwork::Configuration& configuration) {
  int rank = 0;
  for (std::int32_t threshold : configuration.rankings) {
    // Stopping at the first threshold not reached relies on rankings being in ascending order.
    // With 1000, 1200 and 1500, a rating of 1450 gives 2, and exactly 1500 gives 3. An empty list
    // gives 0.
    if (rating < threshold) break;
    ++rank;
  }
  return rank;
}

// Ranks count from 0 but icons from 1, so rank 0 shows "rank-1-icon". The name table ends at
// "rank-5-icon", that is rank 4; a higher rank has a picture only if the sheet knows the name
// itself.
std::string UIHelper::RankIconName(int playerRank) { return "rank-" + std::to_string(playerRank + 1) + "-icon"; }

std::optional<std::string> UIHelper::GetRank(int rating) { return GetRank(rating, StoredConfiguration()); }

std::optional<std::string> UIHelper::GetRank(int rating, const QXNetwork::Configuration& configuration) {
  return GetSpriteFromSpriteSheet(RankIconName(GetPlayerRank(rating, configuration)));
}

int UIHelper::GetMinimumRating(int rank) { return GetMinimumRating(rank, StoredConfiguration()); }

int UIHelper::GetMinimumRating(int rank, const QXNetwork::Configuration& configuration) {
  if (rank <= 0) return 0;
  // Undoes GetPlayerRank: rank 2 was earned by reaching the second threshold, at index 1. A rank
  // above the number of thresholds makes at() throw std::out_of_range.
  return configuration.rankings.at(static_cast<std::size_t>(rank - 1));
}

std::string UIHelper::GetFormattedCoins(long long coins, bool truncate) {
  // Negative amounts also leave here, so the rounding below only meets values from 10000 up.
  if (!truncate || coins < 10000) return std::to_string(coins);
  // Tenths of thousands, rounded half away from zero like the "0.#" format.
  const long long tenths = (coins + 50) / 100;
  // 12345 gives 123 tenths and so "12.3k"; 12350 rounds up to "12.4k". 10000 gives 100 tenths,
  // whose zero remainder is dropped for "10k".
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + "k";
}

std::string UIHelper::GetLeaderboardChangeIcon(int delta) {
  // The name is in the game's spelling, so it must pass through GetSpriteFromSpriteSheet before it
  // can be drawn.
  return delta < 0 ? "up-icon" : delta == 0 ? "no-change-icon" : "down-icon";
}

// Follows the same sign rule as GetLeaderboardChangeIcon: a positive delta is a fall and turns
// red, a negative one is a rise and turns green, and no change stays white.
ThemeColor UIHelper::DeltaColor(int delta) {
  if (delta > 0) return {0.882353f, 0.360784f, 0.360784f, 1.0f};
  if (delta < 0) return {0.533333f, 0.72549f, 0.262745f, 1.0f};
  return {1.0f, 1.0f, 1.0f, 1.0f};
}

std::string UIHelper::GetAuthIcon(const QXNetwork::Authorizations& auth) {
  // An empty string counts as not linked, the same as an absent one.
  auto set = [](const std::optional<std::string>& v) { return v && !v->empty(); };
  // The order decides which icon shows when several accounts are linked: with both email and
  // twitter set, the mail icon wins. With none set, the help icon stands for a guest.
  if (set(auth.facebook)) return "facebook-icon";
  if (set(auth.email)) return "mail-icon";
  if (set(auth.google)) return "gplus-icon";
  if (set(auth.twitter)) return "twitter-icon";
  return "help-icon";
}

std::string UIHelper::GetNetworkStatus(const NetworkState::Base* state) {
  // dynamic_cast of a null pointer gives null, so a missing state falls through all three tests to
  // "warn", as does any state not named here.
  if (dynamic_cast<const NetworkState::Online*>(state)) return "ok";
  if (dynamic_cast<const NetworkState::FailedPermanently*>(state) ||
      dynamic_cast<const NetworkState::RetryCooldown*>(state))
    return "error";
  return "warn";
}

std::optional<std::string> UIHelper::GetNetworkStatusIcon(const NetworkState::Base* state) {
  return GetSpriteFromSpriteSheet("network-" + GetNetworkStatus(state) + "-icon");
}

std::optional<std::string> UIHelper::GetColorIcon(std::string_view color) {
  return GetSpriteFromSpriteSheet(std::string(color) + "-color-icon");
}

std::string UIHelper::TimeLimitIconName(int timeLimit) {
  // Tested from the longest down, so each branch needs only its lower bound: 60 and up is full, 30
  // to 59 hemi, 15 to 29 quad, and anything below 15 is inf.
  const char* kind = timeLimit > 59 ? "full" : timeLimit >= 30 ? "hemi" : timeLimit >= 15 ? "quad" : "inf";
  return std::string(kind) + "-time-icon";
}

std::optional<std::string> UIHelper::GetTimeLimitIcon(int timeLimit) {
  return GetSpriteFromSpriteSheet(TimeLimitIconName(timeLimit));
}

void UIHelper::ShowIcon(engine::ui::Image* image, const std::optional<std::string>& sprite) {
  if (!image) return;
  // The name is cleared as well as the image hidden, so an earlier picture cannot reappear if the
  // object is switched on elsewhere.
  image->sprite = sprite.value_or("");
  image->object().SetActive(sprite.has_value());
}
