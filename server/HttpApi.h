#pragma once
// The HTTP side of the server, free of any transport: guest tokens and the account portal.
#include "server/Accounts.h"
#include "server/HttpMessage.h"
#include "server/PortalApi.h"
#include "server/RateLimit.h"

#include <functional>
#include <optional>
#include <string>

namespace server {

class HttpApi {
 public:
  using Offload = server::Offload;

  // Null offload: slow work runs inline. `texts` are the game's term tables for the portal.
  HttpApi(Accounts& accounts, const Scheduler& clock, const engine::Localization& texts, Offload offload = nullptr);

  void Handle(const HttpRequest& request, std::function<void(HttpResponse)> done);

  static HttpResponse JsonResponse(int status, const Json& body) { return server::JsonResponse(status, body); }

 private:
  HttpResponse GuestGenerate(const HttpRequest& request);
  HttpResponse GuestVerify(const HttpRequest& request);

  Accounts&   accounts_;
  RateLimiter guests_;  // guest accounts created, per address
  PortalApi   portal_;
};

}  // namespace server
