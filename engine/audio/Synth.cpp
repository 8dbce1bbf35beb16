/*
 * Synthesises the sounds from formulas, with no sample files. Render picks a recipe by id; the
 * recipe layers instruments such as Pluck, Bell or Wood into a Buffer of doubles, and Finish
 * normalises that to a 16-bit clip. Repitched then resamples one-shots, while loops keep their
 * length. Noise comes from fixed seeds, so rendering a sound again repeats it, and EncodeWav and
 * WriteWav export a clip as a WAV file.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>

namespace engine {
namespace {

constexpr double kRate = Synth::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Partials above half the sample rate would fold back as false, out-of-tune tones.
constexpr double kNyquistGuard = 16000.0;  // partials above this are left out

// Equal temperament around note 69 at 440 Hz: 81 gives 880 Hz and 60 about 261.6 Hz.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Deterministic white noise in [-1, 1].
struct Noise {
  std::uint32_t state;
  // Xorshift stays at zero forever once its state is zero, so seed 0 is replaced by 1.
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The state spans 1 to 4294967295, so the division gives 0 to 2 and the subtraction centres
    // it.
    return static_cast<double>(state) / 2147483647.5 - 1.0;
  }
};

// RBJ band-pass (constant peak gain).
struct BandPass {
  // Normalised coefficients and the last two inputs and outputs. The band-pass has no b1 term, so
  // none is stored.
  double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // Leaves the filter history alone, so Swoosh can retune on every sample without restarting the
  // filter.
  void Set(double freq, double q) {
    // The cap keeps w below pi, where the sine is positive; with a positive q the filter then
    // stays stable.
    const double w = kTwoPi * std::min(freq, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0 * std::cos(w) / a0;
    a2 = (1.0 - alpha) / a0;
  }
  double Process(double x) {
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    // The older values have to move first, or x2 and y2 would take the new sample.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// Working buffer: stereo or mono, optionally circular so loops join seamlessly
// (a note ringing past the end continues at the start).
class Buffer {
 public:
  // A mono buffer leaves right_ empty, so channel 1 may be read only when there are two channels.
  Buffer(int channels, double seconds, bool circular)
      : channels_(channels),
        frames_(static_cast<long>(std::lround(seconds * kRate))),
        circular_(circular),
        left_(static_cast<size_t>(frames_), 0.0),
        right_(channels == 2 ? static_cast<size_t>(frames_) : 0, 0.0) {}

  long Frames() const { return frames_; }
  int Channels() const { return channels_; }

  void Add(long frame, double v, double pan) {
    if (circular_) {
      frame %= frames_;
      // The remainder keeps the sign in C++: with 100 frames, 105 wraps to 5, but -3 needs this
      // step to become 97.
      if (frame < 0) frame += frames_;
    } else if (frame < 0 || frame >= frames_) {
      return;
    }
    if (channels_ == 1) {
      left_[static_cast<size_t>(frame)] += v;
      return;
    }
    // Equal-power pan, -1 left .. 1 right.
    const double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    // The root of two makes the centre neutral: pan 0 adds v to both sides, while pan -1 adds
    // about 1.41 v on the left and nothing on the right.
    left_[static_cast<size_t>(frame)] += v * std::cos(a) * std::numbers::sqrt2;
    right_[static_cast<size_t>(frame)] += v * std::sin(a) * std::numbers::sqrt2;
  }

  // Calls `f(t)` for each sample of a voice starting at `start` seconds, lasting `dur`.
  template <class F>
  void Voice(double start, double dur, double pan, F&& f) {
    const long first = static_cast<long>(std::lround(start * kRate));
    const long n = static_cast<long>(std::lround(dur * kRate));
    // f is called once per sample in time order, even where Add drops the result. The callers that
    // carry a phase or filter state between calls depend on that.
    for (long i = 0; i < n; ++i) Add(first + i, f(static_cast<double>(i) / kRate), pan);
  }

  double Peak() const {
    double p = 0.0;
    for (double v : left_) p = std::max(p, std::fabs(v));
    for (double v : right_) p = std::max(p, std::fabs(v));
    return p;
  }

  void Scale(double k) {
    for (double& v : left_) v *= k;
    for (double& v : right_) v *= k;
  }

  // Raised-cosine fades so one-shots start and end at rest.
  void Fade(double inSeconds, double outSeconds) {
    // Both lengths are limited to the buffer. In a very short clip the two fades overlap and their
    // gains multiply.
    const long in = std::min(frames_, static_cast<long>(inSeconds * kRate));
    const long out = std::min(frames_, static_cast<long>(outSeconds * kRate));
    for (long i = 0; i < frames_; ++i) {
      double g = 1.0;
      if (i < in) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(in));
      // Counts from 0 at the last frame, so the gain there is exactly 0, as it is on the first
      // frame.
      const long fromEnd = frames_ - 1 - i;
      if (fromEnd < out) {
        g *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(fromEnd) / static_cast<double>(out));
      }
      left_[static_cast<size_t>(i)] *= g;
      if (channels_ == 2) right_[static_cast<size_t>(i)] *= g;
    }
  }

  double Sample(long frame, int channel) const {
    return channel == 0 ? left_[static_cast<size_t>(frame)] : right_[static_cast<size_t>(frame)];
  }

 private:
  int channels_;
  long frames_;
  bool circular_;
  std::vector<double> left_, right_;
};

// Smooth attack, then exponential decay with time constant `tau`.
double Env(double t, double attack, double tau) {
  if (t < attack) return 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
  return std::exp(-(t - attack) / tau);
}

// Plucked string: a few harmonics, the higher ones dying sooner.
void Pluck(Buffer& b, double start, double freq, double amp, double tau, double pan = 0.0) {
  static constexpr std::array<double, 6> kWeights = {1.0, 0.5, 0.28, 0.15, 0.08, 0.04};
  // After 7 time constants the fundamental is down to about 0.0009, so cutting it there is
  // inaudible.
  b.Voice(start, tau * 7.0, pan, [=](double t) {
    double v = 0.0;
    for (size_t k = 0; k < kWeights.size(); ++k) {
      const double f = freq * static_cast<double>(k + 1);
      // Harmonics rise with k, so once one is too high the rest are as well.
      if (f > kNyquistGuard) break;
      // The sixth harmonic (k = 5) gets a quarter of tau.
      v += kWeights[k] * std::sin(kTwoPi * f * t) * std::exp(-t / (tau / (1.0 + 0.6 * static_cast<double>(k))));
    }
    return amp * v * Env(t, 0.004, 1e9);
  });
}

// Electric piano: one FM pair whose brightness fades, plus a short tine.
void EPiano(Buffer& b, double start, double freq, double amp, double tau, double pan = 0.0) {
  b.Voice(start, tau * 6.0, pan, [=](double t) {
    // The modulation depth starts at 1.25 and settles at 0.15, which takes the tone from bright to
    // nearly a pure sine.
    const double index = 1.1 * std::exp(-t / 0.3) + 0.15;
    // Modulator and carrier share one frequency, so the sidebands fall on whole multiples of it
    // and the note stays harmonic.
    double v = std::sin(kTwoPi * freq * t + index * std::sin(kTwoPi * freq * t));
    if (freq * 7.0 < kNyquistGuard) v += 0.08 * std::sin(kTwoPi * freq * 7.0 * t) * std::exp(-t / 0.03);
    return amp * v * Env(t, 0.005, tau);
  });
}

// Pad: detuned sines swelling in and out over `dur`.
void Pad(Buffer& b, double start, double freq, double dur, double amp, double pan = 0.0) {
  // Short pads spend at most 30% of their length swelling, so they still reach full level.
  const double attack = std::min(0.5, dur * 0.3);
  const double release = 0.8;
  // The release comes on top of dur, so a pad rings into whatever follows it.
  b.Voice(start, dur + release, pan, [=](double t) {
    double env = t < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack) : 1.0;
    if (t > dur) env *= 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(1.0, (t - dur) / release));
    // The two detuned sines beat against each other at 0.5% of the frequency: 1.1 times a second
    // for a 220 Hz note.
    const double v = std::sin(kTwoPi * freq * 1.0025 * t) + std::sin(kTwoPi * freq * 0.9975 * t + 1.3) +
                     0.3 * std::sin(kTwoPi * freq * 2.0 * t) + 0.12 * std::sin(kTwoPi * freq * 3.0 * t + 0.4);
    // The four sines can add up to 2.42, and the 0.4 brings that to about 0.97, so amp stays close
    // to the real peak.
    return amp * 0.4 * v * env;
  });
}

void Bass(Buffer& b, double start, double freq, double amp, double tau) {
  // Cut after 5 time constants, when the level is below 1%.
  b.Voice(start, tau * 5.0, 0.0, [=](double t) {
    const double v = std::sin(kTwoPi * freq * t) + 0.22 * std::sin(kTwoPi * 2.0 * freq * t);
    return amp * v * Env(t, 0.012, tau);
  });
}

// Bell or chime: inharmonic partials with long, staggered decays.
void Bell(Buffer& b, double start, double freq, double amp, double tau, double pan = 0.0) {
  static constexpr std::array<double, 5> kRatios = {1.0, 2.0, 2.76, 4.07, 5.4};
  static constexpr std::array<double, 5> kAmps = {1.0, 0.45, 0.3, 0.15, 0.07};
  // Factors on tau: the highest partial fades in about a fifth of the time of the lowest, leaving
  // a purer tone as the bell rings out.
  static constexpr std::array<double, 5> kDecay = {1.0, 0.7, 0.5, 0.33, 0.22};
  b.Voice(start, tau * 7.0, pan, [=](double t) {
    double v = 0.0;
    for (size_t k = 0; k < kRatios.size(); ++k) {
      const double f = freq * kRatios[k];
      if (f > kNyquistGuard) break;
      v += kAmps[k] * std::sin(kTwoPi * f * t) * std::exp(-t / (tau * kDecay[k]));
    }
    return amp * v * Env(t, 0.003, 1e9);
  });
}

// Struck wood: a few block modes and a band-passed puff of noise at the strike.
void Wood(Buffer& b, double start, double freq, double amp, double tau, std::uint32_t seed, double pan = 0.0) {
  static constexpr std::array<double, 4> kRatios = {1.0, 2.57, 4.18, 6.3};
  static constexpr std::array<double, 4> kAmps = {1.0, 0.45, 0.22, 0.09};
  static constexpr std::array<double, 4> kDecay = {1.0, 0.6, 0.4, 0.25};
  b.Voice(start, tau * 8.0, pan, [=](double t) {
    double v = 0.0;
    for (size_t k = 0; k < kRatios.size(); ++k) {
      const double f = freq * kRatios[k];
      if (f > kNyquistGuard) break;
      v += kAmps[k] * std::sin(kTwoPi * f * t) * std::exp(-t / (tau * kDecay[k]));
    }
    return amp * v * Env(t, 0.0015, 1e9);
  });
  Noise noise(seed);
  BandPass bp;
  // The noise is centred at three times the block's pitch, up to 9000 Hz: a 1350 Hz block gets
  // 4050 Hz.
  bp.Set(std::min(freq * 3.0, 9000.0), 1.5);
  // Capturing noise and bp by reference works because Voice runs the function to the end before
  // returning.
  b.Voice(start, 0.03, pan, [&](double t) { return amp * 0.6 * bp.Process(noise.Next()) * Env(t, 0.0008, 0.004); });
}

// A tone sliding exponentially from f0 to f1.
void Glide(Buffer& b, double start, double f0, double f1, double dur, double amp, double tau, double pan = 0.0) {
  // The frequency changes on every sample, so the phase is summed step by step; sin(2 pi f t) with
  // a moving f would give the wrong pitch.
  double phase = 0.0;
  b.Voice(start, dur, pan, [&, f0, f1, dur, amp, tau](double t) {
    // Equal ratios in equal times: from 330 to 700 Hz the halfway point is about 481 Hz, not 515.
    const double f = f0 * std::pow(f1 / f0, std::min(1.0, t / dur));
    phase += kTwoPi * f / kRate;
    const double v = std::sin(phase) + 0.2 * std::sin(2.0 * phase);
    // A straight ramp over the last 20 ms, as the slide may end before tau has silenced it.
    const double fadeOut = t > dur - 0.02 ? std::max(0.0, (dur - t) / 0.02) : 1.0;
    return amp * v * Env(t, 0.006, tau) * fadeOut;
  });
}

// Air moving: noise through a band-pass whose centre sweeps from f0 to f1.
void Swoosh(Buffer& b, double start, double dur, double f0, double f1, double amp, std::uint32_t seed) {
  Noise noise(seed);
  BandPass bp;
  b.Voice(start, dur, 0.0, [&, dur, f0, f1, amp](double t) {
    const double x = t / dur;
    // Retuned for each sample. A sweep from 350 to 3200 Hz passes about 1058 Hz halfway.
    bp.Set(f0 * std::pow(f1 / f0, x), 2.2);
    // Squared sine: zero at both ends and full in the middle, so the noise needs no other fade.
    const double env = std::pow(std::sin(std::numbers::pi * x), 2.0);
    return amp * bp.Process(noise.Next()) * env;
  });
}

// Soft kick for the menu groove.
void Kick(Buffer& b, double start, double amp) {
  double phase = 0.0;
  b.Voice(start, 0.35, 0.0, [&, amp](double t) {
    // Drops from 118 Hz towards 48 Hz within a few hundredths of a second, which gives the thump.
    // The moving pitch again needs a summed phase.
    const double f = 48.0 + 70.0 * std::exp(-t / 0.03);
    phase += kTwoPi * f / kRate;
    return amp * std::sin(phase) * Env(t, 0.003, 0.09);
  });
}

void Shaker(Buffer& b, double start, double amp, std::uint32_t seed, double pan) {
  Noise noise(seed);
  BandPass bp;
  bp.Set(7000.0, 0.9);
  b.Voice(start, 0.08, pan, [&, amp](double t) { return amp * bp.Process(noise.Next()) * Env(t, 0.004, 0.015); });
}

// Bass and tones are note numbers for Midi, not frequencies.
struct Chord {
  double bass;
  std::array<double, 4> tones;
};

// The recipes' amplitudes matter only relative to each other, since the loudest sample is scaled
// to `peak` here. A mix peaking at 2.0 with a target of 0.6 is multiplied by 0.3, and that sample
// becomes 19660.
AudioClip Finish(Buffer& b, std::string_view name, double peak, bool loop) {
  const double p = b.Peak();
  // A silent buffer is left as it is, which avoids dividing by zero.
  if (p > 0.0) b.Scale(peak / p);
  // A fade on a loop would leave a gap at every repeat; the circular buffer already joins its
  // ends.
  if (!loop) b.Fade(0.002, 0.02);
  AudioClip clip;
  clip.name = std::string(name);
  clip.sampleRate = Synth::kSampleRate;
  clip.channels = b.Channels();
  clip.loop = loop;
  clip.samples.reserve(static_cast<size_t>(b.Frames() * b.Channels()));
  for (long i = 0; i < b.Frames(); ++i) {
    for (int c = 0; c < b.Channels(); ++c) {
      const double v = std::clamp(b.Sample(i, c), -1.0, 1.0);
      clip.samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
    }
  }
  return clip;
}

AudioClip MenuMusic() {
  // 96 bpm, four bars of I - vi - IV - V in C with seventh colours.
  constexpr double beat = 60.0 / 96.0;
  constexpr double bar = beat * 4.0;
  const std::array<Chord, 4> chords = {{
      {48, {60, 64, 67, 71}},  // Cmaj7
      {45, {57, 60, 64, 67}},  // Am7
      {41, {57, 60, 64, 65}},  // Fmaj7 (voiced close)
      {43, {55, 59, 62, 67}},  // G
  }};
  const std::array<std::array<double, 2>, 4> melody = {{{76, 79}, {72, 76}, {72, 69}, {74, 71}}};
  static constexpr std::array<int, 8> kArp = {0, 2, 1, 3, 2, 1, 3, 2};
  // Bars last 2.5 s, so the loop is 10 s. The last pads end at 10.7 s and wrap into the first 0.7
  // s.
  Buffer b(2, bar * 4.0, /*circular=*/true);
  for (int m = 0; m < 4; ++m) {
    const double t0 = m * bar;
    const Chord& c = chords[static_cast<size_t>(m)];
    for (size_t k = 0; k < c.tones.size(); ++k) {
      Pad(b, t0, Midi(c.tones[k]), bar - 0.1, 0.16, k % 2 ? 0.45 : -0.45);
    }
    Bass(b, t0, Midi(c.bass), 0.55, 0.45);
    // Seven semitones up is the fifth, and 12 below is the octave: 48, then 55, then 60 in the
    // first bar.
    Bass(b, t0 + 2 * beat, Midi(c.bass + 7), 0.4, 0.35);
    Bass(b, t0 + 3.5 * beat, Midi(c.bass + 12), 0.25, 0.2);
    for (int e = 0; e < 8; ++e) {
      // An octave above the pad, in kArp's order: the first bar begins 72, 79, 76, 83.
      const double note = c.tones[static_cast<size_t>(kArp[static_cast<size_t>(e)])] + 12;
      EPiano(b, t0 + e * beat / 2.0, Midi(note), e % 2 ? 0.16 : 0.24, 0.28, e % 2 ? 0.3 : -0.3);
    }
    Pluck(b, t0 + 0.02, Midi(melody[static_cast<size_t>(m)][0]), 0.3, 0.45, 0.1);
    Pluck(b, t0 + 2.5 * beat, Midi(melody[static_cast<size_t>(m)][1]), 0.26, 0.4, -0.1);
    for (int q = 0; q < 4; ++q) {
      if (q % 2 == 0) Kick(b, t0 + q * beat, 0.5);
      // Each shaker hit has its own seed, 101 to 116, so the hits do not sound like copies. They
      // fall between the beats, the kicks on the first and third.
      Shaker(b, t0 + (q + 0.5) * beat, 0.12, static_cast<std::uint32_t>(101 + m * 4 + q), q % 2 ? 0.4 : -0.4);
    }
  }
  return Finish(b, Synth::Name(SoundId::MenuMusic), 0.6, true);
}

