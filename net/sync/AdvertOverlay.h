// What the player sees while the simulated advertising service plays an advert: a
// full-screen panel over everything, the video mark, the seconds left and a close button
// (it skips a skippable advert, and ends any other one early, which counts as skipped).
#pragma once

#include "engine/Object.h"

namespace engine {
class Engine;
class Localization;
namespace ui {
class Button;
class Canvas;
class Label;
}  // namespace ui
}  // namespace engine

class SimulatedAdvertisingService;

class AdvertOverlay : public engine::Component {
 public:
  // A persistent object with the overlay, hidden until an advert starts.
  static AdvertOverlay& Create(engine::Engine& engine, SimulatedAdvertisingService& service,
                               const engine::Localization* localization = nullptr);

  static constexpr int SortOrder = 1000;  // above every screen and dialog

  engine::ui::Label* countdown = nullptr;
  engine::ui::Button* closeButton = nullptr;
  bool shown() const;

 protected:
  void Update() override;

 private:
  SimulatedAdvertisingService* service_ = nullptr;
  engine::Object* view_ = nullptr;
};
