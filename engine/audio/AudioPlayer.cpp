#include "engine/audio/AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
AudioPlayer* current = nullptr;
constexpr int kChannels = 32;
constexpr int kChannelBits = 8;

float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }
}  // namespace

// --- null

int NullAudioBackend::Load(const AudioClip& clip) {
  clips_.push_back({clip.name, clip.Seconds()});
  return static_cast<int>(clips_.size()) - 1;
}

VoiceId NullAudioBackend::Play(int clip, bool loop, float volume) {
  if (clip < 0 || clip >= static_cast<int>(clips_.size())) return 0;
  const Loaded& c = clips_[static_cast<std::size_t>(clip)];
  voices_.push_back({clip, c.name, loop, Clamp01(volume), c.seconds, true});
  return voices_.size();
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (voice > 0 && voice <= voices_.size()) voices_[voice - 1].volume = Clamp01(volume);
}

void NullAudioBackend::Stop(VoiceId voice) {
  if (voice > 0 && voice <= voices_.size()) voices_[voice - 1].playing = false;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->playing;
}

void NullAudioBackend::Advance(double seconds) {
  for (Voice& v : voices_) {
    if (!v.playing || v.loop) continue;
    v.remaining -= seconds;
    if (v.remaining <= 0) v.playing = false;
  }
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
  return voice > 0 && voice <= voices_.size() ? &voices_[voice - 1] : nullptr;
}

// --- SDL_mixer

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Create(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(Synth::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = std::string("audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
  backend->generation_.assign(kChannels, 0);
  return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
  Mix_HaltChannel(-1);
  for (void* chunk : chunks_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::Load(const AudioClip& clip) {
  std::vector<std::uint8_t> wav = Synth::EncodeWav(clip);
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  if (!rw) return -1;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) return -1;
  chunks_.push_back(chunk);
  return static_cast<int>(chunks_.size()) - 1;
}

VoiceId MixerAudioBackend::Play(int clip, bool loop, float volume) {
  if (clip < 0 || clip >= static_cast<int>(chunks_.size())) return 0;
  int channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunks_[static_cast<std::size_t>(clip)]), loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return 0;
  Mix_Volume(channel, static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)));
  std::uint64_t gen = ++generation_[static_cast<std::size_t>(channel)];
  return (gen << kChannelBits) | static_cast<VoiceId>(channel);
}

int MixerAudioBackend::Channel(VoiceId voice) const {
  if (voice == 0) return -1;
  int channel = static_cast<int>(voice & ((1u << kChannelBits) - 1));
  if (channel >= kChannels || generation_[static_cast<std::size_t>(channel)] != (voice >> kChannelBits)) return -1;
  return channel;
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (int ch = Channel(voice); ch >= 0) Mix_Volume(ch, static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::Stop(VoiceId voice) {
  if (int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
  int ch = Channel(voice);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

// --- player

AudioPlayer::AudioPlayer(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
  current = this;
}

AudioPlayer::~AudioPlayer() {
  for (AudioSource* s : sources_) s->voice_ = 0;
  if (current == this) current = nullptr;
}

AudioPlayer* AudioPlayer::Current() { return current; }

int AudioPlayer::Clip(SoundId id, float pitch) {
  int hundredths = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
  auto key = std::make_pair(static_cast<int>(id), hundredths);
  if (auto it = clips_.find(key); it != clips_.end()) return it->second;
  int handle = backend_->Load(Synth::Render(id, static_cast<float>(hundredths) / 100.0f));
  clips_[key] = handle;
  return handle;
}

VoiceId AudioPlayer::PlayOneShot(SoundId id, float volume, float pitch) {
  float v = Clamp01(volume) * Clamp01(soundVolume) * Clamp01(masterVolume);
  if (v <= 0) return 0;
  return backend_->Play(Clip(id, pitch), false, v);
}

void AudioPlayer::Update(double seconds) {
  std::vector<AudioSource*> sources = sources_;
  for (AudioSource* s : sources)
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->Step(seconds);
  backend_->Advance(seconds);
}

// --- source

AudioSource::AudioSource(AudioPlayer& player, bool music) : player_(player), music_(music) {
  player_.sources_.push_back(this);
}

AudioSource::~AudioSource() {
  Stop();
  std::erase(player_.sources_, this);
}

float AudioSource::Effective() const {
  return Clamp01(volume_) * Clamp01(music_ ? player_.musicVolume : player_.soundVolume) *
         Clamp01(player_.masterVolume);
}

void AudioSource::SetVolume(float volume) {
  fadeLength_ = 0;
  fadeDone_ = nullptr;
  volume_ = Clamp01(volume);
  if (voice_) player_.backend_->SetVolume(voice_, Effective());
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  voice_ = player_.backend_->Play(player_.Clip(*clip, loop ? 1.0f : pitch), loop, Effective());
}

void AudioSource::Stop() {
  if (voice_) player_.backend_->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const { return voice_ && player_.backend_->IsPlaying(voice_); }

void AudioSource::FadeTo(float target, float seconds, std::function<void()> done) {
  fadeFrom_ = volume_;
  fadeTo_ = Clamp01(target);
  fadeTime_ = 0;
  fadeDone_ = std::move(done);
  if (seconds <= 0) {
    fadeLength_ = 0;
    volume_ = fadeTo_;
    if (voice_) player_.backend_->SetVolume(voice_, Effective());
    if (auto cb = std::move(fadeDone_)) cb();
    return;
  }
  fadeLength_ = seconds;
}

void AudioSource::FadeOutAndStop(float seconds) {
  FadeTo(0.0f, seconds, [this] { Stop(); });
}

void AudioSource::Step(double seconds) {
  if (fadeLength_ > 0) {
    fadeTime_ += std::max(0.0, seconds);
    double k = std::min(1.0, fadeTime_ / fadeLength_);
    volume_ = static_cast<float>(fadeFrom_ + (fadeTo_ - fadeFrom_) * k);
    if (k >= 1.0) {
      fadeLength_ = 0;
      if (voice_) player_.backend_->SetVolume(voice_, Effective());
      if (auto cb = std::move(fadeDone_)) cb();
    }
  }
  if (voice_) player_.backend_->SetVolume(voice_, Effective());
}

}  // namespace engine
