/*
 * Drives the server's HTTP handler in process: the JSON calls that hand out guest tokens and
 * one-time portal codes, and the HTML portal where a device registers, signs in or changes its
 * password. A typical test makes a guest, trades its token for a code, opens the portal to get a
 * session cookie and a csrf token, posts a form, and then checks both the page and the account
 * store behind it. The fixture's scheduler is moved by hand, so code expiry and rate limits are
 * tested without waiting. The storage and hashing tests build their own services, because one
 * needs a database file and the other decides when hashing runs.
 */
#include "PortalBrowser.h"
#include "ServicesFixture.h"
#include "server/Portal.h"
#include "server/Token.h"
#include "server/Url.h"

#include <sodium.h>

#include <filesystem>
#include <fstream>

using namespace servertest;
using server::HttpRequest;
using server::HttpResponse;
using server::PercentEncode;

namespace {

// A case-sensitive substring search. An empty body passes any check that a text is absent, so pair
// such a check with a status or with a text that must be there.
bool Has(const HttpResponse& r, const std::string& text) { return r.body.find(text) != std::string::npos; }

class HttpApiTest : public ServicesFixture {
 protected:
  // The leading :: is needed because this member hides the free function of the same name.
  // Requests made through here carry no cookie, so a /portal call without a code counts as one
  // without a session.
  HttpResponse Call(std::string method, std::string target, std::string body = "") {
    return ::Call(*services, std::move(method), std::move(target), std::move(body));
  }
  static Json Body(const HttpResponse& r) { return Json::parse(r.body); }
  Browser     NewBrowser() { return Browser(*services); }
  // A registered account made through the portal, with `password`.
  server::IssuedToken Registered(const std::string& name, const std::string& password) {
    // Registering turns the guest itself into the account, so the token and id returned here
    // belong to the registered account afterwards.
    auto    device  = Guest();
    Browser browser = NewBrowser();
    browser.Open(device.token);
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns one. A failed registration therefore carries on into the calling test.
    EXPECT_EQ(browser.Register(name, name + "@example.org", password, password).status, 200);
    return device;
  }
  // Empty for a token that belongs to no account. Tests compare the optional directly with an id,
  // so an unknown token fails the comparison and nothing empty is dereferenced.
  std::optional<server::AccountId> AccountOf(const std::string& token) {
    return services->accounts.Authenticate(token);
  }
};

}  // namespace

TEST_F(HttpApiTest, GenerateGivesAWorkingGuestToken) {
  // The body has to be a JSON object even though no member is needed; BadRequests expects 400 for
  // an empty one.
  auto r = Call("POST", "/api/v1/guest/generate", "{}");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.contentType, "application/json");
  std::string token = Body(r)["device_token"];
  EXPECT_TRUE(server::IsWellFormedToken(token));
  auto id = services->accounts.Authenticate(token);
  ASSERT_TRUE(id);
  EXPECT_TRUE(services->accounts.Account(*id)->guest);
  // A second call must give another token, or two devices would end up sharing one guest account.
  EXPECT_NE(Body(Call("POST", "/api/v1/guest/generate", "{}"))["device_token"], token);
}

TEST_F(HttpApiTest, VerifyKeepsAKnownTokenAndReplacesAnUnknownOne) {
  auto guest = Guest();
  auto same  = Call("POST", "/api/v1/guest/verify", Json{{"token", guest.token}}.dump());
  ASSERT_EQ(same.status, 200);
  EXPECT_EQ(Body(same)["device_token"], guest.token);

  // A well-formed token that was not issued, a malformed one and an empty one are all treated
  // alike: status 200 with a new guest. The client learns of the replacement only by comparing the
  // returned token with the one it sent. A missing or non-string token is a 400 instead.
  for (std::string unknown : {server::GenerateToken(), std::string("ab"), std::string("")}) {
    auto fresh = Call("POST", "/api/v1/guest/verify", Json{{"token", unknown}}.dump());
    ASSERT_EQ(fresh.status, 200) << unknown;
    std::string token = Body(fresh)["device_token"];
    EXPECT_NE(token, unknown);
    EXPECT_TRUE(services->accounts.Authenticate(token)) << unknown;
  }
}

