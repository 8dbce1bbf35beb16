/*
 * Connects a running game to the panel beside the board in both directions. Game events arrive
 * through UIEvents handlers that update the counts, the turn markers, the clock and the alerts,
 * while button presses go out through the IRunningGame pointer. Config picks one button group from
 * the game's type and stores it in menu; shown_ is what is visible at the moment, which differs
 * from menu while a question is open. Actions that need a yes are parked in confirmAction until
 * ConfirmYes runs them or ConfirmCancel drops them. BuildGameSidepanel creates the widgets, fills
 * the pointers and connects the buttons, so it has to run before Config can show anything.
 */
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

// Null entries are skipped, so a template may leave out a control without breaking its group.
void SetShown(const std::vector<engine::Object*>& controls, bool shown) {
  for (engine::Object* control : controls)
    if (control) control->SetActive(shown);
}

// The question asked before an action: the term and the question mark in reading order.
std::string QuestionTitle(const ui::Label* label, std::string_view term) {
  // The label's own localization comes first, then the current one. With neither, the term gets a
  // plain question mark at its end, which ignores reading order.
  const engine::Localization* loc = label ? label->localization() : nullptr;
  if (!loc) loc = engine::Localization::Current();
  if (!loc) return std::string(term) + "?";
  return loc->QuestionTitle(term);
}

}  // namespace

