#include "server/HttpApi.h"

#include "server/Log.h"
#include "server/Portal.h"
#include "server/Text.h"
#include "server/Url.h"

#include <sodium.h>

#include <algorithm>
#include <memory>

namespace server {

namespace {

constexpr std::string_view kApi = "/api/v1";

HttpResponse JsonError(int status, std::string_view message) {
  return HttpApi::JsonResponse(status, {{"error", message}});
}

// Request bodies of the token endpoints: a JSON object or 400.
std::optional<Json> ParseObject(const std::string& body) {
  Json j = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

HttpResponse Method(std::string_view allowed) {
  HttpResponse r = JsonError(405, "method not allowed");
  r.headers.emplace_back("Allow", std::string(allowed));
  return r;
}

struct SecretText {
  std::string text;
  ~SecretText() { sodium_memzero(text.data(), text.size()); }
};

}  // namespace

HttpApi::HttpApi(Accounts& accounts, Offload offload, const Scheduler* clock)
    : accounts_(accounts), offload_(std::move(offload)) {
  if (clock) {
    auto perHour   = [](int n) { return RateRule{static_cast<double>(std::max(1, n / 6)), n / 3600.0}; };
    guests_        = std::make_unique<RateLimiter>(*clock, perHour(accounts_.settings().guestsPerAddressPerHour));
    registrations_ = std::make_unique<RateLimiter>(*clock, perHour(accounts_.settings().registrationsPerAddressPerHour));
  }
  if (!offload_) offload_ = [](std::function<void()> work, std::function<void()> then) {
    work();
    then();
  };
}

HttpResponse HttpApi::JsonResponse(int status, const Json& body) {
  HttpResponse r;
  r.status      = status;
  r.contentType = "application/json";
  r.body        = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

HttpResponse HttpApi::HtmlResponse(int status, std::string body) {
  HttpResponse r;
  r.status      = status;
  r.contentType = "text/html; charset=utf-8";
  r.body        = std::move(body);
  // The token rides in the page's URL: keep it out of caches, referrers and frames.
  r.headers.emplace_back("Cache-Control", "no-store");
  r.headers.emplace_back("Referrer-Policy", "no-referrer");
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  r.headers.emplace_back("X-Frame-Options", "DENY");
  r.headers.emplace_back("Content-Security-Policy",
                         "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
  return r;
}

void HttpApi::Handle(const HttpRequest& request, std::function<void(HttpResponse)> done) {
  Target t = SplitTarget(request.target);
  try {
    if (t.path == std::string(kApi) + "/guest/generate") {
      done(request.method == "POST" ? GuestGenerate(request) : Method("POST"));
    } else if (t.path == std::string(kApi) + "/guest/verify") {
      done(request.method == "POST" ? GuestVerify(request) : Method("POST"));
    } else if (t.path == "/portal") {
      if (request.method == "GET")
        done(PortalGet(t.query));
      else if (request.method == "POST")
        PortalPost(request, done);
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

std::optional<HttpResponse> HttpApi::Limited(std::unique_ptr<RateLimiter>& limit, const HttpRequest& request,
                                             const char* what) {
  if (!limit || request.peer.empty() || limit->TryTake(request.peer)) return std::nullopt;
  std::int64_t waitS = std::max<std::int64_t>(1, (std::min<std::int64_t>(limit->WaitMs(request.peer), 86'400'000) + 999) / 1000);
  Log(LogLevel::Info, std::string("too many ") + what + " from " + request.peer);
  HttpResponse r = JsonError(429, std::string("too many ") + what + ", try again later");
  r.headers.emplace_back("Retry-After", std::to_string(waitS));
  return r;
}

HttpResponse HttpApi::GuestGenerate(const HttpRequest& request) {
  if (!ParseObject(request.body)) return JsonError(400, "body must be a JSON object");
  if (auto refused = Limited(guests_, request, "guest accounts")) return *refused;
  IssuedToken issued = accounts_.CreateGuest();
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
  return JsonResponse(200, {{"device_token", issued.token}});
}

HttpResponse HttpApi::PortalGet(std::string_view query) {
  Params params = ParseParams(query);
  auto   token  = Param(params, "token");
  auto   id     = token ? accounts_.Authenticate(*token) : std::nullopt;
  if (!id) return HtmlResponse(403, RenderPortalPage("Link not valid", "Open this page again from the game's account screen."));
  auto account = accounts_.Account(*id);
  if (!account) return HtmlResponse(403, RenderPortalPage("Link not valid", "This account no longer exists."));
  if (!account->guest)
    return HtmlResponse(200, RenderPortalPage("Already registered", "This account is registered as " + account->username.value_or("") + "."));
  return HtmlResponse(200, RenderPortalForm(PortalForm{*token, "", "", ""}, account->username.value_or("")));
}

void HttpApi::PortalPost(const HttpRequest& request, std::function<void(HttpResponse)> done) {
  if (auto refused = Limited(registrations_, request, "registration attempts")) return done(*refused);
  Params     form  = ParseParams(request.body);
  auto       token = Param(form, "token");
  auto       id    = token ? accounts_.Authenticate(*token) : std::nullopt;
  if (!id) return done(HtmlResponse(403, RenderPortalPage("Link not valid", "Open this page again from the game's account screen.")));
  auto account = accounts_.Account(*id);
  if (!account) return done(HtmlResponse(403, RenderPortalPage("Link not valid", "This account no longer exists.")));
  if (!account->guest)
    return done(HtmlResponse(200, RenderPortalPage("Already registered", "This account is registered as " + account->username.value_or("") + ".")));

  PortalForm again{*token, Param(form, "username").value_or(""), Param(form, "email").value_or(""), ""};
  auto       password = std::make_shared<SecretText>(SecretText{Param(form, "password").value_or("")});
  SecretText confirm{Param(form, "password_confirm").value_or("")};
  // Shown again in the form, so it must be text a browser can display.
  if (!IsValidUtf8(again.username)) again.username.clear();
  if (!IsValidUtf8(again.email)) again.email.clear();

  if (auto bad = CheckUsername(again.username))
    again.error = "User name " + *bad + ".";
  else if (auto badMail = CheckEmail(again.email))
    again.error = "E-mail: " + *badMail + ".";
  else if (auto badPass = CheckPassword(password->text))
    again.error = "The " + *badPass + ".";
  else if (password->text != confirm.text)
    again.error = "The two passwords differ.";
  // Hashing is the one slow step: only a form that can succeed gets it, and only while
  // few wait for it.
  if (again.error.empty() && accounts_.UsernameTaken(*id, again.username)) again.error = "That user name is taken.";
  if (!again.error.empty()) return done(HtmlResponse(400, RenderPortalForm(again, account->username.value_or(""))));
  if (hashing_ >= accounts_.settings().maxPendingHashes) {
    Log(LogLevel::Warn, "registration refused: too many passwords waiting to be hashed");
    HttpResponse busy = HtmlResponse(503, RenderPortalPage("Try again later", "The server is busy; try again in a minute."));
    busy.headers.emplace_back("Retry-After", "60");
    return done(std::move(busy));
  }
  ++hashing_;

  auto hash = std::make_shared<std::string>();
  auto ok   = std::make_shared<bool>(false);
  offload_(
      [password, hash, ok] {
        char out[crypto_pwhash_STRBYTES];
        *ok = crypto_pwhash_str(out, password->text.data(), password->text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
        if (*ok) *hash = out;
      },
      [this, id = *id, again, hash, ok, guestName = account->username.value_or(""), done]() mutable {
        --hashing_;
        try {
          FinishRegistration(id, again, *hash, *ok, guestName, done);
        } catch (const std::exception& e) {
          Log(LogLevel::Error, std::string("registration failed: ") + e.what());
          done(HtmlResponse(500, RenderPortalPage("Try again later", "The server could not register you right now.")));
        }
      });
}

void HttpApi::FinishRegistration(AccountId id, PortalForm again, const std::string& hash, bool hashed,
                                 const std::string& guestName, const std::function<void(HttpResponse)>& done) {
  if (!hashed) {
    Log(LogLevel::Error, "password hashing failed");
    return done(HtmlResponse(500, RenderPortalPage("Try again later", "The server could not register you right now.")));
  }
  switch (accounts_.Register(id, Registration{again.username, again.email, hash})) {
    case StoreOutcome::Ok:
      Log(LogLevel::Info, "account " + std::to_string(id) + " registered");
      return done(HtmlResponse(
          200, RenderPortalPage("Welcome, " + again.username, "You are registered. Return to the game to keep playing.")));
    case StoreOutcome::UsernameTaken: again.error = "That user name is taken."; break;
    case StoreOutcome::EmailTaken: again.error = "That e-mail address is already registered."; break;
    case StoreOutcome::AlreadyRegistered:
      return done(HtmlResponse(200, RenderPortalPage("Already registered", "This account is already registered.")));
    case StoreOutcome::NotFound:
      return done(HtmlResponse(403, RenderPortalPage("Link not valid", "This account no longer exists.")));
  }
  done(HtmlResponse(400, RenderPortalForm(again, guestName)));
}

}  // namespace server
