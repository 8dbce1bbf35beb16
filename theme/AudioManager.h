// The music and the sound-effect volume, for the whole run of the program: cross-fades
// to each scene's music, lowers the music for a moment when a game ends and plays the
// result's jingle, and follows the two volumes of the stored settings.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/Singleton.h"
#include "app/TaskRunner.h"
#include "engine/audio/Synth.h"
#include "net/records/GameResult.h"

namespace engine {
class AudioSource;
}

class AudioManager : public Singleton<AudioManager> {
 public:
  static constexpr float DuckFactor = 0.3f;
  static constexpr double DuckSeconds = 3.0;

  AudioManager();
  ~AudioManager() override;

  // The music player's volume becomes musicVolume, the UI sounds' volume sfxVolume.
  void UpdateVolumes();
  // The menu scene's music.
  void Load(engine::SoundId bgmClip);
  // The game scene's music and its result jingles.
  void Load(engine::SoundId bgmClip, engine::SoundId winClip, engine::SoundId loseClip);
  // Fades the current music out (when one plays), then `clip` in to the stored music volume.
  void PlayBGM(engine::SoundId clip);
  void PlayGameEndedMusic(QXNetwork::GameResult::Status status);

  // Null when there is no audio player.
  engine::AudioSource* bgmSource() const { return bgmSource_.get(); }
  std::optional<engine::SoundId> winClip, loseClip;
  std::size_t runningRoutines() const { return routines_.size(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Routine {
    enum class Phase { FadeOut, FadeIn } phase;
    engine::SoundId clip;
    float target = 0;
  };
  // One step of a routine at this frame's real time; false once it has ended.
  bool Step(Routine& routine, float dt);
  void StartFadeIn(Routine& routine);
  void OnValueUpdated(const std::string& key);
  static float StoredMusicVolume();

  std::unique_ptr<engine::AudioSource> bgmSource_;
  std::vector<Routine> routines_;
  TaskRunner::Handle restore_;
};
