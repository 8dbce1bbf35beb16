/*
 * Plays one piece's life on the board and reports it to the game through UIEvents. Two things move
 * it: scene tweens shift the object itself during hops and time the waits, while Update() poses
 * the model beneath it from the animator's current state. A move is stored in jumpAnimationContext
 * and runs hop by hop, each landing starting the next. The one-shot callback comes at the end, so
 * it has to be set before the animation starts.
 */
#include "board/PieceSpriteAnimation.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "app/TaskRunner.h"
#include "app/events/UIEvents.h"
#include "board/Meshes.h"
#include "board/PieceSpritePainter.h"
#include "board/SceneTweens.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"

namespace {

std::optional<std::map<std::string, float>>& SharedAnimationData() {
  static std::optional<std::map<std::string, float>> data;
  return data;
}

engine::Mesh ColliderMesh() { return engine::Mesh::Box({0.84f, PieceModel::kHeight + 0.04f, 0.84f}); }
engine::Mesh ShadowMesh() { return BoardMeshes::FlatDisc(0.44f); }

void PlayOnce(engine::SoundId id, float pitch) {
  if (engine::AudioPlayer* player = engine::AudioPlayer::Current()) player->PlayOneShot(id, 1.0f, pitch);
}

}  // namespace

const std::map<std::string, float>& PieceSpriteAnimation::animationData() {
  auto& data = SharedAnimationData();
  if (!data) data = PieceModel::Controller()->ClipLengths();
  return *data;
}

float PieceSpriteAnimation::ClipLength(const std::string& name) {
  const auto& data = animationData();
  auto it = data.find(name);
  return it == data.end() ? 0.0f : it->second;
}

PieceSpriteAnimation& PieceSpriteAnimation::Create(engine::Object& parent, const GameLook& look) {
  engine::Object& o = parent.CreateChild("PieceSprite");
  engine::Object& shadow = o.CreateChild("Shadow");
  shadow.localPosition = {0, 0.003f, 0};
  auto& shadowRenderer =
      shadow.AddComponent<engine::MeshRenderer>(BoardMeshes::Shared(ShadowMesh), engine::Color::Hex(0x000000));
  shadowRenderer.unlit = true;
  shadowRenderer.alpha = 0.28f;
  shadowRenderer.queue = 1;
  shadowRenderer.collider = false;
  engine::Object& box = o.CreateChild("Collider");
  box.localPosition = {0, (PieceModel::kHeight + 0.04f) / 2, 0};
  auto& colliderRenderer = box.AddComponent<engine::MeshRenderer>(BoardMeshes::Shared(ColliderMesh));
  colliderRenderer.alpha = 0;  // touched, never drawn
  PieceModel model = PieceModel::Create(o, look);
  auto& piece = o.AddComponent<PieceSpriteAnimation>();
  piece.model_ = model;
  piece.collider_ = &colliderRenderer;
  piece.shadow_ = &shadowRenderer;
  colliderRenderer.onPointerDown = [&piece](const engine::PickHit&) { piece.OnPress(); };
  piece.ShowModel();
  return piece;
}

// The animator made here is dereferenced unchecked by king(), alive(), Config() and others, so
// Awake() must have run before them; ShowModel() alone copes without it.
void PieceSpriteAnimation::Awake() {
  object().SetName("PieceSprite");
  animator_ = std::make_unique<engine::Animator>(PieceModel::Controller());
  animationData();
}

void PieceSpriteAnimation::OnEnable() {
  if (subscribed_) return;
  UIEvents::Game::PieceWithoutMovesSelected().Subscribe(this, &PieceSpriteAnimation::PieceWithoutMovesSelected);
  subscribed_ = true;
}

void PieceSpriteAnimation::OnDisable() {
  if (!subscribed_) return;
  UIEvents::Game::PieceWithoutMovesSelected().Unsubscribe(this, &PieceSpriteAnimation::PieceWithoutMovesSelected);
  subscribed_ = false;
}

