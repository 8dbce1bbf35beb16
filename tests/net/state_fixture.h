// The connection stack on fakes: an engine with the null backend stepped by hand, an
// in-memory store, the user and data managers, and a network manager whose sockets are
// our Phoenix client over in-process transports and whose authentication is scripted.
// The test plays the server: it opens or fails transports and answers the frames sent.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TaskRunner.h"
#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/PersistenceManager.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Preferences.h"
#include "net/phoenix/Message.h"
#include "net/phoenix/Socket.h"
#include "net/phoenix/Transport.h"
#include "net/state/Connections.h"
#include "net/state/NetworkManager.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"

namespace nettest {

using Json = QXNetwork::Json;
using phoenix::Message;

// What a connection saw; kept after the transport is gone.
struct Wire {
  // Copied from the connection request when the transport is built, so tests can look for the
  // token in it.
  std::string url;
  // Frames from the client in sending order, already decoded; text that does not decode is left
  // out.
  std::vector<Message> sent;
  // Set only by the client's Close(). A connection that the test fails or loses keeps it false,
  // which tells giving up from being cut off.
  bool closedByClient = false;
};

// One WebSocket connection as the server side sees it.
class FakeTransport final : public phoenix::Transport {
 public:
  // `sent` and `closedByClient` are references into the wire, bound through `this->wire` because
  // the parameter of the same name has been moved from by then. That needs `wire` to be declared
  // ahead of them.
  FakeTransport(phoenix::ConnectionRequest request, std::shared_ptr<std::vector<FakeTransport*>> live,
                std::shared_ptr<Wire> wire)
      : wire(std::move(wire)), sent(this->wire->sent), closedByClient(this->wire->closedByClient),
        request_(std::move(request)), live_(std::move(live)) {
    this->wire->url = request_.url;
    live_->push_back(this);
  }
  // Leaves the shared list, so the raw pointers in it refer only to transports that still exist.
  ~FakeTransport() override { std::erase(*live_, this); }

  phoenix::TransportState State() const override { return state_; }
  // Nothing opens by itself: the transport stays in Connecting until the test calls Open, Fail or
  // Lose.
  void Connect() override { state_ = phoenix::TransportState::Connecting; }
  void Send(const std::string& text) override {
    if (auto message = phoenix::Decode(text)) sent.push_back(*message);
  }
  // Records the close without calling onClose, so the client gets no callback for a close it asked
  // for.
  void Close(std::optional<int>, const std::string&) override {
    state_ = phoenix::TransportState::Closed;
    closedByClient = true;
  }

  // Server side. Each call may end with this transport destroyed: nothing is touched after
  // the callback.
  void Open() {
    state_ = phoenix::TransportState::Open;
    // The callback is copied to the stack because running it may destroy this transport along with
    // `request_`. The state is set first so the handler already sees an open transport.
    auto call = request_.onOpen;
    call(*this);
  }
  // By default this is a plain socket error with no HTTP status. Passing a status such as 403
  // plays a server that refuses the connection attempt.
  void Fail(std::optional<int> httpStatus = std::nullopt,
            NetException exception = NetException::Socket(10061, "connection refused")) {
    state_ = phoenix::TransportState::Closed;
    auto call = request_.onError;
    call(*this, phoenix::TransportError{exception.message, httpStatus, exception});
  }
  void Lose() {
    state_ = phoenix::TransportState::Closed;
    auto call = request_.onClose;
    // 1006 is the WebSocket code for a connection that ended without a close frame.
    call(*this, 1006, "");
  }
  void Deliver(const Message& message) {
    auto call = request_.onMessage;
    // The message is encoded to text, so the client has to decode it as it would a real frame.
    call(*this, phoenix::Encode(message));
  }

