/*
 * Builds the versus overlay and runs it from one flag, "show", in a small state machine.
 * ShowVSPanel raises the flag and two delayed tasks lower it and then hide the panel; Skip cancels
 * those tasks and hides the panel directly. Update turns the state and its progress into one
 * number, k, that places the halves and fades the rest. The component sits on the canvas, not on
 * the panel it hides, so its updates don't depend on the panel being active. Tasks and the holding
 * tween carry `this` as their owner, which is how they are cancelled together.
 */
#include "board/ForegroundCanvas.h"

#include <algorithm>

#include "board/SceneTweens.h"
#include "engine/text/Arabic.h"
#include "engine/tween/Easing.h"
#include "engine/ui/Build.h"
#include "engine/ui/UISound.h"
#include "game/Players.h"

namespace {

// Built on the first call and shared by later overlays, while each overlay's Animator keeps its
// own state. Lowering "show" leads from In to Out, and raising it during Out leads back to In, so
// a closing overlay can be opened again. Out goes on to Hidden with no condition on the flag.
std::shared_ptr<const engine::AnimatorController> OverlayController() {
  static std::shared_ptr<const engine::AnimatorController> controller = [] {
    using Cond = engine::AnimatorController::Condition;
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("show", false);
    // Shorter than the default showDuration of 0.6, so the halves rest in place for about 0.25
    // seconds before they leave.
    c->AddClip({"VersusIn", 0.35f, false});
    // As long as the default closeDuration of 0.4: the panel is hidden when the halves have slid
    // out. Change the two together.
    c->AddClip({"VersusOut", 0.4f, false});
    c->AddState("Hidden");
    c->AddState("In", "VersusIn");
    c->AddState("Out", "VersusOut");
    c->AddTransition({"Hidden", "In", {{Cond::Kind::IsTrue, "show"}}, false});
    c->AddTransition({"Out", "In", {{Cond::Kind::IsTrue, "show"}}, false});
    c->AddTransition({"In", "Out", {{Cond::Kind::IsFalse, "show"}}, false});
    c->AddTransition({"Out", "Hidden", {}, true});
    return c;
  }();
  return controller;
}

// A missing player or one without a username gives an empty label. Other names pass through the
// Arabic fix before they are drawn.
std::string Name(const GamePlayer* p) {
  return p && p->player.username ? engine::Arabic::Fix(*p->player.username) : std::string();
}

// One half: a plate with the player's rank icon and name.
engine::Object& Half(engine::Object& parent, const char* name, bool top, engine::ui::Panel*& plate,
                     engine::ui::Image*& rank, engine::ui::Label*& label) {
  using namespace engine::ui;
  Widget& half = MakeContainer(parent, name);
  // Anchors count from the top of the screen downwards, so the top half spans 0 to 0.5 and the
  // bottom half 0.5 to 1.
  half.anchorMin = {0.0f, top ? 0.0f : 0.5f};
  half.anchorMax = {1.0f, top ? 0.5f : 1.0f};
  half.sizeDelta = {0, 0};
  half.mirrorChildrenInRtl = true;  // in Arabic the name reads towards the rank, from the right
  plate = &MakePanel(half.object(), "Plate");
  plate->Stretch();
  plate->cornerRadius = 0.0f;
  plate->raycastTarget = false;
  // Rank and name side by side, close to the line where the halves meet.
  const float y = top ? 0.68f : 0.32f;
  // The icon hangs by its right edge and the name by its left, both measured from the middle of
  // the half: the icon covers -190 to -40 and the name starts at 0, which leaves a gap of 40. The
  // heights 0.68 and 0.32 mirror each other, at 0.34 and 0.66 of the whole overlay.
  rank = &MakeImage(half.object(), "RankImage", "rank_1");
  rank->Place({0.5f, y}, {1.0f, 0.5f}, {-40, 0}, {150, 150});
  label = &MakeLabel(half.object(), "NameLabel", "", false, 72);
  label->Place({0.5f, y}, {0.0f, 0.5f}, {0, 0}, {900, 110});
  label->halign = HAlign::Left;  // towards the rank: right-aligned when mirrored
  label->weight = engine::ui::FontWeight::Bold;
  label->shadow = true;
  label->color = engine::Color::Hex(0xFFFFFF);
  return half.object();
}

// Covers the overlay and takes any click on it.
class SkipArea : public engine::ui::Widget {
 public:
  // May stay empty; a click is then taken without effect.
  std::function<void()> onClick;
  SkipArea() { raycastTarget = true; }
  bool HandlesPointer() const override { return true; }
  void OnClick(const engine::ui::PointerInfo&) override {
    if (onClick) onClick();
  }
};

}  // namespace

