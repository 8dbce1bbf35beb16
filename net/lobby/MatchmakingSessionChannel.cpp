/*
 * Joins the topic of one found match and turns its three server events into delegate calls. Each
 * handler looks the delegate up when its event arrives, so SetDelegate affects later events and a
 * null delegate silences them.
 */
#include "net/lobby/MatchmakingSessionChannel.h"

#include "net/lobby/PayloadReader.h"

MatchmakingSessionChannel::MatchmakingSessionChannel(const std::shared_ptr<phoenix::Socket>& socket,
                                                     Delegate* delegate, const std::string& sessionId)
    : QXChannel(socket, "matchmaking:" + sessionId, Json::object(), delegate), delegate(delegate) {
  Subscribe("match_declined", [this](const Json&) {
    if (this->delegate) this->delegate->OnMatchDeclined();
  });
  Subscribe("match_timeout", [this](const Json&) {
    if (this->delegate) this->delegate->OnMatchTimeout();
  });
  Subscribe("match_ready", [this](const Json& payload) {
    auto game = channelpayload::Read(Topic(), "match_ready", payload, [](const Json& p) {
      return channelpayload::Member<QXNetwork::Game>(p, "match");
    });
    if (game && this->delegate) this->delegate->OnMatchReady(*game);
  });
  // Last, so that no event can arrive before its handler is registered.
  Join();
}

void MatchmakingSessionChannel::SetDelegate(Delegate* delegate) {
  // The base class is given the delegate separately, so both are updated together.
  this->delegate = delegate;
  QXChannel::SetDelegate(delegate);
}
