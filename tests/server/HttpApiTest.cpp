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

namespace {

class HttpApiTest : public ServicesFixture {
 protected:
  HttpResponse Call(std::string method, std::string target, std::string body = "") {
    HttpResponse out;
    bool         answered = false;
    services->http.Handle(HttpRequest{std::move(method), std::move(target), std::move(body)}, [&](HttpResponse r) {
      out      = std::move(r);
      answered = true;
    });
    EXPECT_TRUE(answered);
    return out;
  }
  static Json Body(const HttpResponse& r) { return Json::parse(r.body); }
  static std::string Header(const HttpResponse& r, const std::string& name) {
    for (const auto& [k, v] : r.headers)
      if (k == name) return v;
    return "";
  }
  HttpResponse Register(const std::string& token, const std::string& name, const std::string& email,
                        const std::string& password, const std::string& confirm) {
    using server::PercentEncode;
    return Call("POST", "/portal",
                "token=" + PercentEncode(token) + "&username=" + PercentEncode(name) + "&email=" +
                    PercentEncode(email) + "&password=" + PercentEncode(password) +
                    "&password_confirm=" + PercentEncode(confirm));
  }
};

}  // namespace

TEST_F(HttpApiTest, GenerateGivesAWorkingGuestToken) {
  auto r = Call("POST", "/api/v1/guest/generate", "{}");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.contentType, "application/json");
  std::string token = Body(r)["device_token"];
  EXPECT_TRUE(server::IsWellFormedToken(token));
  auto id = services->accounts.Authenticate(token);
  ASSERT_TRUE(id);
  EXPECT_TRUE(services->accounts.Account(*id)->guest);
  EXPECT_NE(Body(Call("POST", "/api/v1/guest/generate", "{}"))["device_token"], token);
}

TEST_F(HttpApiTest, VerifyKeepsAKnownTokenAndReplacesAnUnknownOne) {
  auto guest = Guest();
  auto same  = Call("POST", "/api/v1/guest/verify", Json{{"token", guest.token}}.dump());
  ASSERT_EQ(same.status, 200);
  EXPECT_EQ(Body(same)["device_token"], guest.token);

  for (std::string unknown : {server::GenerateToken(), std::string("ab"), std::string("")}) {
    auto fresh = Call("POST", "/api/v1/guest/verify", Json{{"token", unknown}}.dump());
    ASSERT_EQ(fresh.status, 200) << unknown;
    std::string token = Body(fresh)["device_token"];
    EXPECT_NE(token, unknown);
    EXPECT_TRUE(services->accounts.Authenticate(token)) << unknown;
  }
}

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
      {"GET", "/api/v1/nothing", "", 404},
      {"GET", "/", "", 404},
  };
  for (const auto& c : cases) {
    auto r = Call(c.method, c.target, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.target << " " << c.body;
    EXPECT_TRUE(Body(r).contains("error"));
  }
}

TEST_F(HttpApiTest, PortalWithoutAKnownTokenIsForbidden) {
  for (std::string target : {std::string("/portal"), std::string("/portal?token="), "/portal?token=" + server::GenerateToken()}) {
    auto r = Call("GET", target);
    EXPECT_EQ(r.status, 403) << target;
    EXPECT_EQ(r.body.find("<form"), std::string::npos);
  }
  EXPECT_EQ(Register(server::GenerateToken(), "Alice", "a@example.org", "password1", "password1").status, 403);
}

TEST_F(HttpApiTest, PortalFormCarriesTheTokenAndSafeHeaders) {
  auto guest = Guest();
  auto r     = Call("GET", "/portal?token=" + guest.token);
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
  EXPECT_NE(r.body.find("<form method=\"post\" action=\"/portal\""), std::string::npos);
  EXPECT_NE(r.body.find("value=\"" + guest.token + "\""), std::string::npos);
  EXPECT_EQ(Header(r, "Referrer-Policy"), "no-referrer");
  EXPECT_EQ(Header(r, "Cache-Control"), "no-store");
  EXPECT_NE(Header(r, "Content-Security-Policy").find("default-src 'none'"), std::string::npos);
}

TEST_F(HttpApiTest, RefusedRegistrationsShowTheFormAgainEscaped) {
  auto guest = Guest();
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
  for (const auto& c : cases) {
    auto r = Register(guest.token, c.username, c.email, c.password, c.confirm);
    EXPECT_EQ(r.status, 400) << c.name;
    EXPECT_NE(r.body.find("class=\"error\""), std::string::npos) << c.name;
    EXPECT_EQ(r.body.find("<script>"), std::string::npos) << c.name;
    EXPECT_EQ(r.body.find("<b>x"), std::string::npos) << c.name;
    EXPECT_EQ(r.body.find(c.password), std::string::npos) << c.name;  // never echoed
    EXPECT_TRUE(services->accounts.Account(*services->accounts.Authenticate(guest.token))->guest) << c.name;
  }
}

