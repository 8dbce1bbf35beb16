// Tells the application object when the menu scene is loaded and unloaded.
#pragma once

#include "engine/Engine.h"
#include "engine/audio/Synth.h"

class MenuSceneLoader : public engine::Component {
 public:
  engine::SoundId bgmClip = engine::SoundId::MenuMusic;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
