/*
 * Routes HTTP requests by path and method to the guest token handlers or the account portal, and
 * answers through the `done` callback. Guest requests are answered before Handle returns, while
 * the portal receives the callback itself and may use it later, once offloaded work has finished.
 * Refusals made here are JSON objects with an "error" member, and an exception that reaches Handle
 * becomes a 503.
 */
#include "server/HttpApi.h"

#include "server/Log.h"
#include "server/Url.h"

#include <algorithm>
#include <memory>

namespace server {

namespace {

constexpr std::string_view kApi = "/api/v1";

HttpResponse JsonError(int status, std::string_view message) {
  return JsonResponse(status, {{"error", message}});
}

// Request bodies of the token endpoints: a JSON object or 400.
std::optional<Json> ParseObject(const std::string& body) {
  // Parsing without exceptions keeps a malformed body a 400; a thrown error would reach Handle and
  // be answered as a 503.
  Json j = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

HttpResponse Method(std::string_view allowed) {
  HttpResponse r = JsonError(405, "method not allowed");
  r.headers.emplace_back("Allow", std::string(allowed));
  return r;
}

// Without an offload both steps run on the caller's thread, one after the other, before the call
// returns.
Offload InlineUnlessGiven(Offload offload) {
  if (offload) return offload;
  return [](std::function<void()> work, std::function<void()> then) {
    work();
    then();
  };
}

// A refusal when `peer` has used up `limit`, else nothing. A peer whose address is unknown
// has already gone.
std::optional<HttpResponse> Limited(RateLimiter& limit, const std::string& peer, const char* what) {
  if (peer.empty() || limit.TryTake(peer)) return std::nullopt;
  // Rounds up to whole seconds, so a client that waits as told is not early: 1500 ms gives 2, and
  // 0 ms still gives 1. Capping at 86,400,000 ms first limits the answer to 86400 and keeps the
  // added 999 from overflowing.
  std::int64_t waitS = std::max<std::int64_t>(1, (std::min<std::int64_t>(limit.WaitMs(peer), 86'400'000) + 999) / 1000);
  Log(LogLevel::Info, std::string("too many ") + what + " from " + peer);
  HttpResponse r = JsonError(429, std::string("too many ") + what + ", try again later");
  r.headers.emplace_back("Retry-After", std::to_string(waitS));
  return r;
}
}  // namespace

// The hourly guest limit is read from the settings once, here; changing the setting later does not
// alter this limiter.
HttpApi::HttpApi(Accounts& accounts, const Scheduler& clock, const engine::Localization& texts, Offload offload)
    : accounts_(accounts), guests_(clock, PerHour(accounts.settings().guestsPerAddressPerHour)),
      portal_(accounts, clock, texts, InlineUnlessGiven(std::move(offload))) {}

HttpResponse JsonResponse(int status, const Json& body) {
  HttpResponse r;
  r.status      = status;
  r.contentType = "application/json";
  r.body        = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

void HttpApi::Handle(const HttpRequest& request, std::function<void(HttpResponse)> done) {
  Target t = SplitTarget(request.target);
  try {
    if (t.path == std::string(kApi) + "/guest/generate") {
      done(request.method == "POST" ? GuestGenerate(request) : Method("POST"));
    } else if (t.path == std::string(kApi) + "/guest/verify") {
      done(request.method == "POST" ? GuestVerify(request) : Method("POST"));
    } else if (t.path == std::string(kApi) + "/portal/code") {
      done(request.method == "POST" ? portal_.IssueCode(request) : Method("POST"));
    } else if (t.path == "/portal") {
      // Both methods share one path, so the portal tells them apart itself and anything else is
      // refused here.
      if (request.method == "GET" || request.method == "POST")
        portal_.Handle(request, done);
      else
        done(Method("GET, POST"));
    } else {
      done(JsonError(404, "not found"));
    }
  } catch (const std::exception& e) {
    // Nearly always the store (a full disk, a damaged file): worth trying again later.
    Log(LogLevel::Error, std::string("http handler failed: ") + e.what());
    HttpResponse r = JsonError(503, "the server cannot do this now, try again later");
    r.headers.emplace_back("Retry-After", "30");
    done(std::move(r));
  }
}

HttpResponse HttpApi::GuestGenerate(const HttpRequest& request) {
  // The body is checked before the limit, so a malformed request does not use up one of the
  // address's guest accounts.
  if (!ParseObject(request.body)) return JsonError(400, "body must be a JSON object");
  if (auto refused = Limited(guests_, request.peer, "guest accounts")) return *refused;
  IssuedToken issued = accounts_.CreateGuest();
  // Logs the account id only; the token grants access to the account and must stay out of the log.
  Log(LogLevel::Info, "guest account " + std::to_string(issued.id) + " created");
  return JsonResponse(200, {{"device_token", issued.token}});
}

HttpResponse HttpApi::GuestVerify(const HttpRequest& request) {
  auto body = ParseObject(request.body);
  if (!body) return JsonError(400, "body must be a JSON object");
  auto token = body->find("token");
  if (token == body->end() || !token->is_string()) return JsonError(400, "token must be a string");
  IssuedToken issued = accounts_.Verify(token->get<std::string>());
  Log(LogLevel::Info, "token verified for account " + std::to_string(issued.id));
  // The reply carries the token that Verify returned, not the text the client sent, so the client
  // should keep this one.
  return JsonResponse(200, {{"device_token", issued.token}});
}

}  // namespace server
