// Writes one value of the current player (name, rating, rank, coins, statistics,
// leaderboard place) into its target while visible.
#pragma once

#include "engine/Object.h"
#include "ui/bindings/BindingTarget.h"

// Values are what scenes store; they are not in declaration order.
enum class AccountSelection {
    Username = 0,
    LeaderboardDeltaIcon = 1,
    Rating = 2,
    Rank = 3,
    Coins = 4,
    IsGuest = 5,
    Position = 6,
    Level0Wins = 7,
    Level0Loses = 8,
    Level1Wins = 9,
    Level1Loses = 10,
    Level2Wins = 11,
    Level2Loses = 12,
    Level3Wins = 13,
    Level3Loses = 14,
    RankedWins = 15,
    RankedLoses = 16,
    PracticeWins = 17,
    PracticeLoses = 18,
    RoomWins = 19,
    RoomLoses = 20,
    ConnectedAccountIcon = 21,
    ConnectedAccountLabel = 22,
    LeaderboardDeltaAmount = 23,
    LeaderboardDeltaColor = 24,
    Level4Wins = 25,
    Level4Loses = 26,
  };

class AccountBinding : public SelectedBinding<AccountSelection> {
 public:
  using SelectedBinding::SelectedBinding;

  // The value of `selection` for the current user; throws std::invalid_argument for a
  // selection outside the enumeration.
  BindingValue Value() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPersistence(const std::string& key);
};
