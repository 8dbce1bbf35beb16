/*
 * Shows a square's state by fading a few flat meshes in and out. UpdateState records the state at
 * once but fires the animator's trigger later; Update then reads the animator's current state each
 * frame and moves every mesh's alpha toward its value. The marks for the last move, a forced
 * capture and a hint skip the animator and are read directly. Presses arrive through the glow mesh
 * and leave as UI events.
 */
#include "board/TileSprite.h"

#include <algorithm>
#include <cmath>

#include "app/events/UIEvents.h"
#include "board/Meshes.h"
#include "board/Tile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UISound.h"

using QXLogic::TileState;
using QXLogic::TileStateMethods;

namespace {

// These strings name the animator's states and are compared again in Update, so a name has to
// change in both places.
const char* StateName(TileState s) {
  switch (s) {
    case TileState::Hidden: return "Hidden";
    case TileState::Rollback: return "Rollback";
    case TileState::Path: return "Path";
    case TileState::Pivot: return "Pivot";
    case TileState::Next: return "Next";
  }
  return "Hidden";
}

// Drives the building of the animator and the resetting of triggers, so a new state must be listed
// here too.
constexpr TileState kStates[] = {TileState::Hidden, TileState::Rollback, TileState::Path, TileState::Pivot,
                                 TileState::Next};

engine::Mesh GlowMesh() { return engine::Mesh::Quad({0.94f, 0.94f}); }
engine::Mesh DotMesh() { return BoardMeshes::FlatDisc(0.15f); }
// Outside the piece and its shadow: the piece stands on this square and would hide it.
engine::Mesh RingMesh() { return engine::Mesh::Ring(0.44f, 0.5f, 40); }
engine::Mesh ArrowMesh() { return BoardMeshes::BackArrow(0.25f, 0.09f); }
engine::Mesh LastMesh() { return engine::Mesh::Quad({0.975f, 0.975f}); }
engine::Mesh EdgeMesh() { return BoardMeshes::SquareOutline(0.94f, 0.07f); }
engine::Mesh HintMesh() { return BoardMeshes::SquareOutline(0.8f, 0.06f); }

// Makes one flat child mesh, transparent until Update raises its alpha and without a collider
// unless Create turns it on. The y values stack the parts, from the last-move mark at 0.002 up to
// the outlines at 0.009.
engine::MeshRenderer& Part(engine::Object& parent, const char* name, engine::Mesh (*mesh)(), float y,
                           engine::Color color) {
  engine::Object& o = parent.CreateChild(name);
  o.localPosition = {0, y, 0};
  auto& r = o.AddComponent<engine::MeshRenderer>(BoardMeshes::Shared(mesh), color);
  r.unlit = true;
  r.queue = 1;
  r.alpha = 0;
  r.collider = false;
  return r;
}

// Moves `value` toward `target` at `rate` per second.
float Approach(float value, float target, float rate, float dt) {
  // The clamp prevents overshoot: a value of 0.9 going to 1.0 with a step of 0.25 stops at 1.0.
  float step = rate * dt;
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> TileSprite::Controller() {
  // Built on first use and shared by all sprites; each sprite's own Animator holds its current
  // state.
  static std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    for (TileState s : kStates) {
      c->AddTrigger(TileStateMethods::TriggerName(s));
      c->AddState(StateName(s));
    }
    c->SetEntryState("Hidden");
    for (TileState s : kStates) {
      // Given only a target and a trigger, so that "pivot" leads to Pivot, for example.
      engine::AnimatorController::Transition t;
      t.to = StateName(s);
      t.conditions.push_back({engine::AnimatorController::Condition::Kind::Trigger, TileStateMethods::TriggerName(s)});
      c->AddTransition(t);
    }
    return c;
  }();
  return controller;
}

TileSprite& TileSprite::Create(engine::Object& parent, const GameLook& look) {
  engine::Object& o = parent.CreateChild("TileSprite");
  auto& sprite = o.AddComponent<TileSprite>();
  sprite.look_ = look;
  // The glow doubles as the square's collider; hidden, it still takes the press.
  sprite.glow_ = &Part(o, "Glow", GlowMesh, 0.004f, look.next);
  sprite.glow_->collider = true;
  sprite.glow_->onPointerDown = [&sprite](const engine::PickHit&) { sprite.OnPress(); };
  sprite.dot_ = &Part(o, "Dot", DotMesh, 0.006f, look.next);
  sprite.ring_ = &Part(o, "Ring", RingMesh, 0.007f, look.pivot);
  sprite.arrow_ = &Part(o, "Arrow", ArrowMesh, 0.008f, look.rollback);
  sprite.last_ = &Part(o, "LastMove", LastMesh, 0.002f, look.lastMove);
  sprite.must_ = &Part(o, "MustCapture", EdgeMesh, 0.009f, look.mustCapture);
  sprite.hint_ = &Part(o, "Hint", HintMesh, 0.009f, look.hint);
  return sprite;
}

void TileSprite::Awake() { animator_ = std::make_unique<engine::Animator>(Controller()); }

// The delayed call holds `this`, so it must not outlive the sprite.
void TileSprite::OnDestroy() { pendingTrigger_.Cancel(); }

void TileSprite::SetBlock(Block block) {
  block_ = block;
  // Columns run along x and rows along z: row 2, column 5 lies at (5, 0, 2).
  object().localPosition = {static_cast<float>(block.col), 0.0f, static_cast<float>(block.row)};
}

void TileSprite::UpdateState(TileState newState, Tile* newTile, int delay) {
  if (object().IsDestroyed()) return;
  // Compared before `state` is overwritten: a square that was showing Rollback means a step back,
  // which has its own sound.
  if (newState == TileState::Pivot)
    engine::ui::UISound::Play(state == TileState::Rollback ? clickPrevClip : clickNextClip);
  // Changed at once, ahead of the picture, so presses and cascades during the wave already work
  // with the new state.
  state = newState;
  tile = newTile;
  // Drops a trigger still waiting: when Hidden is followed at once by Next, only Next's trigger
  // fires.
  pendingTrigger_.Cancel();
  const std::string trigger = TileStateMethods::TriggerName(newState);
  pendingTrigger_ = engine().Delay(
      delay / 10.0 + 0.01,
      [this, trigger] {
        // Only the latest state's trigger may move the machine.
        for (TileState s : kStates) animator_->ResetTrigger(TileStateMethods::TriggerName(s));
        animator_->SetTrigger(trigger);
        ++triggersFired_;
      },
      this);
}

// The null tile makes later presses go out as plain square presses.
void TileSprite::CleanUp() { UpdateState(TileState::Hidden, nullptr, 0); }

void TileSprite::OnPress() {
  // A square without a tile, or one showing Hidden, Path or Pivot, falls through to the square
  // event below.
  if (tile && TileStateMethods::Interactable(tile->state())) {
    UIEvents::Game::TileSelected().Trigger(tile);
    return;
  }
  // Maybe the end of a capture path: the walk takes it there when it names one path.
  UIEvents::Game::SquarePressed().Trigger(block_);
}

void TileSprite::Update() {
  const float dt = engine().time().deltaTime;
  // Advanced before its state is read, so the targets below follow this frame's state.
  animator_->Update(dt);
  const std::string& shown = animator_->CurrentState();
  float glow = 0, dot = 0, ring = 0, arrow = 0;
  engine::Color glowColor = look_.next;
  // Swings between 0 and 1 about every 1.57 s, taking the glow of Next from 0.34 to 0.48. The
  // clock is common to all sprites, so they pulse together.
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(engine().time().realTime * 4.0));
  if (shown == "Next") {
    glow = 0.34f + 0.14f * pulse;
    dot = 0.9f;
  } else if (shown == "Path") {
    glow = 0.3f;
    glowColor = look_.path;
  } else if (shown == "Pivot") {
    glow = 0.22f;
    glowColor = look_.pivot;
    ring = 0.95f;
  } else if (shown == "Rollback") {
    glow = 0.28f;
    glowColor = look_.rollback;
    arrow = 0.95f;
  }
  constexpr float kRate = 1.0f / 0.12f;  // full fade in 0.12 s
  // The colour switches at once and only the alpha fades; a lower target is reached sooner, 0.3
  // from zero in 0.036 s.
  glow_->color = glowColor;
  glow_->alpha = Approach(glow_->alpha, glow, kRate, dt);
  dot_->alpha = Approach(dot_->alpha, dot, kRate, dt);
  ring_->alpha = Approach(ring_->alpha, ring, kRate, dt);
  arrow_->alpha = Approach(arrow_->alpha, arrow, kRate, dt);
  last_->color = marks_.last == LastMove::Captured ? look_.lastCapture : look_.lastMove;
  last_->alpha = Approach(last_->alpha, marks_.last == LastMove::None ? 0.0f : 0.55f, kRate, dt);
  // Pulses between 0.6 and 1.0, and at four times the rate a full fade takes 0.03 s.
  must_->alpha = Approach(must_->alpha, marks_.mustCapture ? 0.6f + 0.4f * pulse : 0.0f, kRate * 4, dt);
  hint_->alpha = Approach(hint_->alpha, marks_.hint ? 0.95f : 0.0f, kRate, dt);
}
