// vesk-server --revoke-tokens-of: the one-shot command that makes a player's clients verify
// again, run beside a live server on its database.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cctype>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

// Drives the guest endpoints and the revoke command against one live server, and judges the
// outcome by which device token comes back. TokenOf turns a reply without a string token into "",
// and Verify passes that on, so a failed verification shows up as an empty token. The steps of the
// first test build on each other: two guests are made, the first is revoked, then the second, then
// the first again.
std::string TokenOf(const HttpResult& r) {
  nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
  return j.is_object() && j.contains("device_token") && j["device_token"].is_string()
             ? j["device_token"].get<std::string>()
             : std::string();
}

std::string Verify(std::uint16_t port, const std::string& token) {
  return TokenOf(PostJson(port, "/api/v1/guest/verify", nlohmann::json{{"token", token}}.dump()));
}

// Guest names are chosen by the server; read them from its database.
std::vector<std::string> Usernames(const std::filesystem::path& db) {
  std::vector<std::string> names;
  sqlite3* handle = nullptr;
  // Opened read-only, so the check cannot change the database the server is using. If the open or
  // the query fails, the list stays empty and the callers' size checks fail.
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // Waits up to two seconds for a lock held by the server instead of failing at once.
    sqlite3_busy_timeout(handle, 2000);
    sqlite3_stmt* s = nullptr;
    // The order by id lets the test take names[0] as the owner of the first token.
    if (sqlite3_prepare_v2(handle, "SELECT username FROM accounts ORDER BY id", -1, &s, nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  sqlite3_close(handle);
  return names;
}

using RevokeTokensTest = OnlineFixture;

TEST_F(RevokeTokensTest, RevokedTokenVerifiesAsANewGuestAndOthersKeepTheirs) {
  HttpResult first = PostJson(server().port(), "/api/v1/guest/generate", "{}");
  HttpResult second = PostJson(server().port(), "/api/v1/guest/generate", "{}");
  ASSERT_EQ(first.status, 200) << first.body;
  std::string revoked = TokenOf(first), kept = TokenOf(second);
  ASSERT_FALSE(revoked.empty());
  ASSERT_EQ(Verify(server().port(), revoked), revoked) << "a known token verifies as itself";
  std::vector<std::string> names = Usernames(server().database());
  ASSERT_EQ(names.size(), 2u);

  // While the server runs, on its database.
  std::string output;
  EXPECT_EQ(server().RevokeTokensOf(names[0], &output), 0) << output;
  EXPECT_NE(output.find("revoked 1 token(s) of " + names[0]), std::string::npos) << output;
  EXPECT_EQ(output.find(revoked.substr(0, 8)), std::string::npos) << "no token in the output";

  std::string replaced = Verify(server().port(), revoked);
  // Checked apart from the next line, since an empty token would also differ from the revoked one.
  EXPECT_FALSE(replaced.empty());
  EXPECT_NE(replaced, revoked);
  EXPECT_EQ(Usernames(server().database()).size(), 3u) << "verification made a new guest";
  EXPECT_EQ(Verify(server().port(), kept), kept) << "the other player's token is untouched";

  // Names are matched without regard to case, as the server keeps them unique.
  std::string shouted = names[1];
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(server().RevokeTokensOf(shouted, &output), 0) << output;
  EXPECT_NE(Verify(server().port(), kept), kept);

  // Once more: nothing left to revoke, still a known name.
  EXPECT_EQ(server().RevokeTokensOf(names[0], &output), 0) << output;
  // The replacement token belongs to the third account, so the first one has none left and the
  // count is 0.
  EXPECT_NE(output.find("revoked 0 token(s)"), std::string::npos) << output;
}

TEST_F(RevokeTokensTest, UnknownOrOddNamesAreRefusedAndChangeNothing) {
  std::string token = TokenOf(PostJson(server().port(), "/api/v1/guest/generate", "{}"));
  ASSERT_FALSE(token.empty());
  // The quoted name would match every account if pasted into SQL text, and the percent sign would
  // under LIKE.
  for (const std::string name : {"nobody", "' OR '1'='1", "%"}) {
    std::string output;
    EXPECT_EQ(server().RevokeTokensOf(name, &output), 1) << name << ": " << output;
    EXPECT_NE(output.find("no account is named"), std::string::npos) << output;
  }
  EXPECT_EQ(Verify(server().port(), token), token);
}

}  // namespace
}  // namespace e2e
