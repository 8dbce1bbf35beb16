// A piece on the board: its square, colour and move tree for the turn; reacts to touches
// and plays its animations (appear, hop along a move, capture, come back, promote, alert).
// Every animation keeps a tween of the scene alive for its whole length, so the game
// shows one thing after another.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/GameLook.h"
#include "board/PieceModel.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Synth.h"
#include "rules/Block.h"
#include "rules/MoveContext.h"
#include "rules/zeplogic/zeplogic.h"

namespace engine {
class MeshRenderer;
class TweenManager;
}  // namespace engine
class PieceSpritePainter;
class TileRoot;

struct JumpAnimationContext {
  Block start;
  std::vector<Block> blocks;
  std::optional<std::vector<PieceSpriteAnimation*>> claims;  // absent: nothing to capture
  int index = 0;
  bool reverse = false;

  Block currentBlock() const { return blocks.at(static_cast<std::size_t>(index)); }
  Block prevBlock() const { return blocks.at(static_cast<std::size_t>(index - 1)); }
  PieceSpriteAnimation* currentClaim() const {
    return claims && static_cast<std::size_t>(index) < claims->size() ? (*claims)[static_cast<std::size_t>(index)]
                                                                       : nullptr;
  }
  bool hasClaims() const { return claims && !claims->empty(); }
  bool Next() { return ++index < static_cast<int>(blocks.size()); }
};

class PieceSpriteAnimation : public engine::Component {
 public:
  engine::SoundId claimClip = engine::SoundId::Claim;
  engine::SoundId reviveClip = engine::SoundId::Revive;
  engine::SoundId jumpClip = engine::SoundId::Jump;
  engine::SoundId landingClip = engine::SoundId::Landing;

  eColor color = eColor_Unknown;
  std::function<void()> callback;  // one-shot: invoked and cleared when the animation ends
  Block block;
  TileRoot* availableMoves = nullptr;
  float pitch = 1.0f;
  JumpAnimationContext jumpAnimationContext;

  static constexpr float kJumpDuration = 0.43333f;  // the horizontal part of a hop
  static constexpr float kJumpHeight = 1.7f;

  // Clip name -> seconds, built by the first piece made and kept for the run.
  static const std::map<std::string, float>& animationData();
  static float ClipLength(const std::string& name);

  // The piece sprite template: collider, shadow and a copy of the look's piece model.
  static PieceSpriteAnimation& Create(engine::Object& parent, const GameLook& look);

  bool king() const;
  void SetKing(bool king);
  bool alive() const;
  void SetAlive(bool alive);

  void Config(ZKPiece piece, Block block);
  void AssignMaterials(ZKPiece piece);

  void Move(const MoveContext& context, bool reverse);
  void Jump(Block start, Block destination, PieceSpriteAnimation* claim, bool reverse);
  void Die(float pitch);
  // `quiet`: without its own sound (the board set-up plays one for all its pieces).
  void Revive(double delaySeconds, bool quiet = false);
  void Promote();
  void Demote();
  void Reset();

  // The press on the collider.
  void OnPress();

  engine::Animator& animator() const { return *animator_; }
  PieceSpritePainter* painter() const { return model_.painter; }
  const PieceModel& model() const { return model_; }
  engine::MeshRenderer* collider() const { return collider_; }

  static glm::vec3 SquarePosition(Block b) { return {static_cast<float>(b.col), 0.0f, static_cast<float>(b.row)}; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StepAnimation();
  void JumpAnimationStarted();
  void JumpAnimationEnded();
  void InvokeCallback();
  void PieceWithoutMovesSelected();
  // A timing-only tween on this piece's object.
  void Hold(float seconds, std::function<void()> done);
  engine::TweenManager* tweens() const;
  void ShowModel();

  std::unique_ptr<engine::Animator> animator_;
  PieceModel model_;
  engine::MeshRenderer* collider_ = nullptr;
  engine::MeshRenderer* shadow_ = nullptr;
  bool subscribed_ = false;
  bool revivePending_ = false;
  bool quietRevival_ = false;
  engine::TaskHandle reviveTask_;
};