AudioClip GameMusic() {
  // 72 bpm, sparse: pads, a soft bass and a quiet plucked line, nothing percussive.
  constexpr double beat = 60.0 / 72.0;
  constexpr double bar = beat * 4.0;
  const std::array<Chord, 4> chords = {{
      {45, {57, 60, 64, 71}},  // Am9 (no seventh)
      {41, {57, 60, 64, 65}},  // Fmaj7
      {48, {55, 60, 64, 71}},  // Cmaj7
      {40, {55, 59, 62, 64}},  // Em7
  }};
  static constexpr std::array<int, 4> kLine = {3, 1, 2, 0};
  // Four bars of about 3.33 s make a loop of 13.33 s.
  Buffer b(2, bar * 4.0, /*circular=*/true);
  for (int m = 0; m < 4; ++m) {
    const double t0 = m * bar;
    const Chord& c = chords[static_cast<size_t>(m)];
    for (size_t k = 0; k < c.tones.size(); ++k) {
      Pad(b, t0, Midi(c.tones[k]), bar - 0.2, 0.15, k % 2 ? 0.5 : -0.5);
    }
    // With this tau the note lasts 5.5 s, longer than its bar, so it sounds under the next chord;
    // the last one wraps round to the start.
    Bass(b, t0, Midi(c.bass), 0.42, 1.1);
    for (int q = 0; q < 4; ++q) {
      // Walks the chord in kLine's order an octave up: 83, 72, 76, 69 in the first bar.
      const double note = c.tones[static_cast<size_t>(kLine[static_cast<size_t>(q)])] + 12;
      Pluck(b, t0 + q * beat + 0.01, Midi(note), q == 0 ? 0.22 : 0.14, 0.5, q % 2 ? 0.35 : -0.35);
    }
  }
  return Finish(b, Synth::Name(SoundId::GameMusic), 0.55, true);
}

