/*
 * Finds the code that serves a topic and gives it a way back to the client. Member counts use the
 * same longest-prefix match as the factory lookup, so a topic is counted under the prefix whose
 * factory Find returns. An outlet passes pushes to its socket while its pointer is set and drops
 * them afterwards.
 */
#include "server/Channel.h"

#include "server/PhoenixSocket.h"

namespace server {

ChannelOutlet::ChannelOutlet(PhoenixSocket* socket, std::string topic, Json joinRef)
    : socket_(socket), topic_(std::move(topic)), joinRef_(std::move(joinRef)) {}

void ChannelOutlet::Push(const std::string& event, Json payload, Delivery delivery) {
  if (socket_) socket_->PushFrom(*this, event, std::move(payload), delivery);
}

void ChannelOutlet::PushEncoded(const std::string& event, std::shared_ptr<const std::string> payload,
                                Delivery delivery) {
  if (!socket_) return;
  Json unused;
  socket_->PushFrom(*this, event, std::move(unused), delivery, std::move(payload));
}

void ChannelRegistry::Register(std::string prefix, ChannelFactory factory) {
  factories_[std::move(prefix)] = std::move(factory);
}

const std::string* ChannelRegistry::PrefixOf(std::string_view topic) const {
  const std::string* best = nullptr;
  // With "game:" and "game:ranked:" registered, the topic "game:ranked:7" matches both and the
  // longer one wins, whatever the map's order.
  for (const auto& [prefix, factory] : factories_)
    if (topic.size() >= prefix.size() && topic.compare(0, prefix.size(), prefix) == 0 &&
        (!best || prefix.size() > best->size()))
      best = &prefix;
  return best;
}

const ChannelFactory* ChannelRegistry::Find(std::string_view topic) const {
  const std::string* prefix = PrefixOf(topic);
  return prefix ? &factories_.find(*prefix)->second : nullptr;
}

void ChannelRegistry::CountMember(std::string_view topic, int delta) {
  // A prefix's first count starts from 0; a topic without a registered prefix is ignored.
  if (const std::string* prefix = PrefixOf(topic)) members_[*prefix] += delta;
}

int ChannelRegistry::Members(std::string_view prefix) const {
  auto it = members_.find(prefix);
  return it == members_.end() ? 0 : it->second;
}

}  // namespace server
