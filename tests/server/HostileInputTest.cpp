// What a hostile client can send within the frame size limit: deeply nested payloads, text
// that would rewrite how other players see a room or a chat line, made-up advert ids.
#include "OnlineFixture.h"

using namespace servertest;

namespace {

// {"x":[[[…]]]} nested `depth` deep: about two bytes a level, so the frame limit allows
// tens of thousands of levels.
std::string Nested(std::size_t depth) { return "{\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

std::string FrameWith(const std::string& topic, const std::string& event, const std::string& payload) {
  return "[\"d\",\"1\",\"" + topic + "\",\"" + event + "\"," + payload + "]";
}

class HostileInputTest : public OnlineFixture {};

}  // namespace

TEST_F(HostileInputTest, DeeplyNestedPayloadsAreAnsweredOnEveryChannel) {
  Online a = Player();
  a.Join("global:" + a.uid, {{"version", 4}});
  const std::string deep = Nested(30000);
  ASSERT_LT(deep.size() + 64, server::ServerSettings{}.maxFrameBytes);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"global:" + a.uid, "offline_stats"}, {"global:" + a.uid, "profile_update"}, {"global:" + a.uid, "watched_video_ad"},
      {"rooms:r1", "phx_join"},            {"matchmaking:lobby", "phx_join"},    {"matches:nope", "phx_join"},
      {"phoenix", "heartbeat"}};
  for (const auto& [topic, event] : cases) {
    a.client->socket->HandleText(FrameWith(topic, event, deep));
    auto out = a.client->Take();
    EXPECT_EQ(Client::Find(out, "phx_reply") != nullptr, true) << topic << " " << event;
  }
  // Nested under the members the channels read, too.
  a.client->socket->HandleText(FrameWith("rooms:r2", "phx_join", "{\"meta\":" + Nested(30000) + "}"));
  EXPECT_EQ(ReplyOf(a.client->Take())["status"], "error");
  EXPECT_EQ(ReplyOf(a.Send("global:" + a.uid, "metrics"))["status"], "ok");
}

namespace {
Json RoomMeta(const std::string& id, const std::string& name) {
  return {{"meta", {{"id", id}, {"name", name}, {"password", nullptr}, {"color", "white"}, {"rating", 0}, {"time_limit", 30}}}};
}
}  // namespace

TEST_F(HostileInputTest, RoomNamesThatWouldRearrangeOrHideInTheRoomListAreRefused) {
  Online a = Player();
  struct Case {
    const char* name;
    bool        opens;
  };
  const Case cases[] = {
      {"Friday game", true},
      {"\xd8\xba\xd8\xb1\xd9\x81\xd8\xa9 \xd9\x84\xd8\xb9\xd8\xa8", true},  // Arabic: shown right to left by itself
      {"mixed \xe2\x80\x8f marks", true},                                   // RLM only nudges neutrals
      {"\xe2\x80\xae" "emag ruoy", false},                                  // RIGHT-TO-LEFT OVERRIDE
      {"left \xe2\x81\xa7isolate\xe2\x81\xa9", false},                      // FIRST STRONG ISOLATE ... PDI
      {"two\nlines", false},
      {"bell\x07", false},
      {"c1 \xc2\x85 next line", false},
      {"para\xe2\x80\xa9sep", false},
      // Invisible characters that would make two names look the same, or a name look empty.
      {"zero\xe2\x80\x8bwidth", false},                                  // ZERO WIDTH SPACE
      {"\xef\xbb\xbf" "bom", false},                                     // BYTE ORDER MARK
      {"\xe3\x85\xa4", false},                                           // HANGUL FILLER, a letter that shows nothing
      {"tag\xf3\xa0\x80\x81\xf3\xa0\x81\xa1", false},                 // LANGUAGE TAG, TAG LATIN SMALL A
      {"old \xe2\x81\xaa shaping", false},                                // INHIBIT SYMMETRIC SWAPPING (U+206A)
      {"anchor \xef\xbf\xb9", false},                                    // INTERLINEAR ANNOTATION ANCHOR
      {"private \xee\x80\x80", false},                                   // U+E000
      {"unassigned \xf0\xaf\xa8\xa0", false},                            // U+2FA20
      {"   ", false},
      {"\xc2\xa0\xe3\x80\x80", false},                                 // NO-BREAK and IDEOGRAPHIC SPACE
      {"stack a\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81", false},      // five marks on one letter
      {"caf\x65\xcc\x81 cr\xc3\xa8me", true},                           // one mark on a letter
      // Arabic keeps its joiners and marks.
      {"\xd9\x85\xd9\x8f\xd8\xad\xd9\x8e\xd9\x85\xd9\x91\xd9\x8e\xd8\xaf", true},  // with harakat and shadda
      {"\xd9\x85\xe2\x80\x8d\xd9\x84\xe2\x80\x8c\xd8\xa8", true},     // ZWJ and ZWNJ between letters
      {"heart \xe2\x9d\xa4\xef\xb8\x8f", true},                          // the emoji variation selector
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string room  = std::string("r").append(std::to_string(++n));
    const std::string topic = "rooms:" + room;
    auto reply = ReplyOf(a.Join(topic, RoomMeta(room, c.name)));
    EXPECT_EQ(reply["status"], c.opens ? "ok" : "error") << c.name;
    a.Send(topic, "phx_leave");
  }
}

