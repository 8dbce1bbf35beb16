/*
 * Runs a matchmaking search from lobby to game start. OnEnable opens the lobby channel, its OnJoin
 * starts the search, OnMatchFound opens a session channel, and OnMatchReady hands the game over. A
 * match that times out or is declined retires the session channel and searches again in the lobby
 * still held. Failures go through NetworkError, which stops the timer and sound and leaves both
 * channels before the screens change; OnDisable does the same clean-up when the panel is hidden.
 */
#include "ui/online/MatchmakingPanel.h"

#include <chrono>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/UISound.h"
#include "ui/online/OnlineAccess.h"

using engine::Term;

namespace {

void Show(engine::Object* o, bool shown) {
  if (o) o->SetActive(shown);
}

DataManager* Data() {
  AppManager* app = AppManager::Published();
  return app ? app->data.get() : nullptr;
}

}  // namespace

void MatchmakingPanel::Awake() {
  if (engine::AudioPlayer* player = engine::AudioPlayer::Current()) {
    audioSource_ = std::make_unique<engine::AudioSource>(*player, false);
    // The saved effects volume is read once, here; without app data the source plays at full
    // volume. With no audio player audioSource_ stays null, which the sound methods check for.
    DataManager* data = Data();
    audioSource_->SetVolume(data ? data->settings().sfxVolume : 1.0f);
  }
}

void MatchmakingPanel::OnDestroy() {
  *alive_ = false;
  TaskRunner::Stop(botButtonTask_);
  audioSource_.reset();
}

void MatchmakingPanel::OnEnable() {
  // Everything starts hidden, since the panel may be shown again after an earlier search.
  // Searching appears only once the lobby has been joined.
  Show(BotMatchButton, false);
  Show(Searching, false);
  Show(Found, false);
  Show(Wait, false);
  std::shared_ptr<phoenix::Socket> socket = OnlineAccess::Socket();
  if (!socket) {
    NetworkError(Term("dialog_message_network_lost"));
    return;
  }
  matchmakingLobbyChannel = std::make_unique<MatchmakingLobbyChannel>(socket, this);
}

void MatchmakingPanel::OnDisable() {
  TaskRunner::Stop(botButtonTask_);
  StopAudio();
  LeaveChannels();
}

void MatchmakingPanel::LeaveChannels() {
  // Retire empties the pointer it is given, so running this twice, as when OnDisable follows
  // NetworkError, does nothing the second time.
  OnlineAccess::Retire(matchmakingLobbyChannel);
  OnlineAccess::Retire(matchmakingSessionChannel);
}

void MatchmakingPanel::NetworkError(std::string_view term) {
  TaskRunner::Stop(botButtonTask_);
  StopAudio();
  LeaveChannels();
  OnlineAccess::NetworkError(term);
}

void MatchmakingPanel::PlayClip(engine::SoundId clip) {
  if (!audioSource_) return;
  // One source plays one clip at a time, so the found clip replaces the searching loop or whatever
  // else was playing.
  audioSource_->Stop();
  audioSource_->clip = clip;
  audioSource_->Play();
}

void MatchmakingPanel::StopAudio() {
  if (audioSource_) audioSource_->Stop();
}

std::optional<engine::SoundId> MatchmakingPanel::PlayingClip() const {
  if (!audioSource_ || !audioSource_->IsPlaying()) return std::nullopt;
  return audioSource_->clip;
}