void PieceSpriteAnimation::OnDestroy() {
  OnDisable();
  // The pending task and the tweens hold lambdas that capture `this`, so both must be gone before
  // the piece is.
  reviveTask_.Cancel();
  if (engine::TweenManager* t = tweens()) t->Cancel(&object());
}

engine::TweenManager* PieceSpriteAnimation::tweens() const { return SceneTweens::Manager(); }

bool PieceSpriteAnimation::king() const { return animator_->GetBool("king"); }

void PieceSpriteAnimation::SetKing(bool k) {
  animator_->SetBool("king", k);
  ShowModel();
}

bool PieceSpriteAnimation::alive() const { return animator_->GetBool("alive"); }

// The events are triggered before the parameter changes, so a listener called at once still reads
// the old alive(). The pitch and the quiet flag serve one call and are then reset.
void PieceSpriteAnimation::SetAlive(bool v) {
  if (!(v && quietRevival_)) PlayOnce(v ? reviveClip : claimClip, pitch);
  quietRevival_ = false;
  if (v)
    UIEvents::Game::PieceRevived().Trigger(block);
  else
    UIEvents::Game::PieceDied().Trigger(block);
  pitch = 1.0f;
  animator_->SetBool("alive", v);
  if (collider_) collider_->collider = v;
}

void PieceSpriteAnimation::Config(ZKPiece piece, Block b) {
  block = b;
  color = piece.color;
  SetKing(piece.type == ePieceType_King);
  object().localPosition = SquarePosition(b);
  AssignMaterials(piece);
}

void PieceSpriteAnimation::AssignMaterials(ZKPiece piece) {
  if (model_.painter) model_.painter->Paint(piece.color);
}

void PieceSpriteAnimation::OnPress() { UIEvents::Game::PieceSelected().Trigger(this); }

void PieceSpriteAnimation::PieceWithoutMovesSelected() {
  if (availableMoves) animator_->SetTrigger("alert");
}

void PieceSpriteAnimation::Hold(float seconds, std::function<void()> done) {
  engine::TweenManager* t = tweens();
  if (!t) {
    // Without a scene there is nothing to wait for.
    if (done) done();
    return;
  }
  t->Value(&object(), 0.0f, 1.0f, seconds, nullptr, {0.0f, engine::Ease::Linear, std::move(done)});
}

void PieceSpriteAnimation::InvokeCallback() {
  // Taken out and cleared before the call: the callback may set a new one for the next animation,
  // which clearing afterwards would wipe.
  std::function<void()> once = std::move(callback);
  callback = nullptr;
  if (once) once();
}

void PieceSpriteAnimation::Jump(Block start, Block destination, PieceSpriteAnimation* claim, bool reverse) {
  jumpAnimationContext = JumpAnimationContext{};
  jumpAnimationContext.start = start;
  jumpAnimationContext.blocks = {destination};
  if (claim) jumpAnimationContext.claims = std::vector<PieceSpriteAnimation*>{claim};
  jumpAnimationContext.reverse = reverse;
  StepAnimation();
}

// Turns the rules' move into the list of squares to land on. Forwards these are the step
// destinations. Backwards, a move A, B, C starts at C and lands on B, then A; its claims [b1, b2]
// become [b2, b1], so the hop from C to B brings back b2.
void PieceSpriteAnimation::Move(const MoveContext& context, bool reverse) {
  const ::Move& move = context.move;
  JumpAnimationContext c;
  if (!reverse) {
    c.start = move.start;
    for (const Step& s : move.steps) c.blocks.push_back(s.destination);
  } else {
    c.start = move.destination();
    for (std::size_t i = move.steps.size() - 1; i-- > 0;) c.blocks.push_back(move.steps[i].destination);
    c.blocks.push_back(move.start);
  }
  c.claims = context.claims;
  // Backwards the last capture comes back first.
  if (reverse) std::reverse(c.claims->begin(), c.claims->end());
  c.reverse = reverse;
  jumpAnimationContext = std::move(c);
  if (jumpAnimationContext.blocks.empty()) return;
  StepAnimation();
}

