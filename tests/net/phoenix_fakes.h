// Test doubles for the Phoenix client: a transport the test drives by hand, a timer
// service with a manual clock, and a capture of the process logger's lines.
#pragma once

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/G.h"
#include "app/log/Logger.h"
#include "app/log/PapertrailLogger.h"
#include "net/phoenix/DelayedExecutor.h"
#include "net/phoenix/Message.h"
#include "net/phoenix/Socket.h"
#include "net/phoenix/Transport.h"

namespace phoenixtest {

using Json = QXNetwork::Json;
using namespace std::chrono_literals;

// Stands in for the network: the socket's calls are recorded in connects, sent and closes, and the
// test plays the server through Open, ServerClose, Fail and Receive. Those four invoke the
// callbacks stored in request, the same ones a real transport would be given.
class FakeTransport final : public phoenix::Transport {
 public:
  explicit FakeTransport(phoenix::ConnectionRequest request) : request(std::move(request)) {}
  phoenix::TransportState State() const override { return state; }
  // Goes no further than Connecting; the test must call Open or Fail to finish the attempt.
  void Connect() override {
    ++connects;
    state = phoenix::TransportState::Connecting;
  }
  void Send(const std::string& text) override { sent.push_back(text); }
  // Records the call and changes the state without invoking onClose, so a close asked for by the
  // socket is not echoed back to it.
  void Close(std::optional<int> code, const std::string& reason) override {
    closes.push_back({code, reason});
    state = phoenix::TransportState::Closed;
  }

  // What the server side does. Copies of the callbacks: the socket may drop us meanwhile.
  void Open() {
    // The state changes before the callback runs, so code that queries State() from inside the
    // callback sees the new value.
    state = phoenix::TransportState::Open;
    auto cb = request.onOpen;
    cb(*this);
  }
  void ServerClose(int code = 1000, const std::string& reason = "") {
    state = phoenix::TransportState::Closed;
    auto cb = request.onClose;
    cb(*this, code, reason);
  }
  void Fail(phoenix::TransportError error) {
    state = phoenix::TransportState::Closed;
    auto cb = request.onError;
    cb(*this, error);
  }
  void Receive(const std::string& text) {
    auto cb = request.onMessage;
    cb(*this, text);
  }
  void Receive(const phoenix::Message& message) { Receive(phoenix::Encode(message)); }

  // Decodes afresh on each call, and index i matches sent[i]. Every recorded text must be one that
  // Decode accepts, because the result is dereferenced directly.
  std::vector<phoenix::Message> SentMessages() const {
    std::vector<phoenix::Message> out;
    for (const auto& text : sent) out.push_back(*phoenix::Decode(text));
    return out;
  }

  phoenix::ConnectionRequest request;
  phoenix::TransportState state = phoenix::TransportState::Closed;
  int connects = 0;
  std::vector<std::string> sent;
  std::vector<std::pair<std::optional<int>, std::string>> closes;
};

class FakeFactory final : public phoenix::TransportFactory {
 public:
  std::unique_ptr<phoenix::Transport> Build(phoenix::ConnectionRequest request) override {
    auto t = std::make_unique<FakeTransport>(std::move(request));
    // Keeps a plain pointer for the test while ownership goes to the caller through the return
    // value.
    last = t.get();
    ++built;
    return t;
  }
  FakeTransport* last = nullptr;  // valid while the socket keeps it
  int built = 0;
};

// Timers on a manual clock.
class ManualExecutor final : public phoenix::DelayedExecutor {
 public:
  // Ids start at 1. The executor must be owned by a shared_ptr, otherwise weak_from_this() yields
  // an empty pointer and the returned handle has no executor to reach.
  std::optional<phoenix::DelayedTaskExecution> Execute(Action action, std::chrono::milliseconds delay) override {
    const std::uint32_t id = ++nextId;
    timers[id] = {now + delay, std::move(action)};
    return phoenix::DelayedTaskExecution{id, weak_from_this()};
  }
  void Cancel(std::uint32_t id) override { timers.erase(id); }

