// The sound mix: voices of loaded clips summed in floating point with headroom, then a
// limiter that pulls the sum under full scale at once and lets go over 80 ms, so many
// sounds at once get quieter instead of clipping. Stereo 16-bit out at one sample rate.
// Not thread-safe: the device backend calls it under its audio lock.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine {

class Mixer {
 public:
  static constexpr float kHeadroom = 0.7f;   // gain of every voice before the sum
  static constexpr float kCeiling = 0.9f;    // the limiter keeps the sum's peak below this
  static constexpr double kReleaseSeconds = 0.08;

  explicit Mixer(int sampleRate = Synth::kSampleRate) : sampleRate_(sampleRate) {}

  // The clip converted to this mix's rate; its handle.
  int Load(const AudioClip& clip);
  // 0 for an unknown clip.
  std::uint64_t Play(int clip, bool loop, float volume);
  void SetVolume(std::uint64_t voice, float volume);
  void Stop(std::uint64_t voice);
  bool IsPlaying(std::uint64_t voice) const;
  // `frames` stereo frames into `out` (interleaved left, right).
  void Render(std::int16_t* out, int frames);

  float limiterGain() const { return gain_; }

 private:
  struct Clip {
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
  };
  struct Voice {
    std::uint64_t id;
    int clip;
    std::size_t frame;
    bool loop;
    float volume;
  };
  int sampleRate_;
  std::vector<Clip> clips_;
  std::vector<Voice> voices_;
  std::vector<float> sum_;
  std::uint64_t lastVoice_ = 0;
  float gain_ = 1.0f;
};

}  // namespace engine
