/*
 * Shows a finished game's result over the board. One Config takes a result from the player's side
 * with rating and coin changes, the other a result by colour without rewards; both then fill the
 * two player cards and call UpdateRewards. TransitionIn opens the container and plays tweeners
 * found below the panel; reviewAction must be set before it for the review button to show.
 * LookAtBoard and ShowResult switch between the container and the ResultButton and pass the change
 * on to the GameBoard. BuildGameEndedPanel makes the widgets and sets the pointers, which the
 * methods test before use.
 */
#include "board/panels/GameEndedPanel.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "board/GameBoard.h"
#include "board/panels/PanelLook.h"
#include "engine/ui/Button.h"
#include "engine/i18n/Localization.h"
#include "engine/text/Arabic.h"
#include "engine/ui/UITweens.h"
#include "game/GamePlayer.h"
#include "game/Players.h"

using engine::Term;
namespace ui = engine::ui;

namespace {
// The result card, and the share of it the reward row takes.
constexpr float kCardHeight = 640;
// The row built below stands 40 from the card's bottom and is 130 high, so 170 goes with it: the
// card shrinks from 640 to 470.
constexpr float kRewardRowHeight = 170;
}  // namespace

// A null player counts as eColor_Unknown, which hides both pieces and empties the name, so a card
// filled again keeps nothing of the last player.
void GameEndedPlayer::Config(const GamePlayer* player) {
  const eColor color = player ? player->color : eColor_Unknown;
  if (WhitePieceSprite) WhitePieceSprite->SetActive(color == eColor_White);
  if (BlackPieceSprite) BlackPieceSprite->SetActive(color == eColor_Black);
  // Names are typed by people: Arabic ones are shaped for display.
  if (UsernameLabel) UsernameLabel->SetText(player ? engine::Arabic::Fix(player->player.username.value_or("")) : "");
}

void GameEndedPanel::Config(const QXNetwork::GameResult& result, const Players& players) {
  using Status = QXNetwork::GameResult::Status;
  std::string_view term;
  const char* icon = "trophy";
  // The icon stays a trophy unless a case changes it. An unknown status throws here, before the
  // panel is touched, so its old contents stay whole.
  switch (result.statusEnum()) {
    case Status::Won:
      term = Term("result_title_victory");
      break;
    case Status::Lost:
      term = Term("result_title_defeat");
      icon = "flag";
      break;
    case Status::Draw:
      term = Term("result_title_draw");
      icon = "handshake";
      break;
    case Status::Error:
      term = Term("generic_term_error");
      icon = "network_error";
      break;
    default:
      throw std::out_of_range("statusEnum: Unhandled GameResult enum");
  }
  if (ResultLabel) ResultLabel->SetTerm(std::string(term));
  if (ResultIcon) {
    ResultIcon->sprite = icon;
    // The flag is a light glyph: it takes the text colour so it shows on light cards too.
    ResultIcon->color = std::string_view(icon) == "flag" ? ResultIcon->style().text : engine::Color::Hex(0xFFFFFF);
  }
  ConfigPlayers(players);
  UpdateRewards(result.ratingDelta, result.coinsDelta);
}

void GameEndedPanel::Config(QXNetwork::SimpleGameResult result, const Players& players) {
  using R = QXNetwork::SimpleGameResult;
  // An enum can hold a number outside its list, for instance one cast from an integer; the check
  // takes 0 to Error as the valid run, so Error has to stay the last value.
  if (static_cast<int>(result) > static_cast<int>(R::Error) || static_cast<int>(result) < 0)
    throw std::out_of_range("result: Unhandled game result enum");
  if (ResultLabel) {
    if (result == R::WhitePlayer || result == R::BlackPlayer) {
      const GamePlayer* winner = result == R::WhitePlayer ? players.white : players.black;
      const std::string name = winner ? winner->player.username.value_or("") : "";
      // The label's own localization comes first, then the current one, and with neither the term
      // itself is shown. The name and the word are joined here, so a name "Ann" and a translation
      // "won" give "Ann won!".
      const engine::Localization* loc = ResultLabel->localization();
      if (!loc) loc = engine::Localization::Current();
      const std::string won = loc ? loc->Get(Term("generic_term_won")) : std::string(Term("generic_term_won"));
      ResultLabel->SetText(engine::Arabic::Fix(name) + " " + won + "!");
    } else {
      ResultLabel->SetTerm(std::string(result == R::Draw ? Term("result_title_draw") : Term("generic_term_error")));
    }
  }
  if (ResultIcon)
    ResultIcon->sprite = result == R::Draw ? "handshake" : result == R::Error ? "network_error" : "trophy";
  ConfigPlayers(players);
  // This kind of result carries no rating or coins; zeros hide the reward row and shorten the
  // card.
  UpdateRewards(0, 0);
}

