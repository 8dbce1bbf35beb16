// A volume slider for the music or the sound effects, stored in the settings. The effects
// slider plays a click at the new level when the player moves it.
#pragma once

#include <functional>
#include <optional>

#include "engine/Object.h"
#include "engine/audio/Synth.h"

namespace engine::ui {
class Slider;
}

class SoundSlider : public engine::Component {
 public:
  enum class Kind { Music = 0, Sfx = 1 };

  Kind kind = Kind::Music;
  std::optional<engine::SoundId> clickClip;
  engine::ui::Slider* progress = nullptr;  // found on the object when not set
  bool initialSetting = false;
  // Plays the click; empty: the UI sound player.
  std::function<void(engine::SoundId)> play;

  void OnValueChange(float value);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  std::uint64_t connection_ = 0;
};