  // Runs timers in due order up to and including the target time. On equal due times min_element
  // picks the first entry, which is the lowest id. An action may schedule more: from 0,
  // Advance(300ms) runs a timer due at 100 ms and another it sets for 100 ms later, at 200 ms.
  void Advance(std::chrono::milliseconds by) {
    const auto until = now + by;
    for (;;) {
      auto next = std::min_element(timers.begin(), timers.end(),
                                   [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
      if (next == timers.end() || next->second.due > until) break;
      // Moves the clock to the due time first, so a delay requested inside the action counts from
      // there and not from the end of the advance.
      now = next->second.due;
      // The action is moved out and its entry erased before the call, since the action may itself
      // add or cancel timers and change the map.
      auto action = std::move(next->second.action);
      timers.erase(next);
      action();
    }
    now = until;
  }

  struct Timer {
    std::chrono::milliseconds due;
    Action action;
  };
  std::map<std::uint32_t, Timer> timers;
  std::chrono::milliseconds now{0};
  std::uint32_t nextId = 0;
};

class RecordingLogger final : public PhoenixClientLogger {
 public:
  void Log(PhoenixLogLevel, LogText source, LogText message) override {
    lines.push_back(std::string(source.value_or("???")) + ": " + std::string(message.value_or("???")));
  }
  std::vector<std::string> lines;
};

// Every line the process logger writes while this object lives.
class LogCapture {
 public:
  struct Line {
    spdlog::level::level_enum level;
    std::string text;
  };

  LogCapture() : sink_(std::make_shared<Sink>()) {
    G::Log();  // the process logger exists before we listen
    PapertrailLogger::Root()->add_sink(sink_);
  }
  ~LogCapture() { PapertrailLogger::Root()->remove_sink(sink_); }
  // A copy would share the sink, and its destructor would detach that sink while the first object
  // still listens.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Returns a copy made under the lock, so callers can iterate while other threads log.
  std::vector<Line> Lines() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->lines;
  }
  bool Has(spdlog::level::level_enum level, const std::string& text) const {
    for (const auto& l : Lines())
      if (l.level == level && l.text == text) return true;
    return false;
  }
  bool Contains(const std::string& fragment) const {
    for (const auto& l : Lines())
      if (l.text.find(fragment) != std::string::npos) return true;
    return false;
  }

 private:
  // base_sink keeps its own lock protected, so this second mutex is what lets Lines read the
  // vector from outside.
  struct Sink final : spdlog::sinks::base_sink<std::mutex> {
    void sink_it_(const spdlog::details::log_msg& msg) override {
      std::lock_guard lock(mutex);
      // Stores the bare payload without pattern or timestamp, which is why Has can compare whole
      // texts. The payload is a view, so its characters are copied by length.
      lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
    mutable std::mutex mutex;
    std::vector<Line> lines;
  };
  std::shared_ptr<Sink> sink_;
};

// A socket on the fake transport and the manual clock.
struct SocketRig {
  std::shared_ptr<FakeFactory> factory = std::make_shared<FakeFactory>();
  std::shared_ptr<ManualExecutor> clock = std::make_shared<ManualExecutor>();
  // The socket receives the address of this member. Being declared before socket, it is destroyed
  // after the rig's own reference to the socket is released.
  RecordingLogger logger;
  std::shared_ptr<phoenix::Socket> socket;

  explicit SocketRig(std::vector<std::pair<std::string, std::string>> params = {{"token", "t0k"}}) {
    phoenix::Socket::Options options;
    options.endpoint = "ws://127.0.0.1:4000/socket";
    options.params = std::move(params);
    options.logger = &logger;
    options.delayedExecutor = clock;
    options.transportFactory = factory;
    socket = phoenix::Socket::Make(std::move(options));
  }

  // Connect has to make the factory build a transport before last can be used; the second call
  // then plays the server accepting.
  FakeTransport& Open() {
    socket->Connect();
    factory->last->Open();
    return *factory->last;
  }
  // Needs an earlier Connect, since last is null until a transport has been built.
  FakeTransport& wire() { return *factory->last; }

  // The server's reply to the message `to`.
  static phoenix::Message Reply(const phoenix::Message& to, const std::string& status, Json response = Json::object()) {
    // Echoes both references and the topic, which is what ties the reply to the push that asked
    // for it.
    return phoenix::Message{to.joinRef, to.ref, to.topic, "phx_reply", Json{{"status", status}, {"response", response}}};
  }
};

}  // namespace phoenixtest
