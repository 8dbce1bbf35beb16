#pragma once
// Server side of one joined topic, and the registry that maps topic prefixes to the code
// that admits joins. New channel kinds (lobbies, matches, spectating) register a prefix.
#include "server/Frame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace server {

class PhoenixSocket;

// Who is on the other end of a socket: fixed at the upgrade, from the bearer token.
struct SocketIdentity {
  std::int64_t accountId = 0;
};

// How a push travels to a socket whose reader falls behind: frames that decide a game always
// go (the socket is closed when even those pile up); chat, lists and counts are dropped first.
enum class Delivery { Always, IfRoom };

// A channel's way back to its socket. It outlives neither: once the channel is left or the
// socket is gone, pushes are dropped, so holders never need to know which happened first.
class ChannelOutlet {
 public:
  ChannelOutlet(PhoenixSocket* socket, std::string topic, Json joinRef);
  void               Push(const std::string& event, Json payload, Delivery delivery = Delivery::Always);
  // The same payload for many channels, encoded once by the caller (a JSON object's text).
  void PushEncoded(const std::string& event, std::shared_ptr<const std::string> payload,
                   Delivery delivery = Delivery::Always);
  bool               open() const { return socket_ != nullptr; }
  const std::string& topic() const { return topic_; }

 private:
  friend class PhoenixSocket;
  PhoenixSocket* socket_;
  std::string    topic_;
  Json joinRef_;
};

class Channel {
 public:
  virtual ~Channel() = default;
  // Runs right after the join's "ok" reply went out: the place for the first pushes.
  virtual void AfterJoin() {}
  // One incoming event; returns the reply payload ({"status", "response"}). Pushes made
  // while handling go out after the reply. Throwing errors the channel.
  virtual Json HandleIn(const std::string& event, const Json& payload) = 0;
};

struct JoinRequest {
  const std::string&             topic;
  const Json&          payload;
  const SocketIdentity&          who;
  std::shared_ptr<ChannelOutlet> outlet;
};

struct JoinOutcome {
  Json           reply;    // {"status", "response"}
  std::unique_ptr<Channel> channel;  // null when the join is refused
};

using ChannelFactory = std::function<JoinOutcome(const JoinRequest&)>;

class ChannelRegistry {
 public:
  void                  Register(std::string prefix, ChannelFactory factory);
  // The factory of the longest registered prefix of `topic`, or null.
  const ChannelFactory* Find(std::string_view topic) const;
  // The longest registered prefix of `topic`, or null.
  const std::string*    PrefixOf(std::string_view topic) const;

  // Joined channels by prefix, across all sockets (the online counts read them).
  void CountMember(std::string_view topic, int delta);
  int  Members(std::string_view prefix) const;

 private:
  std::map<std::string, ChannelFactory, std::less<>> factories_;
  std::map<std::string, int, std::less<>>            members_;
};

}  // namespace server
