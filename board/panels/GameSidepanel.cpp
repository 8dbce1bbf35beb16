#include "board/panels/GameSidepanel.h"

#include <string>

#include "app/G.h"
#include "app/log/Logger.h"
#include "board/panels/PanelLook.h"
#include "engine/analytics/Analytics.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/ShrinkToFit.h"
#include "game/GamePlayer.h"
#include "rules/GameState.h"

using engine::Term;
namespace ui = engine::ui;

namespace {

void SetShown(const std::vector<engine::Object*>& controls, bool shown) {
  for (engine::Object* control : controls)
    if (control) control->SetActive(shown);
}

// The question asked before an action: the term and the question mark in reading order.
std::string QuestionTitle(const ui::Label* label, std::string_view term) {
  const engine::Localization* loc = label ? label->localization() : nullptr;
  if (!loc) loc = engine::Localization::Current();
  if (!loc) return std::string(term) + "?";
  return loc->QuestionTitle(term);
}

}  // namespace

void GameSidepanel::Awake() {
  // Kept for the panel's whole life: counts, turn and alerts must follow the game while
  // other panels (the chat) cover this one and its behaviour is disabled.
  UIEvents::Game::PieceCountChanged().Subscribe(this, &GameSidepanel::OnPieceCountChanged);
  UIEvents::Game::UndoStateChanged().Subscribe(this, &GameSidepanel::OnUndoStateChanged);
  UIEvents::Game::GameTurnChanged().Subscribe(this, &GameSidepanel::OnGameTurnChanged);
  UIEvents::Game::ChatReceived().Subscribe(this, &GameSidepanel::OnChatReceived);
  UIEvents::Game::DrawProposed().Subscribe(this, &GameSidepanel::OnDrawProposed);
  UIEvents::Game::DrawDeclined().Subscribe(this, &GameSidepanel::OnDrawDeclined);
  subscribed_ = true;
}

void GameSidepanel::OnDestroy() {
  if (!subscribed_) return;
  UIEvents::Game::PieceCountChanged().Unsubscribe(this, &GameSidepanel::OnPieceCountChanged);
  UIEvents::Game::UndoStateChanged().Unsubscribe(this, &GameSidepanel::OnUndoStateChanged);
  UIEvents::Game::GameTurnChanged().Unsubscribe(this, &GameSidepanel::OnGameTurnChanged);
  UIEvents::Game::ChatReceived().Unsubscribe(this, &GameSidepanel::OnChatReceived);
  UIEvents::Game::DrawProposed().Unsubscribe(this, &GameSidepanel::OnDrawProposed);
  UIEvents::Game::DrawDeclined().Unsubscribe(this, &GameSidepanel::OnDrawDeclined);
  subscribed_ = false;
}

void GameSidepanel::OnEnable() {
  // Back from the chat: what was received there has been seen.
  if (ChatAlertIcon) ChatAlertIcon->SetActive(false);
}

void GameSidepanel::Config(const GameState& state) {
  const GamePlayer* other = game ? game->OtherPlayer() : nullptr;
  if (OpponentRankSprite) {
    const bool known = other && rankIcon;
    if (known) OpponentRankSprite->sprite = rankIcon(other->player.rating);
    OpponentRankSprite->object().SetActive(known && !OpponentRankSprite->sprite.empty());
  }
  if (OpponentNameLabel) OpponentNameLabel->SetText(other ? other->player.username.value_or("") : "");
  timeLimit = state.mode().timeLimit;
  // The pieces placed at the start raise the counts one by one.
  piecesWhite = piecesBlack = 0;
  twoPlayers_ = state.mode().gameType == eGameType_Local;
  switch (state.mode().gameType) {
    case eGameType_Online:
      menu = Menu::Online;
      break;
    case eGameType_Spectate:
      menu = Menu::Spectator;
      break;
    default:
      menu = Menu::Local;
      break;
  }
  ShowMenu(menu);
}

void GameSidepanel::ShowMenu(Menu m) {
  shown_ = m;
  if (OpponentButton) OpponentButton->object().SetActive(m != Menu::Confirmation);
  SetShown(SinglePlayerButtons, m == Menu::Local);
  SetShown(OnlineButtons, m == Menu::Online);
  SetShown(SpectatorButtons, m == Menu::Spectator);
  SetShown(ConfirmationButtons, m == Menu::Confirmation);
  if (HintButton) HintButton->SetActive(m == Menu::Local && !twoPlayers_);
  if (AgreeDrawButton) AgreeDrawButton->SetActive(m == Menu::Local && twoPlayers_);
  // The slot keeps its place in every menu; the list in it shows in local games only, for
  // now (the online menus' chat button stands over that place).
  if (MoveListSlot)
    for (std::size_t i = 0; i < MoveListSlot->childCount(); ++i) MoveListSlot->child(i).SetActive(m == Menu::Local);
}