// Each subscription here needs its twin in OnDestroy, with the same event and the same method. A
// new event has to be added in both places.
void GameSidepanel::Awake() {
  // Kept for the panel's whole life: counts, turn and alerts must follow the game while
  // other panels (the chat) cover this one and its behaviour is disabled.
  UIEvents::Game::PieceCountChanged().Subscribe(this, &GameSidepanel::OnPieceCountChanged);
  UIEvents::Game::UndoStateChanged().Subscribe(this, &GameSidepanel::OnUndoStateChanged);
  UIEvents::Game::GameTurnChanged().Subscribe(this, &GameSidepanel::OnGameTurnChanged);
  UIEvents::Game::ChatReceived().Subscribe(this, &GameSidepanel::OnChatReceived);
  UIEvents::Game::DrawProposed().Subscribe(this, &GameSidepanel::OnDrawProposed);
  UIEvents::Game::DrawDeclined().Subscribe(this, &GameSidepanel::OnDrawDeclined);
  // Lets OnDestroy tell whether there is anything to undo, and return early if Awake did not run.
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

// Sets the panel up for one game. The opponent card is filled first, then the values the event
// handlers read later, and the menu comes last because ShowMenu depends on twoPlayers_.
void GameSidepanel::Config(const GameState& state) {
  const GamePlayer* other = game ? game->OtherPlayer() : nullptr;
  if (OpponentRankSprite) {
    // A rating can only become a sprite when there is an opponent and the scene has supplied
    // rankIcon. Otherwise the mark is hidden and its previous sprite name stays unused.
    const bool known = other && rankIcon;
    if (known) OpponentRankSprite->sprite = rankIcon(other->player.rating);
    OpponentRankSprite->object().SetActive(known && !OpponentRankSprite->sprite.empty());
  }
  // The username is optional, so a player without one leaves the name blank, just as a missing
  // opponent does.
  if (OpponentNameLabel) OpponentNameLabel->SetText(other ? other->player.username.value_or("") : "");
  // Read again by OnGameTurnChanged at the start of each turn, so it has to be set before the
  // first turn event for that turn to get the right clock.
  timeLimit = state.mode().timeLimit;
  // The pieces placed at the start raise the counts one by one.
  piecesWhite = piecesBlack = 0;
  twoPlayers_ = state.mode().gameType == eGameType_Local;
  // Every type other than online and spectating falls to the local group, including the game of
  // two players at one screen, which twoPlayers_ then tells apart.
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

// The one place where button groups are switched. It records the visible menu in shown_ and leaves
// menu alone, so a closed question can return to the group it came from. The groups share one area
// of the panel, so exactly one may be visible at a time.
void GameSidepanel::ShowMenu(Menu m) {
  shown_ = m;
  // The opponent card steps aside while a question is open, so it can't be pressed then.
  if (OpponentButton) OpponentButton->object().SetActive(m != Menu::Confirmation);
  SetShown(SinglePlayerButtons, m == Menu::Local);
  SetShown(OnlineButtons, m == Menu::Online);
  SetShown(SpectatorButtons, m == Menu::Spectator);
  SetShown(ConfirmationButtons, m == Menu::Confirmation);
  // The hint and the agreed draw occupy the same third of the button row. The opposite tests on
  // twoPlayers_ keep them from showing together. Both come after SetShown, which has already
  // switched the row that holds them.
  if (HintButton) HintButton->SetActive(m == Menu::Local && !twoPlayers_);
  if (AgreeDrawButton) AgreeDrawButton->SetActive(m == Menu::Local && twoPlayers_);
  // The online menus' chat button stands where the list would: local games only, for now.
  if (MoveListSlot) MoveListSlot->SetActive(m == Menu::Local);
}

// The event carries a change, not a total: at 12 pieces a delta of -1 shows 11. The sums therefore
// stay right only if no event is missed after Config has set them to zero.
void GameSidepanel::OnPieceCountChanged(int delta, eColor color) {
  if (color == eColor_White) {
    piecesWhite += delta;
    if (WhitePiecesLabel) WhitePiecesLabel->SetText(std::to_string(piecesWhite));
  } else {
    piecesBlack += delta;
    if (BlackPiecesLabel) BlackPiecesLabel->SetText(std::to_string(piecesBlack));
  }
}

// Marks the side to move and restarts the clock. The markers are switched even without a timer,
// since the scene sets that pointer separately.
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

// Relies on the undo button being the first entry of SinglePlayerButtons. Only its interactable
// flag changes; whether it is visible remains ShowMenu's business.
void GameSidepanel::OnUndoStateChanged(bool enabled) {
  if (SinglePlayerButtons.empty() || !SinglePlayerButtons.front()) return;
  if (ui::Widget* undo = ui::WidgetOf(*SinglePlayerButtons.front())) undo->interactable = enabled;
}

// Neither argument matters here, as any message raises the alert. It stays up until the panel is
// next enabled, when OnEnable clears it.
void GameSidepanel::OnChatReceived(ChatRecord*, bool) {
  if (ChatAlertIcon) ChatAlertIcon->SetActive(true);
}

// The mark stays up until OnDrawDeclined takes it down. Unlike the chat alert, it isn't cleared by
// enabling the panel.
void GameSidepanel::OnDrawProposed() {
  if (DrawAlertIcon) DrawAlertIcon->SetActive(true);
}

void GameSidepanel::OnDrawDeclined() {
  if (DrawAlertIcon) DrawAlertIcon->SetActive(false);
}

// Undo and Hint act at once, without a question. The analytics event is sent before the game
// pointer is tested, so it records the press itself.
void GameSidepanel::Undo() {
  engine::Analytics::CustomEvent("Undo");
  if (game) game->Undo();
}

void GameSidepanel::Hint() {
  engine::Analytics::CustomEvent("Hint");
  if (game) game->Hint();
}

// Ends in the same OfferDraw call as the online button. What differs is the wording of the
// question and that no analytics event is sent.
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

// Serves both the local resign button and the online surrender button. The analytics event waits
// for the yes, so a cancelled question isn't counted.
void GameSidepanel::Surrender() {
  OpenConfirmation(Term("generic_term_surrender"), [this] {
    engine::Analytics::CustomEvent("Surrender");
    if (game) game->Surrender();
  });
}

// Shared by the local and the spectator menu; after a cancel, menu decides which of the two
// returns.
void GameSidepanel::Exit() {
  OpenConfirmation(Term("generic_term_exit"), [this] {
    if (game) game->Quit();
  });
}

// Stores the action and swaps the buttons for the question. A new question replaces an action
// still waiting, so at most one can be pending. Nothing reaches the game before ConfirmYes.
void GameSidepanel::OpenConfirmation(std::string_view term, std::function<void()> action) {
  if (confirmationTitleLabel) confirmationTitleLabel->SetText(QuestionTitle(confirmationTitleLabel, term));
  confirmAction = std::move(action);
  ShowMenu(Menu::Confirmation);
}

void GameSidepanel::ConfirmYes() {
  // Taken out first: the action may leave the scene, and a second press must not repeat it.
  std::function<void()> action = std::move(confirmAction);
  // A moved-from std::function is valid but its content is unspecified, so it is emptied
  // explicitly. Without this a second press could still find something to call.
  confirmAction = nullptr;
  // With no action pending, a yes simply closes the question.
  if (action) action();
  ShowMenu(menu);
}

// The pending action is dropped before the menu returns, so a later yes can't run it.
void GameSidepanel::ConfirmCancel() {
  confirmAction = nullptr;
  ShowMenu(menu);
}

void GameSidepanel::OpponentButtonPressed() {
  // Only a reminder of who plays: the game's events keep flowing.
  if (foregroundCanvas) foregroundCanvas->ShowVSPanel(false);
}

// --- template

namespace {

constexpr float kMargin = 28;

// A full-width button in one of the stacked groups, 104 high. The tops used with it are 136 and
// 256: the first ends at 240, leaving a gap of 16, and the second ends at 360, the height of the
// shared button area.
ui::Button& MenuButton(engine::Object& parent, const std::string& name, std::string_view term,
                       ui::ButtonRole role, const std::string& icon, float top) {
  ui::Button& button = ui::MakeButton(parent, name, std::string(term), true, role, icon);
  panellook::Row(button, top, 104, 0);
  button.cornerRadius = 24;
  if (ui::Label* caption = button.label()) caption->weight = ui::FontWeight::Bold;
  return button;
}

// One side's line of the counts card: colour disc, name, count and the turn marker.
ui::Label& SideRow(engine::Object& card, const std::string& side, std::string_view nameTerm,
                   const std::string& icon, float top, engine::Object*& turnMarker) {
  // The two rows fill the 264 high card evenly: tops of 14 and 138 with a height of 112 leave 14
  // above, 12 between and 14 below.
  ui::Widget& row = ui::MakeContainer(card, side + "Row");
  panellook::Row(row, top, 112, 20);
  row.mirrorChildrenInRtl = true;  // disc, name, count and marker from the reading side
  const ui::Style& style = row.style();

  // The marker covers the whole row and carries the arrow as its child, so one SetActive call
  // shows or hides the tint, the outline and the arrow together.
  ui::Panel& marker = ui::MakePanel(row.object(), side + "Turn", ui::StyleColor::Accent);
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
  // Handed back through the reference parameter, which is how WhiteTurn and BlackTurn get their
  // objects. It starts hidden until OnGameTurnChanged names a side.
  turnMarker = &marker.object();
  turnMarker->SetActive(false);

  ui::Image& disc = ui::MakeImage(row.object(), "Piece", icon);
  disc.Place({0, 0.5f}, {0, 0.5f}, {18, 0}, {76, 76});
  ui::Label& name = ui::MakeLabel(row.object(), "Name", std::string(nameTerm), true, style.bodySize);
  name.Place({0, 0.5f}, {0, 0.5f}, {110, 0}, {220, 60});
  name.color = style.textMuted;
  ui::Label& count = ui::MakeLabel(row.object(), side + "PiecesLabel", "0", false, 64);
  // The offset of 84 clears the arrow, which takes up 20 + 44 = 64 from the same edge, and leaves
  // 20 between them.
  count.Place({1, 0.5f}, {1, 0.5f}, {-84, 0}, {120, 80});
  count.halign = ui::HAlign::Right;  // towards the marker: the left in Arabic
  count.weight = ui::FontWeight::Bold;
  return count;
}

}  // namespace

// The click handlers hold a reference to the component on the root, and the buttons live below
// that same root. Of the panel's outside links only game is set here; timer, foregroundCanvas and
// rankIcon are left for the caller.
engine::Object& BuildGameSidepanel(engine::Object& parent, IRunningGame* game) {
  ui::Panel& root = ui::MakePanel(parent, "GameSidepanel", ui::StyleColor::Surface);
  root.Stretch();
  root.cornerRadius = 0;
  root.raycastTarget = true;
  // Right to left the cards read from the right (the alerts move with the opponent's
  // name); the board beside the panel stays as it is.
  root.mirrorChildrenInRtl = true;
  const ui::Style& style = root.style();
  GameSidepanel& panel = root.object().AddComponent<GameSidepanel>();
  panel.game = game;

  // Opponent card: a press shows the versus overlay again.
  ui::Button& opponent = ui::MakeButton(root.object(), "OpponentButton", "", false, ui::ButtonRole::Secondary);
  panellook::Row(opponent, kMargin, 150, kMargin);
  opponent.cornerRadius = 22;
  opponent.normalColor = style.surfaceRaised;
  opponent.mirrorChildrenInRtl = true;
  opponent.onClick.Connect([&panel] { panel.OpponentButtonPressed(); });
  panel.OpponentButton = &opponent;
  ui::Image& rank = ui::MakeImage(opponent.object(), "OpponentRankSprite", "");
  rank.Place({0, 0.5f}, {0, 0.5f}, {24, 0}, {100, 100});
  panel.OpponentRankSprite = &rank;
  ui::Label& name = ui::MakeLabel(opponent.object(), "OpponentName", "", false, style.headingSize);
  name.Place({0, 0.5f}, {0, 0.5f}, {142, 0}, {300, 70});
  name.weight = ui::FontWeight::Bold;
  panel.OpponentNameLabel = &name;
  ui::Image& versus = ui::MakeImage(opponent.object(), "VersusIcon", "users");
  versus.Place({1, 0.5f}, {1, 0.5f}, {-24, 0}, {52, 52});
  versus.color = style.textMuted;

  // Alerts sit on the opponent card, where the eye goes first.
  ui::Widget& alerts = ui::MakeContainer(root.object(), "Alerts");
  // Centred on the opponent card's height: the card starts at kMargin and is 150 high, so its
  // middle is at kMargin + 75. The 96 keeps the badges clear of the versus icon, which needs 24 +
  // 52 = 76.
  alerts.Place({1, 0}, {1, 0.5f}, {-kMargin - 96, kMargin + 75}, {140, 64});
  alerts.mirrorChildrenInRtl = true;
  ui::Panel& chatAlert = panellook::Badge(alerts.object(), "ChatAlertIcon", "chat", ui::StyleColor::Accent, 58);
  chatAlert.Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {58, 58});
  chatAlert.object().SetActive(false);
  panel.ChatAlertIcon = &chatAlert.object();
  ui::Panel& drawAlert =
      panellook::Badge(alerts.object(), "DrawAlertIcon", "handshake", ui::StyleColor::Danger, 58);
  // Shifted by 70, the 58 wide chat badge plus a gap of 12. Each badge has a fixed place, so one
  // doesn't move when the other is hidden.
  drawAlert.Place({1, 0.5f}, {1, 0.5f}, {-70, 0}, {58, 58});
  drawAlert.object().SetActive(false);
  panel.DrawAlertIcon = &drawAlert.object();

  // Counts and turn.
  ui::Panel& counts = panellook::Card(root.object(), "Counts");
  panellook::Row(counts, kMargin + 180, 264, kMargin);
  panel.WhitePiecesLabel = &SideRow(counts.object(), "White", Term("generic_term_white"), "color_white", 14,
                                    panel.WhiteTurn);
  panel.BlackPiecesLabel = &SideRow(counts.object(), "Black", Term("generic_term_black"), "color_black", 138,
                                    panel.BlackTurn);

  // The turn clock's place: the scene's countdown writes the label and the bar.
  ui::Panel& clock = panellook::Card(root.object(), "Timer");
  panellook::Row(clock, kMargin + 472, 150, kMargin);
  clock.mirrorChildrenInRtl = true;
  ui::Image& clockIcon = ui::MakeImage(clock.object(), "Icon", "time_full");
  clockIcon.Place({0, 0.5f}, {0, 0.5f}, {30, -12}, {64, 64});
  clockIcon.color = style.textMuted;
  ui::Label& time = ui::MakeLabel(clock.object(), "TimeLabel", "", false, 60);
  time.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {30, -12}, {300, 80});
  time.halign = ui::HAlign::Center;
  time.weight = ui::FontWeight::Bold;
  ui::Panel& bar = ui::MakePanel(clock.object(), "Bar", ui::StyleColor::Background);
  panellook::RowFromBottom(bar, 22, 14, 30);
  bar.cornerRadius = 7;
  bar.raycastTarget = false;
  ui::Panel& fill = ui::MakePanel(bar.object(), "Fill", ui::StyleColor::Accent);
  fill.Stretch();
  fill.cornerRadius = 7;
  fill.raycastTarget = false;

  // The four groups of buttons, stacked from the bottom.
  ui::Widget& buttons = ui::MakeContainer(root.object(), "Buttons");
  panellook::RowFromBottom(buttons, kMargin, 360, kMargin);

  // The move list between the clock and the buttons.
  ui::Widget& moves = ui::MakeContainer(root.object(), "MoveListSlot");
  // The upper inset follows the clock, which ends at 472 + 150 = 622, plus a gap of 14. The lower
  // one clears the local buttons, which use the bottom 224 of their area. Change these numbers
  // together with the rows around them.
  moves.Stretch(kMargin, kMargin + 636, kMargin, kMargin + 256);
  panel.MoveListSlot = &moves.object();

  ui::Widget& local = ui::MakeContainer(buttons.object(), "SinglePlayerButtons");
  local.Stretch();
  // One row of three: undo, the hint (or the agreed draw of two players), resigning.
  ui::Widget& actions = ui::MakeContainer(local.object(), "LocalActions");
  panellook::Row(actions, 136, 104, 0);
  actions.mirrorChildrenInRtl = true;
  auto third = [&](const std::string& name, std::string_view term, ui::ButtonRole role, const std::string& icon,
                   int slot) -> ui::Button& {
    ui::Button& b = ui::MakeButton(actions.object(), name, std::string(term), true, role, icon);
    // The anchors split the row into thirds: slot 1 runs from 1/3 to 2/3 of its width. The
    // negative size then takes 12 off each button to leave gaps.
    b.anchorMin = {slot / 3.0f, 0};
    b.anchorMax = {(slot + 1) / 3.0f, 1};
    b.sizeDelta = {-12, 0};
    b.cornerRadius = 24;
    if (ui::Label* caption = b.label()) {
      caption->weight = ui::FontWeight::Bold;
      caption->fontSize = 24;
      caption->object().AddComponent<ui::ShrinkToFit>();  // a third of the row in every language
    }
    return b;
  };
  ui::Button& undo = third("UndoButton", Term("generic_term_undo"), ui::ButtonRole::Secondary, "undo", 0);
  undo.onClick.Connect([&panel] { panel.Undo(); });
  undo.interactable = false;  // until the game says there is something to take back
  ui::Button& hint = third("HintButton", Term("game_hint"), ui::ButtonRole::Secondary, "crown", 1);
  hint.onClick.Connect([&panel] { panel.Hint(); });
  panel.HintButton = &hint.object();
  ui::Button& agree = third("AgreeDrawButton", Term("game_agree_draw"), ui::ButtonRole::Secondary, "handshake", 1);
  agree.onClick.Connect([&panel] { panel.AgreeDraw(); });
  panel.AgreeDrawButton = &agree.object();
  ui::Button& resign = third("ResignButton", Term("generic_term_surrender"), ui::ButtonRole::Danger, "flag", 2);
  resign.onClick.Connect([&panel] { panel.Surrender(); });
  ui::Button& exitLocal =
      MenuButton(local.object(), "ExitButton", Term("generic_term_exit"), ui::ButtonRole::Danger, "exit", 256);
  exitLocal.onClick.Connect([&panel] { panel.Exit(); });
  // Undo has to stay first, because OnUndoStateChanged takes the front entry. It is listed besides
  // the row that contains it for that reason.
  panel.SinglePlayerButtons = {&undo.object(), &actions.object(), &exitLocal.object()};

  ui::Widget& online = ui::MakeContainer(buttons.object(), "OnlineButtons");
  online.Stretch();
  ui::Button& draw = MenuButton(online.object(), "OfferDrawButton", Term("game_offer_draw"),
                                ui::ButtonRole::Secondary, "handshake", 136);
  draw.onClick.Connect([&panel] { panel.OfferDraw(); });
  ui::Button& surrender = MenuButton(online.object(), "SurrenderButton", Term("generic_term_surrender"),
                                     ui::ButtonRole::Danger, "flag", 256);
  surrender.onClick.Connect([&panel] { panel.Surrender(); });
  panel.OnlineButtons = {&draw.object(), &surrender.object()};

  ui::Widget& spectator = ui::MakeContainer(buttons.object(), "SpectatorButtons");
  spectator.Stretch();
  ui::Button& exitWatch = MenuButton(spectator.object(), "ExitButton", Term("generic_term_exit"),
                                     ui::ButtonRole::Danger, "exit", 256);
  exitWatch.onClick.Connect([&panel] { panel.Exit(); });
  panel.SpectatorButtons = {&exitWatch.object()};

  ui::Widget& confirm = ui::MakeContainer(buttons.object(), "ConfirmationButtons");
  confirm.Stretch();
  // Starts without text; OpenConfirmation writes the question each time, so one label serves all
  // the actions.
  ui::Label& question = ui::MakeLabel(confirm.object(), "ConfirmationTitle", "", false, style.headingSize);
  panellook::Row(question, 20, 96, 0);
  question.halign = ui::HAlign::Center;
  question.weight = ui::FontWeight::Bold;
  question.wrap = true;
  ui::Button& yes =
      MenuButton(confirm.object(), "ConfirmYesButton", Term("generic_term_yes"), ui::ButtonRole::Danger, "check", 136);
  yes.onClick.Connect([&panel] { panel.ConfirmYes(); });
  ui::Button& cancel = MenuButton(confirm.object(), "ConfirmCancelButton", Term("generic_term_cancel"),
                                  ui::ButtonRole::Secondary, "close", 256);
  cancel.onClick.Connect([&panel] { panel.ConfirmCancel(); });
  panel.ConfirmationButtons = {&question.object(), &yes.object(), &cancel.object()};
  panel.confirmationTitleLabel = &question;

  // Until Config names the game's kind, the local buttons show.
  for (engine::Object* c : panel.OnlineButtons) c->SetActive(false);
  for (engine::Object* c : panel.SpectatorButtons) c->SetActive(false);
  for (engine::Object* c : panel.ConfirmationButtons) c->SetActive(false);
  return root.object();
}
