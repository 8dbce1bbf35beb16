// The account portal in a real browser: a first device registers and changes its
// password, a second one (the game, in Arabic) opens the portal from its account screen,
// signs in and takes the account, then logs out to a fresh guest. Pages are saved as
// screenshots in $VESK_E2E_SHOTS when it is set.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "tests/e2e/Browser.h"
#include "tests/e2e/ClientRecords.h"
#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class PortalTest : public ::testing::Test {
 protected:
  std::string Url(const ServerInstance& server, const std::string& path) { return "http://" + server.hostPort() + path; }

  static std::string GuestToken(const ServerInstance& server) {
    return nlohmann::json::parse(PostJson(server.port(), "/api/v1/guest/generate", "{}").body)["device_token"];
  }
  static std::string CodeFor(const ServerInstance& server, const std::string& token) {
    HttpResult r = PostJson(server.port(), "/api/v1/portal/code", nlohmann::json{{"token", token}}.dump());
    EXPECT_EQ(r.status, 200) << r.body;
    return nlohmann::json::parse(r.body, nullptr, false).value("code", "");
  }
  void Shot(Browser& browser, const std::string& name) {
    const char* dir = std::getenv("VESK_E2E_SHOTS");
    browser.Screenshot((dir && *dir ? fs::path(dir) : dir_.path() / "shots") / (name + ".png"));
  }
  bool TitleHas(Browser& browser, const std::string& text) {
    return browser.WaitUntil("return document.title.includes(" + nlohmann::json(text).dump() + ")");
  }

  TempDir dir_{"vesk-portal"};
};

// Gives the account values no fresh guest has, straight in the server's database.
void SetProfile(const fs::path& db, const std::string& username, int coins, int rating) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  sqlite3_busy_timeout(raw, 10000);
  std::string sql = "UPDATE profiles SET coins = " + std::to_string(coins) + ", rating = " + std::to_string(rating) +
                    " WHERE account_id = (SELECT id FROM accounts WHERE username = '" + username + "')";
  EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  EXPECT_EQ(sqlite3_changes(raw), 1);
  sqlite3_close(raw);
}

std::string ProfileUidOf(const fs::path& db, const std::string& username) {
  sqlite3* raw = nullptr;
  sqlite3_open(db.c_str(), &raw);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw, "SELECT p.uid FROM profiles p JOIN accounts a ON a.id = p.account_id WHERE a.username = ?1",
                     -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, username.c_str(), -1, SQLITE_TRANSIENT);
  std::string uid = sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  return uid;
}

// The game's account screen in Arabic: sign in through the browser, wait for the account,
// log out. The links it opens go to a file instead of a browser.
const std::string kSignInThenLogOut =
    "waitfor Language_Arabic 20\n"
    "wait 1\n"
    "press Language_Arabic\n"
    "waitfor Icon [sprite=network_ok] 30\n"
    "waitfor AccountButton 20\n"
    "wait 1\n"
    "press AccountButton\n"
    "waitfor SignInButton 20\n"
    "wait 1\n"
    "press SignInButton\n"
    "waitfor Alice1 120\n"
    "wait 1\n"
    "press LogoutButton\n"
    "waitfor Button1 10\n"
    "wait 1\n"
    "press Button1\n"
    "wait 120\n";