void MatchmakingPanel::StartSearching() {
  // Also reached from BackToSearching, when the lobby may already have been left; without it there
  // is nothing to search in.
  if (!matchmakingLobbyChannel) return;
  PlayClip(searchingClip);
  Show(Searching, true);
  Show(Wait, false);
  Show(Found, false);
  Show(BotMatchButton, false);
  // Cancels the timer of an earlier search, so the bot button's delay counts from this one.
  TaskRunner::Stop(botButtonTask_);
  const DataManager* data = Data();
  // The delay is in seconds: a configured 10 shows the bot button ten seconds after the search
  // starts. Without app data the default configuration supplies it.
  const int delay = (data ? data->configuration() : QXNetwork::Configuration::DefaultConfiguration())
                        .matchmakingDisableBotDuration;
  std::weak_ptr<bool> alive = alive_;
  if (TaskRunner* tasks = TaskRunner::Instance())
    botButtonTask_ = tasks->PerformAsync(
        [this, alive] {
          if (alive.lock()) Show(BotMatchButton, true);
        },
        std::chrono::seconds(delay));
  // The callback may come after the panel is gone, so it checks `alive` before touching `this`.
  // Backend and timeout errors leave the screen; insufficient funds only opens a dialog over it.
  matchmakingLobbyChannel->Start(matchmakingQueue, [this, alive](const ChannelError& error) {
    if (!alive.lock()) return;
    switch (error.code) {
      case ChannelError::Code::BackendDomain:
        NetworkError(Term("channel_error_backend_domain"));
        break;
      case ChannelError::Code::Timeout:
        NetworkError(Term("channel_error_timeout"));
        break;
      case ChannelError::Code::Matchmaking_InsufficientFunds:
        OnlineAccess::ShowInsufficientCoins();
        break;
      default:
        break;
    }
  });
}

void MatchmakingPanel::BotMatch() {
  if (matchmakingLobbyChannel) matchmakingLobbyChannel->BotMatch();
}

// Leaves no channel itself: that happens in OnDisable, once going back hides the panel.
void MatchmakingPanel::Cancel() { UIEvents::Panels::Back().Trigger(PanelControllerKey::MenuRight); }

// Both channels report here. Comparing addresses keeps a join of the session channel from starting
// a second search.
void MatchmakingPanel::OnJoin(QXChannel& channel, const QXNetwork::Json&) {
  if (matchmakingLobbyChannel && &channel == matchmakingLobbyChannel.get()) StartSearching();
}

void MatchmakingPanel::OnMatchFound(const std::string& sessionId) {
  // Without this the bot button could still appear over the found match.
  TaskRunner::Stop(botButtonTask_);
  PlayClip(foundClip);
  // Goes through UISound and not the panel's source, so it doesn't cut off the clip started above.
  engine::ui::UISound::Play(foundAlertClip);
  Show(Searching, false);
  Show(BotMatchButton, false);
  Show(Found, true);
  Show(Wait, true);
  std::shared_ptr<phoenix::Socket> socket = OnlineAccess::Socket();
  if (!socket) {
    NetworkError(Term("dialog_message_network_lost"));
    return;
  }
  // Assigning over an old session channel would free it at once; retiring it first leaves it
  // properly and defers the freeing.
  OnlineAccess::Retire(matchmakingSessionChannel);
  matchmakingSessionChannel = std::make_unique<MatchmakingSessionChannel>(socket, this, sessionId);
}

void MatchmakingPanel::BackToSearching() {
  OnlineAccess::Retire(matchmakingSessionChannel);
  StartSearching();
}

void MatchmakingPanel::OnMatchTimeout() { BackToSearching(); }
void MatchmakingPanel::OnMatchDeclined() { BackToSearching(); }

void MatchmakingPanel::OnMatchReady(const QXNetwork::Game& game) {
  StopAudio();
  OnlineAccess::StartGame(game, eGameType_Online);
}

// Serves both channels. Whatever the code, the panel gives up; the code only picks the message.
void MatchmakingPanel::OnJoinError(QXChannel&, const ChannelError& error) {
  switch (error.code) {
    case ChannelError::Code::Timeout:
      NetworkError(Term("channel_error_timeout"));
      break;
    case ChannelError::Code::BackendDomain:
      NetworkError(Term("channel_error_backend_domain"));
      break;
    default:
      NetworkError(Term("generic_message_unknown_error"));
      break;
  }
}

void MatchmakingPanel::OnError(QXChannel&) { NetworkError(Term("dialog_message_network_lost")); }
void MatchmakingPanel::OnClose(QXChannel&) { NetworkError(Term("dialog_message_network_lost")); }