// Runs the hop at the context's index. A crouch of 0.15 s comes first, then 0.43333 s of flight,
// so a hop takes about 0.583 s and two take 1.167 s. Without a tween manager the landing follows
// at once, and through JumpAnimationEnded() the whole move finishes inside this call.
void PieceSpriteAnimation::StepAnimation() {
  engine::TweenManager* t = tweens();
  const JumpAnimationContext& c = jumpAnimationContext;
  const Block to = c.currentBlock();
  const Block from = c.index == 0 ? c.start : c.prevBlock();
  animator_->SetTrigger("jump");
  const float prejump = ClipLength("CubePrejump");
  if (!t) {
    JumpAnimationStarted();
    object().localPosition = SquarePosition(to);
    JumpAnimationEnded();
    return;
  }
  const void* target = &object();
  t->Value(target, 0.0f, 1.0f, prejump, nullptr, {0.0f, engine::Ease::Linear, [this] { JumpAnimationStarted(); }});
  // x first: it must have landed when the z tween's completion starts the next hop.
  t->Value(
      target, static_cast<float>(from.col), static_cast<float>(to.col), kJumpDuration,
      [this](float x) { object().localPosition.x = x; }, {prejump, engine::Ease::Linear, nullptr});
  t->Value(
      target, static_cast<float>(from.row), static_cast<float>(to.row), kJumpDuration,
      [this](float z) { object().localPosition.z = z; },
      {prejump, engine::Ease::Linear, [this] { JumpAnimationEnded(); }});
  // Dividing by 2.01 and not 2 makes rise and fall together about 0.431 s, some 2 ms shorter than
  // the flight. The piece is therefore due back at height 0 before the landing starts another hop
  // with its own height tween.
  const float half = kJumpDuration / 2.01f;
  t->Value(
      target, 0.0f, kJumpHeight, half, [this](float y) { object().localPosition.y = y; },
      {prejump, engine::Ease::OutQuart, [this, t, target, half] {
         t->Value(
             target, kJumpHeight, 0.0f, half, [this](float y) { object().localPosition.y = y; },
             {0.0f, engine::Ease::InQuart, nullptr});
       }});
}

void PieceSpriteAnimation::JumpAnimationStarted() {
  const JumpAnimationContext& c = jumpAnimationContext;
  PlayOnce(jumpClip, c.index / 10.0f + 1.0f);
  UIEvents::Game::PieceJumped().Trigger(c.index == 0 ? c.start : c.prevBlock(), c.currentBlock());
}

// Settles the claim that shares this hop's index, then goes on or finishes. Die() and Revive() run
// on the claimed piece with its own tweens, so the mover's next hop doesn't wait for them.
void PieceSpriteAnimation::JumpAnimationEnded() {
  JumpAnimationContext& c = jumpAnimationContext;
  const float landingPitch = c.index / 10.0f + 1.0f;
  PlayOnce(landingClip, landingPitch);
  if (c.hasClaims()) {
    if (PieceSpriteAnimation* claim = c.currentClaim()) {
      if (c.reverse)
        claim->Revive(0.0);
      else
        claim->Die(landingPitch);
    }
  }
  if (c.Next()) {
    StepAnimation();
    return;
  }
  // Comes last, because the callback may start another move and replace the context.
  InvokeCallback();
}

void PieceSpriteAnimation::Die(float p) {
  if (!alive()) return;
  UIEvents::Game::PieceCountChanged().Trigger(-1, color);
  pitch = p;
  SetAlive(false);
  Hold(ClipLength("CubeDeath"), [this] { InvokeCallback(); });
}

// Brings the piece back after a delay. With 0.225 s the pitch is 1.225, the task waits 225 ms and
// the hold lasts 0.35 + 0.225 = 0.575 s, so the callback comes when the spawn clip is due to end.
// alive() stays false during the delay, which is why revivePending_ has to bar a second request.
void PieceSpriteAnimation::Revive(double delaySeconds, bool quiet) {
  // A revival already on its way counts once, however many tiles ask for it.
  if (alive() || revivePending_) return;
  revivePending_ = true;
  quietRevival_ = quiet;
  pitch = static_cast<float>(delaySeconds) + 1.0f;
  auto come = [this] {
    revivePending_ = false;
    SetAlive(true);
    UIEvents::Game::PieceCountChanged().Trigger(1, color);
  };
  if (TaskRunner* runner = TaskRunner::Instance())
    reviveTask_ = runner->PerformAsync(
        come, std::chrono::milliseconds(static_cast<long long>(std::llround(delaySeconds * 1000.0))));
  else
    come();
  Hold(ClipLength("CubeSpwn") + static_cast<float>(delaySeconds), [this] { InvokeCallback(); });
}

