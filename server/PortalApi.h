#pragma once
// The account portal: the game trades its token for a one-time code (POST
// /api/v1/portal/code) and opens /portal?code=...&lang=... in the browser. There the
// device's guest account is registered, the device signs in to a registered account, or a
// registered account changes its password. Failed password checks are limited per account
// and per address, registrations per address. Argon2 runs on the offload, and only
// max_pending_password_hashes wait there at once: past that the portal asks to come back.
#include "server/Accounts.h"
#include "server/HttpMessage.h"
#include "server/Portal.h"
#include "server/PortalSessions.h"
#include "server/RateLimit.h"
#include "server/Url.h"

#include <functional>
#include <memory>
#include <string>

namespace server {

class PortalApi {
 public:
  using Done = std::function<void(HttpResponse)>;

  PortalApi(Accounts& accounts, const Scheduler& clock, const engine::Localization& texts, Offload offload);

  HttpResponse IssueCode(const HttpRequest& request);  // POST /api/v1/portal/code
  void         Handle(const HttpRequest& request, const Done& done);  // /portal

  static constexpr const char* kCookie = "vesk_portal";

 private:
  struct Visit;  // one request's session, language and device account

  void         Answer(const HttpRequest& request, const Params& query, const Done& done);
  HttpResponse Enter(const HttpRequest& request, const std::string& code);
  std::optional<Visit> Resume(const HttpRequest& request);
  HttpResponse Show(const Visit& visit, PortalView view, int status = 200);
  HttpResponse Refused(const PortalText& text, int status = 403);

  void Register(const Visit& visit, const Params& form, const Done& done);
  void SignIn(const Visit& visit, const Params& form, const Done& done);
  void ChangePassword(const Visit& visit, const Params& form, const Done& done);
  // Takes one attempt from the address and, when known, the account: the minutes to wait
  // when either has none left.
  std::optional<std::int64_t> Throttled(const std::string& peer, std::optional<AccountId> account);
  // Whether max_pending_password_hashes wait for the offload already.
  bool PoolFull() const { return pending_ >= accounts_.settings().maxPendingHashes; }
  // Runs Argon2 `work` on the offload, counted until `then` is back.
  void OnPool(std::function<void()> work, std::function<void()> then);
  // Hashes `password` off the server thread, then calls `then` with the Argon2id string
  // (empty when hashing failed).
  void Hash(std::shared_ptr<std::string> password, std::function<void(const std::string&)> then);

  Accounts&                   accounts_;
  const engine::Localization& texts_;
  Offload                     offload_;
  PortalSessions              sessions_;
  RateLimiter                 perAccount_;
  RateLimiter                 perAddress_;
  RateLimiter                 registrations_;  // per address
  std::size_t                 pending_ = 0;    // Argon2 work handed to the offload, not back yet
};

}  // namespace server