void GameEndedPanel::SetReason(std::string_view term) {
  if (!ReasonLabel) return;
  ReasonLabel->SetTerm(std::string(term));
  // An empty term hides the line, which the template also starts hidden, so the label shows only
  // after a reason is set.
  ReasonLabel->object().SetActive(!term.empty());
}

void GameEndedPanel::LookAtBoard() {
  if (container) container->SetActive(false);
  // The button sits under the root and not in the container, so it can show while the container is
  // hidden and lead back through ShowResult.
  if (ResultButton) ResultButton->SetActive(true);
  if (auto* board = engine().FindObjectOfType<GameBoard>()) board->RestoreSize();
}

void GameEndedPanel::ShowResult() {
  if (ResultButton) ResultButton->SetActive(false);
  if (container) container->SetActive(true);
  if (auto* board = engine().FindObjectOfType<GameBoard>()) board->PerformGameEndedAnimation();
}

void GameEndedPanel::ConfigPlayers(const Players& players) {
  if (LocalPlayer) LocalPlayer->Config(players.local);
  if (OtherPlayer) OtherPlayer->Config(players.other);
}

namespace {

void SetCell(engine::Object& cell, int delta) {
  ui::Label* value = nullptr;
  if (engine::Object* o = cell.Find("Value")) value = o->GetComponent<ui::Label>();
  if (!value) return;
  // to_string writes the minus itself, so only a gain needs its sign added: 12 reads +12 and -8
  // reads -8. Zero would take the danger colour, but UpdateRewards passes no zero.
  value->SetText(delta > 0 ? "+" + std::to_string(delta) : std::to_string(delta));
  value->color = delta > 0 ? value->style().accent : value->style().danger;
}

}  // namespace

// With rating 12 and coins 0 the card stays 640 high, the first cell reads +12, the second is
// destroyed and the dividing line hidden. With both 0 the row is hidden and its cells are left as
// they are. Since a cell is destroyed and not just hidden, call this once for each panel built.
void GameEndedPanel::UpdateRewards(int rating, int coins) {
  // Without a reward row the card loses its height rather than showing an empty band.
  if (RewardWidget && RewardWidget->parent())
    if (ui::Widget* card = ui::WidgetOf(*RewardWidget->parent()))
      card->sizeDelta.y = rating == 0 && coins == 0 ? kCardHeight - kRewardRowHeight : kCardHeight;
  if (rating == 0 && coins == 0) {
    if (RewardWidget) RewardWidget->SetActive(false);
    return;
  }
  if (!RewardGrid) return;
  engine::Object& grid = RewardGrid->object();
  // Both cells are looked up before either goes: a destroyed cell leaves at the frame's end.
  engine::Object* cells[2] = {grid.childCount() > 0 ? &grid.child(0) : nullptr,
                              grid.childCount() > 1 ? &grid.child(1) : nullptr};
  // The order must match the cells' order in the grid, rating first, because they are paired by
  // index alone.
  const int deltas[2] = {rating, coins};
  for (int i = 0; i < 2; ++i) {
    if (!cells[i]) continue;
    if (deltas[i] != 0) {
      SetCell(*cells[i], deltas[i]);
    } else {
      cells[i]->SetActive(false);  // out of the layout at once, gone at the frame's end
      cells[i]->Destroy();
      // The line divides two cells, so it goes as soon as one is missing.
      if (LineDecoration) LineDecoration->SetActive(false);
    }
  }
  // The grid places its cells again at the next layout, without the destroyed one.
}

void GameEndedPanel::TransitionIn() {
  if (container) container->SetActive(true);
  if (ResultButton) ResultButton->SetActive(false);
  if (ReviewButton) ReviewButton->SetActive(static_cast<bool>(reviewAction));
  // A std::function because the lambda calls itself by name; the reference capture holds since
  // play runs only inside this call. The walk goes depth first and starts with the children, so a
  // tweener on the panel's own object is not played.
  std::function<void(engine::Object&)> play = [&](engine::Object& o) {
    for (std::size_t i = 0; i < o.childCount(); ++i) {
      engine::Object& child = o.child(i);
      if (auto* tweener = child.GetComponent<ui::UITweener>()) tweener->tween().PlayForward();
      play(child);
    }
  };
  play(object());
}

