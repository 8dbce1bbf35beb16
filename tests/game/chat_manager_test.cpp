// The chat history of one game: who wrote each line, the history limit with the oldest
// line dropped, the ChatReceived event, the consent flag and the limit read from the
// stored configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/ChatManager.h"

namespace gametest {
namespace {

// Feeds hand-made lines to a ChatManager and checks both the stored records and the ChatReceived
// events collected by the fixture. The fixture subscribes before the test body creates its
// manager, so no line is missed, and unsubscribes in its destructor because the handler points
// into the fixture. Most tests pass the history limit as a function, so it can be fixed or changed
// between lines; without one it comes from the stored configuration.
QXNetwork::Player Person(const std::string& uid, const std::string& name) {
  QXNetwork::Player p;
  p.uid = uid;
  p.username = name;
  p.rating = 1200;
  return p;
}

QXNetwork::ChatEntry Line(const QXNetwork::Player& from, const std::string& text) {
  QXNetwork::ChatEntry entry;
  entry.Chat.Message = text;
  entry.Chat.Timestamp = QXNetwork::DateTime::Parse("2026-12-23T12:00:00Z");
  entry.Player = from;
  return entry;
}

class ChatManagerTest : public GameTest {
 protected:
  ChatManagerTest() {
    token = UIEvents::Game::ChatReceived().Subscribe([this](ChatRecord* record, bool overflow) {
      // Copied, because the pointer leads to a stored record that a later line may drop.
      received.push_back(*record);
      overflows.push_back(overflow);
    });
  }
  ~ChatManagerTest() override { UIEvents::Game::ChatReceived().Unsubscribe(token); }

  QXNetwork::Player opponent = Person("p2", "Zed");
  QXNetwork::Player me = Person("p1", "Ann");
  std::vector<ChatRecord> received;
  std::vector<bool> overflows;
  QXEvent<ChatRecord*, bool>::Token token = 0;
};

}  // namespace

TEST_F(ChatManagerTest, StartsEmptyAndBlocked) {
  ChatManager chat(opponent);
  EXPECT_TRUE(chat.ChatRecords().empty());
  EXPECT_FALSE(chat.ConsentGiven);
}

TEST_F(ChatManagerTest, MarksTheOpponentsLinesAsRemoteAndRaisesEachOne) {
  ChatManager chat(opponent, [] { return 20; });
  chat.Add(Line(opponent, "hi"));
  chat.Add(Line(me, "hello"));
  // Shares the opponent's name and rating and differs only in uid, so a comparison by name would
  // wrongly mark this line as remote.
  QXNetwork::Player sameNameOtherUid = Person("p3", "Zed");
  chat.Add(Line(sameNameOtherUid, "who?"));
  ASSERT_EQ(chat.ChatRecords().size(), 3u);
  EXPECT_TRUE(chat.ChatRecords()[0].IsRemote);
  EXPECT_FALSE(chat.ChatRecords()[1].IsRemote);
  EXPECT_FALSE(chat.ChatRecords()[2].IsRemote) << "the whole player record must match";
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].Entry.Chat.Message, "hi");
  EXPECT_EQ(overflows, (std::vector<bool>{false, false, false}));
}

TEST_F(ChatManagerTest, TheLineAfterTheLimitDropsTheOldest) {
  ChatManager chat(opponent, [] { return 20; });
  for (int i = 1; i <= 21; ++i) chat.Add(Line(opponent, "m" + std::to_string(i)));
  ASSERT_EQ(chat.ChatRecords().size(), 20u);
  EXPECT_EQ(chat.ChatRecords().front().Entry.Chat.Message, "m2");
  EXPECT_EQ(chat.ChatRecords().back().Entry.Chat.Message, "m21");
  ASSERT_EQ(overflows.size(), 21u);
  // Index 19 is the 20th line, which fills the history exactly and drops nothing. Index 20 is the
  // 21st, which pushes out "m1".
  EXPECT_FALSE(overflows[19]);
  EXPECT_TRUE(overflows[20]);
}

TEST_F(ChatManagerTest, TheRaisedRecordIsTheStoredOne) {
  ChatManager chat(opponent, [] { return 2; });
  std::vector<const ChatRecord*> pointers;
  const auto t = UIEvents::Game::ChatReceived().Subscribe([&](ChatRecord* r, bool) { pointers.push_back(r); });
  chat.Add(Line(opponent, "a"));
  chat.Add(Line(opponent, "b"));
  chat.Add(Line(opponent, "c"));
  UIEvents::Game::ChatReceived().Unsubscribe(t);
  ASSERT_EQ(pointers.size(), 3u);
  // Adding "c" dropped "a", so "b" moved from index 1 to 0 while its address stayed the same. A
  // container that shifts its elements on removal, such as a vector, would break this.
  EXPECT_EQ(pointers[1], &chat.ChatRecords()[0]) << "still valid after the oldest was dropped";
  EXPECT_EQ(pointers[2], &chat.ChatRecords()[1]);
}

TEST_F(ChatManagerTest, TheLimitIsReadForEachLine) {
  int limit = 3;
  ChatManager chat(opponent, [&] { return limit; });
  for (int i = 0; i < 3; ++i) chat.Add(Line(me, "x"));
  // Three lines are held when the limit falls to 1, so the next one has to drop three, not just
  // the single oldest.
  limit = 1;
  chat.Add(Line(me, "last"));
  ASSERT_EQ(chat.ChatRecords().size(), 1u);
  EXPECT_EQ(chat.ChatRecords()[0].Entry.Chat.Message, "last");
  EXPECT_TRUE(overflows.back());
}

TEST_F(ChatManagerTest, ANonPositiveLimitKeepsOnlyTheNewestLine) {
  ChatManager chat(opponent, [] { return 0; });
  chat.Add(Line(me, "a"));
  chat.Add(Line(me, "b"));
  ASSERT_EQ(chat.ChatRecords().size(), 1u);
  EXPECT_EQ(chat.ChatRecords()[0].Entry.Chat.Message, "b");
  // The first line is already over a limit of 0 but is kept, and nothing is dropped, so its flag
  // is false. The second pushes out "a" and is flagged.
  EXPECT_EQ(overflows, (std::vector<bool>{false, true}));
}

TEST_F(ChatManagerTest, WithoutASourceTheLimitIsTheStoredConfigurations) {
  ChatManager chat(opponent);
  EXPECT_EQ(chat.HistoryLimit(), data().configuration().gameChatHistoryCount);
  QXNetwork::Configuration configuration = data().configuration();
  configuration.gameChatHistoryCount = 5;
  // Changed after the manager was built, which shows that the configuration is read on demand and
  // not copied at construction.
  data().configuration(configuration);
  EXPECT_EQ(chat.HistoryLimit(), 5);
}

}  // namespace gametest
