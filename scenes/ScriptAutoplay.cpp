/*
 * Answers a script runner's questions about the running game: which square to touch next, whether
 * the game is over and how many moves were made. Awake hands over the three callbacks. NextTap
 * plans a whole move, gives out one square per call and plans again when the board no longer
 * matches the one it planned on.
 */
#include "scenes/ScriptAutoplay.h"

#include <algorithm>

#include "app/AppManager.h"
#include "board/panels/GameEndedPanel.h"
#include "engine/Engine.h"
#include "engine/script/ScriptRunner.h"
#include "game/GameManager.h"
#include "game/HumanPlayer.h"
#include "rules/GameState.h"

namespace {

int Captures(const Move& m) {
  return static_cast<int>(std::count_if(m.steps.begin(), m.steps.end(), [](const Step& s) { return s.eats; }));
}

bool Same(const std::array<ZKPiece, 64>& a, const std::array<ZKPiece, 64>& b) {
  return std::equal(a.begin(), a.end(), b.begin(),
                    [](const ZKPiece& x, const ZKPiece& y) { return x.color == y.color && x.type == y.type; });
}

}  // namespace

void ScriptAutoplay::Awake() {
  engine::BoardAutoplay::Set(
      {[this] { return NextTap(); }, [this] { return Finished(); }, [] { return MovesPlayed(); }});
}

// Two of the callbacks hold this component's pointer, so they must be gone before it is.
void ScriptAutoplay::OnDestroy() { engine::BoardAutoplay::Clear(); }

bool ScriptAutoplay::Finished() const {
  auto* ended = engine().FindObjectOfType<GameEndedPanel>(true);
  return ended && ended->container && ended->container->activeInHierarchy();
}

int ScriptAutoplay::MovesPlayed() {
  AppManager* app = AppManager::Published();
  GameManager* game = app ? app->game.get() : nullptr;
  const GameState* state = game && game->gameView ? game->gameView->state() : nullptr;
  // The record's turn counts the moves made since the start position.
  return state ? static_cast<int>(state->state().turn) : 0;
}

std::optional<engine::BoardAutoplay::Tap> ScriptAutoplay::NextTap() {
  AppManager* app = AppManager::Published();
  GameManager* game = app ? app->game.get() : nullptr;
  if (!game || !game->gameView) return std::nullopt;
  // Null when the current player is of another kind, so no touch is offered for it.
  auto* human = dynamic_cast<HumanPlayer*>(game->players.current);
  const GameState* state = game->gameView->state();
  if (!human || !human->subscribed() || !state || state->status() != eGameStatus_Running) return std::nullopt;
  if (!game->eventQueue.empty() || (game->environment.isAnyTweening && game->environment.isAnyTweening()))
    return std::nullopt;

  const std::array<ZKPiece, 64> board = state->board();
  // A walk that did not come through (touches lost to an animation) starts again.
  if (next_ >= plan_.size() && Same(board, planBoard_) && ++idleFrames_ > 120) plan_.clear();
  if (plan_.empty() || !Same(board, planBoard_)) {
    std::vector<Move> moves = state->AvailableMoveList();
    if (moves.empty()) return std::nullopt;
    int most = 0;
    for (const Move& m : moves) most = std::max(most, Captures(m));
    // With capture counts 0, 1, 2 and 2, the last two moves stay; when nothing captures, all do.
    std::erase_if(moves, [most](const Move& m) { return Captures(m) < most; });
    const Move& chosen = moves[random_() % moves.size()];
    // The start square comes first: a move of two steps takes three touches.
    plan_ = {chosen.start};
    for (const Step& s : chosen.steps) plan_.push_back(s.destination);
    next_ = 0;
    planCaptures_ = most > 0;
    planBoard_ = board;
    idleFrames_ = 0;
  }
  // All squares were given out; wait for the board to change, or for more than 120 such calls.
  if (next_ >= plan_.size()) return std::nullopt;
  const bool first = next_ == 0;
  const Block square = plan_[next_++];
  // The flag is set just for the first touch of a capturing move.
  return engine::BoardAutoplay::Tap{square.row, square.col, first && planCaptures_};
}
