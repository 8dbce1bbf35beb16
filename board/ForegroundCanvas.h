// The versus overlay in front of the board: the opponent in the top half, the local
// player in the bottom half, each with a name, a rank icon and a plate in the colour of
// their side. It slides in and stays for `showDuration`, then closes over `closeDuration`;
// a click anywhere on it closes it at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/GameLook.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Synth.h"
#include "engine/render/Color.h"
#include "game/Presentation.h"

namespace engine::ui {
class Canvas;
class Image;
class Label;
class Panel;
}  // namespace engine::ui

class ForegroundCanvas : public engine::Component, public IForegroundCanvas {
 public:
  engine::ui::Panel* topImage = nullptr;
  engine::ui::Panel* bottomImage = nullptr;
  engine::ui::Image* topRankImage = nullptr;
  engine::ui::Image* bottomRankImage = nullptr;
  engine::ui::Label* topNameLabel = nullptr;
  engine::ui::Label* bottomNameLabel = nullptr;
  engine::SoundId transitionInClip = engine::SoundId::TransitionIn;
  engine::SoundId transitionOutClip = engine::SoundId::TransitionOut;
  engine::Object* panel = nullptr;
  double showDuration = 0.6;   // seconds, sliding in included
  double closeDuration = 0.4;  // seconds
  engine::Color whiteTeamBackgroundColor;
  engine::Color blackTeamBackgroundColor;
  // The rank icon's sprite for a rating; empty: the rank images stay hidden.
  std::function<std::string(std::int32_t rating)> rankIcon;

  // The overlay on `canvas` in the look's colours (the canvas's first child is the panel).
  static ForegroundCanvas& Create(engine::ui::Canvas& canvas, const GameLook& look);

  void Config(const Players& players) override;
  void ShowVSPanel(bool trackAnimation) override;
  // Hides the overlay now and lets the game go on (what a click on it does).
  void Skip();

  engine::Animator& animator() const { return *animator_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  GameLook look_;
  std::unique_ptr<engine::Animator> animator_;
  engine::Object* topHalf_ = nullptr;
  engine::Object* bottomHalf_ = nullptr;
  engine::ui::Label* versus_ = nullptr;
  engine::ui::Panel* backdrop_ = nullptr;
};