// --- template

namespace {

GameEndedPlayer& PlayerCard(engine::Object& parent, const std::string& name, float x) {
  ui::Panel& card = panellook::Card(parent, name);
  // Cards 300 wide centred at -180 and 180 leave 60 between them, from -30 to 30, which the VS
  // label fills. Its centre at 295 is the cards' middle, 200 + 190 / 2.
  card.Place({0.5f, 0}, {0.5f, 0}, {x, 200}, {300, 190});
  card.shadowBlur = 0;
  card.outlineWidth = 2;
  const ui::Style& style = card.style();
  GameEndedPlayer& player = card.object().AddComponent<GameEndedPlayer>();
  ui::Image& white = ui::MakeImage(card.object(), "WhitePieceSprite", "color_white");
  white.Place({0.5f, 0}, {0.5f, 0}, {0, 20}, {84, 84});
  ui::Image& black = ui::MakeImage(card.object(), "BlackPieceSprite", "color_black");
  // Both pieces share one place, since Config activates at most one of them.
  black.Place({0.5f, 0}, {0.5f, 0}, {0, 20}, {84, 84});
  ui::Label& username = ui::MakeLabel(card.object(), "UsernameLabel", "", false, style.bodySize);
  panellook::RowFromBottom(username, 20, 56, 16);
  username.halign = ui::HAlign::Center;
  username.weight = ui::FontWeight::Bold;
  player.WhitePieceSprite = &white.object();
  player.BlackPieceSprite = &black.object();
  player.UsernameLabel = &username;
  return player;
}

engine::Object& RewardCell(engine::Object& grid, const std::string& name, const std::string& icon,
                           std::string_view captionTerm) {
  ui::Widget& cell = ui::MakeContainer(grid, name);
  cell.mirrorChildrenInRtl = true;  // the icon first, then caption and value
  const ui::Style& style = cell.style();
  ui::Image& image = ui::MakeImage(cell.object(), "Icon", icon);
  image.Place({0, 0.5f}, {0, 0.5f}, {24, 0}, {64, 64});
  ui::Label& caption = ui::MakeLabel(cell.object(), "Caption", std::string(captionTerm), true, style.smallSize);
  caption.Place({0, 0}, {0, 0}, {104, 10}, {150, 34});
  caption.color = style.textMuted;
  // SetCell finds this label by the name Value, so renaming it would leave the cell without a
  // number.
  ui::Label& value = ui::MakeLabel(cell.object(), "Value", "", false, style.headingSize);
  value.Place({0, 1}, {0, 1}, {104, -8}, {150, 52});
  value.weight = ui::FontWeight::Bold;
  return cell.object();
}

}  // namespace