void GameSidepanel::OnPieceCountChanged(int delta, eColor color) {
  if (color == eColor_White) {
    piecesWhite += delta;
    if (WhitePiecesLabel) WhitePiecesLabel->SetText(std::to_string(piecesWhite));
  } else {
    piecesBlack += delta;
    if (BlackPiecesLabel) BlackPiecesLabel->SetText(std::to_string(piecesBlack));
  }
}

void GameSidepanel::OnGameTurnChanged(eColor turn) {
  if (WhiteTurn) WhiteTurn->SetActive(turn == eColor_White);
  if (BlackTurn) BlackTurn->SetActive(turn == eColor_Black);
  if (!timer) return;
  // A fresh countdown for every turn; a negative span is the clock's no-limit look.
  if (timeLimit > 0)
    timer->StartTimer(timeLimit, nullptr, 0);
  else
    timer->StartTimer(-1.0, nullptr, 0);
}

void GameSidepanel::OnUndoStateChanged(bool enabled) {
  if (SinglePlayerButtons.empty() || !SinglePlayerButtons.front()) return;
  if (ui::Widget* undo = ui::WidgetOf(*SinglePlayerButtons.front())) undo->interactable = enabled;
}

void GameSidepanel::OnChatReceived(ChatRecord*, bool) {
  if (ChatAlertIcon) ChatAlertIcon->SetActive(true);
}

void GameSidepanel::OnDrawProposed() {
  if (DrawAlertIcon) DrawAlertIcon->SetActive(true);
}

void GameSidepanel::OnDrawDeclined() {
  if (DrawAlertIcon) DrawAlertIcon->SetActive(false);
}

void GameSidepanel::Undo() {
  engine::Analytics::CustomEvent("Undo");
  if (game) game->Undo();
}

void GameSidepanel::Hint() {
  engine::Analytics::CustomEvent("Hint");
  if (game) game->Hint();
}

void GameSidepanel::AgreeDraw() {
  OpenConfirmation(Term("game_agree_draw"), [this] {
    if (game) game->OfferDraw();
  });
}

void GameSidepanel::OfferDraw() {
  OpenConfirmation(Term("game_offer_draw"), [this] {
    engine::Analytics::CustomEvent("OfferDraw");
    if (game) game->OfferDraw();
  });
}

void GameSidepanel::Surrender() {
  OpenConfirmation(Term("generic_term_surrender"), [this] {
    engine::Analytics::CustomEvent("Surrender");
    if (game) game->Surrender();
  });
}

void GameSidepanel::Exit() {
  OpenConfirmation(Term("generic_term_exit"), [this] {
    if (game) game->Quit();
  });
}

void GameSidepanel::OpenConfirmation(std::string_view term, std::function<void()> action) {
  if (confirmationTitleLabel) confirmationTitleLabel->SetText(QuestionTitle(confirmationTitleLabel, term));
  confirmAction = std::move(action);
  ShowMenu(Menu::Confirmation);
}

void GameSidepanel::ConfirmYes() {
  // Taken out first: the action may leave the scene, and a second press must not repeat it.
  std::function<void()> action = std::move(confirmAction);
  confirmAction = nullptr;
  if (action) action();
  ShowMenu(menu);
}

void GameSidepanel::ConfirmCancel() {
  confirmAction = nullptr;
  ShowMenu(menu);
}

void GameSidepanel::OpponentButtonPressed() {
  // Only a reminder of who plays: the game's events keep flowing.
  if (foregroundCanvas) foregroundCanvas->ShowVSPanel(false);
}

// --- template
//
// A column from the top: the opponent's card, the counts, the clock, the room for a move
// list ("MoveListSlot", taking what is left) and the buttons at the bottom. Rows follow
// the reading direction; sizes give way down to their minimums in narrow windows.

