/*
 * Lists running games and lets the player pick one to watch. GamePanel opens a
 * SpectatorLobbyChannel when enabled, asks for the games once it has joined, and adds or removes
 * rows as the channel reports changes. A click on a row sends GameSelected; Select stores a
 * choice, marks its row and sends GameSelectionChanged, from which GamePanelRight fills its
 * details. The join button's event comes back to GamePanel, which holds the selected game and
 * starts it in spectate mode.
 */
#include "ui/online/GamePanel.h"

#include "app/events/UIEvents.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Button.h"
#include "ui/bindings/UIHelper.h"
#include "ui/online/OnlineAccess.h"

using engine::Term;

namespace {


std::string Name(const QXNetwork::Player& p) { return p.username.value_or(""); }

}  // namespace

// --- row

void GameRow::Config(const QXNetwork::Game& g) {
  // The row keeps the whole game, because OnClick sends it and FindRow and Select compare its id.
  game = g;
  if (NameLabel) NameLabel->SetText(g.name.value_or(""));
  UIHelper::ShowIcon(RankSprite, UIHelper::GetRank(g.rating()));
  UIHelper::ShowIcon(TimeSprite, UIHelper::GetTimeLimitIcon(g.timeLimit));
  if (PlayersLabel) PlayersLabel->SetText(Name(g.whitePlayer) + "  \xE2\x80\x94  " + Name(g.blackPlayer));
  object().SetName("Game_" + g.id.value_or(""));
}

void GameRow::SetSelected(bool selected) {
  if (Highlight) Highlight->object().SetActive(selected);
}

void GameRow::OnClick() { UIEvents::GamePanel::GameSelected().Trigger(game); }

// --- list

void GamePanel::Awake() {
  // A grid assigned beforehand is kept; the lookup by path is only the fallback.
  if (!grid) grid = object().Find("Scroll/Content");
}

int GamePanel::GameAmount() const {
  return grid ? static_cast<int>(grid->liveChildCount()) : 0;
}

GameRow* GamePanel::FindRow(const std::string& gameId) const {
  if (!grid) return nullptr;
  for (std::size_t i = 0; i < grid->childCount(); ++i) {
    engine::Object& o = grid->child(i);
    // A destroyed row stays among the children until the end of the frame. Without this check, a
    // game removed and added again within one frame could be matched to its old row.
    if (o.IsDestroyed()) continue;
    if (GameRow* row = o.GetComponent<GameRow>(); row && row->game.id == gameId) return row;
  }
  return nullptr;
}

void GamePanel::OnEnable() {
  std::shared_ptr<phoenix::Socket> socket = OnlineAccess::Socket();
  // Leaving here skips the subscriptions, and subscribed_ stays false so that OnDisable does not
  // undo what was never done.
  if (!socket) {
    NetworkError(Term("dialog_message_network_lost"));
    return;
  }
  // Clearing through Select also tells the right-hand part that nothing is chosen.
  Select(std::nullopt);
  if (GamesSpinner) GamesSpinner->SetActive(true);
  if (grid)
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
      grid->child(i).SetActive(false);  // out of the layout now, gone at the end of the frame
      grid->child(i).Destroy();
    }
  lobbyChannel = std::make_unique<SpectatorLobbyChannel>(socket, this);
  UIEvents::GamePanel::JoinGamePressed().Subscribe(this, &GamePanel::OnJoinGamePressed);
  UIEvents::GamePanel::GameSelected().Subscribe(this, &GamePanel::OnGameSelected);
  subscribed_ = true;
}

void GamePanel::OnDisable() {
  OnlineAccess::Retire(lobbyChannel);
  if (subscribed_) {
    UIEvents::GamePanel::JoinGamePressed().Unsubscribe(this, &GamePanel::OnJoinGamePressed);
    UIEvents::GamePanel::GameSelected().Unsubscribe(this, &GamePanel::OnGameSelected);
    subscribed_ = false;
  }
  // The selection is dropped without an event; GamePanelRight returns to its empty state in its
  // own OnEnable.
  selectedGame.reset();
}

void GamePanel::NetworkError(std::string_view term) {
  OnlineAccess::Retire(lobbyChannel);
  OnlineAccess::NetworkError(term);
}

