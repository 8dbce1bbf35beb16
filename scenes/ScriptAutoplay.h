// Lets a script play the running game by touching squares like a player: for every human
// side whose turn is open, the squares of a legal move (longest capture first), one touch
// at a time, while nothing animates.
#pragma once

#include <array>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/script/ScriptRunner.h"
#include "rules/Block.h"
#include "rules/zeplogic/zeplogic.h"

class ScriptAutoplay : public engine::Component {
 public:
  std::optional<engine::BoardAutoplay::Tap> NextTap();
  bool Finished() const;
  static int MovesPlayed();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<Block> plan_;
  std::size_t next_ = 0;
  bool planCaptures_ = false;
  std::array<ZKPiece, 64> planBoard_{};
  int idleFrames_ = 0;
  std::minstd_rand random_{20261223};
};