// Builds the widgets first, then the component, then fills in its fields. The content container
// must be the canvas's first child, since Awake picks the panel by that position.
ForegroundCanvas& ForegroundCanvas::Create(engine::ui::Canvas& canvas, const GameLook& look) {
  using namespace engine::ui;
  canvas.sortOrder = 100;
  Widget& content = MakeContainer(canvas.object(), "VersusPanel");
  content.Stretch();
  // Dims the board behind the two translucent plates.
  Panel& dim = MakePanel(content.object(), "Backdrop");
  dim.Stretch();
  dim.cornerRadius = 0.0f;
  dim.color = engine::Color::Hex(0x000000, 150);
  ForegroundCanvas* fg = nullptr;
  {
    // Made before the component so that Awake finds the panel as the first child.
    engine::Object* topHalf = nullptr;
    engine::Object* bottomHalf = nullptr;
    Panel *topPlate = nullptr, *bottomPlate = nullptr;
    Image *topRank = nullptr, *bottomRank = nullptr;
    Label *topName = nullptr, *bottomName = nullptr;
    topHalf = &Half(content.object(), "Top", true, topPlate, topRank, topName);
    bottomHalf = &Half(content.object(), "Bottom", false, bottomPlate, bottomRank, bottomName);
    Label& vs = MakeLabel(content.object(), "Versus", "VS", false, 120);
    vs.Place({0.5f, 0.5f}, {0, 0}, {400, 160});
    vs.halign = HAlign::Center;
    vs.weight = engine::ui::FontWeight::Bold;
    vs.shadow = true;
    vs.color = look.pivot;
    // Made after the plates and the labels so that it lies over them and gets the click wherever
    // it lands.
    auto& skip = content.object().CreateChild("SkipArea").AddComponent<SkipArea>();
    skip.Stretch();
    content.object().SetActive(false);
    fg = &canvas.object().AddComponent<ForegroundCanvas>();
    skip.onClick = [fg] { fg->Skip(); };
    // The fields from here on are set after AddComponent, so Awake must not rely on them.
    fg->look_ = look;
    fg->whiteTeamBackgroundColor = look.primaryLight.Faded(0.7f);
    fg->blackTeamBackgroundColor = look.primaryDark.Faded(0.7f);
    fg->topImage = topPlate;
    fg->bottomImage = bottomPlate;
    fg->topRankImage = topRank;
    fg->bottomRankImage = bottomRank;
    fg->topNameLabel = topName;
    fg->bottomNameLabel = bottomName;
    fg->topHalf_ = topHalf;
    fg->bottomHalf_ = bottomHalf;
    fg->versus_ = &vs;
    fg->backdrop_ = &dim;
  }
  return *fg;
}

void ForegroundCanvas::Awake() {
  if (object().childCount() > 0) panel = &object().child(0);
  animator_ = std::make_unique<engine::Animator>(OverlayController());
}

// The delayed closures hold a bare `this` and must not outlive the component.
void ForegroundCanvas::OnDestroy() { engine().CancelTasks(this); }

