// The mix: headroom for one voice, a limiter that keeps many voices from clipping and lets
// go again, and clips at other rates converted on load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Mixer.h"

namespace {

engine::AudioClip Constant(std::int16_t value, int frames, int rate = engine::Synth::kSampleRate) {
  engine::AudioClip clip;
  clip.sampleRate = rate;
  clip.samples.assign(static_cast<std::size_t>(frames), value);
  return clip;
}

std::vector<std::int16_t> Render(engine::Mixer& mixer, int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  mixer.Render(out.data(), frames);
  return out;
}

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(Mixer, OneVoiceKeepsItsShapeWithHeadroom) {
  engine::Mixer mixer;
  const int clip = mixer.Load(Constant(16384, 1000));
  ASSERT_NE(mixer.Play(clip, false, 1.0f), 0u);
  std::vector<std::int16_t> out = Render(mixer, 100);
  const int expected = static_cast<int>(0.5f * engine::Mixer::kHeadroom * 32767.0f);
  EXPECT_NEAR(out[0], expected, 2);
  EXPECT_NEAR(out[199], expected, 2) << "both channels of a mono clip";
  EXPECT_FLOAT_EQ(mixer.limiterGain(), 1.0f);
}

TEST(Mixer, ManyLoudVoicesAreLimitedNotClippedAndTheLimiterLetsGo) {
  engine::Mixer mixer;
  const int clip = mixer.Load(Constant(32767, 4410));
  for (int i = 0; i < 24; ++i) mixer.Play(clip, false, 1.0f);  // a board's worth at once
  std::vector<std::int16_t> loud = Render(mixer, 4410);
  EXPECT_LE(Peak(loud), static_cast<int>(engine::Mixer::kCeiling * 32767.0f) + 1);
  EXPECT_LT(mixer.limiterGain(), 0.1f);
  // The clip has ended: silence, and the gain returns within a few release times.
  std::vector<std::int16_t> after = Render(mixer, engine::Synth::kSampleRate / 2);
  EXPECT_EQ(Peak(after), 0);
  EXPECT_GT(mixer.limiterGain(), 0.99f);
}

TEST(Mixer, VoicesEndLoopStopAndUnknownClipsPlayNothing) {
  engine::Mixer mixer;
  const int clip = mixer.Load(Constant(1000, 10));
  const std::uint64_t once = mixer.Play(clip, false, 1.0f);
  const std::uint64_t looped = mixer.Play(clip, true, 1.0f);
  Render(mixer, 25);
  EXPECT_FALSE(mixer.IsPlaying(once));
  EXPECT_TRUE(mixer.IsPlaying(looped));
  mixer.SetVolume(looped, 0.0f);
  EXPECT_EQ(Peak(Render(mixer, 5)), 0);
  mixer.Stop(looped);
  EXPECT_FALSE(mixer.IsPlaying(looped));
  EXPECT_EQ(mixer.Play(clip + 1, false, 1.0f), 0u);
  EXPECT_EQ(mixer.Play(mixer.Load(engine::AudioClip{}), false, 1.0f), 0u) << "an empty clip";
}

TEST(Mixer, AClipAtHalfTheRateLastsAsLongInTime) {
  engine::Mixer mixer(44100);
  const std::uint64_t voice = mixer.Play(mixer.Load(Constant(1000, 100, 22050)), false, 1.0f);
  Render(mixer, 195);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  Render(mixer, 10);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

// Rendering ahead: nothing is rendered on the caller's thread; music asked for early
// starts once its clip is done, effects asked for early are skipped.
TEST(ClipsRenderedAhead, MusicAskedForEarlyStartsWhenItsClipIsDone) {
  auto backend = std::make_unique<engine::NullAudioBackend>();
  engine::NullAudioBackend* null = backend.get();
  engine::AudioPlayer player(std::move(backend), engine::ClipBank::Mode::Ahead);
  engine::AudioSource music(player);
  music.clip = engine::SoundId::GameMusic;  // among the last the worker renders
  music.Play();
  EXPECT_TRUE(music.IsPlaying()) << "counts as playing while it waits";
  player.clips().WaitForAll();
  EXPECT_TRUE(null->voices().empty()) << "nothing started before its clip";
  player.Update(0.01);
  ASSERT_EQ(null->voices().size(), 1u);
  EXPECT_EQ(null->voices()[0].clipName, "game_music");
  EXPECT_TRUE(music.IsPlaying());
  ASSERT_NE(player.clips().Get(engine::SoundId::Landing), nullptr);
  EXPECT_EQ(player.clips().Get(engine::SoundId::Landing)->samples,
            engine::Synth::Render(engine::SoundId::Landing).samples);
  EXPECT_NE(player.PlayOneShot(engine::SoundId::Landing, 1.0f, 1.3f), 0u) << "pitched from the rendered clip";
}

}  // namespace