// Buffer lengths are in seconds and may be shorter than an instrument's tail. Add drops the
// excess, and the fade in Finish hides the cut.
AudioClip Render1(SoundId id) {
  const std::string_view name = Synth::Name(id);
  switch (id) {
    case SoundId::MenuMusic: return MenuMusic();
    case SoundId::GameMusic: return GameMusic();
    case SoundId::WinJingle: {
      Buffer b(1, 2.4, false);
      const double notes[] = {72, 76, 79, 84};
      for (int i = 0; i < 4; ++i) {
        Pluck(b, i * 0.11, Midi(notes[i]), 0.5, 0.3);
        Bell(b, i * 0.11, Midi(notes[i] + 12), 0.08, 0.2);
      }
      // The chord lands at 4 x 0.11 s, exactly one step after the last rising note.
      for (double n : {60.0, 64.0, 67.0, 72.0}) EPiano(b, 0.44, Midi(n), 0.22, 0.5);
      Bell(b, 0.44, Midi(88), 0.14, 0.45);
      return Finish(b, name, 0.7, false);
    }
    case SoundId::LoseJingle: {
      Buffer b(1, 2.2, false);
      const double notes[] = {67, 63, 60};
      for (int i = 0; i < 3; ++i) EPiano(b, i * 0.22, Midi(notes[i]), 0.45, 0.3);
      // Enters at 3 x 0.22 s, in step with the falling notes before it.
      for (double n : {48.0, 55.0, 60.0, 63.0}) EPiano(b, 0.66, Midi(n), 0.2, 0.45);
      return Finish(b, name, 0.6, false);
    }
    case SoundId::ClickNext: {
      Buffer b(1, 0.12, false);
      Wood(b, 0.0, 1350.0, 0.8, 0.022, 11);
      return Finish(b, name, 0.55, false);
    }
    case SoundId::ClickPrev: {
      Buffer b(1, 0.13, false);
      Wood(b, 0.0, 880.0, 0.8, 0.026, 12);
      return Finish(b, name, 0.5, false);
    }
    case SoundId::Jump: {
      Buffer b(1, 0.2, false);
      Wood(b, 0.0, 620.0, 0.35, 0.02, 13);
      // Rises for the jump and starts 5 ms after the knock; Landing uses a falling glide instead.
      Glide(b, 0.005, 330.0, 700.0, 0.16, 0.5, 0.06);
      return Finish(b, name, 0.5, false);
    }
    case SoundId::Landing: {
      Buffer b(1, 0.26, false);
      Wood(b, 0.0, 520.0, 0.9, 0.045, 14);
      Glide(b, 0.0, 150.0, 95.0, 0.12, 0.35, 0.035);
      return Finish(b, name, 0.65, false);
    }
    case SoundId::Claim: {
      Buffer b(1, 0.36, false);
      Wood(b, 0.0, 740.0, 0.6, 0.03, 15);
      Glide(b, 0.02, 880.0, 260.0, 0.3, 0.35, 0.12);
      Swoosh(b, 0.0, 0.18, 2500.0, 800.0, 0.5, 16);
      return Finish(b, name, 0.6, false);
    }
    case SoundId::Revive: {
      Buffer b(1, 0.62, false);
      const double notes[] = {72, 76, 79, 84};
      // Each bell is quieter than the one before: 0.4, 0.34, 0.28, 0.22.
      for (int i = 0; i < 4; ++i) Bell(b, i * 0.05, Midi(notes[i]), 0.4 - 0.06 * i, 0.12);
      Swoosh(b, 0.0, 0.25, 900.0, 4000.0, 0.25, 17);
      return Finish(b, name, 0.55, false);
    }
    case SoundId::ChatMessage: {
      Buffer b(1, 1.1, false);
      Bell(b, 0.0, Midi(81), 0.5, 0.3);
      Bell(b, 0.11, Midi(88), 0.42, 0.35);
      return Finish(b, name, 0.5, false);
    }
    case SoundId::TransitionIn: {
      Buffer b(1, 0.36, false);
      // Ends at 0.34 s, which leaves the final 20 ms for the fade in Finish, so the sweep itself
      // is not shortened.
      Swoosh(b, 0.0, 0.34, 350.0, 3200.0, 1.0, 18);
      return Finish(b, name, 0.4, false);
    }
    case SoundId::TransitionOut: {
      Buffer b(1, 0.36, false);
      // The same sweep as TransitionIn run downwards, with its own noise seed.
      Swoosh(b, 0.0, 0.34, 3200.0, 350.0, 1.0, 19);
      return Finish(b, name, 0.4, false);
    }
    case SoundId::MatchSearching: {
      // A slow sonar ping with one echo, looping every two seconds.
      Buffer b(1, 2.0, /*circular=*/true);
      Bell(b, 0.0, Midi(81), 0.5, 0.28);
      Bell(b, 0.32, Midi(81), 0.18, 0.28);
      // Rings for 1.75 s from 1.0 s, so its tail wraps 0.75 s into the next round.
      Bell(b, 1.0, Midi(76), 0.3, 0.25);
      return Finish(b, name, 0.45, true);
    }
    case SoundId::MatchFound: {
      Buffer b(1, 1.5, false);
      const double notes[] = {67, 72, 76, 79};
      for (int i = 0; i < 4; ++i) EPiano(b, i * 0.08, Midi(notes[i]), 0.35, 0.35);
      return Finish(b, name, 0.6, false);
    }
    case SoundId::MatchFoundAlert: {
      Buffer b(1, 0.9, false);
      Bell(b, 0.0, Midi(84), 0.5, 0.22);
      Bell(b, 0.0, Midi(91), 0.25, 0.18);
      return Finish(b, name, 0.5, false);
    }
    case SoundId::SliderClick: {
      Buffer b(1, 0.06, false);
      Wood(b, 0.0, 1800.0, 0.8, 0.01, 20);
      return Finish(b, name, 0.5, false);
    }
    case SoundId::ButtonClick: {
      Buffer b(1, 0.09, false);
      Wood(b, 0.0, 1100.0, 0.8, 0.016, 21);
      return Finish(b, name, 0.5, false);
    }
  }
  // Reached only by a value outside the enum; the caller then gets a default clip.
  return {};
}

