/*
 * Checks how the music manager fades, switches and lowers the background music, with a null audio
 * backend in place of real output. Stored volumes reach the manager through the settings, and
 * engine steps of a sixtieth of a second drive the fades, so each expected volume follows from the
 * time passed. The tests read the outcome from two sides: the manager's source for clip and
 * volume, the backend's voice list for what was started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ThemeFixture.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/ui/UISound.h"
#include "theme/AudioManager.h"

namespace {

using engine::SoundId;
using Status = QXNetwork::GameResult::Status;

struct Audio : themetest::ThemeTest {
  engine::NullAudioBackend* backend = nullptr;
  std::unique_ptr<engine::AudioPlayer> player;
  AudioManager* audio = nullptr;

  Audio() {
    auto b = std::make_unique<engine::NullAudioBackend>();
    // Taken before the move: from the next line on the player owns the backend, so this pointer is
    // good only until player.reset().
    backend = b.get();
    player = std::make_unique<engine::AudioPlayer>(std::move(b));
    audio = AudioManager::Instance();
  }
  // The base destructor runs after this body and resets the engine again, which does nothing on an
  // empty pointer.
  ~Audio() override {
    engine.reset();  // the manager's source goes before the player
    player.reset();
  }
  float Volume() const { return audio->bgmSource()->volume(); }
  SoundId Clip() const { return *audio->bgmSource()->clip; }
  void StoreVolumes(float music, float sfx) {
    Settings s = StoredSettings();
    s.musicVolume = music;
    s.sfxVolume = sfx;
    G::App().data->settings(s);
    Frames(1);  // the change is announced at the end of the frame
  }
  std::vector<std::string> OneShots() const {
    std::vector<std::string> names;
    // Music plays as a looping voice, so skipping those leaves the jingles.
    for (const auto& v : backend->voices())
      if (!v.loop) names.push_back(v.clipName);
    return names;
  }
};

TEST_F(Audio, FirstMusicFadesInFromSilence) {
  ASSERT_NE(audio->bgmSource(), nullptr);
  EXPECT_FLOAT_EQ(Volume(), 0.5f) << "the stored volume from the start";
  audio->Load(SoundId::MenuMusic);
  EXPECT_TRUE(audio->bgmSource()->IsPlaying());
  EXPECT_EQ(Clip(), SoundId::MenuMusic);
  EXPECT_LT(Volume(), 0.05f);
  Seconds(0.25);
  // 15 frames at one unit per second give 0.25; the tolerance is a little over two frames of
  // fading (1/60 each).
  EXPECT_NEAR(Volume(), 0.25f, 0.04f);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(Volume(), 0.5f);
  EXPECT_EQ(audio->runningRoutines(), 0u);
}

TEST_F(Audio, NextSceneFadesOutThenInAtOneUnitPerSecond) {
  audio->Load(SoundId::MenuMusic);
  Seconds(1);
  audio->Load(SoundId::GameMusic, SoundId::WinJingle, SoundId::LoseJingle);
  Seconds(0.25);
  EXPECT_EQ(Clip(), SoundId::MenuMusic);
  EXPECT_NEAR(Volume(), 0.25f, 0.04f);
  // 0.55 s since the call: 0.5 s to fade out from 0.5, then about 0.05 s for the new clip to rise.
  Seconds(0.3);
  EXPECT_EQ(Clip(), SoundId::GameMusic) << "switched once silent";
  EXPECT_LT(Volume(), 0.1f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(Volume(), 0.5f);

  // The same music again restarts it: out and back in.
  const std::size_t voices = backend->voices().size();
  audio->PlayBGM(SoundId::GameMusic);
  Seconds(1.1);
  // The volume is 0.5 before and after, so only the longer voice list shows that the track was
  // started again.
  EXPECT_GT(backend->voices().size(), voices);
  EXPECT_FLOAT_EQ(Volume(), 0.5f);
}

TEST_F(Audio, VolumesFollowTheStoredSettings) {
  audio->Load(SoundId::MenuMusic);
  Seconds(1);
  StoreVolumes(0.0f, 0.3f);
  EXPECT_FLOAT_EQ(Volume(), 0.0f) << "the slider at 0 silences at once";
  EXPECT_FLOAT_EQ(engine::ui::UISound::volume, 0.3f);
  audio->PlayBGM(SoundId::GameMusic);
  Seconds(1);
  EXPECT_EQ(Clip(), SoundId::GameMusic);
  EXPECT_FLOAT_EQ(Volume(), 0.0f) << "fades in to 0: stays silent";
  EXPECT_EQ(audio->runningRoutines(), 0u);
}

TEST_F(Audio, GameEndLowersTheMusicForThreeSecondsAndPlaysTheJingle) {
  struct Case {
    Status status;
    std::vector<std::string> jingles;
  };
  const Case cases[] = {{Status::Won, {"win_jingle"}},
                        {Status::Lost, {"lose_jingle"}},
                        {Status::Draw, {"lose_jingle"}},
                        {Status::Error, {}}};
  audio->Load(SoundId::GameMusic, SoundId::WinJingle, SoundId::LoseJingle);
  Seconds(1);
  for (const Case& c : cases) {
    const auto before = OneShots().size();
    audio->PlayGameEndedMusic(c.status);
    EXPECT_NEAR(Volume(), 0.15f, 1e-6);
    Seconds(2.9);
    EXPECT_NEAR(Volume(), 0.15f, 1e-6);
    // The checks at 2.9 s and 3.1 s sit on either side of the three-second mark.
    Seconds(0.2);
    EXPECT_FLOAT_EQ(Volume(), 0.5f);
    auto shots = OneShots();
    // The slice starts at the count taken before this case, which relies on voices being listed in
    // start order and finished ones staying in the list.
    EXPECT_EQ(std::vector<std::string>(shots.begin() + static_cast<long>(before), shots.end()), c.jingles);
  }
}

TEST_F(Audio, VolumeChangedWhileLoweredAppliesAtOnceAndStays) {
  audio->Load(SoundId::GameMusic, SoundId::WinJingle, SoundId::LoseJingle);
  Seconds(1);
  audio->PlayGameEndedMusic(Status::Won);
  Seconds(1);
  StoreVolumes(0.8f, 0.75f);
  EXPECT_FLOAT_EQ(Volume(), 0.8f);
  // 3.5 s after the jingle began the lowering has run out, and its end must not bring back the
  // earlier 0.5.
  Seconds(2.5);
  EXPECT_FLOAT_EQ(Volume(), 0.8f);
}

TEST_F(Audio, ManagerSurvivesSceneLoads) {
  engine->RegisterScene("Next", [](engine::Engine& e) { e.CreateObject("Thing"); });
  audio->Load(SoundId::MenuMusic);
  engine->LoadScene("Next");
  Frames(2);
  EXPECT_EQ(AudioManager::Instance(), audio);
  EXPECT_TRUE(audio->bgmSource()->IsPlaying());
}

}  // namespace
