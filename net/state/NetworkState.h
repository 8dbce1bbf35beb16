// The connection states. Exactly one is current at a time (held by NetworkManager); each
// knows what entering and leaving it does and how it answers the socket, the global
// channel and the authentication service. A state object is used once: every transition
// makes a new object for the next state.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/TaskRunner.h"
#include "net/global/GlobalChannel.h"
#include "net/records/OnlineMetrics.h"

namespace engine {
class Localization;
}
namespace phoenix {
class Socket;
struct TransportError;
}

class DataManager;
class UserManager;
struct NetException;

namespace NetworkState {

class Base;

// One guest registration or token verification with the authentication service. Made
// with its two callbacks; a cancelled operation calls neither.
class AuthOperation {
 public:
  virtual ~AuthOperation() = default;
  virtual void RegisterAsGuest() = 0;
  virtual void VerifyToken(const std::string& token) = 0;
  virtual void Cancel() = 0;
};

// What the states are built on: the managers they report to and the factories of the
// connections they open.
struct Services {
  using SocketFactory = std::function<std::shared_ptr<phoenix::Socket>(const std::string& url, const std::string& token)>;
  using AuthFactory = std::function<std::unique_ptr<AuthOperation>(
      std::function<void(const std::string& token)> onSuccess, std::function<void(const std::string& message)> onFailure)>;
  // The text shown for a failed connection attempt; nothing when it has none to give.
  using FailureResolver = std::function<std::optional<std::string>(const NetException& exception)>;

  UserManager* users = nullptr;
  DataManager* data = nullptr;
  SocketFactory makeSocket;
  AuthFactory makeAuthOperation;
  FailureResolver resolveFailure;
  const engine::Localization* localization = nullptr;  // null: term keys as they stand
  int clientVersion = 4;

  std::string Term(std::string_view key) const;
};

// The object that performs transitions (the NetworkManager).
class Container {
 public:
  virtual ~Container() = default;
  // Ignored unless `src` is the current state.
  virtual void Transition(Base& src, std::unique_ptr<Base> dst) = 0;
  virtual bool IsCurrent(const Base& state) const = 0;
  virtual const Services& services() const = 0;
  // Keeps `object` alive until the current frame's callbacks are over, so a socket or
  // channel dropped from inside its own notification is not freed under it.
  virtual void Retire(std::shared_ptr<void> object) = 0;
};

struct Parameters {
  struct Connect {
    std::string url;
    std::optional<std::string> token;
    int attempt = 0;  // consecutive failed attempts, 0..5; sets the retry delay
  };

  Container* container = nullptr;
  Connect connect;
};

class Base {
 public:
  explicit Base(Parameters parameters) : parameters(std::move(parameters)) {}
  virtual ~Base() = default;
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;

  virtual std::string description() const = 0;
  virtual void SetUp(Base& /*prevState*/) {}
  virtual void CleanUp(Base& /*nextState*/) {}
  virtual void Connect(const Parameters::Connect& connectParams) = 0;
  virtual void Disconnect() = 0;
  // "NetworkState.Offline" and so on.
  virtual std::string Name() const = 0;

  Parameters parameters;

 protected:
  void Transition(std::unique_ptr<Base> next);
  const Services& services() const { return parameters.container->services(); }
};

std::string ToString(const Base& state);

class Offline final : public Base {
 public:
  using Base::Base;
  std::string description() const override;
  void Connect(const Parameters::Connect& connectParams) override;
  void Disconnect() override;
  std::string Name() const override { return "NetworkState.Offline"; }
};

class FailedPermanently final : public Base {
 public:
  enum class Reason { UpdateRequired = 0 };
  FailedPermanently(Parameters parameters, Reason reason) : Base(std::move(parameters)), reason(reason) {}
  std::string description() const override;
  void Connect(const Parameters::Connect&) override {}
  void Disconnect() override {}
  std::string Name() const override { return "NetworkState.FailedPermanently"; }

  const Reason reason;
};

class RetryCooldown final : public Base {
 public:
  using RetryAction = std::function<std::unique_ptr<Base>(const Parameters& parameters)>;

  RetryCooldown(Parameters parameters, std::string error, RetryAction retryAction)
      : Base(std::move(parameters)), retryAction(std::move(retryAction)), error_(std::move(error)) {}
  ~RetryCooldown() override { task.Cancel(); }

  std::string description() const override { return error_; }
  void SetUp(Base& prevState) override;
  void CleanUp(Base& nextState) override;
  void Connect(const Parameters::Connect&) override {}
  void Disconnect() override;
  std::string Name() const override { return "NetworkState.RetryCooldown"; }

  // Also the account screen's retry button: goes on at once.
  void Retry();
  // The wait before Retry() of the state entered now (set up at SetUp).
  std::chrono::milliseconds delay() const { return delay_; }

  TaskRunner::Handle task;
  RetryAction retryAction;

 private:
  std::string error_;
  std::chrono::milliseconds delay_{0};
};

// The states that hold a running authentication operation.
class AuthBase : public Base {
 public:
  using Base::Base;
  ~AuthBase() override;
  void CleanUp(Base& nextState) override;
  void Connect(const Parameters::Connect&) override {}
  void Disconnect() override {}

  std::unique_ptr<AuthOperation> authOperation;

