/*
 * Turns sound ids into playing voices. A request goes through AudioPlayer::Clip, which fetches the
 * rendered clip, repitches it if needed and loads it into the backend under a cached handle; the
 * backend's Play then returns a voice id. Sources keep that id and are stepped by
 * AudioPlayer::Update, which has to run regularly for fades, delayed starts and volume changes to
 * take effect. With a real device the mixer is shared with SDL's audio thread, so the other
 * methods reach it under the device lock.
 */
#include "engine/audio/AudioPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
AudioPlayer* current = nullptr;

// NaN and infinities become 0 first, because std::clamp would let a NaN through.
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
  // The id is the index plus one: the first voice gets 1, which leaves 0 to mean none. Voices are
  // not erased, so an id keeps its meaning.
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

// The pointer goes into voices_, so a later Play may invalidate it.
const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
  return voice > 0 && voice <= voices_.size() ? &voices_[voice - 1] : nullptr;
}

// --- SDL audio device

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Create(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = Synth::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &MixerAudioBackend::Fill;
  std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
  // The callback receives this pointer, so the backend has to exist before the device opens.
  want.userdata = backend.get();
  // No changes allowed: SDL converts to whatever the device needs.
  backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (backend->device_ == 0) {
    if (error) *error = std::string("audio device: ") + SDL_GetError();
    // Runs the destructor, which skips closing device 0 but still undoes the SDL_InitSubSystem
    // above.
    backend.reset();
    return nullptr;
  }
  // SDL opens devices paused; the callback starts here, once device_ is set.
  SDL_PauseAudioDevice(backend->device_, 0);
  return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudioBackend::Lock::Lock(std::uint32_t d) : device(d) { SDL_LockAudioDevice(device); }
MixerAudioBackend::Lock::~Lock() { SDL_UnlockAudioDevice(device); }

// A frame is 4 bytes, two channels of 16 bits, so a 4096-byte request renders 1024 frames.
void MixerAudioBackend::Fill(void* self, std::uint8_t* stream, int bytes) {
  // Runs on SDL's audio thread with the device locked.
  static_cast<MixerAudioBackend*>(self)->mixer_.Render(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

int MixerAudioBackend::Load(const AudioClip& clip) {
  Lock lock(device_);
  return mixer_.Load(clip);
}

VoiceId MixerAudioBackend::Play(int clip, bool loop, float volume) {
  Lock lock(device_);
  return mixer_.Play(clip, loop, Clamp01(volume));
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
  Lock lock(device_);
  mixer_.SetVolume(voice, Clamp01(volume));
}

void MixerAudioBackend::Stop(VoiceId voice) {
  Lock lock(device_);
  mixer_.Stop(voice);
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
  Lock lock(device_);
  return mixer_.IsPlaying(voice);
}

// --- player

AudioPlayer::AudioPlayer(std::unique_ptr<AudioBackend> backend, ClipBank::Mode rendering)
    : backend_(std::move(backend)), bank_(rendering) {
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
  current = this;
}

AudioPlayer::~AudioPlayer() {
  for (AudioSource* s : sources_) s->voice_ = 0;
  // A newer player may have replaced this one as current and must stay so.
  if (current == this) current = nullptr;
}

AudioPlayer* AudioPlayer::Current() { return current; }

int AudioPlayer::Clip(SoundId id, float pitch) {
  // Rounding to hundredths keeps nearby pitches on one cached clip: 1.004 becomes 100 and shares
  // the unpitched one.
  int hundredths = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
  auto key = std::make_pair(static_cast<int>(id), hundredths);
  if (auto it = clips_.find(key); it != clips_.end()) return it->second;
  const AudioClip* base = bank_.Get(id);
  // Not cached, so a later call asks the bank again.
  if (!base) return kNotReady;
  int handle = backend_->Load(hundredths == 100 ? *base : Synth::Repitched(*base, static_cast<float>(hundredths) / 100.0f));
  clips_[key] = handle;
  return handle;
}

VoiceId AudioPlayer::PlayOneShot(SoundId id, float volume, float pitch) {
  float v = Clamp01(volume) * Clamp01(soundVolume) * Clamp01(masterVolume);
  // Silent one-shots return before Clip, so they neither render nor load anything.
  if (v <= 0) return 0;
  return backend_->Play(Clip(id, pitch), false, v);
}

void AudioPlayer::Update(double seconds) {
  // A fade callback may create or destroy other sources. The copy keeps the iteration valid, the
  // search skips those already gone, and new ones are first stepped at the next Update.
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

// Leaves a running fade and the current volume alone; only the voice restarts.
void AudioSource::Play() {
  Stop();
  if (!clip) return;
  const int handle = player_.Clip(*clip, loop ? 1.0f : pitch);
  if (handle == AudioPlayer::kNotReady) {
    waiting_ = true;
    return;
  }
  voice_ = player_.backend_->Play(handle, loop, Effective());
}

void AudioSource::Stop() {
  waiting_ = false;
  if (voice_) player_.backend_->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const { return waiting_ || (voice_ && player_.backend_->IsPlaying(voice_)); }

// Replaces a running fade, whose callback is then dropped without being called.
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
  // The volume stays at 0 afterwards, so a later Play is silent until SetVolume or FadeTo raises
  // it.
  FadeTo(0.0f, seconds, [this] { Stop(); });
}

void AudioSource::Step(double seconds) {
  // Play clears waiting_ through Stop, so a clip that fails to load is not retried on every step.
  if (waiting_ && clip && player_.Clip(*clip, loop ? 1.0f : pitch) != AudioPlayer::kNotReady) Play();
  if (fadeLength_ > 0) {
    fadeTime_ += std::max(0.0, seconds);
    // Fading from 1 to 0 over 2 s, k is 0.25 after 0.5 s and the volume 0.75.
    double k = std::min(1.0, fadeTime_ / fadeLength_);
    volume_ = static_cast<float>(fadeFrom_ + (fadeTo_ - fadeFrom_) * k);
    if (k >= 1.0) {
      // Cleared before the callback, so that a new fade started there is not wiped out.
      fadeLength_ = 0;
      if (voice_) player_.backend_->SetVolume(voice_, Effective());
      if (auto cb = std::move(fadeDone_)) cb();
    }
  }
  // Also runs without a fade: this is how changed master, music or sound volumes reach a playing
  // voice.
  if (voice_) player_.backend_->SetVolume(voice_, Effective());
}

}  // namespace engine
