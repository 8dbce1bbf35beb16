// A person on this device: touches pieces and walks their moves with its own path
// selection; listens to the board only while its turn is open.
#pragma once

#include <memory>

#include "game/GamePlayer.h"
#include "game/Presentation.h"

class HumanPlayer final : public GamePlayer {
 public:
  // `tilesController` may be null (no board in the scene): touches then show nothing.
  HumanPlayer(QXNetwork::Player player, eColor color, std::unique_ptr<ITilesController> tilesController);
  ~HumanPlayer() override;

  void PrepareForNextMove(const GameState&) override {}
  void TurnStarted() override;
  bool TurnEnded(const std::optional<Move>& move) override;
  void CleanUp() override;

  ITilesController* tilesController() const { return tilesController_.get(); }
  bool subscribed() const { return subscribed_; }

 private:
  void PieceSelected(PieceSpriteAnimation* piece);
  void TileGeneratedMove(Move move);
  void Unsubscribe();

  std::unique_ptr<ITilesController> tilesController_;
  bool subscribed_ = false;
};
