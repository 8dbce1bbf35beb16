// Ranked matchmaking: joins the matchmaking lobby while shown, searches, offers a game
// against the server's bot after the configured delay, and on a found match joins its
// session channel until the game is ready.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/TaskRunner.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Synth.h"
#include "net/lobby/MatchmakingLobbyChannel.h"
#include "net/lobby/MatchmakingQueue.h"
#include "net/lobby/MatchmakingSessionChannel.h"
#include "ui/panels/PanelBehavior.h"

class MatchmakingPanel : public PanelBehavior,
                         public MatchmakingLobbyChannel::Delegate,
                         public MatchmakingSessionChannel::Delegate {
 public:
  engine::Object* Searching = nullptr;
  engine::Object* Found = nullptr;
  engine::Object* Wait = nullptr;
  engine::Object* BotMatchButton = nullptr;
  engine::SoundId searchingClip = engine::SoundId::MatchSearching;
  engine::SoundId foundClip = engine::SoundId::MatchFound;
  engine::SoundId foundAlertClip = engine::SoundId::MatchFoundAlert;
  MatchmakingQueue matchmakingQueue = MatchmakingQueue::Ranked;
  std::unique_ptr<MatchmakingLobbyChannel> matchmakingLobbyChannel;
  std::unique_ptr<MatchmakingSessionChannel> matchmakingSessionChannel;

  void Config(MatchmakingQueue queue) { matchmakingQueue = queue; }
  void BotMatch();
  void Cancel();

  // The sound now on the panel's audio source; absent when none plays (or no audio).
  std::optional<engine::SoundId> PlayingClip() const;

  // QXChannel::Delegate (both channels)
  void OnJoin(QXChannel& channel, const QXNetwork::Json& response) override;
  void OnJoinError(QXChannel& channel, const ChannelError& error) override;
  void OnError(QXChannel& channel) override;
  void OnClose(QXChannel& channel) override;
  // MatchmakingLobbyChannel::Delegate
  void OnMatchFound(const std::string& sessionId) override;
  // MatchmakingSessionChannel::Delegate
  void OnMatchTimeout() override;
  void OnMatchDeclined() override;
  void OnMatchReady(const QXNetwork::Game& game) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StartSearching();
  void PlayClip(engine::SoundId clip);
  void StopAudio();
  void LeaveChannels();
  void NetworkError(std::string_view term);
  void BackToSearching();

  std::unique_ptr<engine::AudioSource> audioSource_;
  TaskRunner::Handle botButtonTask_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
