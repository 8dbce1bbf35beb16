// The leaderboard screen: the copy of the global leaderboard stored on the device, one row
// per entry in stored order, rebuilt each time the screen becomes visible. The global
// channel keeps the copy current; this screen never asks the server.
#pragma once

#include <functional>

#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "net/records/LeaderboardData.h"
#include "ui/panels/PanelBehavior.h"

class LeaderboardRow : public engine::Component {
 public:
  engine::ui::Label* PositionLabel = nullptr;
  engine::ui::Label* RatingLabel = nullptr;
  engine::ui::Label* UsernameLabel = nullptr;
  engine::Object* UpArrow = nullptr;
  engine::Object* DownArrow = nullptr;
  engine::Object* SameDot = nullptr;
  engine::ui::Image* RankSprite = nullptr;  // optional

  // A negative delta is a climb (up arrow), a positive one a fall (down arrow).
  void LoadLeaderboardEntry(const QXNetwork::LeaderboardEntry& entry);
};

class LeaderboardPanel_Left : public PanelBehavior {
 public:
  // Builds one row under the given parent; set by the template.
  std::function<LeaderboardRow&(engine::Object& parent)> rowTemplate;
  engine::Object* grid = nullptr;  // found among the children once at creation
  engine::Object* EmptyLabel = nullptr;  // optional: shown when there are no entries

  // Rows listed now (rows being destroyed excluded).
  int RowAmount() const;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void Rebuild();
};

// The user's own place, shown beside the list.
class LeaderboardUserPanel : public PanelBehavior {
 public:
  LeaderboardRow* Row = nullptr;
  engine::Object* NoPlace = nullptr;

 protected:
  void OnEnable() override;
};
