/*
 * Builds the three functions through which the connection states reach the outside: one opens
 * sockets, one makes guest registrations and token checks, one words failures. Each captures its
 * inputs now and does its work at every later call, so the raw pointers given here must outlive
 * the functions returned.
 */
#include "net/state/Connections.h"

#include <utility>

#include "app/G.h"
#include "app/log/Logger.h"
#include "net/channel/NetExceptionResolver.h"
#include "net/http/AuthOperation.h"
#include "net/phoenix/DelayedTaskExecutor.h"
#include "net/phoenix/Socket.h"

namespace NetworkState {

Services::SocketFactory MakeSocketFactory(std::shared_ptr<phoenix::TransportFactory> transports) {
  // The lambda shares ownership of `transports`, which therefore lives as long as the factory;
  // each call fills new Options but uses that same transport factory.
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

namespace {

// The HTTP operation under the states' interface; its failure's message is the text shown.
class HttpAuthOperation final : public NetworkState::AuthOperation {
 public:
  // The member's type is written ::AuthOperation because the plain name means the interface here.
  // Of an APIError only the message is passed on.
  HttpAuthOperation(std::function<void(const std::string&)> onSuccess,
                    std::function<void(const std::string&)> onFailure, APIManager* api)
      : operation_(std::move(onSuccess),
                   [onFailure = std::move(onFailure)](const APIError& error) { onFailure(error.message); }, api) {}
  void RegisterAsGuest() override { operation_.RegisterAsGuest(); }
  void VerifyToken(const std::string& token) override { operation_.VerifyToken(token); }
  void Cancel() override { operation_.Cancel(); }

 private:
  ::AuthOperation operation_;
};

}  // namespace

Services::AuthFactory MakeAuthFactory(APIManager* api) {
  return [api](std::function<void(const std::string&)> onSuccess, std::function<void(const std::string&)> onFailure)
             -> std::unique_ptr<AuthOperation> {
    return std::make_unique<HttpAuthOperation>(std::move(onSuccess), std::move(onFailure), api);
  };
}

Services::FailureResolver MakeFailureResolver(const engine::Localization* localization) {
  return [localization](const NetException& exception) { return NetExceptionResolver::Resolve(exception, localization); };
}

}  // namespace NetworkState