TEST_F(HttpApiTest, RegistrationMakesTheAccountRegisteredAndPushesIt) {
  auto guest  = Guest();
  auto client = Connect(guest.id);
  client->Send("1", "global:" + ProfileUid(guest.id), "phx_join", {{"version", 4}});
  client->Take();

  auto r = Register(guest.token, "Alice", "alice@example.org", "correct horse", "correct horse");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_NE(r.body.find("Alice"), std::string::npos);

  auto pushed = client->Take();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0][3], "on_account_data");
  auto account = QXNetwork::FromJson<QXNetwork::AccountResponse>(pushed[0][4]).account;
  EXPECT_FALSE(account.guest);
  EXPECT_EQ(account.username, "Alice");
  EXPECT_EQ(account.auth.email, "alice@example.org");

  // The token keeps working and the page now says so.
  auto again = Call("GET", "/portal?token=" + guest.token);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body.find("<form"), std::string::npos);
  EXPECT_EQ(Register(guest.token, "Alice2", "b@example.org", "password1", "password1").body.find("<form"),
            std::string::npos);

  // Another guest cannot take the e-mail address.
  auto other = Guest();
  EXPECT_EQ(Register(other.token, "Bob", "ALICE@example.org", "password1", "password1").status, 400);
}

TEST(HttpApiStorage, PasswordIsStoredOnlyAsAnArgon2idHash) {
  auto dir = std::filesystem::temp_directory_path() / ("vesk-http-" + server::RandomHex(6));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "server.db").string();
  {
    server::ServerSettings s;
    s.dbPath = path;
    server::Services services(s, std::make_shared<servertest::ManualScheduler>(), nullptr);
    auto             guest = services.accounts.CreateGuest();
    HttpResponse     out;
    services.http.Handle(HttpRequest{"POST", "/portal",
                                     "token=" + guest.token +
                                         "&username=Alice&email=a%40example.org&password=correct+horse+battery"
                                         "&password_confirm=correct+horse+battery"},
                         [&](HttpResponse r) { out = std::move(r); });
    ASSERT_EQ(out.status, 200);
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw, "SELECT password_hash FROM accounts WHERE username = 'Alice'", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), "correct horse battery", 21), 0);
  EXPECT_NE(crypto_pwhash_str_verify(hash.c_str(), "correct horse", 13), 0);
  std::string bytes;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(bytes.find("correct horse battery"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Portal, EscapesEveryMarkupCharacter) {
  EXPECT_EQ(server::HtmlEscape(R"(<a href="x">&'</a>)"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
}

// Hashing is the slow step: a form that cannot succeed never reaches it, and only so many
// wait for it at once.
TEST(HttpApiHashing, ComesAfterTheCheapChecksAndIsBounded) {
  std::vector<std::pair<std::function<void()>, std::function<void()>>> held;
  server::ServerSettings s;
  s.dbPath           = ":memory:";
  s.maxPendingHashes = 2;
  server::Services services(s, std::make_shared<ManualScheduler>(), [&](std::function<void()> work, std::function<void()> then) {
    held.emplace_back(std::move(work), std::move(then));
  });
  auto post = [&](const std::string& name) {
    using server::PercentEncode;
    int status = 0;
    services.http.Handle(HttpRequest{"POST", "/portal",
                                     "token=" + PercentEncode(services.accounts.CreateGuest().token) + "&username=" + name +
                                         "&email=" + name + "%40example.org&password=correct+horse+battery"
                                         "&password_confirm=correct+horse+battery"},
                         [&](HttpResponse r) { status = r.status; });
    return status;
  };
  auto finish = [&] {
    auto pending = std::move(held);
    for (auto& [work, then] : pending) {
      work();
      then();
    }
  };
  EXPECT_EQ(post("Taken"), 0) << "answered once hashed";
  finish();
  EXPECT_EQ(post("taken"), 400) << "a taken name (in any case) is refused at once";
  EXPECT_TRUE(held.empty()) << "without hashing";
  EXPECT_EQ(post("First"), 0);
  EXPECT_EQ(post("Second"), 0);
  EXPECT_EQ(post("Third"), 503) << "past the waiting hashes, come back later";
  EXPECT_EQ(held.size(), 2u);
  finish();
  EXPECT_EQ(post("Third"), 0) << "room again";
}
