// The main menu's left column: the two leaders of the global leaderboard and the daily
// reward claim.
#pragma once

#include <string>

#include "ui/bindings/NetworkBinding.h"
#include "ui/panels/PanelBehavior.h"

namespace engine::ui {
class Label;
}

class MainMenu_Left : public PanelBehavior {
 public:
  engine::ui::Label* HighestPlayerName = nullptr;
  engine::ui::Label* RunnerPlayerName = nullptr;
  // A muted dash in each leader's row while that place has no one yet.
  engine::Object* HighestEmptyMark = nullptr;
  engine::Object* RunnerEmptyMark = nullptr;
  NetworkStateSource networkState;  // empty: the application's

  void Refresh();
  // Online: claims on the global channel; otherwise shows the network-status dialog.
  void ClaimRewardPressed();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnValueUpdated(const std::string& key);
};

// The badge on the account button: shown while the player has no registered account.
class MainMenuAccountButton : public engine::Component {
 public:
  engine::Object* alertObject = nullptr;

  void Refresh();

 protected:
  void Awake() override;
  void Start() override { Refresh(); }
  void OnDestroy() override;
};