// Passing nullopt clears the selection. Rows are matched by id, not by address, so the mark is
// right even though each row holds its own copy of the game. The event is sent on every call, even
// when the selection stays the same.
void GamePanel::Select(std::optional<QXNetwork::Game> game) {
  selectedGame = std::move(game);
  if (grid)
    for (std::size_t i = 0; i < grid->childCount(); ++i)
      if (GameRow* row = grid->child(i).GetComponent<GameRow>())
        row->SetSelected(selectedGame && row->game.id == selectedGame->id);
  UIEvents::GamePanel::GameSelectionChanged().Trigger(selectedGame);
}

void GamePanel::AddRow(const QXNetwork::Game& game) {
  if (!grid || !rowTemplate) return;
  GameRow& row = rowTemplate(*grid);
  row.Config(game);
  // A row can arrive for a game that is already selected, so its mark is set at once and not left
  // to the next Select.
  row.SetSelected(selectedGame && selectedGame->id == game.id);
}

void GamePanel::OnJoin(QXChannel&, const QXNetwork::Json&) {
  // The list is requested only after the join succeeds; the spinner turns until OnGameList
  // answers.
  if (lobbyChannel) lobbyChannel->ListGames();
}

void GamePanel::OnGameList(const QXNetwork::GameList& gameList) {
  if (GamesSpinner) GamesSpinner->SetActive(false);
  // Rows are appended to what is there, which relies on OnEnable having emptied the grid.
  for (const QXNetwork::Game& game : gameList.games) AddRow(game);
}

void GamePanel::OnGameAdded(const QXNetwork::Game& game) { AddRow(game); }

void GamePanel::OnGameRemoved(const std::string& gameId) {
  // The selection goes before the row, so the join button is switched off for a game that has
  // ended.
  if (selectedGame && selectedGame->id == gameId) Select(std::nullopt);
  if (GameRow* row = FindRow(gameId)) {
    row->object().SetActive(false);
    row->object().Destroy();
  }
}

void GamePanel::OnJoinGamePressed() {
  if (!selectedGame) return;
  // The connection may have dropped since the list was loaded, so it is checked again before the
  // scene changes.
  if (!OnlineAccess::Socket()) {
    NetworkError(Term("dialog_message_network_lost"));
    return;
  }
  const QXNetwork::Game game = *selectedGame;  // the scene change hides this screen
  OnlineAccess::StartGame(game, eGameType_Spectate);
}

void GamePanel::OnJoinError(QXChannel&, const ChannelError& error) {
  switch (error.code) {
    case ChannelError::Code::BackendDomain:
    case ChannelError::Code::Game_NotFound:
      NetworkError(Term("channel_error_backend_domain"));
      break;
    default:
      NetworkError(Term("generic_message_unknown_error"));
      break;
  }
}

void GamePanel::OnError(QXChannel&) { NetworkError(Term("dialog_message_network_lost")); }
void GamePanel::OnClose(QXChannel&) { NetworkError(Term("dialog_message_network_lost")); }

// --- right-hand part

void GamePanelRight::OnEnable() {
  // Starts from the empty state, because a GameSelectionChanged sent before the subscription is
  // not received.
  OnGameSelectionChanged(std::nullopt);
  UIEvents::GamePanel::GameSelectionChanged().Subscribe(this, &GamePanelRight::OnGameSelectionChanged);
}

void GamePanelRight::OnDisable() {
  UIEvents::GamePanel::GameSelectionChanged().Unsubscribe(this, &GamePanelRight::OnGameSelectionChanged);
}

void GamePanelRight::OnGameSelectionChanged(const std::optional<QXNetwork::Game>& game) {
  if (JoinButton) JoinButton->interactable = game.has_value();
  if (Details) Details->SetActive(game.has_value());
  if (NoSelection) NoSelection->SetActive(!game.has_value());
  // With no game the labels keep their old text, which does not show because Details is already
  // hidden.
  if (!game) return;
  if (NameLabel) NameLabel->SetText(game->name.value_or(""));
  if (WhiteLabel) WhiteLabel->SetText(Name(game->whitePlayer));
  if (BlackLabel) BlackLabel->SetText(Name(game->blackPlayer));
  UIHelper::ShowIcon(RankSprite, UIHelper::GetRank(game->rating()));
  UIHelper::ShowIcon(TimeSprite, UIHelper::GetTimeLimitIcon(game->timeLimit));
}

void GamePanelRight::JoinPressed() { UIEvents::GamePanel::JoinGamePressed().Trigger(); }
