#include "net/state/Connections.h"

#include <utility>

#include "app/G.h"
#include "app/log/Logger.h"
#include "net/channel/NetExceptionResolver.h"
#include "net/phoenix/DelayedTaskExecutor.h"
#include "net/phoenix/Socket.h"

namespace NetworkState {

Services::SocketFactory MakeSocketFactory(std::shared_ptr<phoenix::TransportFactory> transports) {
  return [transports = std::move(transports)](const std::string& url, const std::string& token) {
    phoenix::Socket::Options options;
    options.endpoint = url;
    options.params = {{"token", token}};
    options.timeout = phoenix::kDefaultTimeout;
    options.logger = &G::Log();
    options.delayedExecutor = DelayedTaskExecutor::Make();
    options.transportFactory = transports;
    return phoenix::Socket::Make(std::move(options));
  };
}

Services::FailureResolver MakeFailureResolver(const engine::Localization* localization) {
  return [localization](const NetException& exception) { return NetExceptionResolver::Resolve(exception, localization); };
}

}  // namespace NetworkState
