/*
 * Checks volumes, clip reuse, looping, fades and restarts of the audio player without a sound
 * device. The Audio fixture gives an AudioPlayer a NullAudioBackend and keeps a pointer to it, so
 * tests act through the player or an AudioSource and read the resulting voices from the backend.
 * Time passes when a test calls Update.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioPlayer.h"

namespace {

struct Audio : ::testing::Test {
  engine::NullAudioBackend* null = nullptr;
  std::unique_ptr<engine::AudioPlayer> player;
  Audio() {
    auto b = std::make_unique<engine::NullAudioBackend>();
    // Taken before the move: the player owns the backend from then on, and this pointer is valid
    // as long as the player lives.
    null = b.get();
    player = std::make_unique<engine::AudioPlayer>(std::move(b));
  }
};

TEST_F(Audio, OneShotsUseTheSoundAndMasterVolumesAndEnd) {
  player->soundVolume = 0.5f;
  player->masterVolume = 0.8f;
  engine::VoiceId v = player->PlayOneShot(engine::SoundId::ButtonClick, 0.5f);
  ASSERT_NE(v, 0u);
  // 0.5 (call) * 0.5 (sound) * 0.8 (master) = 0.2.
  EXPECT_FLOAT_EQ(null->Find(v)->volume, 0.2f);
  EXPECT_TRUE(null->IsPlaying(v));
  player->Update(engine::Synth::Render(engine::SoundId::ButtonClick).Seconds() + 0.01);
  EXPECT_FALSE(null->IsPlaying(v)) << "a one-shot ends after its clip";
  player->soundVolume = 0;
  EXPECT_EQ(player->PlayOneShot(engine::SoundId::ButtonClick), 0u) << "muted plays nothing";
}

TEST_F(Audio, ClipsLoadOncePerPitch) {
  player->PlayOneShot(engine::SoundId::Landing, 1, 1.0f);
  player->PlayOneShot(engine::SoundId::Landing, 1, 1.0f);
  player->PlayOneShot(engine::SoundId::Landing, 1, 1.2f);
  EXPECT_EQ(null->loadedClips(), 2);
}

TEST_F(Audio, MusicLoopsFadesAndStops) {
  engine::AudioSource music(*player);
  music.clip = engine::SoundId::MenuMusic;
  music.SetVolume(1.0f);
  player->musicVolume = 0.5f;
  music.Play();
  ASSERT_TRUE(music.IsPlaying());
  player->Update(60.0);
  EXPECT_TRUE(music.IsPlaying()) << "loops";
  EXPECT_FLOAT_EQ(null->voices().back().volume, 0.5f);

  bool done = false;
  music.FadeTo(0.2f, 2.0f, [&] { done = true; });
  player->Update(1.0);
  // Halfway from 1.0 to 0.2 is 0.6; the voice gets that times the music volume, 0.6 * 0.5 = 0.3.
  EXPECT_NEAR(music.volume(), 0.6f, 1e-5);
  EXPECT_NEAR(null->voices().back().volume, 0.3f, 1e-5);
  EXPECT_FALSE(done);
  player->Update(1.0);
  EXPECT_NEAR(music.volume(), 0.2f, 1e-5);
  EXPECT_TRUE(done);
  EXPECT_FALSE(music.IsFading());

  music.FadeOutAndStop(0.5f);
  player->Update(0.5);
  EXPECT_FALSE(music.IsPlaying());
}

TEST_F(Audio, PlayRestartsAndAbsentClipPlaysNothing) {
  engine::AudioSource source(*player, false);
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  source.clip = engine::SoundId::MatchSearching;
  source.Play();
  source.Play();
  int playing = 0;
  // Counts playing voices instead of the list's size, since stopped voices may still be listed.
  for (const auto& v : null->voices()) playing += v.playing;
  EXPECT_EQ(playing, 1) << "the first voice was stopped";
}

}  // namespace