namespace {

constexpr float kMargin = 28;

template <class T>
T& Make(engine::Object& parent, const std::string& name) {
  return parent.CreateChild(name).AddComponent<T>();
}

// A column drawn as a card: its first child is the card's body, behind the rest.
ui::Column& CardColumn(engine::Object& parent, const std::string& name) {
  ui::Column& column = Make<ui::Column>(parent, name);
  ui::Panel& body = panellook::Card(column.object(), "Body");
  body.Stretch();
  body.ignoreLayout = true;
  body.raycastTarget = false;
  return column;
}

ui::Label& Fitted(ui::Label& label, glm::vec2 preferred, glm::vec2 minimum, float flex = 0) {
  label.preferredSize = preferred;
  label.minSize = minimum;
  label.flex = flex;
  label.object().AddComponent<ui::ShrinkToFit>();
  return label;
}

ui::Button& MenuButton(engine::Object& parent, const std::string& name, std::string_view term,
                       ui::ButtonRole role, const std::string& icon) {
  ui::Button& button = ui::MakeButton(parent, name, std::string(term), true, role, icon);
  button.preferredSize = {0, 104};
  button.minSize = {0, 72};
  button.cornerRadius = 24;
  if (ui::Label* caption = button.label()) {
    caption->weight = ui::FontWeight::Bold;
    caption->object().AddComponent<ui::ShrinkToFit>();
  }
  return button;
}

ui::Column& ButtonGroup(engine::Object& parent, const std::string& name) {
  ui::Column& group = Make<ui::Column>(parent, name);
  group.spacing = 16;
  group.justify = ui::Align::End;
  return group;
}

// One side's line of the counts card: colour disc, name, count and the turn marker.
ui::Label& SideRow(engine::Object& card, const std::string& side, std::string_view nameTerm,
                   const std::string& icon, engine::Object*& turnMarker) {
  ui::Row& row = Make<ui::Row>(card, side + "Row");
  row.preferredSize = {0, 112};
  row.minSize = {0, 84};
  row.padding = {18, 0, 72, 0};  // the end keeps room for the marker's arrow
  row.spacing = 16;
  row.align = ui::Align::Center;
  const ui::Style& style = row.style();

  ui::Panel& marker = ui::MakePanel(row.object(), side + "Turn", ui::StyleColor::Accent);
  marker.ignoreLayout = true;
  marker.Stretch(0, 0, 0, 0);
  marker.color = style.accent.Faded(0.22f);
  marker.outlineWidth = 3;
  marker.outlineColor = style.accent;
  marker.cornerRadius = 18;
  marker.raycastTarget = false;
  marker.mirrorChildrenInRtl = true;
  ui::Image& arrow = ui::MakeImage(marker.object(), "Arrow", "play");
  arrow.Place({1, 0.5f}, {1, 0.5f}, {-20, 0}, {44, 44});
  arrow.color = style.accent;
  turnMarker = &marker.object();
  turnMarker->SetActive(false);

  ui::Image& disc = ui::MakeImage(row.object(), "Piece", icon);
  disc.preferredSize = {76, 76};
  disc.minSize = {48, 48};
  ui::Label& name = ui::MakeLabel(row.object(), "Name", std::string(nameTerm), true, style.bodySize);
  Fitted(name, {120, 60}, {60, 40}, 1);
  name.color = style.textMuted;
  ui::Label& count = ui::MakeLabel(row.object(), side + "PiecesLabel", "0", false, 64);
  Fitted(count, {120, 80}, {56, 56});
  count.halign = ui::HAlign::Right;  // towards the marker: the left in Arabic
  count.weight = ui::FontWeight::Bold;
  return count;
}

}  // namespace

