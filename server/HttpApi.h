#pragma once
// The HTTP side of the server, free of any transport: guest tokens and the registration
// portal. The transport turns Beast messages into these records and back.
#include "server/Accounts.h"
#include "server/Portal.h"
#include "server/RateLimit.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct HttpRequest {
  std::string method;  // upper case, as sent
  std::string target;  // path and query
  std::string body;
  std::string peer = {};  // the client's address, for limits per address; empty when unknown
};

struct HttpResponse {
  int                                              status = 200;
  std::string                                      contentType;
  std::string                                      body;
  std::vector<std::pair<std::string, std::string>> headers;
};

class HttpApi {
 public:
  // Runs `work` away from the caller's thread, then `then` back on it. Password hashing
  // takes tens of milliseconds and must not stall the sockets.
  using Offload = std::function<void(std::function<void()> work, std::function<void()> then)>;

  // Null offload: run inline. Without a clock nothing is limited per address.
  explicit HttpApi(Accounts& accounts, Offload offload = nullptr, const Scheduler* clock = nullptr);

  void Handle(const HttpRequest& request, std::function<void(HttpResponse)> done);

  static HttpResponse JsonResponse(int status, const Json& body);
  static HttpResponse HtmlResponse(int status, std::string body);

 private:
  HttpResponse GuestGenerate(const HttpRequest& request);
  HttpResponse GuestVerify(const HttpRequest& request);
  HttpResponse PortalGet(std::string_view query);
  void         PortalPost(const HttpRequest& request, std::function<void(HttpResponse)> done);
  void         FinishRegistration(AccountId id, PortalForm again, const std::string& hash, bool hashed,
                                  const std::string& guestName, const std::function<void(HttpResponse)>& done);

  // A refusal when `peer` has used up `limit`, else nothing.
  std::optional<HttpResponse> Limited(std::unique_ptr<RateLimiter>& limit, const HttpRequest& request, const char* what);

  Accounts&                    accounts_;
  Offload                      offload_;
  std::unique_ptr<RateLimiter> guests_;         // per address
  std::unique_ptr<RateLimiter> registrations_;  // per address
  std::size_t                  hashing_ = 0;    // passwords handed to the offload, not back yet
};

}  // namespace server
