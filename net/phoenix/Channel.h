// One topic on a socket: join, pushes with replies, leave, and the events the server
// sends. Frames carrying another join reference than the current one are dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/phoenix/Message.h"

namespace phoenix {

class Push;
class Socket;

inline constexpr const char* kJoinEvent = "phx_join";
inline constexpr const char* kLeaveEvent = "phx_leave";
inline constexpr const char* kReplyEvent = "phx_reply";
inline constexpr const char* kErrorEvent = "phx_error";
inline constexpr const char* kCloseEvent = "phx_close";

class Channel : public std::enable_shared_from_this<Channel> {
 public:
  enum class State { Closed, Errored, Joined, Joining, Leaving };
  using Callback = std::function<void(const Json& payload, const std::optional<std::string>& ref)>;
  using Binding = std::uint64_t;

  static std::shared_ptr<Channel> Make(const std::shared_ptr<Socket>& socket, std::string topic, Json params);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  const std::string& Topic() const { return topic_; }
  State GetState() const { return state_; }
  // True when a push goes out at once: the socket is connected and the join succeeded.
  bool CanPush() const;
  // The reference of the current join, carried in every frame of this channel.
  std::optional<std::string> JoinRef() const;

  // Joins once; a second call writes an error line and sends nothing.
  std::shared_ptr<Push> Join(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  // Completes at once when the socket is not connected.
  std::shared_ptr<Push> Leave(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  // Held until the join succeeds; the reply timeout runs from now.
  std::shared_ptr<Push> PushEvent(const std::string& event, Json payload = Json::object(),
                                  std::optional<std::chrono::milliseconds> timeout = std::nullopt);

  Binding On(const std::string& event, Callback callback);
  // Without a binding: every callback of the event.
  void Off(const std::string& event, std::optional<Binding> binding = std::nullopt);

  // For the socket and pushes.
  bool IsMember(const Message& message) const;
  void Trigger(const std::string& event, const Json& payload, const std::optional<std::string>& ref = std::nullopt);
  static std::string ReplyEventName(const std::string& ref) { return "chan_reply_" + ref; }
  std::shared_ptr<Socket> GetSocket() const { return socket_.lock(); }
  std::chrono::milliseconds DefaultTimeout() const { return timeout_; }

 private:
  Channel(const std::shared_ptr<Socket>& socket, std::string topic, Json params);
  void Init();
  void Rejoin(std::chrono::milliseconds timeout);

  struct Bound {
    std::string event;
    Binding id;
    std::shared_ptr<Callback> callback;
  };

  std::weak_ptr<Socket> socket_;
  std::string topic_;
  State state_ = State::Closed;
  std::chrono::milliseconds timeout_;
  Json pendingParams_;  // until Init() hands them to the join push
  std::shared_ptr<Push> joinPush_;
  bool joinedOnce_ = false;
  std::vector<std::shared_ptr<Push>> pushBuffer_;
  std::vector<Bound> bindings_;
  Binding nextBinding_ = 0;
};

}  // namespace phoenix
