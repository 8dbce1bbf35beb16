/*
 * Takes the game from offline to online, one state object at a time. With a token, Offline opens a
 * socket, the open socket leads to a channel join, and the join to Online; without one, a guest
 * account is registered first. Failed connections and authentications wait in RetryCooldown,
 * except that a 403 has the token verified; most channel failures wait in ChannelCooldown with the
 * socket kept. CleanUp of the old state runs before SetUp of the new one, and SetUp is where a
 * state starts its work.
 */
#include "net/state/NetworkState.h"

#include <algorithm>
#include <utility>

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "app/persistence/DataManager.h"
#include "engine/i18n/Localization.h"
#include "net/phoenix/Socket.h"
#include "net/user/UserManager.h"

namespace NetworkState {

namespace {

std::string Format(std::string_view pattern, const std::vector<std::string>& args) {
  return engine::Localization::FormatText(pattern, args);
}

}  // namespace

std::string Services::Term(std::string_view key) const {
  return localization ? localization->Get(key) : std::string(key);
}

std::string ToString(const Base& state) { return state.Name(); }

// When this returns, the state has normally been left, and only the container's retired list keeps
// it alive. Callers may finish their current callback but must not start anything new on it.
void Base::Transition(std::unique_ptr<Base> next) { parameters.container->Transition(*this, std::move(next)); }

// --- Offline

std::string Offline::description() const { return services().Term(engine::Term("generic_term_offline")); }

void Offline::Connect(const Parameters::Connect& connectParams) {
  if (connectParams.token) {
    Parameters next = parameters;
    next.connect = connectParams;
    Transition(std::make_unique<ConnectingSocket>(std::move(next)));
  } else {
    // `connectParams` is not passed on: after the registration, the new user's event brings the
    // url and token.
    Transition(std::make_unique<UpgradeGhost>(parameters));
  }
}

void Offline::Disconnect() { Transition(std::make_unique<Offline>(parameters)); }

// --- FailedPermanently

std::string FailedPermanently::description() const {
  return services().Term(engine::Term("dialog_message_update_required"));
}

// --- RetryCooldown

void RetryCooldown::SetUp(Base&) {
  // The wait doubles from one second up to ten: attempts 0 to 5 give 1, 2, 4, 8, 10 and 10
  // seconds. Attempt 3 waits 1 << 3 = 8 seconds and stores 4 for the next failure; attempt 5 would
  // give 32, is cut to 10 and stays 5.
  const int attempt = std::clamp(parameters.connect.attempt, 0, 5);
  delay_ = std::chrono::milliseconds(std::min(10, 1 << attempt) * 1000);
  parameters.connect.attempt = std::min(5, attempt + 1);
  if (TaskRunner* runner = TaskRunner::Instance()) task = runner->PerformAsync([this] { Retry(); }, delay_);
}

void RetryCooldown::CleanUp(Base&) { task.Cancel(); }

void RetryCooldown::Disconnect() { Transition(std::make_unique<Offline>(parameters)); }

void RetryCooldown::Retry() { Transition(retryAction(parameters)); }

// --- UpgradeGhost, VerifyToken

AuthBase::~AuthBase() {
  // Covers a state destroyed without CleanUp, as when the manager itself goes away. After CleanUp
  // finished_ is set, so the operation is not cancelled twice.
  if (authOperation && !finished_) authOperation->Cancel();
}

void AuthBase::CleanUp(Base&) {
  if (authOperation && !finished_) authOperation->Cancel();
  finished_ = true;
}

void AuthBase::Start(const std::function<void(AuthOperation&)>& request, RetryCooldown::RetryAction retry) {
  authOperation = services().makeAuthOperation(
      [this](const std::string& token) {
        // Set before moving on, because the transition runs CleanUp, which would otherwise cancel
        // the operation from inside its own callback.
        finished_ = true;
        Succeeded(token);
      },
      [this, retry = std::move(retry)](const std::string& message) {
        finished_ = true;
        Transition(std::make_unique<RetryCooldown>(parameters, message, retry));
      });
  request(*authOperation);
}

void AuthBase::Succeeded(const std::string& token) {
  // Only the current state may hand the token on; the new user's event then connects.
  if (!parameters.container->IsCurrent(*this)) return;
  Parameters next = parameters;
  next.connect.attempt = 0;
  // Offline must be current before the token is reported: this state ignores Connect, so the
  // connect that follows the user event would be lost. The resets to attempt 0 end the run of
  // failures.
  Transition(std::make_unique<Offline>(std::move(next)));
  services().users->OnUserTokenUpdate(token);
}

std::string UpgradeGhost::description() const {
  return services().Term(engine::Term("generic_message_creating_guest_account"));
}

void UpgradeGhost::SetUp(Base&) {
  G::Log().Debug("Attempting to upgrade ghost account");
  Start([](AuthOperation& operation) { operation.RegisterAsGuest(); },
        [](const Parameters& p) { return std::make_unique<UpgradeGhost>(p); });
}

std::string VerifyToken::description() const {
  return Format("{0}...", {services().Term(engine::Term("generic_term_connecting"))});
}

void VerifyToken::SetUp(Base&) {
  // No part of the token goes to the log, not even a prefix.
  G::Log().Info("Token verification was required");
  // A copy, since this state may be freed by the time RetryCooldown calls the retry function.
  const Parameters own = parameters;
  Start([token = parameters.connect.token.value_or("")](AuthOperation& operation) { operation.VerifyToken(token); },
        // From this state's own parameters: the delay does not grow across verifications.
        [own](const Parameters&) { return std::make_unique<VerifyToken>(own); });
}

// --- SocketBase

SocketBase::~SocketBase() { Unsubscribe(); }

void SocketBase::Unsubscribe() {
  if (!socket) return;
  // Zero marks a handler that is not registered. Resetting each token lets CleanUp and then the
  // destructor both call this without removing a handler twice.
  for (std::uint64_t* token : {&openToken_, &errorToken_, &closeToken_}) {
    if (*token) socket->Off(*token);
    *token = 0;
  }
}

void SocketBase::SetUp(Base& prevState) {
  // A socket state passes its socket on, so a channel can be joined again without reconnecting.
  // Coming from any other state, such as Offline or RetryCooldown, a new socket is made.
  if (auto* previous = dynamic_cast<SocketBase*>(&prevState)) {
    socket = previous->socket;
  } else {
    socket = services().makeSocket(parameters.connect.url, parameters.connect.token.value_or(""));
  }
  openToken_ = socket->OnOpen([this] { OnOpened(); });
  errorToken_ = socket->OnError([this](const phoenix::TransportError&) { OnConnectionError(); });
  closeToken_ = socket->OnClose([this](int, const std::string&) { OnConnectionError(); });
}

void SocketBase::CleanUp(Base& nextState) {
  // Handlers go first, so the close caused by Disconnect below is not taken for a lost connection
  // and retried. The socket is then retired, not just dropped, because this may run inside one of
  // its own callbacks.
  Unsubscribe();
  if (!dynamic_cast<SocketBase*>(&nextState)) {
    socket->Disconnect();
    parameters.container->Retire(std::move(socket));
    socket.reset();
  }
}

void SocketBase::Disconnect() { Transition(std::make_unique<Offline>(parameters)); }

void SocketBase::OnOpened() {
  Parameters next = parameters;
  // An opened socket ends the run of failures, so the next failure waits one second again.
  next.connect.attempt = 0;
  Transition(std::make_unique<JoiningChannel>(std::move(next), socket));
}

void SocketBase::OnConnectionError() {
  // Read from the socket because the close handler gets no TransportError. A 403 means the server
  // refused the token, so it is verified instead of retried; any other failure, or none recorded,
  // goes to RetryCooldown with the resolved text or the unknown-error term.
  const std::optional<phoenix::TransportError>& failure = socket->LastError();
  if (failure && failure->httpStatus == 403) {
    Transition(std::make_unique<VerifyToken>(parameters));
    return;
  }
  std::optional<std::string> text;
  if (failure && services().resolveFailure) text = services().resolveFailure(failure->exception);
  if (!text) text = services().Term(engine::Term("generic_message_unknown_error"));
  Transition(std::make_unique<RetryCooldown>(parameters, *text,
                                             [](const Parameters& p) { return std::make_unique<ConnectingSocket>(p); }));
}

// --- ConnectingSocket

std::string ConnectingSocket::description() const {
  return services().Term(engine::Term("generic_term_connecting")) + "...";
}

void ConnectingSocket::SetUp(Base& prevState) {
  SocketBase::SetUp(prevState);
  // Last, so that the handlers are in place before the socket can report anything.
  socket->Connect();
}

// --- ChannelCooldown

std::string ChannelCooldown::description() const {
  if (!error) return services().Term(engine::Term("generic_message_unknown_error"));
  return Format("{0}: {1}", {services().Term(engine::Term("generic_term_error")), *error});
}

void ChannelCooldown::SetUp(Base& prevState) {
  SocketBase::SetUp(prevState);
  // The socket's handlers stay active during the wait, so a connection lost meanwhile leaves this
  // state at once and CleanUp cancels the rejoin.
  if (TaskRunner* runner = TaskRunner::Instance()) task = runner->PerformAsync([this] { Rejoin(); }, cooldown);
}

void ChannelCooldown::CleanUp(Base& nextState) {
  task.Cancel();
  SocketBase::CleanUp(nextState);
}

void ChannelCooldown::Rejoin() { Transition(std::make_unique<JoiningChannel>(parameters, socket)); }

// --- ChannelBase

ChannelBase::ChannelBase(Parameters parameters, std::shared_ptr<phoenix::Socket> socket,
                         std::shared_ptr<GlobalChannel> channel)
    : SocketBase(std::move(parameters), std::move(socket)), globalChannel(std::move(channel)) {}

ChannelBase::~ChannelBase() {
  if (globalChannel && delegateSet_) globalChannel->ClearDelegate(this);
}

void ChannelBase::SetUp(Base& prevState) {
  SocketBase::SetUp(prevState);
  globalChannel->SetDelegate(this);
  delegateSet_ = true;
}

void ChannelBase::CleanUp(Base& nextState) {
  globalChannel->ClearDelegate(this);
  delegateSet_ = false;
  // Online takes over the channel JoiningChannel has joined, so it is not left between the two.
  // Otherwise Leave comes before SocketBase::CleanUp, which may disconnect the socket the channel
  // uses.
  if (!dynamic_cast<ChannelBase*>(&nextState)) {
    globalChannel->Leave();
    parameters.container->Retire(globalChannel);
  }
  SocketBase::CleanUp(nextState);
}

// Compared by address: a late notice from a channel this state does not hold must not move it.
bool ChannelBase::IsCurrentChannel(const QXChannel& channel) const { return &channel == globalChannel.get(); }

void ChannelBase::Cooldown(std::optional<std::string> error, std::chrono::milliseconds cooldown) {
  Transition(std::make_unique<ChannelCooldown>(parameters, socket, std::move(error), cooldown));
}

void ChannelBase::OnJoin(QXChannel& channel, const QXNetwork::Json&) {
  if (!IsCurrentChannel(channel)) return;
  Transition(std::make_unique<Online>(parameters, socket, globalChannel));
}

void ChannelBase::OnJoinError(QXChannel& channel, const ChannelError& error) {
  if (!IsCurrentChannel(channel)) return;
  const std::string reason = error.reason.value_or("(null)");
  G::Log().Info("Global channel join error: " + reason);
  switch (error.code) {
    case ChannelError::Code::BackendDomain:
      G::Log().Debug("[network]: backend domain error. " + reason);
      Cooldown(services().Term(engine::Term("channel_error_backend_domain")));
      return;
    case ChannelError::Code::Timeout:
      Cooldown(services().Term(engine::Term("channel_error_timeout")));
      return;
    case ChannelError::Code::Global_UpdateRequired:
      // Final: FailedPermanently ignores Connect and Disconnect, so not even a new user starts
      // another attempt.
      Transition(std::make_unique<FailedPermanently>(parameters, FailedPermanently::Reason::UpdateRequired));
      return;
    case ChannelError::Code::Global_TopicMismatch: {
      std::optional<std::string> uid;
      // Types are checked before reading, so info that is no object, or an id that is missing, not
      // a string or empty, leaves `uid` unset.
      if (error.info && error.info->is_object()) {
        auto it = error.info->find("profile_uid");
        if (it != error.info->end() && it->is_string() && !it->get<std::string>().empty())
          uid = it->get<std::string>();
      }
      if (!uid) {
        // Without the right id a rejoin would fail the same way: wait the usual second
        // instead of hammering the server every millisecond.
        G::Log().Warn("Global channel topic mismatch without a profile id");
        Cooldown(services().Term(engine::Term("generic_message_unknown_error")));
        return;
      }
      // The id is stored before the cooldown because the next JoiningChannel reads it from the
      // current user for its new channel. With the cause removed, one millisecond of waiting is
      // enough.
      services().users->OnProfileUidUpdate(*uid);
      Cooldown("uid update", std::chrono::milliseconds(1));
      return;
    }
    default:
      Cooldown(services().Term(engine::Term("generic_message_unknown_error")));
      return;
  }
}

void ChannelBase::OnError(QXChannel& channel) {
  if (!IsCurrentChannel(channel)) return;
  Cooldown(services().Term(engine::Term("channel_error_backend_domain")));
}

void ChannelBase::OnClose(QXChannel& channel) {
  if (!IsCurrentChannel(channel)) return;
  Cooldown(services().Term(engine::Term("generic_message_unknown_error")));
}

void ChannelBase::OnConfiguration(const QXNetwork::Configuration& configuration) {
  services().data->configuration(configuration);
}

void ChannelBase::OnLeaderboards(const QXNetwork::LeaderboardData& leaderboardData) {
  services().data->leaderboards(leaderboardData);
}

void ChannelBase::OnAccountData(const QXNetwork::Account& account) { services().users->OnAccountUpdate(account); }

void ChannelBase::OnProfileData(const QXNetwork::Profile& profile) { services().users->OnProfileUpdate(profile); }

void ChannelBase::OnCostsData(const QXNetwork::CostsData& costs) { services().data->costs(costs); }

void ChannelBase::OnMetrics(const QXNetwork::OnlineMetrics& metrics) {
  // Stored before the event, so a listener that reads metrics() gets the new counts. They belong
  // to this object; the next state starts without them.
  _metrics = metrics;
  UIEvents::Network::MetricsUpdated().Trigger();
}

// --- JoiningChannel

namespace {

std::string TopicProfileId(const Services& services) {
  // Needs a current user, which is dereferenced unchecked. An empty id counts as none.
  const std::optional<std::string>& uid = services.users->currentUser()->profile.uid;
  return uid && !uid->empty() ? *uid : "unknown";
}

}  // namespace

// `p` and `s` are copied, not moved: they are also used to build the channel, and the order in
// which the arguments are evaluated is not fixed.
JoiningChannel::JoiningChannel(Parameters p, std::shared_ptr<phoenix::Socket> s)
    : ChannelBase(p, s, std::make_shared<GlobalChannel>(s, TopicProfileId(p.container->services()),
                                                        p.container->services().clientVersion)) {}

std::string JoiningChannel::description() const {
  return Format("{0}...", {services().Term(engine::Term("generic_term_connecting"))});
}

void JoiningChannel::SetUp(Base& prevState) {
  ChannelBase::SetUp(prevState);
  // The delegate is set by now, so the answer to the join reaches this state.
  globalChannel->Join();
}

// --- Online

std::string Online::description() const {
  return services().Term(engine::Term("dialog_message_network_status_online"));
}

void Online::SetUp(Base& prevState) {
  ChannelBase::SetUp(prevState);
  if (TaskRunner* runner = TaskRunner::Instance())
    heartbeatTimer = runner->RunForever([this] { globalChannel->RequestOnlineMetrics(); }, MetricsInterval);
}

void Online::CleanUp(Base& nextState) {
  // The timer's task uses this state and its channel, so it stops before the channel is let go.
  heartbeatTimer.Cancel();
  ChannelBase::CleanUp(nextState);
}

}  // namespace NetworkState
