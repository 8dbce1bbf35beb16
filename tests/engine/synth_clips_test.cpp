/*
 * Checks the sounds that Synth renders: their format, length, loudness, clean ends and loop seams,
 * how they follow pitch, and how they are written as WAV. The SynthClips suite renders the full
 * set once and its tests share it, looking clips up by SoundId, while small helpers measure peaks,
 * steps and frequency on the interleaved samples. The pitch and WAV tests call Synth themselves
 * and do not use the shared set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"

namespace {

using engine::AudioClip;
using engine::SoundId;
using engine::Synth;

// What a clip must look like; both ends of the length range are allowed.
struct Expect {
  SoundId id;
  double minSeconds, maxSeconds;
  bool loop;
  int channels;
};

const Expect kClips[] = {
    {SoundId::MenuMusic, 8.0, 16.0, true, 2},       {SoundId::GameMusic, 8.0, 16.0, true, 2},
    {SoundId::WinJingle, 1.0, 3.0, false, 1},       {SoundId::LoseJingle, 1.0, 3.0, false, 1},
    {SoundId::ClickNext, 0.03, 0.25, false, 1},     {SoundId::ClickPrev, 0.03, 0.25, false, 1},
    {SoundId::Jump, 0.08, 0.4, false, 1},           {SoundId::Landing, 0.08, 0.4, false, 1},
    {SoundId::Claim, 0.1, 0.6, false, 1},           {SoundId::Revive, 0.1, 0.8, false, 1},
    {SoundId::ChatMessage, 0.3, 1.5, false, 1},     {SoundId::TransitionIn, 0.15, 0.6, false, 1},
    {SoundId::TransitionOut, 0.15, 0.6, false, 1},  {SoundId::MatchSearching, 1.0, 4.0, true, 1},
    {SoundId::MatchFound, 0.5, 2.0, false, 1},      {SoundId::MatchFoundAlert, 0.3, 1.5, false, 1},
    {SoundId::SliderClick, 0.02, 0.15, false, 1},   {SoundId::ButtonClick, 0.02, 0.15, false, 1},
};

int Peak(const AudioClip& c) {
  int p = 0;
  // Widening to int first keeps the absolute value of the lowest 16-bit sample, -32768,
  // representable.
  for (auto s : c.samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

// Largest absolute value over frames [from, to) of any channel.
int PeakIn(const AudioClip& c, size_t from, size_t to) {
  int p = 0;
  const auto ch = static_cast<size_t>(c.channels);
  // Multiplying by the channel count turns frame numbers into sample indexes. An end past the clip
  // is cut back to its last frame.
  for (size_t i = from * ch; i < std::min(to, c.Frames()) * ch; ++i) p = std::max(p, std::abs(int{c.samples[i]}));
  return p;
}

// Largest step between neighbouring frames inside the clip, per channel.
int MaxStep(const AudioClip& c) {
  int step = 0;
  const auto ch = static_cast<size_t>(c.channels);
  // Starts at the second frame, because each sample is compared with the one a whole frame
  // earlier, which belongs to the same channel.
  for (size_t i = ch; i < c.samples.size(); ++i) {
    step = std::max(step, std::abs(int{c.samples[i]} - int{c.samples[i - ch]}));
  }
  return step;
}

// Frequency with the most energy between lo and hi Hz over the first `n` frames.
double DominantFrequency(const AudioClip& c, double lo, double hi, size_t n) {
  n = std::min(n, c.Frames());
  double best = 0.0, bestPower = -1.0;
  // Runs a Goertzel filter for each candidate, 2 Hz apart, so the answer is a multiple of 2 Hz
  // above lo and not an exact peak.
  for (double f = lo; f <= hi; f += 2.0) {
    const double w = 2.0 * std::numbers::pi * f / c.sampleRate;
    const double k = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < n; ++i) {
      // Only the first channel is read; the index jumps by a whole frame each time.
      const double s = c.samples[i * static_cast<size_t>(c.channels)] + k * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    // The squared magnitude at this frequency, taken from the last two filter states without
    // needing the phase.
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    // Starting from -1 lets the first candidate win even on silence, where every power is 0. On a
    // tie the lower frequency stays.
    if (power > bestPower) bestPower = power, best = f;
  }
  return best;
}

class SynthClips : public ::testing::Test {
 protected:
  // gtest calls this once before the suite's first test. The clips are shared, so a test that
  // changed one would affect those after it.
  static void SetUpTestSuite() { clips = new std::vector<AudioClip>(Synth::RenderAll()); }
  static void TearDownTestSuite() {
    delete clips;
    clips = nullptr;
  }
  // Relies on RenderAll returning the clips in the order of the SoundId values.
  static const AudioClip& Clip(SoundId id) { return (*clips)[static_cast<size_t>(id)]; }
  static std::vector<AudioClip>* clips;
};
std::vector<AudioClip>* SynthClips::clips = nullptr;

TEST_F(SynthClips, EveryClipHasItsNameFormatAndLength) {
  ASSERT_EQ(clips->size(), static_cast<size_t>(engine::kSoundCount));
  std::set<std::string> names;
  for (const auto& e : kClips) {
    const AudioClip& c = Clip(e.id);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.name, Synth::Name(e.id));
    names.insert(c.name);
    EXPECT_EQ(c.sampleRate, 44100);
    EXPECT_EQ(c.channels, e.channels);
    EXPECT_EQ(c.loop, e.loop);
    EXPECT_EQ(c.samples.size() % static_cast<size_t>(c.channels), 0u);
    EXPECT_GE(c.Seconds(), e.minSeconds);
    EXPECT_LE(c.Seconds(), e.maxSeconds);
  }
  // A set drops repeats, so equal sizes mean that no two sounds in the table share a name.
  EXPECT_EQ(names.size(), std::size(kClips));
}

TEST_F(SynthClips, AudibleButNeverClipping) {
  for (const auto& c : *clips) {
    const int peak = Peak(c);
    // The peak has to lie between about 6553 and 31129 of the 32767 available.
    EXPECT_LT(peak, 32767 * 0.95) << c.name;
    EXPECT_GT(peak, 32767 * 0.2) << c.name;
    if (c.loop) continue;
    // Not a steady beep: the loudness changes over the clip.
    const size_t quarter = c.Frames() / 4;
    std::vector<int> peaks;
    for (size_t q = 0; q < 4; ++q) peaks.push_back(PeakIn(c, q * quarter, (q + 1) * quarter));
    const auto [lo, hi] = std::minmax_element(peaks.begin(), peaks.end());
    // The loudest quarter must be more than 1.3 times the quietest; a tone of constant level would
    // give a ratio near 1.
    EXPECT_GT(*hi, *lo * 1.3) << c.name;
  }
}

TEST_F(SynthClips, OneShotsStartAndEndInSilence) {
  for (const auto& c : *clips) {
    if (c.loop) continue;
    SCOPED_TRACE(c.name);
    EXPECT_LE(std::abs(int{c.samples.front()}), 50);
    EXPECT_LE(std::abs(int{c.samples.back()}), 50);
    // 220 frames at 44100 a second is just under 5 ms, and the limit there is about 655.
    EXPECT_LT(PeakIn(c, c.Frames() - 220, c.Frames()), 32767 * 0.02);  // last 5 ms
  }
}

TEST_F(SynthClips, LoopsJoinWithoutAStep) {
  for (const auto& c : *clips) {
    if (!c.loop) continue;
    SCOPED_TRACE(c.name);
    const auto ch = static_cast<size_t>(c.channels);
    // The clip's own largest step is the yardstick: a seam no bigger than that does not stand out
    // from the sound around it.
    const int inside = MaxStep(c);
    for (size_t k = 0; k < ch; ++k) {
      // Compares the last frame with the first, channel by channel, as they follow each other when
      // the loop restarts.
      const int join = std::abs(int{c.samples[c.samples.size() - ch + k]} - int{c.samples[k]});
      EXPECT_LE(join, inside);
      // A fixed limit of 1638 as well, since a clip with large steps inside would let a large jump
      // through the relative check.
      EXPECT_LE(join, 32767 / 20);
    }
    // Music keeps sounding through the seam instead of fading to silence at it.
    if (c.channels == 2) {
      // 4410 frames are the last tenth of a second.
      EXPECT_GT(PeakIn(c, c.Frames() - 4410, c.Frames()), 32767 * 0.05);
    }
  }
}

TEST_F(SynthClips, RenderingIsDeterministic) {
  for (SoundId id : {SoundId::MenuMusic, SoundId::Claim, SoundId::TransitionIn}) {
    EXPECT_EQ(Synth::Render(id).samples, Clip(id).samples) << Synth::Name(id);
  }
}

TEST(SynthPitch, LandingRisesWithPitchAndShortens) {
  const AudioClip base = Synth::Render(SoundId::Landing, 1.0f);
  // Zero lets the first pitch pass; after that each frequency must be above the one before.
  double prev = 0.0;
  for (float pitch : {1.0f, 1.2f, 1.5f}) {
    const AudioClip c = Synth::Render(SoundId::Landing, pitch);
    const double f = DominantFrequency(c, 60.0, 3000.0, 4096);
    EXPECT_GT(f, prev) << pitch;
    // At pitch 1.5 the measured ratio may be off by 0.09, and the next line expects the length
    // divided by 1.5.
    EXPECT_NEAR(f / DominantFrequency(base, 60.0, 3000.0, 4096), pitch, 0.06 * pitch);
    EXPECT_NEAR(c.Seconds(), base.Seconds() / pitch, 0.002);
    EXPECT_LE(std::abs(int{c.samples.back()}), 50);
    prev = f;
  }
  // Out-of-range pitches are clamped, not obeyed.
  EXPECT_EQ(Synth::Render(SoundId::Landing, 100.0f).Frames(), Synth::Render(SoundId::Landing, 4.0f).Frames());
  EXPECT_EQ(Synth::Render(SoundId::Landing, -1.0f).Frames(), Synth::Render(SoundId::Landing, 0.25f).Frames());
}

TEST(SynthPitch, LoopsIgnorePitch) {
  // A loop has to keep its exact length, so asking for double pitch gives as many frames as the
  // default.
  EXPECT_EQ(Synth::Render(SoundId::MatchSearching, 2.0f).Frames(), Synth::Render(SoundId::MatchSearching).Frames());
}

TEST(SynthWav, EncodesAStandardPcmFile) {
  AudioClip clip;
  clip.channels = 2;
  // Two stereo frames, 8 bytes of data behind a 44 byte header. The values include both 16-bit
  // extremes and -1, so sign and byte order show up in the output.
  clip.samples = {0, -1, 32767, -32768};
  const auto wav = Synth::EncodeWav(clip);
  ASSERT_EQ(wav.size(), 44u + 8u);
  auto u32 = [&](size_t at) {
    return std::uint32_t{wav[at]} | std::uint32_t{wav[at + 1]} << 8 | std::uint32_t{wav[at + 2]} << 16 |
           std::uint32_t{wav[at + 3]} << 24;
  };
  auto u16 = [&](size_t at) { return static_cast<unsigned>(wav[at] | wav[at + 1] << 8); };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The RIFF size leaves out its own tag and size field: 52 - 8 = 44.
  EXPECT_EQ(u32(4), 44u);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1u);      // PCM
  EXPECT_EQ(u16(22), 2u);      // channels
  EXPECT_EQ(u32(24), 44100u);  // rate
  // Bytes per second: 44100 frames of 2 channels with 2 bytes each. The next field, 4, is the size
  // of one frame.
  EXPECT_EQ(u32(28), 44100u * 4);
  EXPECT_EQ(u16(32), 4u);
  EXPECT_EQ(u16(34), 16u);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(u32(40), 8u);
  EXPECT_EQ(u16(46), 0xFFFFu);  // -1, little endian
  EXPECT_EQ(u16(50), 0x8000u);  // -32768
}

TEST(SynthWav, WritesTheEncodedBytesAndReportsFailure) {
  const AudioClip clip = Synth::Render(SoundId::ButtonClick);
  const auto path = std::filesystem::temp_directory_path() / "vesk_synth_test_button_click.wav";
  ASSERT_TRUE(Synth::WriteWav(clip, path));
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, Synth::EncodeWav(clip));
  std::filesystem::remove(path);
  // A missing directory must be reported by the return value, not by an exception.
  EXPECT_FALSE(Synth::WriteWav(clip, "/nonexistent-dir/x.wav"));
}

}  // namespace