// The statuses split by cause: 400 for a body of the wrong shape, 403 for a proper string that is
// no known token, 405 for a known path with the wrong method, 404 for an unknown path. For
// /portal/code this means the number 5 gives 400 but the string "unknown" gives 403.
TEST_F(HttpApiTest, BadRequests) {
  struct Case {
    const char* method;
    const char* target;
    const char* body;
    int         status;
  } cases[] = {
      {"POST", "/api/v1/guest/generate", "", 400},
      {"POST", "/api/v1/guest/generate", "{", 400},
      {"POST", "/api/v1/guest/generate", "[]", 400},
      {"POST", "/api/v1/guest/generate", "\"\xff\"", 400},
      {"POST", "/api/v1/guest/verify", "{}", 400},
      {"POST", "/api/v1/guest/verify", R"({"token": 5})", 400},
      {"POST", "/api/v1/guest/verify", R"({"token": null})", 400},
      {"GET", "/api/v1/guest/generate", "", 405},
      {"DELETE", "/portal", "", 405},
      {"GET", "/api/v1/portal/code", "", 405},
      {"POST", "/api/v1/portal/code", "[]", 400},
      {"POST", "/api/v1/portal/code", R"({"token": 5})", 400},
      {"POST", "/api/v1/portal/code", R"({"token": "unknown"})", 403},
      {"GET", "/api/v1/nothing", "", 404},
      {"GET", "/", "", 404},
  };
  // The row with the byte 0xFF is a JSON string that is not valid UTF-8; it has to come back as an
  // ordinary 400 like the other malformed bodies.
  for (const auto& c : cases) {
    auto r = Call(c.method, c.target, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.target << " " << c.body;
    // Errors are JSON objects on these paths, the refused DELETE on /portal included, although
    // that path otherwise serves HTML.
    EXPECT_TRUE(Body(r).contains("error"));
  }
}

TEST_F(HttpApiTest, ThePortalOpensOnlyWithAFreshOneTimeCode) {
  auto guest = Guest();
  // Each call issues a new code for the same guest, which also voids that guest's earlier unused
  // one.
  auto code  = [&] { return Body(Call("POST", "/api/v1/portal/code", Json{{"token", guest.token}}.dump()))["code"].get<std::string>(); };

  std::string first = code();
  EXPECT_NE(first, guest.token);
  auto entry = Call("GET", "/portal?code=" + first);
  ASSERT_EQ(entry.status, 303);
  // The code leaves the address bar; the session lives in a cookie scripts cannot read.
  EXPECT_EQ(Header(entry, "Location"), "/portal");
  std::string cookie = Header(entry, "Set-Cookie");
  // rfind with position 0 looks only at the start, so this checks that the header begins with the
  // cookie's name.
  EXPECT_EQ(cookie.rfind(std::string(server::PortalApi::kCookie) + "=", 0), 0u) << cookie;
  for (const char* attribute : {"HttpOnly", "SameSite=Strict", "Path=/portal", "Max-Age="})
    EXPECT_NE(cookie.find(attribute), std::string::npos) << attribute;

  // Declarators in one declaration are evaluated left to right, so `replaced` is issued first and
  // `expiring` then takes its place. Swapping the two names would turn the cases below around.
  std::string replaced = code(), expiring = code();
  struct Case {
    const char* name;
    std::string target;
  } refused[] = {
      {"no code, no session", "/portal"},
      {"the code again", "/portal?code=" + first},
      {"a code replaced by a newer one", "/portal?code=" + replaced},
      {"the device token", "/portal?token=" + guest.token},
      {"the device token as a code", "/portal?code=" + guest.token},
      {"a made-up code", "/portal?code=" + server::GenerateToken()},
      {"markup as a code", "/portal?code=%3Cb%3E"},
  };
  for (const auto& c : refused) {
    auto r = Call("GET", c.target);
    EXPECT_EQ(r.status, 403) << c.name;
    EXPECT_FALSE(Has(r, "<form")) << c.name;
  }
  // Advances by exactly the code's lifetime, so an age equal to the limit already counts as
  // expired.
  scheduler->Advance(std::chrono::seconds(services->settings.portalCodeS));
  EXPECT_EQ(Call("GET", "/portal?code=" + expiring).status, 403) << "an expired code";
}

TEST_F(HttpApiTest, PagesCarryACsrfTokenAndNoSecretOfTheDevice) {
  auto    guest   = Guest();
  Browser browser = NewBrowser();
  auto    r       = browser.Open(guest.token);
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
  EXPECT_FALSE(Has(r, guest.token));
  // The cookie reads name=value, and the part after the first '=' is the session secret. In the
  // page's HTML it would be readable by scripts, which HttpOnly is there to prevent. An empty
  // value would be found in any body, so this also fails if no session was set.
  EXPECT_FALSE(Has(r, browser.cookie.substr(browser.cookie.find('=') + 1)));
  EXPECT_EQ(HiddenValue(r.body, "csrf").size(), 32u);
  EXPECT_EQ(Header(r, "Referrer-Policy"), "no-referrer");
  EXPECT_EQ(Header(r, "Cache-Control"), "no-store");
  std::string csp = Header(r, "Content-Security-Policy");
  // Everything is blocked by default and the page's own style is let in by its hash, which is why
  // unsafe-inline can stay out. The hash covers the exact style text, so the two have to change
  // together.
  for (const char* part : {"default-src 'none'", "frame-ancestors 'none'", "form-action 'self'", "style-src 'sha256-"})
    EXPECT_NE(csp.find(part), std::string::npos) << part;
  EXPECT_EQ(csp.find("unsafe-inline"), std::string::npos);

  // A form without the page's token is refused, whatever it carries.
  for (std::string csrf : {std::string(""), std::string("0123456789abcdef0123456789abcdef"), std::string("x")}) {
    // The form is written out by hand to control the csrf value. The other fields are valid and
    // the session cookie is the right one, so the 403 can only come from the token. The second
    // value has the length of a real token, 32 characters, so it must be refused by value and not
    // by length.
    auto posted = ::Call(*services, "POST", "/portal",
                       "csrf=" + csrf + "&action=register&username=Alice&email=a%40b.org&password=password1"
                       "&password_confirm=password1",
                       browser.cookie);
    EXPECT_EQ(posted.status, 403) << csrf;
  }
  // The status alone would not show that nothing was saved, so the account is checked as well.
  EXPECT_TRUE(services->accounts.Account(guest.id)->guest);
}

TEST_F(HttpApiTest, RefusedRegistrationsShowTheFormAgainEscaped) {
  auto guest = Guest();
  // Another guest holds "Taken" and the last row tries "TAKEN", so names have to be compared
  // without regard to case.
  services->accounts.UpdateUsername(Guest().id, "Taken");
  struct Case {
    const char* name;
    std::string username, email, password, confirm;
  } cases[] = {
      {"short name", "ab", "a@example.org", "password1", "password1"},
      {"markup in name", "<b>x</b>", "a@example.org", "password1", "password1"},
      {"bad e-mail", "Alice", "not-an-address", "password1", "password1"},
      {"markup in e-mail", "Alice", "\"><script>alert(1)</script>@x.org", "password1", "password1"},
      {"short password", "Alice", "a@example.org", "short", "short"},
      {"passwords differ", "Alice", "a@example.org", "password1", "password2"},
      {"name taken", "TAKEN", "a@example.org", "password1", "password1"},
  };
  // One session serves all rows, so a refused form must leave it usable. If it did not, later rows
  // would stop getting their 400.
  Browser browser = NewBrowser();
  browser.Open(guest.token);
  for (const auto& c : cases) {
    // Each row has a single fault and is otherwise acceptable, so a row that gets through points
    // at the one check that failed.
    auto r = browser.Register(c.username, c.email, c.password, c.confirm);
    EXPECT_EQ(r.status, 400) << c.name;
    EXPECT_TRUE(Has(r, "class=\"error\"")) << c.name;
    EXPECT_FALSE(Has(r, "<script>")) << c.name;
    EXPECT_FALSE(Has(r, "<b>x")) << c.name;
    EXPECT_FALSE(Has(r, "value=\"" + c.password + "\"")) << c.name;  // never echoed
    EXPECT_TRUE(services->accounts.Account(guest.id)->guest) << c.name;
  }
}

TEST_F(HttpApiTest, RegistrationMakesTheAccountRegisteredAndPushesIt) {
  auto guest  = Guest();
  auto client = Connect(guest.id);
  client->Send("1", "global:" + ProfileUid(guest.id), "phx_join", {{"version", 4}});
  // Drops the replies to the join, so that the next Take holds only what the registration pushes.
  client->Take();

  Browser browser = NewBrowser();
  browser.Open(guest.token);
  auto r = browser.Register("Alice", "alice@example.org", "correct horse", "correct horse");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(Has(r, "Alice"));

  auto pushed = client->Take();
  ASSERT_EQ(pushed.size(), 1u);
  // A frame is an array whose element 3 is the event and element 4 the payload.
  EXPECT_EQ(pushed[0][3], "on_account_data");
  auto account = QXNetwork::FromJson<QXNetwork::AccountResponse>(pushed[0][4]).account;
  EXPECT_FALSE(account.guest);
  EXPECT_EQ(account.username, "Alice");
  EXPECT_EQ(account.auth.email, "alice@example.org");

  // The same session now shows the password form, and registering again does nothing.
  auto again = browser.Get("/portal");
  EXPECT_TRUE(Has(again, "name=\"action\" value=\"password\""));
  EXPECT_FALSE(Has(again, "value=\"register\""));
  // The account is no longer a guest, so a second registration must get 400 and not overwrite the
  // name and e-mail address.
  EXPECT_EQ(browser.Register("Alice2", "b@example.org", "password1", "password1").status, 400);
  EXPECT_EQ(services->accounts.Account(guest.id)->username, "Alice");

  // Another guest cannot take the e-mail address.
  Browser other = NewBrowser();
  other.Open(Guest().token);
  // The address differs from the registered one only in case, so uniqueness has to ignore case for
  // e-mail addresses too.
  EXPECT_EQ(other.Register("Bob", "ALICE@example.org", "password1", "password1").status, 400);
}

TEST_F(HttpApiTest, SigningInMovesTheDeviceToTheAccountAndTellsItsSockets) {
  auto alice = Registered("Alice", "correct horse");
  std::vector<std::string> told;
  // Subscribers are given the token's hash and not the token, hence the comparison with HashToken
  // below.
  services->accounts.SubscribeTokens([&](const std::string& hash) { told.push_back(hash); });

  struct Case {
    const char* name;
    std::string login, password;
    bool        moves;
  } cases[] = {
      {"wrong password", "Alice", "correct horsE", false},
      {"unknown name", "Alicia", "correct horse", false},
      {"empty login", "", "correct horse", false},
      {"a guest's name", "", "correct horse", false},
      {"name in another case", "aLiCe", "correct horse", true},
      {"e-mail address", "ALICE@example.org", "correct horse", true},
  };
  // A guest's name is known only once the guest exists, so this row is completed here. The index
  // is the row's position in the table: inserting a row above it means changing the 3.
  cases[3].login = *services->accounts.Account(Guest().id)->username;
  // A fresh device per row, since a successful sign-in changes the account its token leads to.
  // Only the first row fails against the registered account, well short of the five failures that
  // bring in the limit tested below.
  for (const auto& c : cases) {
    auto    device = Guest();
    Browser browser = NewBrowser();
    ASSERT_TRUE(Has(browser.Open(device.token, "&view=signin"), "value=\"signin\"")) << c.name;
    auto r = browser.SignIn(c.login, c.password);
    EXPECT_EQ(r.status, c.moves ? 200 : 400) << c.name;
    EXPECT_EQ(AccountOf(device.token), c.moves ? alice.id : device.id) << c.name;
    // A move must announce one token, that of this device. The list is cleared after each row so
    // that the count starts again from zero.
    EXPECT_EQ(told.size() == 1 && told[0] == server::HashToken(device.token), c.moves) << c.name;
    told.clear();
    // The guest the device left is kept as it was.
    EXPECT_TRUE(services->accounts.Account(device.id)) << c.name;
  }
  EXPECT_EQ(AccountOf(alice.token), alice.id);  // the first device stays
}

TEST_F(HttpApiTest, FailedSignInsAreLimitedPerAccountAndPerAddress) {
  auto alice  = Registered("Alice", "correct horse");
  auto device = Guest();
  Browser browser = NewBrowser();
  browser.Open(device.token, "&view=signin");
  // The five failures allowed in a row still get the plain 400; the sixth attempt is the first to
  // be held back.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(browser.SignIn("Alice", "wrong password").status, 400) << i;
  // Even the right password waits now, with a message that says how long.
  auto limited = browser.SignIn("Alice", "correct horse");
  EXPECT_EQ(limited.status, 429);
  EXPECT_TRUE(Has(limited, "Try again in 1 min")) << limited.body;
  EXPECT_EQ(AccountOf(device.token), device.id);
  // From another address too: the account is what is limited.
  Browser elsewhere = NewBrowser();
  elsewhere.peer    = "192.0.2.7";
  elsewhere.Open(Guest().token, "&view=signin");
  EXPECT_EQ(elsewhere.SignIn("Alice", "correct horse").status, 429);

  // One minute, as the message promised, gives back one attempt. The two attempts refused with 429
  // above must not have lengthened the wait, or this would be too short.
  scheduler->Advance(std::chrono::seconds(60));
  EXPECT_EQ(browser.SignIn("Alice", "correct horse").status, 200);
  EXPECT_EQ(AccountOf(device.token), alice.id);

  // One address trying many names is limited whatever the names.
  Browser guesser = NewBrowser();
  guesser.peer    = "198.51.100.9";
  guesser.Open(Guest().token, "&view=signin");
  int refused = 0;
  // The comparison binds tighter than +=, so a 429 adds 1 and ends the loop, while other statuses
  // add 0. The names all differ, so no single account reaches its own limit and only the address
  // can be what is held back. The final value is 1 if that happened within 25 tries.
  for (int i = 0; i < 25 && refused == 0; ++i) refused += guesser.SignIn("Name" + std::to_string(i), "password1").status == 429;
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(guesser.SignIn("Alice", "correct horse").status, 429);
}

TEST_F(HttpApiTest, ARegisteredDeviceChangesItsPassword) {
  auto    alice   = Registered("Alice", "correct horse");
  Browser browser = NewBrowser();
  ASSERT_TRUE(Has(browser.Open(alice.token), "value=\"password\""));
  auto change = [&](const std::string& current, const std::string& next, const std::string& confirm) {
    return browser.Post("password", {{"current", current}, {"password", next}, {"password_confirm", confirm}}).status;
  };
  // The three refusals must leave the password as it was, because the successful change after them
  // still gives "correct horse" as the current one. The third confirmation is wrong by a single
  // trailing letter.
  EXPECT_EQ(change("wrong one", "battery staple", "battery staple"), 400);
  EXPECT_EQ(change("correct horse", "short", "short"), 400);
  EXPECT_EQ(change("correct horse", "battery staple", "battery stapler"), 400);
  EXPECT_EQ(change("correct horse", "battery staple", "battery staple"), 200);

  auto    device = Guest();
  Browser other  = NewBrowser();
  other.Open(device.token, "&view=signin");
  // Signing in from a second device shows which password the account now accepts: the old one must
  // fail before the new one moves the device.
  EXPECT_EQ(other.SignIn("Alice", "correct horse").status, 400);
  EXPECT_EQ(other.SignIn("Alice", "battery staple").status, 200);
  EXPECT_EQ(AccountOf(device.token), alice.id);
}

TEST_F(HttpApiTest, PagesSpeakTheGamesLanguageOrTheBrowsers) {
  struct Case {
    const char* query;
    const char* acceptLanguage;
    const char* lang;
    const char* dir;
    const char* text;  // the sign-in button in that language
  } cases[] = {
      {"&lang=ar", "", "ar", "rtl", "تسجيل الدخول"},
      {"&lang=ru", "ar", "ru", "ltr", "Войти"},
      {"", "pt-BR,pt;q=0.9,en;q=0.8", "pt", "ltr", "Entrar"},
      {"&lang=xx", "de;q=1, es;q=0.4, ar;q=0.7", "ar", "rtl", "تسجيل الدخول"},
      {"&lang=Arabic", "", "en", "ltr", "Sign in"},
      {"", "de, fr", "en", "ltr", "Sign in"},
  };
  // A supported lang in the query wins over the Accept-Language header; an unknown one falls back
  // to the header, and English is the last resort. In the fourth row xx is unknown and de is not
  // offered, so ar at q=0.7 is taken ahead of es at 0.4 although es is listed first. "Arabic" is
  // not a language code, so that row ends in English.
  for (const auto& c : cases) {
    auto guest = Guest();
    auto code  = Body(Call("POST", "/api/v1/portal/code", Json{{"token", guest.token}}.dump()))["code"].get<std::string>();
    HttpRequest request;
    request.method         = "GET";
    request.target         = "/portal?view=signin&code=" + code + c.query;
    request.acceptLanguage = c.acceptLanguage;
    HttpResponse entry;
    // The answer arrives through a callback and is read on the next line, so this relies on the
    // entry request being answered before Handle returns.
    services->http.Handle(request, [&](HttpResponse r) { entry = std::move(r); });
    std::string set = Header(entry, "Set-Cookie");
    // Set-Cookie reads name=value followed by attributes, and a browser sends back only the part
    // before the first semicolon. This second request has no Accept-Language, so the language and
    // the sign-in view have to survive the redirect through the Location or the session.
    auto page = ::Call(*services, "GET", Header(entry, "Location"), "", set.substr(0, set.find(';')));
    EXPECT_TRUE(Has(page, std::string("<html lang=\"") + c.lang + "\" dir=\"" + c.dir + "\"")) << c.query << c.acceptLanguage;
    EXPECT_TRUE(Has(page, c.text)) << c.query << c.acceptLanguage;
  }
}

TEST(HttpApiStorage, PasswordIsStoredOnlyAsAnArgon2idHash) {
  // The random suffix keeps test runs that share the temp directory apart.
  auto dir = std::filesystem::temp_directory_path() / ("vesk-http-" + server::RandomHex(6));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "server.db").string();
  {
    // The services live only in this block, so they are destroyed before the database is reopened
    // and its files are read below.
    server::ServerSettings s;
    s.dbPath = path;
    server::Services services(s, std::make_shared<servertest::ManualScheduler>(), nullptr);
    auto             guest = services.accounts.CreateGuest();
    Browser          browser{services};
    browser.Open(guest.token);
    ASSERT_EQ(browser.Register("Alice", "a@example.org", "correct horse battery", "correct horse battery").status, 200);
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw, "SELECT password_hash FROM accounts WHERE username = 'Alice'", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // Copied into a string at once, because SQLite's pointer is no longer valid after the statement
  // is finalized.
  std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
  // Returns 0 on a match. The lengths are the passwords' character counts without the terminator:
  // 21 for the full one, 13 for "correct horse".
  EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), "correct horse battery", 21), 0);
  EXPECT_NE(crypto_pwhash_str_verify(hash.c_str(), "correct horse", 13), 0);
  std::string bytes;
  // Reads each file in the directory and not just server.db, so that a journal left next to the
  // database would be searched for the plain password too.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(bytes.find("correct horse battery"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Portal, EscapesEveryMarkupCharacter) {
  // The ampersand of the input becomes one &amp;, while those of the inserted entities must not be
  // escaped again.
  EXPECT_EQ(server::HtmlEscape(R"(<a href="x">&'</a>)"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
}

// Hashing is the slow step: a form that cannot succeed never reaches it, and only so many
// wait for it at once, password checks of sign-ins included.
TEST(HttpApiHashing, ComesAfterTheCheapChecksAndIsBounded) {
  // Work handed over for hashing waits here until finish() runs it. Declared before the services,
  // whose runner holds a reference to it, so it outlives them.
  std::vector<std::pair<std::function<void()>, std::function<void()>>> held;
  server::ServerSettings s;
  s.dbPath           = ":memory:";
  s.maxPendingHashes = 2;
  // Each job is a pair: `work` does the slow part and `then` continues with its result, so they
  // must run in that order. Storing them without running either keeps the hashes pending for as
  // long as the test needs.
  server::Services services(s, std::make_shared<ManualScheduler>(), [&](std::function<void()> work, std::function<void()> then) {
    held.emplace_back(std::move(work), std::move(then));
  });
  int  browsers = 0;
  // The answer, filled in once it comes (status 0 until then).
  auto send = [&](const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields) {
    Browser browser{services};
    browser.peer = "192.0.2." + std::to_string(++browsers);  // apart from the limits per address
    browser.Open(services.accounts.CreateGuest().token, action == "signin" ? "&view=signin" : "");
    HttpRequest request;
    request.method = "POST";
    request.target = "/portal";
    request.body   = browser.Form(action, fields);
    request.cookie = browser.cookie;
    request.peer   = browser.peer;
    // Shared with the callback, which may run long after send has returned and its browser and
    // request are gone.
    auto answer    = std::make_shared<HttpResponse>();
    answer->status = 0;
    services.http.Handle(request, [answer](HttpResponse r) { *answer = std::move(r); });
    return answer;
  };
  auto post = [&](const std::string& name) {
    return send("register", {{"username", name},
                             {"email", name + "@example.org"},
                             {"password", "correct horse battery"},
                             {"password_confirm", "correct horse battery"}});
  };
  auto finish = [&] {
    // The list is moved out first, because a job that queued another hash would otherwise grow the
    // vector while it is being walked.
    auto pending = std::move(held);
    for (auto& [work, then] : pending) {
      work();
      then();
    }
  };
  auto taken = post("Taken");
  EXPECT_EQ(taken->status, 0) << "answered once hashed";
  finish();
  EXPECT_EQ(taken->status, 200);
  EXPECT_EQ(post("taken")->status, 400) << "a taken name (in any case) is refused at once";
  EXPECT_TRUE(held.empty()) << "without hashing";
  EXPECT_EQ(post("First")->status, 0);
  EXPECT_EQ(post("Second")->status, 0);
  // First and Second fill both places (maxPendingHashes is 2), so the third form is answered at
  // once with 503 and is not queued; `held` stays at 2 below.
  auto busy = post("Third");
  EXPECT_EQ(busy->status, 503) << "past the waiting hashes, come back later";
  EXPECT_EQ(Header(*busy, "Retry-After"), "60");
  EXPECT_TRUE(Has(*busy, "The server is busy. Try again in a minute.")) << busy->body;
  EXPECT_EQ(send("signin", {{"login", "Taken"}, {"password", "correct horse battery"}})->status, 503)
      << "a sign-in's password check waits on the same pool";
  EXPECT_EQ(held.size(), 2u);
  finish();
  // The name is still free, since the 503 must not have reserved it. Status 0 means that the form
  // is waiting for its hash again.
  EXPECT_EQ(post("Third")->status, 0) << "room again";
  finish();
}

// Registrations that could succeed are limited per address (a burst, then one every few
// minutes); forms refused by the cheap checks cost nothing and are not counted.
TEST_F(HttpApiTest, RegistrationsAreLimitedPerAddress) {
  // A new guest and session each time, so that the peer address is the only thing repeated
  // attempts have in common.
  auto attempt = [&](const std::string& peer, const std::string& name, const std::string& query = "") {
    Browser browser = NewBrowser();
    browser.peer    = peer;
    browser.Open(Guest().token, query);
    return browser.Register(name, name + "@example.org", "password1", "password1");
  };
  services->accounts.UpdateUsername(Guest().id, "Taken");
  // The burst is taken from the settings, but the three minutes in the message and in the Advance
  // below are fixed, so changing the hourly rate means adjusting those as well.
  const int burst = static_cast<int>(server::PerHour(services->settings.registrationsPerAddressPerHour).burst);
  ASSERT_GE(burst, 1);
  // Each round sends one refused form and one that succeeds. With a burst of 4 that makes eight
  // forms of which four count; if the refused ones counted too, the registrations would hit the
  // limit halfway.
  for (int i = 0; i < burst; ++i) {
    EXPECT_EQ(attempt("203.0.113.5", "Taken").status, 400) << "a taken name is refused before the limit";
    EXPECT_EQ(attempt("203.0.113.5", "Name" + std::to_string(i)).status, 200) << i;
  }
  auto limited = attempt("203.0.113.5", "Later", "&lang=ru");
  EXPECT_EQ(limited.status, 429);
  EXPECT_FALSE(Header(limited, "Retry-After").empty());
  // The language chosen when the page was opened also applies to the answer of the posted form.
  // The text says there were too many registrations from this network and to try again in 3
  // minutes.
  EXPECT_TRUE(Has(limited, "Слишком много регистраций из этой сети. Попробуйте снова через 3 мин.")) << limited.body;
  EXPECT_TRUE(Has(limited, "value=\"Later\"")) << "the typed name stays in the form";
  EXPECT_EQ(attempt("203.0.113.6", "Elsewhere").status, 200) << "another address is not limited";

  scheduler->Advance(std::chrono::minutes(3));
  // The same name goes through after the wait, so the limited attempt neither took the name nor
  // used up the returned allowance.
  EXPECT_EQ(attempt("203.0.113.5", "Later").status, 200);
}
