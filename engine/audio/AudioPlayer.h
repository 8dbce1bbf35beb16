// Playback of the synthesized clips: a backend on an SDL audio device with our own mix
// (headroom and a limiter, see Mixer.h), or a null one (headless,
// tests) that plays nothing but keeps the same state, with voices ending after their
// clip's length as Advance moves time on.
//
// AudioPlayer holds the backend, loads each sound once (per pitch), plays one-shots at
// the sound volume and steps the AudioSources (music players with fades). Volumes
// multiply: source or one-shot volume x music or sound volume x master volume.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/ClipBank.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

namespace engine {

using VoiceId = std::uint64_t;  // 0: no voice

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool IsNull() const = 0;
  // The clip's handle (>= 0), or -1 when it cannot be loaded.
  virtual int Load(const AudioClip& clip) = 0;
  // 0 when the clip is unknown or no voice is free.
  virtual VoiceId Play(int clip, bool loop, float volume) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Moves the backend's own time on (the null backend ends voices; a device needs nothing).
  virtual void Advance(double) {}
};

class NullAudioBackend : public AudioBackend {
 public:
  struct Voice {
    int clip = -1;
    std::string clipName;
    bool loop = false;
    float volume = 0;
    double remaining = 0;
    bool playing = false;
  };

  bool IsNull() const override { return true; }
  int Load(const AudioClip& clip) override;
  VoiceId Play(int clip, bool loop, float volume) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void Advance(double seconds) override;

  const Voice* Find(VoiceId voice) const;
  const std::vector<Voice>& voices() const { return voices_; }  // every voice ever started, by id - 1
  int loadedClips() const { return static_cast<int>(clips_.size()); }

 private:
  struct Loaded {
    std::string name;
    double seconds;
  };
  std::vector<Loaded> clips_;
  std::vector<Voice> voices_;
};

class MixerAudioBackend : public AudioBackend {
 public:
  // Opens the audio device; absent with `error` set when there is none.
  static std::unique_ptr<MixerAudioBackend> Create(std::string* error = nullptr);
  ~MixerAudioBackend() override;
  bool IsNull() const override { return false; }
  int Load(const AudioClip& clip) override;
  VoiceId Play(int clip, bool loop, float volume) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;

 private:
  MixerAudioBackend() = default;
  static void Fill(void* self, std::uint8_t* stream, int bytes);
  // Holds the device's callback off while the mix changes.
  struct Lock {
    explicit Lock(std::uint32_t device);
    ~Lock();
    std::uint32_t device;
  };
  std::uint32_t device_ = 0;
  Mixer mixer_;
};

class AudioSource;

class AudioPlayer {
 public:
  // `rendering`: Ahead renders every clip on a worker from now on (the program); sounds
  // asked for before theirs is done are skipped, music starts when it is ready.
  explicit AudioPlayer(std::unique_ptr<AudioBackend> backend, ClipBank::Mode rendering = ClipBank::Mode::OnDemand);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // The player made last and not yet destroyed, or null.
  static AudioPlayer* Current();

  float masterVolume = 1.0f;
  float musicVolume = 1.0f;
  float soundVolume = 1.0f;  // one-shots and non-music sources

  static constexpr int kNotReady = -2;
  // The loaded clip of a sound at a pitch; -1 when it cannot load, kNotReady while the
  // worker is still rendering it.
  int Clip(SoundId id, float pitch = 1.0f);
  ClipBank& clips() { return bank_; }
  VoiceId PlayOneShot(SoundId id, float volume = 1.0f, float pitch = 1.0f);

  // Fades of every source, re-applied volumes, the backend's time.
  void Update(double seconds);

  AudioBackend& backend() const { return *backend_; }

 private:
  friend class AudioSource;
  std::unique_ptr<AudioBackend> backend_;
  ClipBank bank_;
  std::map<std::pair<int, int>, int> clips_;  // (sound, pitch in hundredths) -> handle
  std::vector<AudioSource*> sources_;
};

// A player of one clip: music (loops by default) or a looping effect.
class AudioSource {
 public:
  explicit AudioSource(AudioPlayer& player, bool music = true);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  std::optional<SoundId> clip;
  bool loop = true;
  float pitch = 1.0f;

  float volume() const { return volume_; }
  void SetVolume(float volume);  // stops a running fade
  // Plays `clip` from its start (restarting it when playing).
  void Play();
  void Stop();
  bool IsPlaying() const;
  // Changes the volume linearly to `target` over `seconds`, then calls `done`.
  void FadeTo(float target, float seconds, std::function<void()> done = nullptr);
  void FadeOutAndStop(float seconds);
  bool IsFading() const { return fadeLength_ > 0; }

 private:
  friend class AudioPlayer;
  void Step(double seconds);
  float Effective() const;
  AudioPlayer& player_;
  bool music_;
  float volume_ = 1.0f;
  VoiceId voice_ = 0;
  bool waiting_ = false;  // played before its clip was rendered: starts when it is
  float fadeFrom_ = 0, fadeTo_ = 0;
  double fadeLength_ = 0, fadeTime_ = 0;
  std::function<void()> fadeDone_;
};

}  // namespace engine
