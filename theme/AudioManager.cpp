/*
 * Plays looping background music and moves its volume step by step to cross-fade between clips.
 * PlayBGM creates a small routine, Update advances it by real time each frame, and Step moves it
 * from fading out to fading in until it reaches the stored volume. Stored settings also set the
 * volumes directly, at start-up and when their key is reported as changed. Without an audio player
 * the source stays null and the music paths do nothing, while sound effects still follow the
 * settings.
 */
#include "theme/AudioManager.h"

#include <algorithm>
#include <chrono>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/ui/UISound.h"

namespace {

Settings StoredSettings() { return G::App().data->settings(); }

}  // namespace

AudioManager::AudioManager() = default;
AudioManager::~AudioManager() = default;

float AudioManager::StoredMusicVolume() { return StoredSettings().musicVolume; }

void AudioManager::Awake() {
  if (engine::AudioPlayer* player = engine::AudioPlayer::Current()) {
    // The source sits on this object's lifetime; it never starts on its own.
    bgmSource_ = std::make_unique<engine::AudioSource>(*player, true);
    bgmSource_->loop = true;
  } else {
    G::Log().Warn("[AudioManager] No audio player: music stays silent");
  }
  UpdateVolumes();
}

void AudioManager::OnEnable() {
  UIEvents::Persistence::ValueUpdated().Subscribe(this, &AudioManager::OnValueUpdated);
}

void AudioManager::OnDisable() {
  UIEvents::Persistence::ValueUpdated().Unsubscribe(this, &AudioManager::OnValueUpdated);
}

void AudioManager::OnDestroy() {
  // The pending restore captures this manager, so it is cancelled before the object goes away.
  restore_.Cancel();
  routines_.clear();
  bgmSource_.reset();
}

void AudioManager::OnValueUpdated(const std::string& key) {
  if (key == Settings::PersistenceKey) UpdateVolumes();
}

void AudioManager::UpdateVolumes() {
  const Settings settings = StoredSettings();
  if (bgmSource_) bgmSource_->SetVolume(settings.musicVolume);
  engine::ui::UISound::volume = settings.sfxVolume;
}

void AudioManager::Load(engine::SoundId bgmClip) { PlayBGM(bgmClip); }

void AudioManager::Load(engine::SoundId bgmClip, engine::SoundId win, engine::SoundId lose) {
  winClip = win;
  loseClip = lose;
  PlayBGM(bgmClip);
}

// The volume drops to 0 before Play, so the new clip does not start at the old loudness. The
// target is read here once and stays fixed for this routine.
void AudioManager::StartFadeIn(Routine& r) {
  bgmSource_->Stop();
  bgmSource_->SetVolume(0);
  bgmSource_->clip = r.clip;
  bgmSource_->Play();
  r.phase = Routine::Phase::FadeIn;
  r.target = StoredMusicVolume();
}

void AudioManager::PlayBGM(engine::SoundId clip) {
  if (!bgmSource_) return;
  // Begins as a fade-out with an unused target; when nothing is playing, StartFadeIn moves it
  // straight to the second phase.
  Routine r{Routine::Phase::FadeOut, clip, 0};
  if (!bgmSource_->IsPlaying()) StartFadeIn(r);
  // The first step runs now, the rest one per frame.
  if (Step(r, engine().time().unscaledDeltaTime)) routines_.push_back(r);
}

// Volume changes by 1 per second: from 0.6, a fade-out lasts about 0.6 s. The step that reaches 0
// still returns true, and the following one swaps the clip and starts raising the volume at once.
bool AudioManager::Step(Routine& r, float dt) {
  if (r.phase == Routine::Phase::FadeOut) {
    if (bgmSource_->volume() > 0) {
      bgmSource_->SetVolume(std::max(0.0f, bgmSource_->volume() - dt));
      return true;
    }
    StartFadeIn(r);
  }
  if (bgmSource_->volume() < r.target) {
    bgmSource_->SetVolume(std::min(r.target, bgmSource_->volume() + dt));
    return true;
  }
  return false;
}

void AudioManager::Update() {
  if (!bgmSource_ || routines_.empty()) return;
  const float dt = engine().time().unscaledDeltaTime;
  // Overlapping routines each step the same player until their own end.
  std::vector<Routine> running;
  for (Routine& r : routines_)
    if (Step(r, dt)) running.push_back(r);
  routines_ = std::move(running);
}

void AudioManager::PlayGameEndedMusic(QXNetwork::GameResult::Status status) {
  if (bgmSource_) bgmSource_->SetVolume(bgmSource_->volume() * DuckFactor);
  // Cancelling first makes a second game end restart the wait, instead of letting the earlier
  // timer end the quiet spell too soon. A stored volume of 0.8 drops to 0.24 and returns after
  // 3000 ms to whatever the settings hold then.
  restore_.Cancel();
  if (TaskRunner* runner = TaskRunner::Instance())
    restore_ = runner->PerformAsync([this] { UpdateVolumes(); },
                                    std::chrono::milliseconds(static_cast<int>(DuckSeconds * 1000)));
  std::optional<engine::SoundId> jingle;
  if (status == QXNetwork::GameResult::Status::Won)
    jingle = winClip;
  else if (status == QXNetwork::GameResult::Status::Lost || status == QXNetwork::GameResult::Status::Draw)
    jingle = loseClip;
  if (jingle) engine::ui::UISound::Play(*jingle);
}
