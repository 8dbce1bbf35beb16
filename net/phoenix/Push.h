// One message to the server and the handlers of its reply, selected by the reply's status
// ("ok", "error") or by "timeout" when no reply came within the push's timeout.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/phoenix/DelayedExecutor.h"
#include "net/phoenix/Message.h"

namespace phoenix {

class Channel;

class Push : public std::enable_shared_from_this<Push> {
 public:
  using Handler = std::function<void(const Json& response)>;

  Push(const std::shared_ptr<Channel>& channel, std::string event, Json payload, std::chrono::milliseconds timeout);
  ~Push();
  Push(const Push&) = delete;
  Push& operator=(const Push&) = delete;

  // A status already received calls `handler` at once, too.
  Push& Receive(const std::string& status, Handler handler);

  const std::string& Event() const { return event_; }
  const std::optional<std::string>& Ref() const { return ref_; }
  bool Sent() const { return sent_; }

  // For the channel.
  void Send();
  void Resend(std::chrono::milliseconds timeout);
  void StartTimeout();
  void CancelTimeout();
  void Reset();
  bool HasReceived(const std::string& status) const;
  void Trigger(const std::string& status, const Json& response);

 private:
  void MatchReceive(const Json& reply);
  void CancelRefEvent();

  struct Hook {
    std::string status;
    Handler handler;
  };

  std::weak_ptr<Channel> channel_;
  std::string event_;
  Json payload_;
  std::chrono::milliseconds timeout_;
  std::optional<std::string> ref_;
  std::optional<std::string> refEvent_;
  std::optional<std::uint64_t> refBinding_;
  std::optional<Json> received_;
  std::optional<DelayedTaskExecution> timer_;
  bool sent_ = false;
  std::vector<Hook> hooks_;
};

}  // namespace phoenix