 protected:
  void Start(const std::function<void(AuthOperation&)>& request, RetryCooldown::RetryAction retry);

 private:
  void Succeeded(const std::string& token);
  bool finished_ = false;
};

class UpgradeGhost final : public AuthBase {
 public:
  using AuthBase::AuthBase;
  std::string description() const override;
  void SetUp(Base& prevState) override;
  std::string Name() const override { return "NetworkState.UpgradeGhost"; }
};

class VerifyToken final : public AuthBase {
 public:
  using AuthBase::AuthBase;
  std::string description() const override;
  void SetUp(Base& prevState) override;
  std::string Name() const override { return "NetworkState.VerifyToken"; }
};

// The states that hold an open (or opening) socket.
class SocketBase : public Base {
 public:
  using Base::Base;
  ~SocketBase() override;
  void SetUp(Base& prevState) override;
  void CleanUp(Base& nextState) override;
  void Connect(const Parameters::Connect&) override {}
  void Disconnect() override;

  std::shared_ptr<phoenix::Socket> socket;

 protected:
  // The socket of the state before, handed over at construction (the new global channel
  // of a channel state is built on it before SetUp).
  SocketBase(Parameters parameters, std::shared_ptr<phoenix::Socket> inherited)
      : Base(std::move(parameters)), socket(std::move(inherited)) {}

 private:
  void OnOpened();
  void OnConnectionError();
  void Unsubscribe();

  std::uint64_t openToken_ = 0, errorToken_ = 0, closeToken_ = 0;
};

class ConnectingSocket final : public SocketBase {
 public:
  using SocketBase::SocketBase;
  std::string description() const override;
  void SetUp(Base& prevState) override;
  std::string Name() const override { return "NetworkState.ConnectingSocket"; }
};

class ChannelCooldown final : public SocketBase {
 public:
  static constexpr std::chrono::milliseconds DefaultCooldown{1000};

  ChannelCooldown(Parameters parameters, std::shared_ptr<phoenix::Socket> socket, std::optional<std::string> error,
                  std::chrono::milliseconds cooldown = DefaultCooldown)
      : SocketBase(std::move(parameters), std::move(socket)), cooldown(cooldown), error(std::move(error)) {}
  ~ChannelCooldown() override { task.Cancel(); }

  std::string description() const override;
  void SetUp(Base& prevState) override;
  void CleanUp(Base& nextState) override;
  std::string Name() const override { return "NetworkState.ChannelCooldown"; }

  const std::chrono::milliseconds cooldown;
  TaskRunner::Handle task;
  const std::optional<std::string> error;

 private:
  void Rejoin();
};

// The states joined, or joining, to the global channel; they receive its data.
class ChannelBase : public SocketBase, public GlobalChannel::Delegate {
 public:
  ~ChannelBase() override;
  void SetUp(Base& prevState) override;
  void CleanUp(Base& nextState) override;

  // The last online counts; absent until the first arrive.
  const std::optional<QXNetwork::OnlineMetrics>& metrics() const { return _metrics; }

  std::shared_ptr<GlobalChannel> globalChannel;

  void OnJoin(QXChannel& channel, const QXNetwork::Json& response) override;
  void OnJoinError(QXChannel& channel, const ChannelError& error) override;
  void OnError(QXChannel& channel) override;
  void OnClose(QXChannel& channel) override;
  void OnConfiguration(const QXNetwork::Configuration& configuration) override;
  void OnLeaderboards(const QXNetwork::LeaderboardData& leaderboardData) override;
  void OnAccountData(const QXNetwork::Account& account) override;
  void OnProfileData(const QXNetwork::Profile& profile) override;
  void OnCostsData(const QXNetwork::CostsData& costs) override;
  void OnMetrics(const QXNetwork::OnlineMetrics& metrics) override;

 protected:
  ChannelBase(Parameters parameters, std::shared_ptr<phoenix::Socket> socket,
              std::shared_ptr<GlobalChannel> channel);

 private:
  bool IsCurrentChannel(const QXChannel& channel) const;
  void Cooldown(std::optional<std::string> error,
                std::chrono::milliseconds cooldown = ChannelCooldown::DefaultCooldown);

  std::optional<QXNetwork::OnlineMetrics> _metrics;
  bool delegateSet_ = false;
};

class JoiningChannel final : public ChannelBase {
 public:
  // A new global channel on `socket`, for the current user's profile id ("unknown" without one).
  JoiningChannel(Parameters parameters, std::shared_ptr<phoenix::Socket> socket);
  std::string description() const override;
  void SetUp(Base& prevState) override;
  std::string Name() const override { return "NetworkState.JoiningChannel"; }
};

class Online final : public ChannelBase {
 public:
  static constexpr std::chrono::seconds MetricsInterval{30};

  Online(Parameters parameters, std::shared_ptr<phoenix::Socket> socket, std::shared_ptr<GlobalChannel> channel)
      : ChannelBase(std::move(parameters), std::move(socket), std::move(channel)) {}
  ~Online() override { heartbeatTimer.Cancel(); }

  std::string description() const override;
  void SetUp(Base& prevState) override;
  void CleanUp(Base& nextState) override;
  std::string Name() const override { return "NetworkState.Online"; }

  TaskRunner::Handle heartbeatTimer;
};

}  // namespace NetworkState