TEST_F(HostileInputTest, ChatLinesWithLayoutControlsAreRefusedAndNeverReachTheOpponent) {
  Online a = Player(), b = Player();
  Table  t = Start(a, b);
  struct Case {
    const char* line;
    bool        sent;
  };
  const Case cases[] = {
      {"good game", true},
      {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", true},
      {"\xe2\x80\xae" "sseccus", false},
      {"first\nsecond", false},
      {"tab\tinside", false},
  };
  for (const Case& c : cases) {
    auto out = t.white->Send(t.topic, "chat", {{"message", c.line}, {"timestamp", "2024-01-01T00:00:00Z"}});
    EXPECT_EQ(ReplyOf(out)["status"], c.sent ? "ok" : "error") << c.line;
    EXPECT_EQ(CountOf(t.black->client->Take(), "on_chat"), c.sent ? 1 : 0) << c.line;
  }
}

TEST_F(HostileInputTest, MadeUpAdvertIdsEarnCoinsOnlyUpToTheDailyAllowance) {
  Online a = Player();
  a.Join("global:" + a.uid, {{"version", 4}});
  const int reward = services->settings.configuration.videoAds.reward.coins;
  const int cap    = services->settings.maxVideoAdsPerDay;
  ASSERT_GT(reward, 0);
  const int start = Coins(a);
  int       n     = 0;
  auto      watch = [&] { return ReplyOf(a.Send("global:" + a.uid, "watched_video_ad", {{"uid", "ad-" + std::to_string(++n)}})); };
  for (int i = 0; i < cap; ++i) ASSERT_EQ(watch()["response"]["credited"], true) << i;
  // Past the allowance the reply is still "ok", so the client forgets the id.
  auto over = watch();
  EXPECT_EQ(over["status"], "ok");
  EXPECT_EQ(over["response"]["credited"], false);
  EXPECT_EQ(Coins(a), start + cap * reward);
  now += 24 * 3600;
  EXPECT_EQ(watch()["response"]["credited"], true);
  EXPECT_EQ(Coins(a), start + (cap + 1) * reward);
}

TEST_F(HostileInputTest, AChatFloodIsCutOffWithTheWaitAndEarnedBackOverTime) {
  Online a = Player(), b = Player();
  Table  t     = Start(a, b);
  auto   say   = [&](Online& p) { return ReplyOf(p.Send(t.topic, "chat", {{"message", "spam"}})); };
  const int burst = services->settings.chatBurst;
  for (int i = 0; i < burst; ++i) ASSERT_EQ(say(*t.white)["status"], "ok") << i;
  EXPECT_EQ(CountOf(t.black->client->Take(), "on_chat"), burst);
  for (int i = 0; i < 50; ++i) {
    Json refused = say(*t.white);
    ASSERT_EQ(refused["status"], "error") << i;
    EXPECT_GT(refused["response"]["info"]["retry_after_ms"].get<int>(), 0);
  }
  EXPECT_EQ(CountOf(t.black->client->Take(), "on_chat"), 0) << "refused lines reach nobody";
  EXPECT_EQ(say(*t.black)["status"], "ok") << "the flood spends only the sender's allowance";
  scheduler->Advance(server::Millis(60'000 / services->settings.chatLinesPerMinute));
  EXPECT_EQ(say(*t.white)["status"], "ok");
}

TEST_F(HostileInputTest, GuessingARoomPasswordIsSlowedPerPlayerAndRoom) {
  Online opener = Player(), guesser = Player(), friendly = Player();
  Json   meta   = RoomMeta("locked", "Locked");
  meta["meta"]["password"] = "4711";
  ASSERT_EQ(ReplyOf(opener.Join("rooms:locked", meta))["status"], "ok");
  auto attempt = [](Online& who, const std::string& password) {
    return ReplyOf(who.Join("rooms:locked", {{"password", password}}));
  };
  const int tries = services->settings.roomPasswordTries;
  for (int i = 0; i < tries; ++i) {
    Json wrong = attempt(guesser, std::to_string(1000 + i));
    EXPECT_EQ(wrong["response"]["code"], 206) << i;
    EXPECT_EQ(wrong["response"]["reason"], "wrong password") << i;
  }
  Json held = attempt(guesser, "4711");
  EXPECT_EQ(held["status"], "error") << "even the right one waits out the cool-down";
  EXPECT_EQ(held["response"]["code"], 206);
  EXPECT_GT(held["response"]["info"]["retry_after_ms"].get<int>(), 0);
  scheduler->Advance(std::chrono::seconds(services->settings.roomPasswordCooldownS));
  EXPECT_EQ(attempt(guesser, "0000")["response"]["reason"], "wrong password") << "one more try after the cool-down";
  EXPECT_EQ(attempt(guesser, "4711")["response"]["code"], 206);
  EXPECT_EQ(attempt(friendly, "4711")["status"], "ok") << "another player is not held back";
}