  const std::string& url() const { return request_.url; }
  // The last frame of `event` (on `topic` when given).
  std::optional<Message> Last(const std::string& event, const std::string& topic = {}) const {
    // Searches from the newest frame back, so after a rejoin it finds the latest join. The result
    // is a copy and outlives the transport.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->event == event && (topic.empty() || it->topic == topic)) return *it;
    return std::nullopt;
  }
  // Counts over all topics, but only on this connection; a new socket starts again from zero.
  std::size_t Count(const std::string& event) const {
    return static_cast<std::size_t>(
        std::count_if(sent.begin(), sent.end(), [&](const Message& m) { return m.event == event; }));
  }
  // Phoenix clients match a reply to its request by reference, so the references and topic of the
  // request are sent back unchanged.
  void Reply(const Message& to, const std::string& status, Json response = Json::object()) {
    Deliver(Message{to.joinRef, to.ref, to.topic, "phx_reply", Json{{"status", status}, {"response", response}}});
  }
  void ServerEvent(const std::string& topic, const std::string& event, Json payload = Json::object()) {
    // Both references are empty because a server event answers no request.
    Deliver(Message{std::nullopt, std::nullopt, topic, event, std::move(payload)});
  }

  std::shared_ptr<Wire> wire;
  std::vector<Message>& sent;
  bool& closedByClient;

 private:
  phoenix::ConnectionRequest request_;
  std::shared_ptr<std::vector<FakeTransport*>> live_;
  phoenix::TransportState state_ = phoenix::TransportState::Closed;
};

// Gives each built transport away to the caller and keeps only raw pointers to the live ones, plus
// a shared wire for each connection ever made.
class FakeTransports final : public phoenix::TransportFactory {
 public:
  std::unique_ptr<phoenix::Transport> Build(phoenix::ConnectionRequest request) override {
    ++built;
    // The wire is added first, so `history.back()` on the next line belongs to the transport being
    // built.
    history.push_back(std::make_shared<Wire>());
    return std::make_unique<FakeTransport>(std::move(request), live, history.back());
  }
  // The newest transport that still exists, even if it is already closed, or null when there is
  // none.
  FakeTransport* Latest() const { return live->empty() ? nullptr : live->back(); }

  // Shared with the transports, since their destructors write to the list and may run after this
  // factory is gone.
  std::shared_ptr<std::vector<FakeTransport*>> live = std::make_shared<std::vector<FakeTransport*>>();
  std::vector<std::shared_ptr<Wire>> history;  // every connection, in order
  int built = 0;
};

// One authentication request as the service sees it.
struct AuthCall {
  std::string request;  // "generate" or "verify:<token>"
  bool cancelled = false;
  // Turns false when the operation is destroyed; the record itself stays in the fixture's list.
  bool alive = true;
  std::function<void(const std::string&)> onSuccess;
  std::function<void(const std::string&)> onFailure;
  // Lets a test answer from inside the request, before the requesting state has finished its
  // set-up.
  std::function<void(AuthCall&)> whenRequested;  // runs right after the request is made

  // An answer to a cancelled or destroyed operation fails the test and is not delivered. The
  // assertion leaves only this function, so the test body carries on.
  void Succeed(const std::string& token) {
    ASSERT_TRUE(alive && !cancelled) << request;
    auto call = onSuccess;
    call(token);
  }
  void Fail(const std::string& message) {
    ASSERT_TRUE(alive && !cancelled) << request;
    auto call = onFailure;
    call(message);
  }
};

// The object the state machine owns. What the test inspects and answers is the shared AuthCall,
// which outlives it.
class FakeAuthOperation final : public NetworkState::AuthOperation {
 public:
  explicit FakeAuthOperation(std::shared_ptr<AuthCall> call) : call_(std::move(call)) {}
  ~FakeAuthOperation() override { call_->alive = false; }
  void RegisterAsGuest() override { Requested("generate"); }
  void VerifyToken(const std::string& token) override { Requested("verify:" + token); }
  void Cancel() override { call_->cancelled = true; }

 private:
  void Requested(const std::string& request) {
    call_->request = request;
    // The hook may answer at once and so lead to this operation's destruction, so nothing here is
    // touched after it.
    if (auto hook = call_->whenRequested) hook(*call_);
  }
  std::shared_ptr<AuthCall> call_;
};

// Members are built in the order of declaration: the network manager needs the users, the data and
// the transports, so it comes after them and is destroyed before them. The network's Setup() is
// left to the derived tests.
class NetworkFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.05;
  static constexpr const char* kURL = "ws://127.0.0.1:4000/socket";