// Fills in both halves without showing them. A missing player leaves an empty name and no rank
// icon. The plates always get opposite colours: a black local player has the dark plate below and
// the light one above, and with any other colour, or no local player, it is the other way round.
void ForegroundCanvas::Config(const Players& players) {
  if (topNameLabel) topNameLabel->SetText(Name(players.other));
  if (bottomNameLabel) bottomNameLabel->SetText(Name(players.local));
  auto rank = [this](engine::ui::Image* image, const GamePlayer* p) {
    if (!image) return;
    const bool shown = rankIcon && p;
    image->object().SetActive(shown);
    if (shown) image->sprite = rankIcon(p->player.rating);
  };
  rank(topRankImage, players.other);
  rank(bottomRankImage, players.local);
  const bool localIsBlack = players.local && players.local->color == eColor_Black;
  if (topImage) topImage->color = localIsBlack ? whiteTeamBackgroundColor : blackTeamBackgroundColor;
  if (bottomImage) bottomImage->color = localIsBlack ? blackTeamBackgroundColor : whiteTeamBackgroundColor;
}

void ForegroundCanvas::ShowVSPanel(bool trackAnimation) {
  // A second call while the overlay is open changes nothing, so the delays are not started twice.
  // During closing the flag is already down and a new call goes through.
  if (animator_->GetBool("show")) return;
  if (trackAnimation) {
    // Holds the game's events until the overlay starts to close: the pieces arrive behind it.
    if (engine::TweenManager* tweens = SceneTweens::Manager())
      tweens->Value(this, 0.0f, 1.0f, static_cast<float>(showDuration), nullptr);
  }
  animator_->SetBool("show", true);
  if (panel) panel->SetActive(true);
  engine::ui::UISound::Play(transitionInClip);
  // With the default times the flag falls at 0.6 seconds and the panel is hidden at 1.0. The
  // second delay starts inside the first, so it counts from the start of closing.
  engine().Delay(
      showDuration,
      [this] {
        animator_->SetBool("show", false);
        engine::ui::UISound::Play(transitionOutClip);
        engine().Delay(
            closeDuration,
            [this] {
              // The flag is read again because the overlay may have been reopened meanwhile:
              // closing at 0.6 and shown again at 0.8, it must not be hidden by the task due at
              // 1.0.
              if (!animator_->GetBool("show") && panel) panel->SetActive(false);
            },
            this);
      },
      this);
}

void ForegroundCanvas::Skip() {
  // The panel is tested as well as the flag, so a click during the closing slide still ends it,
  // while a call on a hidden overlay does nothing.
  if (!animator_->GetBool("show") && !(panel && panel->activeSelf())) return;
  // Both pending steps go first, or the closing sound and the hiding could still come later and
  // hit an overlay opened in between. The tween is cancelled too, since it is what holds back the
  // game's events.
  engine().CancelTasks(this);
  if (engine::TweenManager* tweens = SceneTweens::Manager()) tweens->Cancel(this);
  animator_->SetBool("show", false);
  if (panel) panel->SetActive(false);
}

void ForegroundCanvas::Update() {
  animator_->Update(engine().time().deltaTime);
  const std::string& state = animator_->CurrentState();
  const float t = animator_->NormalizedTime();
  // Stays 0 in the Hidden state, which parks the halves outside.
  float k = 0.0f;  // 0: halves off screen, 1: in place
  if (state == "In") k = engine::Evaluate(engine::Ease::OutCubic, t);
  // The closing curve runs backwards from 1 and starts slowly: halfway through, k is still 1 -
  // 0.125 = 0.875.
  if (state == "Out") k = 1.0f - engine::Evaluate(engine::Ease::InCubic, t);
  if (!topHalf_ || !bottomHalf_) return;
  // The halves slide in from above and below; the "VS" fades with them.
  topHalf_->localPosition.y = -(1.0f - k) * 560.0f;
  bottomHalf_->localPosition.y = (1.0f - k) * 560.0f;
  // The text trails the halves: it stays invisible until k is about 0.29, has alpha 0.3 at k = 0.5
  // and is full at k = 1.
  if (versus_) versus_->alpha = std::clamp(k * 1.4f - 0.4f, 0.0f, 1.0f);
  if (backdrop_) backdrop_->alpha = k;
}
