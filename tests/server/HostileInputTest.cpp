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