TEST_F(PortalTest, ASecondDeviceSignsInFromItsLinkTakesTheAccountAndLogsOutToAFreshGuest) {
  ServerInstance server(dir_.path());
  server.Start();
  Browser browser(dir_.path() / "browser");

  // The first device registers, in English.
  std::string first = GuestToken(server);
  std::string code = CodeFor(server, first);
  browser.Go(Url(server, "/portal?code=" + code + "&lang=en"));
  ASSERT_TRUE(browser.WaitUntil("return document.querySelector('input[name=username]') !== null"));
  EXPECT_EQ(browser.Run("return location.search"), "") << "the code stays out of the address bar";
  EXPECT_EQ(browser.Run("return document.documentElement.dir"), "ltr");
  Shot(browser, "portal_en_register");
  browser.Type("input[name=username]", "Alice1");
  browser.Type("input[name=email]", "alice1@example.org");
  browser.Type("input[name=password]", "correct horse");
  browser.Type("input[name=password_confirm]", "correct horse");
  ASSERT_TRUE(browser.Submit());
  ASSERT_TRUE(TitleHas(browser, "Welcome, Alice1"));
  Shot(browser, "portal_en_registered");
  // Registered now: the same session offers the password change.
  browser.Go(Url(server, "/portal"));
  ASSERT_TRUE(browser.WaitUntil("return document.querySelector('input[name=current]') !== null"));
  Shot(browser, "portal_en_change_password");
  browser.Type("input[name=current]", "correct horse");
  browser.Type("input[name=password]", "battery staple");
  browser.Type("input[name=password_confirm]", "battery staple");
  ASSERT_TRUE(browser.Submit());
  EXPECT_TRUE(browser.WaitUntil("return document.body.textContent.includes('Your password is changed.')"));
  browser.Go(Url(server, "/portal?code=" + code + "&lang=en"));
  EXPECT_TRUE(TitleHas(browser, "Link not valid")) << "a code opens the portal once";
  SetProfile(server.database(), "Alice1", 777, 1623);

  // The second device: the game itself, whose links land in a file.
  fs::path links = dir_.path() / "links.txt";
  fs::path opener = dir_.path() / "opener.sh";
  WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + links.string() + "'\n");
  fs::permissions(opener, fs::perms::owner_all);
  ClientInstance client(dir_.path() / "client", server, kSignInThenLogOut, {}, {"--set", "url_opener=" + opener.string()});
  std::optional<StoredUser> guest = ProfileArrives(client, 60s);
  ASSERT_TRUE(guest) << client.Diagnostics();
  ASSERT_TRUE(Eventually([&] { return !ReadFile(links).empty(); }, 90s)) << client.Diagnostics();
  std::string link = ReadFile(links);
  link = link.substr(0, link.find('\n'));
  EXPECT_NE(link.find("/portal?code="), std::string::npos) << link;
  EXPECT_NE(link.find("&lang=ar&view=signin"), std::string::npos) << link;
  EXPECT_EQ(link.find(guest->token), std::string::npos) << "the device token never leaves in a link";

  browser.Go(link);
  ASSERT_TRUE(browser.WaitUntil("return document.querySelector('input[name=login]') !== null"));
  EXPECT_EQ(browser.Run("return document.documentElement.dir"), "rtl");
  EXPECT_EQ(browser.Run("return document.documentElement.lang"), "ar");
  EXPECT_EQ(browser.Run("return getComputedStyle(document.body).direction"), "rtl");
  Shot(browser, "portal_ar_sign_in");
  browser.Type("input[name=login]", "alice1@EXAMPLE.org");
  browser.Type("input[name=password]", "battery staple");
  ASSERT_TRUE(browser.Submit());
  ASSERT_TRUE(TitleHas(browser, "Alice1"));
  Shot(browser, "portal_ar_signed_in");

  // The game follows: the account's name, rating and coins are what it stores now.
  std::optional<StoredUser> taken;
  bool follows = Eventually(
      [&] {
        taken = UserOf(client);
        return taken && taken->username == "Alice1" && taken->coins == 777 && taken->rating == 1623;
      },
      90s);
  ASSERT_TRUE(follows) << client.Diagnostics();
  EXPECT_EQ(taken->profileUid, ProfileUidOf(server.database(), "Alice1"));
  EXPECT_EQ(taken->token, guest->token) << "the device keeps its token, now bound to the account";

  // Log out: a fresh guest, neither the account nor the guest the device had.
  std::optional<StoredUser> fresh;
  bool loggedOut = Eventually(
      [&] {
        fresh = UserOf(client);
        return fresh && fresh->username.rfind("Guest", 0) == 0 && fresh->rating > 0 && !fresh->profileUid.empty();
      },
      90s);
  ASSERT_TRUE(loggedOut) << client.Diagnostics();
  EXPECT_NE(fresh->profileUid, guest->profileUid);
  EXPECT_NE(fresh->profileUid, taken->profileUid);
  EXPECT_NE(fresh->token, guest->token);
  client.Stop();

  // Wrong passwords: a few are answered, then the account waits, with a message saying so.
  browser.Go(Url(server, "/portal?view=signin"));
  for (int attempt = 0; attempt < 6; ++attempt) {
    ASSERT_TRUE(browser.WaitUntil("return document.querySelector('input[name=login]') !== null")) << attempt;
    browser.Type("input[name=login]", "Alice1");
    browser.Type("input[name=password]", "wrong password " + std::to_string(attempt));
    ASSERT_TRUE(browser.Submit()) << attempt;
    ASSERT_TRUE(browser.WaitUntil("return document.querySelector('.error') !== null")) << attempt;
  }
  // The game's own Arabic text: too many sign-in attempts, try again in a minute.
  EXPECT_EQ(browser.Run("return document.querySelector('.error').textContent"),
            "محاولات دخول كثيرة جدًا. حاول مجددًا بعد 1 دقيقة.");
  EXPECT_EQ(browser.Run("return document.documentElement.dir"), "rtl");
  Shot(browser, "portal_ar_too_many_attempts");
}

TEST_F(PortalTest, AnExpiredCodeIsRefused) {
  // Each probe is a guest of its own (a newer code replaces a device's older one), more than
  // one address may create at once by default.
  ServerInstance server(dir_.path(), {{"portal_code_seconds", 1}, {"guests_per_address_per_hour", 6000}});
  server.Start();
  Browser browser(dir_.path() / "browser");
  std::string code = CodeFor(server, GuestToken(server));
  // Codes issued after it, spent one by one until one has expired: then so has it.
  std::vector<std::string> probes;
  for (int i = 0; i < 60; ++i) probes.push_back(CodeFor(server, GuestToken(server)));
  std::size_t next = 0;
  ASSERT_TRUE(Eventually(
      [&] {
        return next < probes.size() &&
               Http(server.port(), "GET", "/portal?code=" + probes[next++]).status == 403;
      },
      30s));
  browser.Go(Url(server, "/portal?code=" + code + "&lang=ar"));
  ASSERT_TRUE(browser.WaitUntil("return document.querySelector('h1') !== null"));
  EXPECT_EQ(browser.Run("return document.querySelector('form')"), nullptr);
  EXPECT_EQ(browser.Run("return document.documentElement.dir"), "rtl");
  EXPECT_EQ(browser.Run("return document.querySelector('h1').textContent"), "الرابط غير صالح");
  Shot(browser, "portal_ar_expired_link");
}

}  // namespace
}  // namespace e2e
