// Tells the application object when the game scene is loaded and unloaded.
#pragma once

#include "engine/Engine.h"
#include "engine/audio/Synth.h"

class GameSceneLoader : public engine::Component {
 public:
  engine::SoundId bgmClip = engine::SoundId::GameMusic;
  engine::SoundId winClip = engine::SoundId::WinJingle;
  engine::SoundId loseClip = engine::SoundId::LoseJingle;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
