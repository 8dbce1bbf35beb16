/*
 * Checks the format, freshness and hashing of device tokens and the shape of random uids.
 */
#include "server/Token.h"

#include <gtest/gtest.h>

#include <set>

using namespace server;

TEST(Token, IsSixtyFourHexDigitsAndFreshEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string token = GenerateToken();
    EXPECT_TRUE(IsWellFormedToken(token)) << token;
    seen.insert(token);
  }
  // The set drops duplicates, so a size of 100 means no token came up twice.
  EXPECT_EQ(seen.size(), 100u);
}

TEST(Token, HashIsSha256OfTheText) {
  // This is the published SHA-256 test vector for "abc", so it pins both the algorithm and the
  // lower-case hex form.
  EXPECT_EQ(HashToken("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  std::string token = GenerateToken();
  EXPECT_NE(HashToken(token), token);
  EXPECT_EQ(HashToken(token), HashToken(token));
}

TEST(Token, WellFormedness) {
  struct Case {
    std::string text;
    bool        ok;
  } cases[] = {
      {std::string(64, 'a'), true},
      {std::string(64, '0'), true},
      {std::string(63, 'a'), false},
      {std::string(65, 'a'), false},
      {std::string(64, 'A'), false},  // we only ever hand out lower case
      {std::string(63, 'a') + "g", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWellFormedToken(c.text), c.ok) << c.text;
}

TEST(Token, RandomUidHasGuidShape) {
  std::string uid = RandomUid();
  ASSERT_EQ(uid.size(), 36u);
  // With 36 characters in all, these positions give groups of 8, 4, 4, 4 and 12.
  for (int dash : {8, 13, 18, 23}) EXPECT_EQ(uid[dash], '-');
  EXPECT_NE(RandomUid(), uid);
}
