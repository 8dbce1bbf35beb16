/*
 * Scales the caller's gain by the shared UI volume before handing the sound to AudioPlayer.
 */
#include "engine/ui/UISound.h"

#include "engine/audio/AudioPlayer.h"

namespace engine::ui {

void UISound::Play(SoundId id, float gain) {
  AudioPlayer* player = AudioPlayer::Current();
  if (!player || volume <= 0 || gain <= 0) return;
  player->PlayOneShot(id, volume * gain);
}

}  // namespace engine::ui