// Plays the clip `pitch` times faster, as a player's pitch control would.
void Repitch(AudioClip& clip, double pitch) {
  if (std::fabs(pitch - 1.0) < 1e-6 || clip.Frames() < 2) return;
  const size_t ch = static_cast<size_t>(clip.channels);
  const size_t inFrames = clip.Frames();
  // 1001 frames at pitch 2 become 501, at pitch 0.5 they become 2001. The sample rate stays the
  // same, so the clip plays higher and shorter, or lower and longer.
  const auto outFrames = static_cast<size_t>(static_cast<double>(inFrames - 1) / pitch) + 1;
  std::vector<std::int16_t> out(outFrames * ch);
  for (size_t i = 0; i < outFrames; ++i) {
    const double pos = static_cast<double>(i) * pitch;
    // Limited so that frame j + 1 exists for the interpolation.
    const size_t j = std::min(static_cast<size_t>(pos), inFrames - 2);
    const double f = pos - static_cast<double>(j);
    for (size_t c = 0; c < ch; ++c) {
      const double a = clip.samples[j * ch + c];
      const double b = clip.samples[(j + 1) * ch + c];
      out[i * ch + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * f));
    }
  }
  clip.samples = std::move(out);
}

// Written byte by byte, lowest first, as WAV requires, whatever the byte order of the machine.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Reads exactly four characters, so the tag must have at least that many; "fmt " needs its
// trailing space.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::string_view Synth::Name(SoundId id) {
  // Indexed by the enum's value, so the names have to stay in the order of SoundId.
  static constexpr std::array<std::string_view, kSoundCount> kNames = {
      "menu_music",   "game_music",     "win_jingle",    "lose_jingle",      "click_next",   "click_prev",
      "jump",         "landing",        "claim",         "revive",           "chat_message", "transition_in",
      "transition_out", "match_searching", "match_found", "match_found_alert", "slider_click", "button_click",
  };
  const int i = static_cast<int>(id);
  return i >= 0 && i < kSoundCount ? kNames[static_cast<size_t>(i)] : std::string_view("unknown");
}

