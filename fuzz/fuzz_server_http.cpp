// HTTP requests into HttpApi, in process. Input: the method on the first line, the target
// on the second, the body after it. "$T" anywhere becomes a real guest's token, "$C" a
// fresh portal code of that guest, "$X" the CSRF token of its open portal session (whose
// cookie every request carries; with "$R" in the target, the session and token of a
// registered account instead). Every request must be answered exactly once, with a known
// status; JSON answers must parse; an HTML page may hold no markup but our own (whatever
// the request carried is escaped) and never a device token; a registered name must be one
// the rules allow.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "server/Accounts.h"
#include "server/HttpApi.h"
#include "server/Log.h"
#include "server/SqliteStore.h"
#include "server/Text.h"
#include "server/Url.h"
#include "tests/server/ManualScheduler.h"

namespace {

using server::Json;

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

std::string Replace(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Every tag the portal writes itself.
void CheckMarkup(const std::string& html) {
  static const std::set<std::string, std::less<>> kOurs = {
      "!DOCTYPE", "html", "head", "meta", "title", "style", "body", "h1", "p", "b", "form", "input", "label", "button", "a"};
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    std::size_t start = at + 1;
    if (start < html.size() && html[start] == '/') ++start;
    std::size_t end = start;
    while (end < html.size() && (std::isalnum(static_cast<unsigned char>(html[end])) || html[end] == '!')) ++end;
    std::string_view tag(html.data() + start, end - start);
    if (!kOurs.count(tag)) Broken("markup the portal never writes: " + html.substr(at, 40));
  }
  // Attribute values are quoted with '"'; a quote from the request would break out of one.
  if (!server::IsValidUtf8(html)) Broken("the page is not UTF-8");
}

engine::Localization& Texts() {
  static engine::Localization texts;
  return texts;
}

struct Session {
  std::string cookie, csrf;
};

server::HttpResponse Answer(server::HttpApi& http, server::HttpRequest request) {
  server::HttpResponse out;
  http.Handle(request, [&](server::HttpResponse r) { out = std::move(r); });
  return out;
}

// A browser's session on the portal, opened the way the game's link opens it.
Session OpenSession(server::HttpApi& http, const std::string& token) {
  server::HttpRequest request;
  request.method = "POST";
  request.target = "/api/v1/portal/code";
  request.body   = Json{{"token", token}}.dump();
  Json code      = Json::parse(Answer(http, request).body);
  request.method = "GET";
  request.target = "/portal?code=" + code.value("code", "");
  request.body.clear();
  Session session;
  for (const auto& [name, value] : Answer(http, request).headers)
    if (name == "Set-Cookie") session.cookie = value.substr(0, value.find(';'));
  request.target = "/portal";
  request.cookie = session.cookie;
  std::string page = Answer(http, request).body;
  std::string mark = "name=\"csrf\" value=\"";
  if (auto at = page.find(mark); at != std::string::npos)
    session.csrf = page.substr(at + mark.size(), page.find('"', at + mark.size()) - at - mark.size());
  if (session.cookie.empty() || session.csrf.empty()) Broken("opening a portal session failed");
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  server::SetLogLevel(server::LogLevel::Error);
  server::LoadPortalTexts(Texts(), "");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 8 * 1024) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto             line = [&input]() {
    const std::size_t end = input.find('\n');
    std::string       out(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return out;
  };

  server::ServerSettings settings;
  settings.dbPath = ":memory:";
  server::SqliteStore store(settings.dbPath);
  server::Accounts    accounts(store, settings, [] { return std::int64_t{1'700'000'000}; });
  servertest::ManualScheduler clock;
  server::HttpApi             http(accounts, clock, Texts());

  const server::IssuedToken guest      = accounts.CreateGuest();
  const server::IssuedToken registered = accounts.CreateGuest();
  if (accounts.Register(registered.id, server::Registration{"Taken", "taken@example.org", "$argon2id$x"}) !=
      server::StoreOutcome::Ok)
    Broken("setting up a registered account failed");

  const Session guestSession = OpenSession(http, guest.token), registeredSession = OpenSession(http, registered.token);
  server::HttpRequest request;
  request.method        = line();
  request.target        = line();
  const bool asRegistered = request.target.find("$R") != std::string::npos;
  const Session& session  = asRegistered ? registeredSession : guestSession;
  request.cookie          = session.cookie;
  auto expand = [&](std::string text) {
    if (text.find("$C") != std::string::npos) {
      auto code = Answer(http, server::HttpRequest{"POST", "/api/v1/portal/code", Json{{"token", guest.token}}.dump(),
                                                   "", "", ""});
      text      = Replace(std::move(text), "$C", Json::parse(code.body).value("code", ""));
    }
    text = Replace(std::move(text), "$X", session.csrf);
    text = Replace(std::move(text), "$T", server::PercentEncode(guest.token));
    return Replace(std::move(text), "$R", "");
  };
  request.target = expand(request.target);
  request.body   = expand(std::string(input));
  // The body of the token endpoints is JSON: a raw token is what a client would send there.
  request.body = Replace(Replace(std::move(request.body), "$t", guest.token), "$r", registered.token);

  int                  answers = 0;
  server::HttpResponse response;
  http.Handle(request, [&](server::HttpResponse r) {
    ++answers;
    response = std::move(r);
  });
  if (answers != 1) Broken("answered " + std::to_string(answers) + " times");
  static const std::set<int> kStatuses = {200, 303, 400, 403, 404, 405, 429, 500};
  if (!kStatuses.count(response.status)) Broken("status " + std::to_string(response.status));
  if (response.status == 500) Broken("an internal error for a request: " + response.body);
  if (response.contentType == "application/json") {
    Json body = Json::parse(response.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) Broken("a JSON answer that does not parse");
    if (response.status == 200 && !body.contains("code")) {
      auto token = body.find("device_token");
      if (token == body.end() || !token->is_string() || !accounts.Authenticate(token->get<std::string>()))
        Broken("a token answer without a working token");
    }
  } else if (response.contentType.rfind("text/html", 0) == 0) {
    CheckMarkup(response.body);
    for (const std::string& token : {guest.token, registered.token})
      if (response.body.find(token) != std::string::npos) Broken("a page shows a device token");
  } else {
    Broken("unknown content type " + response.contentType);
  }

  auto account = accounts.Account(guest.id);
  if (!account) Broken("the guest vanished");
  if (!account->guest) {
    if (!account->username || server::CheckUsername(*account->username)) Broken("a refused name was registered");
  }
  return 0;
}