  NetworkFixture() {
    // Stores the name at the moment the event is raised, which for nested transitions is the
    // innermost state.
    stateToken_ = UIEvents::Network::StateChanged().Subscribe([this] { changes.push_back(StateName()); });
  }
  // `changes` is destroyed before `network`, so the handler must be gone before an event during
  // teardown could write to it.
  ~NetworkFixture() override { UIEvents::Network::StateChanged().Unsubscribe(stateToken_); }

  // Runs while `network` is being initialized. It may use only members declared earlier, apart
  // from those the lambdas touch later.
  NetworkState::Services MakeServices() {
    NetworkState::Services s;
    s.users = &users;
    s.data = &data;
    s.makeSocket = NetworkState::MakeSocketFactory(transports);
    s.makeAuthOperation = [this](std::function<void(const std::string&)> onSuccess,
                                 std::function<void(const std::string&)> onFailure) {
      auto call = std::make_shared<AuthCall>();
      call->onSuccess = std::move(onSuccess);
      call->onFailure = std::move(onFailure);
      // Copied when the operation is made, so a test has to set the hook before the request is
      // triggered.
      call->whenRequested = whenAuthRequested;
      auths.push_back(call);
      return std::make_unique<FakeAuthOperation>(call);
    };
    s.resolveFailure = NetworkState::MakeFailureResolver(nullptr);
    return s;
  }

  std::string StateName() const { return network.state() ? network.state()->Name() : "(none)"; }
  template <class S>
  S* As() const {
    // Null when the current state is of another type, so a test can check the kind of state and
    // read its fields in one step.
    return dynamic_cast<S*>(network.state());
  }
  FakeTransport& Server() const {
    FakeTransport* t = transports->Latest();
    // Throwing makes gtest report a failed test where a null pointer would crash the whole run.
    if (!t) throw std::logic_error("no transport");
    return *t;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kFrame);
  }
  // Steps frames for `seconds` of game and real time.
  void Advance(double seconds) {
    // The tiny allowance absorbs rounding: twenty steps of 0.05 may add up to just under 1.0,
    // which would otherwise cost an extra frame.
    const double until = engine->time().realTime + seconds - 1e-9;
    while (engine->time().realTime < until) engine->Step(kFrame);
  }

  // A stored user with `token` announced: the machine connects; the server opens the
  // socket and accepts the join.
  void GoOnline(const std::string& token = "tok-1") {
    // The machine connects inside this call, so a transport already exists when the next line asks
    // for it.
    users.SetUser(User(token));
    Server().Open();
    AcceptJoin();
    ASSERT_EQ(StateName(), "NetworkState.Online");
  }
  void AcceptJoin(Json response = Json::object()) {
    // Takes the newest join, so the same helper answers rejoins on a kept socket.
    std::optional<Message> join = Server().Last("phx_join");
    ASSERT_TRUE(join.has_value());
    Server().Reply(*join, "ok", std::move(response));
  }
  // The `code` inside the error decides which state follows.
  void RefuseJoin(Json error) {
    std::optional<Message> join = Server().Last("phx_join");
    ASSERT_TRUE(join.has_value());
    Server().Reply(*join, "error", std::move(error));
  }
  std::string CurrentTopic() const {
    // Empty outside the channel states.
    if (auto* channel = dynamic_cast<NetworkState::ChannelBase*>(network.state())) return channel->globalChannel->Topic();
    return {};
  }

  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  // Deferred tasks go to the current task runner and are dropped when there is none.
  PersistenceManager persistence{*prefs, [](std::function<void()> task) {
                                   if (TaskRunner* runner = TaskRunner::Instance()) runner->PerformAsync(std::move(task));
                                 }};
  DataManager data{persistence};
  UserManager users{persistence, data};
  std::shared_ptr<FakeTransports> transports = std::make_shared<FakeTransports>();
  std::vector<std::shared_ptr<AuthCall>> auths;
  std::function<void(AuthCall&)> whenAuthRequested;
  NetworkManager network{MakeServices(), kURL};
  std::vector<std::string> changes;

 private:
  QXEvent<>::Token stateToken_ = 0;
};

}  // namespace nettest
