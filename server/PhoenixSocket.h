#pragma once
// The Phoenix protocol state of one WebSocket, independent of the transport: frames in,
// frames out through `Send`. Joins go to the registry; heartbeats are answered here.
#include "server/Channel.h"
#include "server/Frame.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace server {

struct SocketLimits {
  std::size_t maxChannels = 16;  // joined topics per socket; further joins are refused
};

class PhoenixSocket {
 public:
  using SendFn      = std::function<void(std::string text, Delivery delivery)>;
  using PlainSendFn = std::function<void(std::string text)>;  // for transports that never drop

  PhoenixSocket(ChannelRegistry& registry, SocketIdentity who, SocketLimits limits, SendFn send);
  PhoenixSocket(ChannelRegistry& registry, SocketIdentity who, SocketLimits limits, PlainSendFn send);
  ~PhoenixSocket();
  PhoenixSocket(const PhoenixSocket&)            = delete;
  PhoenixSocket& operator=(const PhoenixSocket&) = delete;

  void HandleText(std::string_view text);
  // The transport is gone: channels are dropped without sending anything.
  void HandleClosed();

  std::size_t           channelCount() const { return channels_.size(); }
  bool                  IsJoined(const std::string& topic) const { return channels_.count(topic) != 0; }
  const SocketIdentity& who() const { return who_; }

 private:
  friend class ChannelOutlet;
  struct Joined {
    Json                 joinRef;
    std::shared_ptr<ChannelOutlet> outlet;
    std::unique_ptr<Channel>       channel;
  };

  void Dispatch(Frame& frame);
  void Join(Frame& frame);
  void Leave(Frame& frame);
  void Deliver(Frame& frame);
  void Reply(const Frame& frame, Json reply);
  void Emit(Frame frame, Delivery delivery = Delivery::Always);
  void Drop(std::string topic, const char* event);  // removes a channel, optionally telling the client
  void PushFrom(const ChannelOutlet& outlet, const std::string& event, Json payload, Delivery delivery,
                std::shared_ptr<const std::string> encoded = nullptr);

  ChannelRegistry&                        registry_;
  SocketIdentity                          who_;
  SocketLimits                            limits_;
  SendFn                                  send_;
  std::unordered_map<std::string, Joined> channels_;
  int                                     dispatching_ = 0;
  std::vector<std::pair<Frame, Delivery>> deferred_;
};

}  // namespace server
