/*
 * Keeps the player's choices and turns them into a game. The Select components publish a click as
 * a UI event; the panel, subscribed while enabled, stores it in gameType, difficulty or color, and
 * OnStartPressed builds a ZKGameMode from those fields. Saved and new games are handled by bound
 * functions, and an unbound one is skipped.
 */
#include "ui/menu/SingleplayerPanel.h"

#include <stdexcept>
#include <string>

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "engine/i18n/Localization.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/SmartDialog.h"

namespace ev = UIEvents::SinglePlayerPanel;

ZKGameMode SingleplayerPanel::ChosenMode() const {
  // Two players on one device ignore the stored colour and level, so a choice made before
  // switching mode has no effect.
  if (gameType != eGameType_Single) return ZKGameMode{eGameType_Local, eColor_White, 0};
  ZKError err = ZK_OK;
  // The rules library returns a mode that must be freed with ZKGameMode_delete, so its value is
  // copied out first. A null result means the level or colour was refused, and nothing needs
  // freeing.
  ZKGameMode* mode = ZKGameMode_single(difficulty, color, &err);
  if (!mode) throw std::invalid_argument("no bot game for level " + std::to_string(difficulty));
  const ZKGameMode copy = *mode;
  ZKGameMode_delete(mode);
  return copy;
}

void SingleplayerPanel::OnStartPressed() {
  if (processSavedGame) processSavedGame();
  const ZKGameMode mode = ChosenMode();
  if (startNewGame) startNewGame(mode);
}

void SingleplayerPanel::OnLoadPreviousGamePressed() {
  if (continueSavedGame && continueSavedGame()) return;
  RefreshLoadButton();  // gone (or unreadable) since the panel showed
  G::Log().Error("No saved game data available");
  SmartDialog::Show(DialogMeta::Error(DialogMeta::Translate(engine::Term("channel_error_backend_domain"))));
}

void SingleplayerPanel::OnEnable() {
  ev::ModeChanged().Subscribe(this, &SingleplayerPanel::OnModeChanged);
  ev::DifficultyChanged().Subscribe(this, &SingleplayerPanel::OnDifficultyChanged);
  ev::ColorChanged().Subscribe(this, &SingleplayerPanel::OnColorChanged);
  RefreshLoadButton();
}

void SingleplayerPanel::RefreshLoadButton() {
  if (LoadButton) LoadButton->SetActive(hasSavedGame && hasSavedGame());
}

void SingleplayerPanel::OnDisable() {
  ev::ModeChanged().Unsubscribe(this, &SingleplayerPanel::OnModeChanged);
  ev::DifficultyChanged().Unsubscribe(this, &SingleplayerPanel::OnDifficultyChanged);
  ev::ColorChanged().Unsubscribe(this, &SingleplayerPanel::OnColorChanged);
}

void SelectGameMode::OnClick() {
  if (SingleplayerContainer) SingleplayerContainer->SetActive(GameType != eGameType_Local);
  ev::ModeChanged().Trigger(GameType);
}

void SelectDifficulty::OnClick() { ev::DifficultyChanged().Trigger(Difficulty); }

void SelectPieceColor::OnClick() { ev::ColorChanged().Trigger(Color); }