engine::Object& BuildGameEndedPanel(engine::Object& canvasRoot) {
  ui::Widget& root = ui::MakeContainer(canvasRoot, "GameEndedPanel");
  // Over the board, which fills the left part of the screen.
  root.anchorMin = {0, 0};
  root.anchorMax = {0.6927f, 1};
  root.sizeDelta = {0, 0};
  GameEndedPanel& panel = root.object().AddComponent<GameEndedPanel>();
  const ui::Style& style = root.style();

  ui::Widget& container = ui::MakeContainer(root.object(), "Container");
  container.Stretch();
  panel.container = &container.object();

  ui::Panel& shade = ui::MakePanel(container.object(), "Shade", ui::StyleColor::Background);
  shade.Stretch();
  shade.cornerRadius = 0;
  shade.color = style.background.Faded(0.55f);
  shade.object().AddComponent<ui::TweenAlpha>(0.0f, 1.0f).value.duration = 0.35f;

  ui::Panel& card = ui::MakePanel(container.object(), "Card", ui::StyleColor::Surface);
  card.Place({0.5f, 0.5f}, {0, 0}, {780, kCardHeight});
  card.cornerRadius = 32;
  card.shadowBlur = 30;
  card.outlineWidth = 2;
  // In Arabic the local player, read first, is on the right.
  card.mirrorChildrenInRtl = true;
  auto& pop = card.object().AddComponent<ui::TweenScale>(glm::vec3(0.85f), glm::vec3(1.0f));
  pop.value.duration = 0.4f;
  pop.value.ease = engine::Ease::OutBack;
  card.object().AddComponent<ui::TweenAlpha>(0.0f, 1.0f).value.duration = 0.3f;

  ui::Image& trophy = ui::MakeImage(card.object(), "Trophy", "trophy");
  // With its pivot in the middle and its anchor on the card's top edge, the icon of 120 stands out
  // 60 above the card.
  trophy.Place({0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {120, 120});
  panel.ResultIcon = &trophy;
  ui::Label& result = ui::MakeLabel(card.object(), "ResultLabel", "", false, style.titleSize);
  panellook::Row(result, 72, 90, 40);
  result.halign = ui::HAlign::Center;
  result.weight = ui::FontWeight::Bold;
  result.shadow = true;
  panel.ResultLabel = &result;

  ui::Label& reason = ui::MakeLabel(card.object(), "ReasonLabel", "", true, style.bodySize);
  panellook::Row(reason, 158, 40, 40);
  reason.halign = ui::HAlign::Center;
  reason.color = style.textMuted;
  reason.object().SetActive(false);
  panel.ReasonLabel = &reason;

  panel.LocalPlayer = &PlayerCard(card.object(), "LocalPlayer", -180);
  panel.OtherPlayer = &PlayerCard(card.object(), "OtherPlayer", 180);
  ui::Label& versus = ui::MakeLabel(card.object(), "Versus", "VS", false, style.headingSize);
  versus.Place({0.5f, 0}, {0.5f, 0.5f}, {0, 295}, {60, 60});
  versus.halign = ui::HAlign::Center;
  versus.color = style.textMuted;
  versus.weight = ui::FontWeight::Bold;

  ui::Panel& rewards = panellook::Card(card.object(), "RewardWidget");
  panellook::RowFromBottom(rewards, 40, 130, 60);
  rewards.shadowBlur = 0;
  panel.RewardWidget = &rewards.object();
  ui::Grid& grid = rewards.object().CreateChild("RewardGrid").AddComponent<ui::Grid>();
  grid.Place({0.5f, 0.5f}, {0, 0}, {600, 110});
  grid.columns = 2;
  // Two cells of 290 and the spacing of 20 fill the grid's 600; the line, 3 wide, stands in the
  // middle of that gap.
  grid.cellSize = {290, 110};
  grid.spacing = {20, 0};
  panel.RewardGrid = &grid;
  RewardCell(grid.object(), "Rating", "trophy", Term("generic_term_rating"));
  RewardCell(grid.object(), "Coins", "coin", Term("generic_term_coins"));
  ui::Panel& line = ui::MakePanel(rewards.object(), "LineDecoration", ui::StyleColor::Border);
  line.Place({0.5f, 0.5f}, {0, 0}, {3, 84});
  line.cornerRadius = 1.5f;
  line.raycastTarget = false;
  panel.LineDecoration = &line.object();

  // Under the card: look at the final position, or step through the game.
  ui::Widget& actions = ui::MakeContainer(container.object(), "Actions");
  actions.Place({0.5f, 1}, {0.5f, 1}, {0, -40}, {780, 92});
  actions.mirrorChildrenInRtl = true;
  ui::Button& look = ui::MakeButton(actions.object(), "LookAtBoardButton", "game_end_look_at_board", true,
                                    ui::ButtonRole::Secondary, "");
  look.Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {380, 92});
  look.onClick.Connect([&panel] { panel.LookAtBoard(); });
  ui::Button& review = ui::MakeButton(actions.object(), "ReviewButton", "game_end_review", true,
                                      ui::ButtonRole::Primary, "play");
  review.Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {380, 92});
  // reviewAction is read at the click, so it may be replaced after the build; whether the button
  // shows is settled in TransitionIn.
  review.onClick.Connect([&panel] {
    if (panel.reviewAction) panel.reviewAction();
  });
  panel.ReviewButton = &review.object();

  ui::Button& back = ui::MakeButton(root.object(), "ShowResultButton", "game_end_show_result", true,
                                    ui::ButtonRole::Secondary, "trophy");
  back.Place({0, 0}, {0, 0}, {40, 40}, {380, 88});
  back.onClick.Connect([&panel] { panel.ShowResult(); });
  back.object().SetActive(false);
  panel.ResultButton = &back.object();

  // The panel starts closed by hiding the container alone; the root stays active, and TransitionIn
  // opens the container.
  container.object().SetActive(false);
  return root.object();
}
