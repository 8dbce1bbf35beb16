/*
 * Fills the leaderboard list and the user's own row from the copy kept by DataManager. Both panels
 * read it through Stored in OnEnable and hand entries to LoadLeaderboardEntry, so a change that
 * arrives while they are visible appears at the next show.
 */
#include "ui/online/LeaderboardPanel_Left.h"

#include <string>

#include "app/AppManager.h"
#include "app/persistence/DataManager.h"
#include "ui/bindings/UIHelper.h"

namespace {

// Returns a copy. With no app or no data it is a default LeaderboardData, so callers need no null
// check.
QXNetwork::LeaderboardData Stored() {
  AppManager* app = AppManager::Published();
  return app && app->data ? app->data->leaderboards() : QXNetwork::LeaderboardData{};
}

void Show(engine::Object* o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

void LeaderboardRow::LoadLeaderboardEntry(const QXNetwork::LeaderboardEntry& entry) {
  if (PositionLabel) PositionLabel->SetText(std::to_string(entry.position));
  if (RatingLabel) RatingLabel->SetText(std::to_string(entry.rating));
  // Typed names go in as typed: labels shape Arabic (Arabic::Fix) when they draw.
  if (UsernameLabel) UsernameLabel->SetText(entry.username.value_or(""));
  // Exactly one mark shows: a delta of -2 gives UpArrow, 3 gives DownArrow and 0 gives SameDot.
  Show(UpArrow, entry.delta < 0);
  Show(DownArrow, entry.delta > 0);
  Show(SameDot, entry.delta == 0);
  // A rating without a rank clears the sprite and hides the image, so a reloaded row can't keep an
  // old rank.
  if (RankSprite) {
    std::optional<std::string> rank = UIHelper::GetRank(entry.rating);
    RankSprite->sprite = rank.value_or("");
    RankSprite->object().SetActive(rank.has_value());
  }
}

void LeaderboardPanel_Left::Awake() {
  if (!grid) grid = object().Find("Scroll/Content");
}

int LeaderboardPanel_Left::RowAmount() const {
  return grid ? static_cast<int>(grid->liveChildCount()) : 0;
}

void LeaderboardPanel_Left::OnEnable() { Rebuild(); }

void LeaderboardPanel_Left::Rebuild() {
  if (!grid) return;
  // Destroyed rows stay among the children until the frame ends, which is why RowAmount asks for
  // the live count.
  for (std::size_t i = 0; i < grid->childCount(); ++i) {
    engine::Object& row = grid->child(i);
    // Out of the layout now; gone at the end of the frame.
    row.SetActive(false);
    row.Destroy();
  }
  const QXNetwork::LeaderboardData data = Stored();
  if (rowTemplate)
    for (const QXNetwork::LeaderboardEntry& entry : data.global.entries) rowTemplate(*grid).LoadLeaderboardEntry(entry);
  Show(EmptyLabel, data.global.entries.empty());
}

void LeaderboardUserPanel::OnEnable() {
  const QXNetwork::LeaderboardEntry own = Stored().user.global;
  // Position 0 or less means no place: the row is hidden and left unloaded, and NoPlace shows
  // instead.
  const bool placed = own.position > 0;
  if (Row) {
    Row->object().SetActive(placed);
    if (placed) Row->LoadLeaderboardEntry(own);
  }
  Show(NoPlace, !placed);
}
