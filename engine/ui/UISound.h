// One-shot UI sounds (clicks, toggles, slider ticks) at one volume for the whole UI.
#pragma once

#include "engine/audio/Synth.h"

namespace engine::ui {

struct UISound {
  static inline float volume = 1.0f;  // 0..1, times the player's sound volume
  // Plays on the current audio player; nothing when there is none or the volume is 0.
  static void Play(SoundId id, float gain = 1.0f);
};

}  // namespace engine::ui