AudioClip Synth::Render(SoundId id, float pitch) { return Repitched(Render1(id), pitch); }

// Takes the clip by value, so the copy in the bank stays at pitch 1. Loops come back unchanged at
// any pitch.
AudioClip Synth::Repitched(AudioClip clip, float pitch) {
  if (!clip.loop) Repitch(clip, std::clamp(static_cast<double>(pitch), 0.25, 4.0));
  return clip;
}

// A clip's index in the result equals the value of its SoundId.
std::vector<AudioClip> Synth::RenderAll() {
  std::vector<AudioClip> clips;
  clips.reserve(kSoundCount);
  for (int i = 0; i < kSoundCount; ++i) clips.push_back(Render(static_cast<SoundId>(i)));
  return clips;
}

std::vector<std::uint8_t> Synth::EncodeWav(const AudioClip& clip) {
  const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  const auto channels = static_cast<std::uint16_t>(clip.channels);
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out the 8 bytes of tag and size before it: 1000 samples are 2000 data
  // bytes, so 2036 is written.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, channels);
  PutU32(out, rate);
  // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4.
  PutU32(out, rate * channels * 2);
  PutU16(out, static_cast<std::uint16_t>(channels * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (std::int16_t s : clip.samples) PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

// If the file cannot be opened, the stream is already in a failed state, the write does nothing
// and the result is false.
bool Synth::WriteWav(const AudioClip& clip, const std::filesystem::path& path) {
  const auto bytes = EncodeWav(clip);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace engine
