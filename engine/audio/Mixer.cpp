/*
 * Converts clips to float at the mix rate, then sums the active voices into 16-bit stereo. Load
 * and Play prepare the state and Render advances it: each voice holds its own read position, and
 * the limiter gain carries over from one block to the next.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

int Mixer::Load(const AudioClip& clip) {
  Clip c;
  c.channels = std::clamp(clip.channels, 1, 2);
  const std::size_t inFrames = clip.Frames();
  const double step = static_cast<double>(clip.sampleRate) / sampleRate_;
  // With 3 input frames and a step of 0.5 this gives 5 output frames, at positions 0, 0.5, 1, 1.5
  // and 2.
  const std::size_t outFrames = inFrames < 2 ? inFrames : static_cast<std::size_t>((inFrames - 1) / step) + 1;
  c.samples.resize(outFrames * static_cast<std::size_t>(c.channels));
  // The stride uses the clip's real channel count, so extra channels beyond two are stepped over.
  const auto in = static_cast<std::size_t>(clip.channels);
  for (std::size_t i = 0; i < outFrames; ++i) {
    const double pos = static_cast<double>(i) * step;
    // Capped so that frame j + 1 exists; the last input frame is then reached with f = 1.
    const std::size_t j = std::min(static_cast<std::size_t>(pos), inFrames > 1 ? inFrames - 2 : 0);
    const double f = inFrames > 1 ? pos - static_cast<double>(j) : 0.0;
    for (int ch = 0; ch < c.channels; ++ch) {
      const double a = clip.samples[j * in + static_cast<std::size_t>(ch)];
      const double b = inFrames > 1 ? clip.samples[(j + 1) * in + static_cast<std::size_t>(ch)] : a;
      c.samples[i * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(ch)] =
          static_cast<float>((a + (b - a) * f) / 32768.0);
    }
  }
  clips_.push_back(std::move(c));
  return static_cast<int>(clips_.size()) - 1;
}

std::uint64_t Mixer::Play(int clip, bool loop, float volume) {
  if (clip < 0 || clip >= static_cast<int>(clips_.size()) || clips_[static_cast<std::size_t>(clip)].Frames() == 0)
    return 0;
  // Ids only count up, so the id of a finished voice does not match a later one.
  voices_.push_back({++lastVoice_, clip, 0, loop, std::clamp(volume, 0.0f, 1.0f)});
  return lastVoice_;
}

void Mixer::SetVolume(std::uint64_t voice, float volume) {
  for (Voice& v : voices_)
    if (v.id == voice) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::Stop(std::uint64_t voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool Mixer::IsPlaying(std::uint64_t voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::Render(std::int16_t* out, int frames) {
  const auto n = static_cast<std::size_t>(std::max(frames, 0));
  sum_.assign(n * 2, 0.0f);
  for (Voice& v : voices_) {
    const Clip& c = clips_[static_cast<std::size_t>(v.clip)];
    const float g = v.volume * kHeadroom;
    const std::size_t length = c.Frames();
    for (std::size_t i = 0; i < n && v.frame < length; ++i) {
      const float* s = &c.samples[v.frame * static_cast<std::size_t>(c.channels)];
      sum_[2 * i] += s[0] * g;
      // The last channel: the right one in stereo, the same sample again in mono.
      sum_[2 * i + 1] += s[c.channels - 1] * g;
      // Loops wrap inside the block, so only finished one-shots are left at the end for the erase
      // below.
      if (++v.frame == length && v.loop) v.frame = 0;
    }
  }
  std::erase_if(voices_, [this](const Voice& v) { return v.frame >= clips_[static_cast<std::size_t>(v.clip)].Frames(); });
  // Share of the missing gain regained per frame: about 0.00026 at 48000 Hz, or some 63% over the
  // release time.
  const float release = static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate_)));
  for (std::size_t i = 0; i < n; ++i) {
    const float peak = std::max(std::fabs(sum_[2 * i]), std::fabs(sum_[2 * i + 1]));
    gain_ += (1.0f - gain_) * release;
    // A peak of 1.8 at gain 1 drops the gain to 0.5 on this very frame. Both channels share it,
    // which keeps the stereo balance.
    if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
    for (int ch = 0; ch < 2; ++ch) {
      const float v = std::clamp(sum_[2 * i + static_cast<std::size_t>(ch)] * gain_, -1.0f, 1.0f);
      out[2 * i + static_cast<std::size_t>(ch)] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
  }
}

}  // namespace engine
