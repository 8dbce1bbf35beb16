// ChannelError: reading replies, equality and hash, code names.
#include <gtest/gtest.h>

#include <unordered_set>

#include "net/channel/ChannelError.h"

namespace {

using Json = QXNetwork::Json;
using Code = ChannelError::Code;

// The numbers are what replies carry in "code", so renumbering an enumerator would change how
// server errors are read.
TEST(ChannelErrorTest, EveryServerCodeHasItsValueAndName) {
  const std::pair<Code, std::pair<int, const char*>> table[] = {
      {Code::BackendDomain, {0, "BackendDomain"}},
      {Code::Timeout, {1, "Timeout"}},
      {Code::Global_UpdateRequired, {101, "Global_UpdateRequired"}},
      {Code::Global_TopicMismatch, {103, "Global_TopicMismatch"}},
      {Code::Global_InvalidUsername, {111, "Global_InvalidUsername"}},
      {Code::Room_InsufficientFunds, {201, "Room_InsufficientFunds"}},
      {Code::Room_NotFound, {202, "Room_NotFound"}},
      {Code::Room_AlreadyExists, {203, "Room_AlreadyExists"}},
      {Code::Room_Full, {204, "Room_Full"}},
      {Code::Room_AlreadyJoined, {205, "Room_AlreadyJoined"}},
      {Code::Room_WrongPassword, {206, "Room_WrongPassword"}},
      {Code::Game_InsufficientFunds, {301, "Game_InsufficientFunds"}},
      {Code::Game_RematchUnavailable, {302, "Game_RematchUnavailable"}},
      {Code::Game_NotFound, {303, "Game_NotFound"}},
      {Code::Matchmaking_InsufficientFunds, {401, "Matchmaking_InsufficientFunds"}},
      {Code::Spectator_NotFound, {501, "Spectator_NotFound"}},
  };
  for (const auto& [code, expected] : table) {
    EXPECT_EQ(static_cast<int>(code), expected.first);
    EXPECT_EQ(CodeName(code), expected.second);
  }
  // A number without an enumerator is still printable: its decimal text stands in for the name.
  EXPECT_EQ(CodeName(static_cast<Code>(777)), "777");
}

TEST(ChannelErrorTest, ReadingKeepsDefaultsForMissingMembersAndRefusesWrongTypes) {
  struct Case {
    Json in;
    std::optional<ChannelError> expected;  // nothing: a format error
  };
  // A null document reads like an empty object, a null reason counts as absent, and unknown
  // members are ignored. A fractional code is refused and not cut down to 1, and "info" must be an
  // object, not text.
  const Case cases[] = {
      {Json::object(), ChannelError{}},
      {Json(nullptr), ChannelError{}},
      {Json{{"code", 205}, {"reason", nullptr}, {"extra", 1}}, ChannelError{Code::Room_AlreadyJoined, std::nullopt, std::nullopt}},
      {Json{{"code", 103}, {"info", {{"profile_uid", "u"}}}}, ChannelError{Code::Global_TopicMismatch, std::nullopt, Json{{"profile_uid", "u"}}}},
      {Json{{"code", 1.5}}, std::nullopt},
      {Json{{"code", 1}, {"reason", 3}}, std::nullopt},
      {Json{{"code", 1}, {"info", "text"}}, std::nullopt},
      {Json::array(), std::nullopt},
  };
  for (const Case& c : cases) {
    // Adds the input to any failure message, since all cases share the same assertions.
    SCOPED_TRACE(c.in.dump());
    // A new object for each case: members missing from the input keep the value they had, so reuse
    // would carry over results from the previous case.
    ChannelError error;
    if (c.expected) {
      FromJson(c.in, error);
      EXPECT_EQ(error, *c.expected);
    } else {
      EXPECT_THROW(FromJson(c.in, error), QXNetwork::RecordFormatError);
    }
  }
}

TEST(ChannelErrorTest, TextFormRoundTrips) {
  ChannelError error{Code::Room_Full, "full", Json{{"a", 1}}};
  // The member order is fixed, and absent members are written as null, not left out, as the
  // Timeout line below shows.
  EXPECT_EQ(ToString(error), R"({"code":204,"reason":"full","info":{"a":1}})");
  ChannelError back;
  FromJson(Json::parse(ToString(error)), back);
  EXPECT_EQ(back, error);
  EXPECT_EQ(ToString(ChannelError::Timeout), R"({"code":1,"reason":null,"info":null})");
}

TEST(ChannelErrorTest, EqualityComparesInfoDeeplyAndHashFollowsCodeAndReason) {
  ChannelError a{Code::Room_Full, "full", Json::parse(R"({"x":1,"y":[1,2]})")};
  // The same info as `a` with its keys in another order, which must not matter; `c` differs from
  // `a` in one nested value.
  ChannelError b{Code::Room_Full, "full", Json::parse(R"({"y":[1,2],"x":1})")};
  ChannelError c{Code::Room_Full, "full", Json::parse(R"({"x":2,"y":[1,2]})")};
  ChannelError d{Code::Room_NotFound, "full", std::nullopt};
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, d);
  // Having no info is different from having some, even when code and reason agree.
  EXPECT_NE(a, (ChannelError{Code::Room_Full, "full", std::nullopt}));
  // Equal errors must hash alike or the set below could hold both. Of its four entries `a` and `b`
  // fall together, which leaves 3.
  EXPECT_EQ(std::hash<ChannelError>{}(a), std::hash<ChannelError>{}(b));
  std::unordered_set<ChannelError> set{a, b, d, ChannelError::Timeout};
  EXPECT_EQ(set.size(), 3u);
  EXPECT_EQ(ChannelError::Timeout, (ChannelError{Code::Timeout, std::nullopt, std::nullopt}));
}

TEST(ChannelErrorTest, MalformedErrorReplyStaysAFailure) {
  // An array is no valid code, and FromJson throws for such input. This function turns it into an
  // error value instead, so a caller handling a failed reply still gets a failure to work with.
  const ChannelError error = ChannelErrorFromReply(Json{{"code", Json::array()}});
  EXPECT_EQ(error.code, Code::BackendDomain);
  // Stops the test before `reason` is dereferenced if it is absent.
  ASSERT_TRUE(error.reason);
  EXPECT_NE(error.reason->find("malformed error reply"), std::string::npos);
}

}  // namespace