void PieceSpriteAnimation::Promote() {
  SetKing(true);
  animator_->SetTrigger("promote");
  Hold(ClipLength("CubePromotion"), [this] { InvokeCallback(); });
}

void PieceSpriteAnimation::Demote() { SetKing(false); }

// Drops a running hop or wait and puts the piece on the square recorded in `block`; the callback
// goes uninvoked. A delayed revival is a task and not a tween, so it still arrives.
void PieceSpriteAnimation::Reset() {
  if (engine::TweenManager* t = tweens()) t->Cancel(&object());
  callback = nullptr;
  object().localPosition = SquarePosition(block);
}

void PieceSpriteAnimation::ShowModel() {
  const bool k = animator_ && animator_->GetBool("king");
  for (engine::Object* mark : model_.kingMarks) mark->SetActive(k);
}

// Poses the model afresh each frame from the state and from t, the progress through its clip.
// Scale, lift and spin go to the model's root, since the object's own position belongs to the hop
// tweens.
void PieceSpriteAnimation::Update() {
  const float dt = engine().time().deltaTime;
  animator_->Update(dt);
  ShowModel();
  const std::string& state = animator_->CurrentState();
  const float t = animator_->NormalizedTime();
  const float pi = std::numbers::pi_v<float>;
  glm::vec3 scale(1.0f), offset(0.0f);
  float spin = 0.0f;
  bool visible = true;
  if (state == "Hidden" || state == "Dead") {
    visible = false;
  } else if (state == "Spawn") {
    scale = glm::vec3(std::max(0.0f, engine::Evaluate(engine::Ease::OutBack, t)));
  } else if (state == "Death") {
    // Shrinks while rising and sinking: at t = 0.5 the scale is 0.75 and the lift 0.25.
    const float k = 1.0f - engine::Evaluate(engine::Ease::InQuad, t);
    scale = glm::vec3(k);
    offset.y = 0.25f * std::sin(pi * t);
  } else if (state == "Prejump") {
    const float s = std::sin(pi * t);
    scale = {1.0f + 0.08f * s, 1.0f - 0.2f * s, 1.0f + 0.08f * s};
  } else if (state == "Promotion") {
    offset.y = 0.45f * std::sin(pi * t);
    // A whole turn, so the last pose matches the unturned Idle that follows.
    spin = 2.0f * pi * engine::Evaluate(engine::Ease::InOutQuad, t);
  } else if (state == "Alert") {
    // Two bumps per clip, with peaks at t = 0.25 and 0.75.
    const float s = std::abs(std::sin(2.0f * pi * t));
    scale = glm::vec3(1.0f + 0.12f * s);
    offset.y = 0.12f * s;
  }
  model_.root->SetActive(visible);
  model_.root->localScale = scale;
  model_.root->localPosition = offset;
  model_.root->localRotation = glm::angleAxis(spin, glm::vec3(0, 1, 0));
  if (shadow_) {
    // The shadow stays on the board while the piece is in the air, fainter the higher it is.
    const float height = object().localPosition.y + offset.y;
    // The shadow hangs from the moving object, so subtracting the object's height keeps it 0.003
    // above the board.
    shadow_->object().localPosition.y = 0.003f - object().localPosition.y;
    // At height 1.7 this factor is 0.85 and the alpha below is 0.14; greater heights change
    // nothing more.
    shadow_->object().localScale = glm::vec3(scale.x * (1.0f - 0.15f * std::min(height, 1.7f) / 1.7f));
    shadow_->alpha = visible ? 0.28f * (1.0f - 0.5f * std::min(height, 1.7f) / 1.7f) : 0.0f;
  }
}
