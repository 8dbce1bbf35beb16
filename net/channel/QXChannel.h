// The base of every channel class of the game: joins one topic on a socket, turns the
// join reply into delegate calls, and reports channel errors and closes until the game
// leaves the channel itself. A channel object is joined once and never reused after
// Leave(): the owner makes a new one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/channel/ChannelError.h"
#include "net/phoenix/Channel.h"
#include "net/phoenix/Push.h"
#include "net/phoenix/Socket.h"

class QXChannel {
 public:
  using Json = QXNetwork::Json;

  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnJoin(QXChannel& channel, const Json& response) = 0;
    virtual void OnJoinError(QXChannel& channel, const ChannelError& error) = 0;
    virtual void OnError(QXChannel& channel) = 0;
    virtual void OnClose(QXChannel& channel) = 0;
  };

  virtual ~QXChannel();
  QXChannel(const QXChannel&) = delete;
  QXChannel& operator=(const QXChannel&) = delete;

  // True when a push goes out now: the socket is connected and the join holds.
  bool IsJoined() const;
  // The delegate is not owned; it must outlive the channel or be replaced first.
  void SetDelegate(Delegate* delegate) { this->delegate = delegate; }
  void Join();
  // Stops OnError/OnClose for good, then leaves.
  void Leave();

  const std::string& Topic() const { return channel->Topic(); }
  phoenix::Channel& Channel() const { return *channel; }

 protected:
  QXChannel(const std::shared_ptr<phoenix::Socket>& socket, const std::string& topic, Json params,
            Delegate* delegate = nullptr);

  // Logs "channel error: <code name> - <reason>" and tells the delegate.
  virtual void OnJoinError(const ChannelError& error);

  // Server events of this topic for derived classes; dropped once this object is gone.
  void Subscribe(const std::string& event, std::function<void(const Json& payload)> handler);
  // A push whose reply handlers run only while this object exists.
  class Reply {
   public:
    Reply& Ok(std::function<void(const Json& response)> handler);
    Reply& Error(std::function<void(const ChannelError& error)> handler);
    Reply& Timeout(std::function<void()> handler);
    const std::shared_ptr<phoenix::Push>& push() const { return push_; }

   private:
    friend class QXChannel;
    Reply(std::shared_ptr<phoenix::Push> push, std::weak_ptr<bool> alive) : push_(std::move(push)), alive_(std::move(alive)) {}
    std::shared_ptr<phoenix::Push> push_;
    std::weak_ptr<bool> alive_;
  };
  Reply Push(const std::string& event, Json payload = Json::object());

  std::shared_ptr<phoenix::Channel> channel;
  Delegate* delegate = nullptr;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  phoenix::Channel::Binding errorBinding_ = 0;
  phoenix::Channel::Binding closeBinding_ = 0;
  std::vector<std::pair<std::string, phoenix::Channel::Binding>> subscriptions_;
};