engine::Object& BuildGameSidepanel(engine::Object& parent, IRunningGame* game) {
  ui::Column& root = Make<ui::Column>(parent, "GameSidepanel");
  root.Stretch();
  root.padding = ui::Insets::All(kMargin);
  root.spacing = 24;
  ui::Panel& background = ui::MakePanel(root.object(), "Background", ui::StyleColor::Surface);
  background.Stretch();
  background.ignoreLayout = true;
  background.cornerRadius = 0;  // takes the presses that would reach the board behind
  const ui::Style& style = root.style();
  GameSidepanel& panel = root.object().AddComponent<GameSidepanel>();
  panel.game = game;

  // Opponent card: a press shows the versus overlay again. The alerts sit on it, where
  // the eye goes first.
  ui::Button& opponent = ui::MakeButton(root.object(), "OpponentButton", "", false, ui::ButtonRole::Secondary);
  opponent.preferredSize = {0, 150};
  opponent.minSize = {0, 110};
  opponent.cornerRadius = 22;
  opponent.normalColor = style.surfaceRaised;
  opponent.onClick.Connect([&panel] { panel.OpponentButtonPressed(); });
  panel.OpponentButton = &opponent;
  ui::Row& card = Make<ui::Row>(opponent.object(), "Content");
  card.Stretch();
  card.padding = {24, 0, 24, 0};
  card.spacing = 18;
  card.align = ui::Align::Center;
  ui::Image& rank = ui::MakeImage(card.object(), "OpponentRankSprite", "");
  rank.preferredSize = {100, 100};
  rank.minSize = {56, 56};
  panel.OpponentRankSprite = &rank;
  ui::Label& name = ui::MakeLabel(card.object(), "OpponentName", "", false, style.headingSize);
  Fitted(name, {0, 70}, {80, 50}, 1);
  name.weight = ui::FontWeight::Bold;
  panel.OpponentNameLabel = &name;
  ui::Row& alerts = Make<ui::Row>(card.object(), "Alerts");
  alerts.spacing = 12;
  alerts.align = ui::Align::Center;
  ui::Panel& drawAlert =
      panellook::Badge(alerts.object(), "DrawAlertIcon", "handshake", ui::StyleColor::Danger, 58);
  drawAlert.preferredSize = {58, 58};
  drawAlert.object().SetActive(false);
  panel.DrawAlertIcon = &drawAlert.object();
  ui::Panel& chatAlert = panellook::Badge(alerts.object(), "ChatAlertIcon", "chat", ui::StyleColor::Accent, 58);
  chatAlert.preferredSize = {58, 58};
  chatAlert.object().SetActive(false);
  panel.ChatAlertIcon = &chatAlert.object();
  ui::Image& versus = ui::MakeImage(card.object(), "VersusIcon", "users");
  versus.preferredSize = {52, 52};
  versus.minSize = {36, 36};
  versus.color = style.textMuted;

  // Counts and turn.
  ui::Column& counts = CardColumn(root.object(), "Counts");
  counts.padding = {0, 14, 0, 14};
  counts.spacing = 12;
  panel.WhitePiecesLabel = &SideRow(counts.object(), "White", Term("generic_term_white"), "color_white", panel.WhiteTurn);
  panel.BlackPiecesLabel = &SideRow(counts.object(), "Black", Term("generic_term_black"), "color_black", panel.BlackTurn);

  // The turn clock's place: the scene's countdown writes the label and the bar.
  ui::Row& clock = Make<ui::Row>(root.object(), "Timer");
  clock.preferredSize = {0, 150};
  clock.minSize = {0, 110};
  clock.padding = {30, 0, 30, 36};
  clock.spacing = 16;
  clock.align = ui::Align::Center;
  ui::Panel& clockBody = panellook::Card(clock.object(), "Body");
  clockBody.Stretch();
  clockBody.ignoreLayout = true;
  clockBody.raycastTarget = false;
  ui::Image& clockIcon = ui::MakeImage(clock.object(), "Icon", "time_full");
  clockIcon.preferredSize = {64, 64};
  clockIcon.minSize = {40, 40};
  clockIcon.color = style.textMuted;
  ui::Label& time = ui::MakeLabel(clock.object(), "TimeLabel", "", false, 60);
  time.preferredSize = {0, 80};
  time.flex = 1;
  time.halign = ui::HAlign::Center;
  time.weight = ui::FontWeight::Bold;
  // Balances the icon so the time stays in the card's middle.
  ui::Widget& balance = ui::MakeContainer(clock.object(), "Balance");
  balance.preferredSize = {64, 64};
  balance.minSize = {0, 0};
  ui::Panel& bar = ui::MakePanel(clock.object(), "Bar", ui::StyleColor::Background);
  bar.ignoreLayout = true;
  panellook::RowFromBottom(bar, 22, 14, 30);
  bar.cornerRadius = 7;
  bar.raycastTarget = false;
  ui::Panel& fill = ui::MakePanel(bar.object(), "Fill", ui::StyleColor::Accent);
  fill.Stretch();
  fill.cornerRadius = 7;
  fill.raycastTarget = false;

  // Where a list of the game's moves goes: all the height the rest leaves.
  ui::Widget& moves = ui::MakeContainer(root.object(), "MoveListSlot");
  moves.flex = 1;
  panel.MoveListSlot = &moves.object();

  // The four groups of buttons over each other (one shows), from the bottom up.
  ui::Stack& buttons = Make<ui::Stack>(root.object(), "Buttons");

  ui::Column& local = ButtonGroup(buttons.object(), "SinglePlayerButtons");
  // One row of three: undo, the hint (or the agreed draw of two players), resigning.
  ui::Row& actions = Make<ui::Row>(local.object(), "LocalActions");
  actions.preferredSize = {0, 104};
  actions.minSize = {0, 72};
  actions.spacing = 12;
  auto third = [&](const std::string& name, std::string_view term, ui::ButtonRole role,
                   const std::string& icon) -> ui::Button& {
    ui::Button& b = MenuButton(actions.object(), name, term, role, icon);
    b.flex = 1;
    if (ui::Label* caption = b.label()) caption->fontSize = 24;
    return b;
  };
  ui::Button& undo = third("UndoButton", Term("generic_term_undo"), ui::ButtonRole::Secondary, "undo");
  undo.onClick.Connect([&panel] { panel.Undo(); });
  undo.interactable = false;  // until the game says there is something to take back
  ui::Button& hint = third("HintButton", Term("game_hint"), ui::ButtonRole::Secondary, "crown");
  hint.onClick.Connect([&panel] { panel.Hint(); });
  panel.HintButton = &hint.object();
  ui::Button& agree = third("AgreeDrawButton", Term("game_agree_draw"), ui::ButtonRole::Secondary, "handshake");
  agree.onClick.Connect([&panel] { panel.AgreeDraw(); });
  panel.AgreeDrawButton = &agree.object();
  ui::Button& resign = third("ResignButton", Term("generic_term_surrender"), ui::ButtonRole::Danger, "flag");
  resign.onClick.Connect([&panel] { panel.Surrender(); });
  ui::Button& exitLocal =
      MenuButton(local.object(), "ExitButton", Term("generic_term_exit"), ui::ButtonRole::Danger, "exit");
  exitLocal.onClick.Connect([&panel] { panel.Exit(); });
  panel.SinglePlayerButtons = {&undo.object(), &actions.object(), &exitLocal.object()};

  ui::Column& online = ButtonGroup(buttons.object(), "OnlineButtons");
  ui::Button& draw = MenuButton(online.object(), "OfferDrawButton", Term("game_offer_draw"),
                                ui::ButtonRole::Secondary, "handshake");
  draw.onClick.Connect([&panel] { panel.OfferDraw(); });
  ui::Button& surrender = MenuButton(online.object(), "SurrenderButton", Term("generic_term_surrender"),
                                     ui::ButtonRole::Danger, "flag");
  surrender.onClick.Connect([&panel] { panel.Surrender(); });
  panel.OnlineButtons = {&draw.object(), &surrender.object()};

  ui::Column& spectator = ButtonGroup(buttons.object(), "SpectatorButtons");
  ui::Button& exitWatch =
      MenuButton(spectator.object(), "ExitButton", Term("generic_term_exit"), ui::ButtonRole::Danger, "exit");
  exitWatch.onClick.Connect([&panel] { panel.Exit(); });
  panel.SpectatorButtons = {&exitWatch.object()};

  ui::Column& confirm = ButtonGroup(buttons.object(), "ConfirmationButtons");
  ui::Label& question = ui::MakeLabel(confirm.object(), "ConfirmationTitle", "", false, style.headingSize);
  question.preferredSize = {0, 96};
  question.minSize = {0, 64};
  question.halign = ui::HAlign::Center;
  question.weight = ui::FontWeight::Bold;
  question.wrap = true;
  ui::Button& yes =
      MenuButton(confirm.object(), "ConfirmYesButton", Term("generic_term_yes"), ui::ButtonRole::Danger, "check");
  yes.onClick.Connect([&panel] { panel.ConfirmYes(); });
  ui::Button& cancel = MenuButton(confirm.object(), "ConfirmCancelButton", Term("generic_term_cancel"),
                                  ui::ButtonRole::Secondary, "close");
  cancel.onClick.Connect([&panel] { panel.ConfirmCancel(); });
  panel.ConfirmationButtons = {&question.object(), &yes.object(), &cancel.object()};
  panel.confirmationTitleLabel = &question;

  // Until Config names the game's kind, the local buttons show.
  for (engine::Object* c : panel.OnlineButtons) c->SetActive(false);
  for (engine::Object* c : panel.SpectatorButtons) c->SetActive(false);
  for (engine::Object* c : panel.ConfirmationButtons) c->SetActive(false);
  return root.object();
}
