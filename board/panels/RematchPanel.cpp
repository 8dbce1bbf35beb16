/*
 * Builds the rematch panel and switches its parts on and off as the rematch is offered, asked for
 * or declined. BuildRematchPanel creates the widgets and stores their addresses in the component,
 * then one of the two Config overloads decides what is visible. While the panel is enabled, game
 * events change the badge, button and status, and presses are passed on to the IRunningGame. The
 * widget pointers start out null, so the methods test each one before using it.
 */
#include "board/panels/RematchPanel.h"

#include <string>

#include "app/events/UIEvents.h"
#include "board/panels/PanelLook.h"
#include "engine/analytics/Analytics.h"
#include "engine/i18n/Localization.h"
#include "game/GameContext.h"

using engine::Term;
namespace ui = engine::ui;

// Turns the card and cost row back on as well as filling them, so a panel last configured for a
// watched game recovers. The badge is left as it is.
void RematchPanel::Config(const GameContext& context, const QXNetwork::GameResult& result) {
  if (rematchStatusLabel)
    rematchStatusLabel->SetTerm(
        std::string(result.rematchAvailable ? Term("result_rematch_requested") : Term("result_rematch_unavailable")));
  // A context without a game shows a cost of 0.
  if (rematchCostLabel) rematchCostLabel->SetText(std::to_string(context.game ? context.game->cost.coins : 0));
  if (costRow) costRow->SetActive(true);
  if (card) card->SetActive(true);
  if (RequestRematchButton) RequestRematchButton->object().SetActive(result.rematchAvailable);
}

// The overload for watched games. It hides the card and the request button but does not touch the
// exit button, which stays usable.
void RematchPanel::Config(const GameContext&, QXNetwork::SimpleGameResult) {
  if (rematchStatusLabel) rematchStatusLabel->SetText("");
  if (costRow) costRow->SetActive(false);
  if (card) card->SetActive(false);
  if (RequestRematchButton) RequestRematchButton->object().SetActive(false);
}

// Each subscription needs its counterpart in OnDisable. The engine calls OnDisable on a live
// component before destroying it, so no event can reach a panel that has been freed.
void RematchPanel::OnEnable() {
  UIEvents::Game::RematchRequested().Subscribe(this, &RematchPanel::OnRematchRequested);
  UIEvents::Game::RematchFailed().Subscribe(this, &RematchPanel::OnRematchFailed);
}

void RematchPanel::OnDisable() {
  UIEvents::Game::RematchRequested().Unsubscribe(this, &RematchPanel::OnRematchRequested);
  UIEvents::Game::RematchFailed().Unsubscribe(this, &RematchPanel::OnRematchFailed);
}

// The request button keeps its state: it may still be there to answer with, or already hidden
// because this player asked first.
void RematchPanel::OnRematchRequested() {
  if (RematchBadge) RematchBadge->SetActive(true);
}

// Ends the matter for this result: with the button hidden, nothing can be asked again until Config
// runs with a rematch available.
void RematchPanel::OnRematchFailed() {
  if (RematchBadge) RematchBadge->SetActive(false);
  if (RequestRematchButton) RequestRematchButton->object().SetActive(false);
  if (rematchStatusLabel) rematchStatusLabel->SetTerm(std::string(Term("result_rematch_declined")));
}

void RematchPanel::OnRematchPressed() {
  if (RematchBadge) RematchBadge->SetActive(false);
  // Hidden before the request goes out, so a second click cannot send another one.
  if (RequestRematchButton) RequestRematchButton->object().SetActive(false);
  engine::Analytics::CustomEvent("Rematch");
  if (game) game->RequestRematch();
}

// Leaves at once, without asking for confirmation.
void RematchPanel::OnExitPressed() {
  if (game) game->Quit();
}

