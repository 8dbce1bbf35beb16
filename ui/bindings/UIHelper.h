// Shared look-ups from game values to sprites, texts and colours.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/records/Account.h"
#include "net/records/Configuration.h"
#include "theme/Theme.h"

namespace engine {
class Localization;
}
namespace engine::ui {
class Image;
class SpriteSheet;
}
namespace NetworkState {
class Base;
}

struct UIHelper {
  // The sheet sprites are looked up in: the game's own unless replaced (null: back to it).
  static void SetSpriteSheet(engine::ui::SpriteSheet* sheet);
  static engine::ui::SpriteSheet& spriteSheet();

  // The sheet sprite showing `name` ("rank-1-icon", "confirm-icon", ...), absent if none.
  static std::optional<std::string> GetSpriteFromSpriteSheet(std::string_view name);
  // Shows `sprite` on `image`, or hides the image when there is none (null image: nothing).
  static void ShowIcon(engine::ui::Image* image, const std::optional<std::string>& sprite);
  // `prefix` + "-ar" when the current language is Arabic, else `prefix` + "-en".
  static std::optional<std::string> GetLocalizedSpriteFromSpriteSheet(std::string_view prefix,
                                                                      const engine::Localization* localization);

  // How many leading rank thresholds `rating` reaches (the stored configuration's, or the given).
  static int GetPlayerRank(int rating);
  static int GetPlayerRank(int rating, const QXNetwork::Configuration& configuration);
  // The sprite "rank-{n}-icon" with n = GetPlayerRank(rating) + 1.
  static std::optional<std::string> GetRank(int rating);
  static std::optional<std::string> GetRank(int rating, const QXNetwork::Configuration& configuration);
  static std::string RankIconName(int playerRank);
  // 0 for rank 0, else the threshold of that rank.
  static int GetMinimumRating(int rank);
  static int GetMinimumRating(int rank, const QXNetwork::Configuration& configuration);

  // "9999", "10k", "12.3k" (thousands with one decimal at most when truncating from 10000).
  static std::string GetFormattedCoins(long long coins, bool truncate);
  // A negative delta is a rise on the leaderboard.
  static std::string GetLeaderboardChangeIcon(int delta);
  static ThemeColor DeltaColor(int delta);
  static std::string GetAuthIcon(const QXNetwork::Authorizations& auth);

  // "ok", "warn" or "error"; "warn" when there is no state.
  static std::string GetNetworkStatus(const NetworkState::Base* state);
  static std::optional<std::string> GetNetworkStatusIcon(const NetworkState::Base* state);
  // "white" or "black".
  static std::optional<std::string> GetColorIcon(std::string_view color);
  // Time limits in the room and game records' units; 0 (no limit) gives "inf".
  static std::string TimeLimitIconName(int timeLimit);
  static std::optional<std::string> GetTimeLimitIcon(int timeLimit);
};
