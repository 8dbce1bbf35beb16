/*
 * Ties a slider to one of the two volumes in the settings. Enabling copies the stored volume to
 * the slider, and each change of the slider is written back. The initialSetting flag tells the two
 * directions apart, so that loading a value does not play the click.
 */
#include "ui/account/SoundSlider.h"

#include "app/AppManager.h"
#include "app/persistence/DataManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISound.h"

namespace {

DataManager* Data() {
  AppManager* app = AppManager::Published();
  return app ? app->data.get() : nullptr;
}

}  // namespace

void SoundSlider::Awake() {
  if (!progress) progress = object().GetComponent<engine::ui::Slider>();
  if (progress) connection_ = progress->onValueChanged.Connect([this](float v) { OnValueChange(v); });
}

void SoundSlider::OnDestroy() {
  if (progress && connection_) progress->onValueChanged.Disconnect(connection_);
}

void SoundSlider::OnEnable() {
  DataManager* data = Data();
  if (!progress || !data) return;
  const Settings settings = data->settings();
  // Must be set before SetValue, which can call OnValueChange at once and would otherwise click as
  // if the player had moved the slider.
  initialSetting = true;
  progress->SetValue(kind == Kind::Sfx ? settings.sfxVolume : settings.musicVolume);
  // The slider is silent when it already stood there, which leaves the flag set.
  initialSetting = false;
}

void SoundSlider::OnValueChange(float value) {
  if (DataManager* data = Data()) {
    // The settings are read, changed in one field and stored as a whole, which keeps the other
    // volume and the remaining settings. Storing comes before the click.
    Settings settings = data->settings();
    (kind == Kind::Sfx ? settings.sfxVolume : settings.musicVolume) = value;
    data->settings(settings);
  }
  if (kind == Kind::Sfx && !initialSetting && clickClip) {
    if (play) {
      play(*clickClip);
    } else {
      engine::ui::UISound::Play(*clickClip);
    }
  }
  initialSetting = false;
}
