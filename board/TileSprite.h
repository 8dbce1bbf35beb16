// One board square's tile: shows a TileState through its animator (the state's trigger
// fires after a delay, so a cascade lights up in a wave) and takes touches on the square.
#pragma once

#include <memory>

#include "board/GameLook.h"
#include "board/TileState.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Synth.h"
#include "rules/Block.h"

namespace engine {
class MeshRenderer;
}
class Tile;

class TileSprite : public engine::Component {
 public:
  engine::SoundId clickNextClip = engine::SoundId::ClickNext;
  engine::SoundId clickPrevClip = engine::SoundId::ClickPrev;
  QXLogic::TileState state = QXLogic::TileState::Hidden;
  Tile* tile = nullptr;  // the tile through which the state was last set

  // The tile sprite template: a square's glow, centre dot, pivot ring and back arrow.
  static TileSprite& Create(engine::Object& parent, const GameLook& look);

  // Marks shown beside the walk's state: the last move's squares, a piece that must
  // capture, a suggested move's squares.
  enum class LastMove { None, Square, Captured };
  struct Marks {
    LastMove last = LastMove::None;
    bool mustCapture = false;
    bool hint = false;
  };

  void UpdateState(QXLogic::TileState state, Tile* tile, int delay);
  void SetMarks(Marks marks) { marks_ = marks; }
  const Marks& marks() const { return marks_; }
  void CleanUp();
  void SetBlock(Block block);

  // A touch on the square (the engine reports the press on the collider).
  void OnPress();

  engine::Animator& animator() const { return *animator_; }
  // Trigger names fired so far (tests follow the wave with it).
  int triggersFired() const { return triggersFired_; }

  static std::shared_ptr<const engine::AnimatorController> Controller();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  GameLook look_;
  std::unique_ptr<engine::Animator> animator_;
  engine::TaskHandle pendingTrigger_;
  engine::MeshRenderer* glow_ = nullptr;
  engine::MeshRenderer* dot_ = nullptr;
  engine::MeshRenderer* ring_ = nullptr;
  engine::MeshRenderer* arrow_ = nullptr;
  engine::MeshRenderer* last_ = nullptr;
  engine::MeshRenderer* must_ = nullptr;
  engine::MeshRenderer* hint_ = nullptr;
  Marks marks_;
  Block block_;
  int triggersFired_ = 0;
};