// The panel keeps `game` as a plain pointer and does not own it, so it must outlive the panel's
// use of it. Null is allowed and makes the presses do nothing to the game.
engine::Object& BuildRematchPanel(engine::Object& parent, IRunningGame* game) {
  ui::Panel& root = ui::MakePanel(parent, "RematchPanel", ui::StyleColor::Surface);
  root.Stretch();
  root.cornerRadius = 0;
  const ui::Style& style = root.style();
  RematchPanel& panel = root.object().AddComponent<RematchPanel>();
  panel.game = game;
  root.mirrorChildrenInRtl = true;  // the badge sits at the button's far end from the icon

  ui::Panel& card = panellook::Card(root.object(), "Card");
  // The 470 holds the parts stacked below: icon 36 to 146, title 160 to 236, status 248 to 338 and
  // cost 362 to 438, which leaves 32 at the bottom.
  panellook::Row(card, 28, 470, 28);
  panel.card = &card.object();
  ui::Image& icon = ui::MakeImage(card.object(), "Icon", "users");
  icon.Place({0.5f, 0}, {0.5f, 0}, {0, 36}, {110, 110});
  icon.color = style.accent;
  ui::Label& title = ui::MakeLabel(card.object(), "Title", std::string(Term("generic_term_rematch")), true,
                                   style.titleSize);
  panellook::Row(title, 160, 76, 24);
  title.halign = ui::HAlign::Center;
  title.weight = ui::FontWeight::Bold;
  ui::Label& status = ui::MakeLabel(card.object(), "RematchStatus", "", false, style.bodySize);
  panellook::Row(status, 248, 90, 30);
  status.halign = ui::HAlign::Center;
  status.wrap = true;
  status.color = style.textMuted;
  panel.rematchStatusLabel = &status;

  ui::Panel& cost = ui::MakePanel(card.object(), "Cost", ui::StyleColor::SurfaceRaised);
  cost.Place({0.5f, 0}, {0.5f, 0}, {0, 362}, {220, 76});
  // Half the height of 76, which rounds the ends fully.
  cost.cornerRadius = 38;
  cost.raycastTarget = false;
  cost.mirrorChildrenInRtl = true;  // coin, then the amount
  ui::Image& coin = ui::MakeImage(cost.object(), "Coin", "coin");
  coin.Place({0, 0.5f}, {0, 0.5f}, {18, 0}, {52, 52});
  ui::Label& costLabel = ui::MakeLabel(cost.object(), "RematchCost", "0", false, style.headingSize);
  // The coin covers 18 to 70, so the amount starts 16 after it and ends at 206 of the row's 220.
  costLabel.Place({0, 0.5f}, {0, 0.5f}, {86, 0}, {120, 60});
  costLabel.weight = ui::FontWeight::Bold;
  panel.rematchCostLabel = &costLabel;
  panel.costRow = &cost.object();

  ui::Button& rematch = ui::MakeButton(root.object(), "RequestRematchButton", std::string(Term("generic_term_rematch")),
                                       true, ui::ButtonRole::Primary, "play");
  // The exit button takes 28 to 132 from the bottom; starting at 148 leaves a gap of 16.
  panellook::RowFromBottom(rematch, 28 + 120, 104, 28);
  rematch.cornerRadius = 24;
  // Capturing the panel by reference works because it sits on the root object, which is the
  // button's parent.
  rematch.onClick.Connect([&panel] { panel.OnRematchPressed(); });
  panel.RequestRematchButton = &rematch;

  // Beside the button rather than on it: the opponent may ask after ours was sent.
  ui::Panel& badge = panellook::Badge(root.object(), "RematchBadge", "users", ui::StyleColor::Danger, 64);
  // Centred 244 above the bottom, 8 below the button's top edge at 252. With a size of 64 it
  // reaches up to 276 and so overlaps the button's corner.
  badge.Place({1, 1}, {0.5f, 0.5f}, {-56, -(28 + 120 + 104 - 8)}, {64, 64});
  badge.object().SetActive(false);
  panel.RematchBadge = &badge.object();

  ui::Button& exit = ui::MakeButton(root.object(), "ExitButton", std::string(Term("generic_term_exit")), true,
                                    ui::ButtonRole::Danger, "exit");
  panellook::RowFromBottom(exit, 28, 104, 28);
  exit.cornerRadius = 24;
  exit.onClick.Connect([&panel] { panel.OnExitPressed(); });
  return root.object();
}
