/*
 * Joins the matchmaking topic, pushes searches and reports a found match to the delegate. The
 * match arrives as a separate event, not as the reply to a push.
 */
#include "net/lobby/MatchmakingLobbyChannel.h"

#include <utility>

#include "net/lobby/PayloadReader.h"

MatchmakingLobbyChannel::MatchmakingLobbyChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate)
    : QXChannel(socket, "matchmaking:lobby", Json::object(), delegate) {
  Subscribe("match_found", [this](const Json& payload) {
    auto id = channelpayload::Read(Topic(), "match_found", payload,
                                   [](const Json& p) { return channelpayload::Text(p, "id"); });
    // The base delegate is the typed one, unless someone set a plain one through the base.
    if (auto* typed = dynamic_cast<Delegate*>(this->delegate); id && typed) typed->OnMatchFound(*id);
  });
  Join();
}

// An unknown queue throws from Name before anything is pushed.
void MatchmakingLobbyChannel::Start(MatchmakingQueue queue, std::function<void(const ChannelError& error)> onError) {
  const std::string name = MatchmakingQueueMethods::Name(queue);
  // The error and timeout handlers share one callback, which may be empty.
  auto shared = std::make_shared<std::function<void(const ChannelError&)>>(std::move(onError));
  Push("start", Json{{"queue", name}})
      .Error([shared](const ChannelError& error) {
        if (*shared) (*shared)(error);
      })
      .Timeout([shared] {
        if (*shared) (*shared)(ChannelError::Timeout);
      });
}

void MatchmakingLobbyChannel::BotMatch() { Push("bot_match"); }
