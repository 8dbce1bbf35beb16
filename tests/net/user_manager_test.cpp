// The current user: construction, stored form, and the user manager's events in order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/PersistenceManager.h"
#include "engine/Preferences.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"

namespace {

QXNetwork::Account NamedAccount(const std::string& name) {
  QXNetwork::Account a;
  a.uid = "acc-" + name;
  a.username = name;
  a.auth.email = name + "@example.org";
  return a;
}

// Coins and level1 are fixed, so two of these profiles differ only by uid and rating. The nonzero
// {4, 2} also gives a stored delta something to be added to.
QXNetwork::Profile RatedProfile(const std::string& uid, int rating) {
  QXNetwork::Profile p;
  p.uid = uid;
  p.rating = rating;
  p.coins = 90;
  p.offlineStats.level1 = {4, 2};
  return p;
}

// Turns events into short strings in one vector, so a test checks their names, payloads and order
// in a single comparison. Members are declared in dependency order: persistence is built on prefs
// and posts into endOfFrame, data is built on persistence, and users on both. Reordering them
// would hand out references to objects that do not exist yet.
class UserTest : public ::testing::Test {
 protected:
  UserTest() {
    // Tokens are pushed in the order update, account, profile, user, and the destructor picks them
    // by index. A new subscription belongs at the end, with its own Unsubscribe.
    tokens_.push_back(UIEvents::User::OnUpdate().Subscribe([this] { events.push_back("update"); }));
    tokens_.push_back(UIEvents::User::OnAccountUpdate().Subscribe([this](QXNetwork::Account a) {
      events.push_back("account:" + a.username.value_or("-"));
    }));
    tokens_.push_back(UIEvents::User::OnProfileUpdate().Subscribe([this](QXNetwork::Profile p) {
      events.push_back("profile:" + p.uid.value_or("-"));
    }));
    tokens_.push_back(UIEvents::User::OnUserUpdate().Subscribe([this](std::shared_ptr<User> u) {
      events.push_back("user:" + u->token().value_or("-"));
      announced = u;
      // Listeners that read the store see the user they are told about.
      storedWhenAnnounced = User::Load(persistence, UserManager::UserKey);
    }));
  }
  ~UserTest() override {
    // The handlers capture this, while the event objects do not belong to the fixture. A handler
    // left subscribed could run during a later test against a destroyed fixture.
    UIEvents::User::OnUpdate().Unsubscribe(tokens_[0]);
    UIEvents::User::OnAccountUpdate().Unsubscribe(tokens_[1]);
    UIEvents::User::OnProfileUpdate().Unsubscribe(tokens_[2]);
    UIEvents::User::OnUserUpdate().Unsubscribe(tokens_[3]);
  }

  // Reads through the store and not through users, so it shows what a restarted program would
  // find.
  User Stored() const { return User::Load(persistence, UserManager::UserKey); }
  // The raw text tells "nothing written" from "ghost written"; Stored() gives the ghost in both
  // cases.
  std::optional<std::string> StoredText() const { return prefs->GetString("tolvaran:v9:active-user"); }

  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  std::vector<std::function<void()>> endOfFrame;
  // Deferred tasks are collected but not run, which lets a test count the notices that a call has
  // queued.
  PersistenceManager persistence{*prefs, [this](std::function<void()> task) { endOfFrame.push_back(std::move(task)); }};
  DataManager data{persistence};
  UserManager users{persistence, data};
  std::vector<std::string> events;
  std::shared_ptr<User> announced;
  std::optional<User> storedWhenAnnounced;

 private:
  std::vector<std::uint64_t> tokens_;
};

}  // namespace

TEST_F(UserTest, AUserFromATokenIsAGuestButNotAGhost) {
  User u("tok-1");
  EXPECT_EQ(u.token(), "tok-1");
  EXPECT_TRUE(u.isGuest());
  EXPECT_FALSE(u.isGhost());
  EXPECT_EQ(u.profile, QXNetwork::Profile{});

  const User& ghost = User::Ghost();
  EXPECT_TRUE(ghost.isGhost());
  EXPECT_FALSE(ghost.isGuest());
  EXPECT_EQ(ghost.account, QXNetwork::Account::Ghost());
  EXPECT_EQ(ghost.profile, QXNetwork::Profile{});
}

TEST_F(UserTest, PlayerAndOfflineStatsCombineAccountProfileAndTheStoredDelta) {
  User u("t");
  u.account = NamedAccount("ana");
  u.profile = RatedProfile("prof-1", 1444);
  // The uid and rating come from the profile, the name from the account.
  EXPECT_EQ(u.player(), (QXNetwork::Player{"prof-1", "ana", 1444}));

  EXPECT_EQ(u.offlineStats(persistence), u.profile.offlineStats);
  data.cachedOfflineStats(QXNetwork::OfflineStats{{1, 0}, {1, 1}, {}, {}, {0, 3}});
  // Level by level, the delta is added to the profile's figures: level1 is {4, 2} + {1, 1} = {5,
  // 3}, and the other levels start from zero, so they equal the delta.
  EXPECT_EQ(u.offlineStats(persistence), (QXNetwork::OfflineStats{{1, 0}, {5, 3}, {}, {}, {0, 3}}));
}

TEST_F(UserTest, StoredFormRoundTripsAndTheTextFormHidesTheToken) {
  User u("secret-token-value");
  u.account = NamedAccount("ana");
  u.profile = RatedProfile("prof-1", 1444);
  u.Save(persistence, "k");
  EXPECT_EQ(User::Load(persistence, "k"), u);
  ASSERT_TRUE(prefs->GetString("tolvaran:v9:k"));
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // check: account comes first in the stored text, and uid first within it.
  EXPECT_EQ(prefs->GetString("tolvaran:v9:k")->rfind(R"({"account":{"uid":"acc-ana")", 0), 0u);

  std::string text = ToString(u);
  EXPECT_EQ(text.find("secret"), std::string::npos);
  EXPECT_NE(text.find(R"("token":"***")"), std::string::npos);
  EXPECT_NE(ToString(User::Ghost()).find(R"("token":null)"), std::string::npos);
}

TEST_F(UserTest, EqualityAndHashFollowProfileAccountAndToken) {
  User a("t");
  User b("t");
  EXPECT_EQ(a, b);
  // Equal users must hash alike. Differing hashes for unequal users are not asserted, because
  // collisions are allowed.
  EXPECT_EQ(std::hash<User>{}(a), std::hash<User>{}(b));
  EXPECT_NE(a, User("u"));
  b.profile.coins = 1;
  EXPECT_NE(a, b);
}

TEST_F(UserTest, LoadGivesTheGhostWhenNothingUsableIsStored) {
  EXPECT_EQ(User::Load(persistence, UserManager::UserKey), User::Ghost());
  // Valid JSON with a token of the wrong type counts as unusable, just like a missing key or text
  // that does not parse.
  prefs->SetString("tolvaran:v9:active-user", R"({"token":42})");
  EXPECT_EQ(User::Load(persistence, UserManager::UserKey), User::Ghost());
  prefs->SetString("tolvaran:v9:active-user", "not json");
  EXPECT_EQ(User::Load(persistence, UserManager::UserKey), User::Ghost());
  // Loading does not repair or erase the text it could not use.
  EXPECT_EQ(StoredText(), "not json");
}

TEST_F(UserTest, SetupWithNothingStoredAnnouncesTheGhost) {
  EXPECT_TRUE(users.currentUser());
  // Construction is silent: a current user already exists, but listeners hear nothing until Setup.
  EXPECT_TRUE(events.empty());
  users.Setup();
  EXPECT_EQ(events, (std::vector<std::string>{"account:ghost", "profile:-", "user:-"}));
  EXPECT_EQ(*users.currentUser(), User::Ghost());
  // Compares pointers, so listeners must receive the manager's own object and not an equal copy.
  EXPECT_EQ(announced, users.currentUser());
  EXPECT_FALSE(StoredText());  // nothing changed, nothing written
}

TEST_F(UserTest, SetupAnnouncesTheStoredUserAfterARestart) {
  User saved("tok");
  saved.account = NamedAccount("ana");
  saved.profile = RatedProfile("prof-1", 1200);
  saved.Save(persistence, UserManager::UserKey);
  // A second manager over the same store plays the restarted program. The fixture's own manager is
  // not set up here, so the recorded events come from this one.
  UserManager restarted(persistence, data);
  restarted.Setup();
  EXPECT_EQ(events, (std::vector<std::string>{"account:ana", "profile:prof-1", "user:tok"}));
  EXPECT_EQ(*restarted.currentUser(), saved);
}

TEST_F(UserTest, SetUserStoresThenAnnouncesTheUserThenTheUpdate) {
  users.Setup();
  events.clear();
  User next("tok-2");
  next.account = NamedAccount("bo");
  users.SetUser(next);
  // Replacing the whole user sends no separate account or profile event, even though the account
  // is new.
  EXPECT_EQ(events, (std::vector<std::string>{"user:tok-2", "update"}));
  EXPECT_EQ(*users.currentUser(), next);
  EXPECT_EQ(storedWhenAnnounced, next);
  EXPECT_EQ(Stored(), next);
}

TEST_F(UserTest, ATokenUpdateMakesAFreshGuest) {
  users.Setup();
  users.OnAccountUpdate(NamedAccount("old"));
  events.clear();
  users.OnUserTokenUpdate("tok-3");
  EXPECT_EQ(events, (std::vector<std::string>{"user:tok-3", "update"}));
  // Comparing the whole user proves that the account "old" set before is gone, not just that the
  // token changed.
  EXPECT_EQ(*users.currentUser(), User("tok-3"));
  EXPECT_TRUE(users.currentUser()->isGuest());
  EXPECT_EQ(Stored(), User("tok-3"));
}

TEST_F(UserTest, AccountAndProfileUpdatesReplaceTheirPartStoreAndAnnounce) {
  users.Setup();
  users.OnUserTokenUpdate("tok");
  // Held across the updates below to show that they change this object in place, so holders of the
  // pointer see the new parts.
  std::shared_ptr<User> held = users.currentUser();
  events.clear();

  users.OnAccountUpdate(NamedAccount("ana"));
  EXPECT_EQ(events, (std::vector<std::string>{"account:ana", "update"}));
  EXPECT_EQ(Stored().account, NamedAccount("ana"));

  events.clear();
  users.OnProfileUpdate(RatedProfile("prof-1", 1300));
  EXPECT_EQ(events, (std::vector<std::string>{"profile:prof-1", "update"}));
  EXPECT_EQ(Stored().profile, RatedProfile("prof-1", 1300));

  events.clear();
  // Only the uid is replaced; the rating of 1300 and the other profile fields must survive.
  users.OnProfileUidUpdate("prof-2");
  EXPECT_EQ(events, (std::vector<std::string>{"profile:prof-2", "update"}));
  QXNetwork::Profile expected = RatedProfile("prof-2", 1300);
  EXPECT_EQ(Stored().profile, expected);

  // Same user object throughout, token untouched.
  EXPECT_EQ(held, users.currentUser());
  EXPECT_EQ(held->token(), "tok");
  EXPECT_EQ(Stored().token(), "tok");
  EXPECT_EQ(held->account, NamedAccount("ana"));
}

TEST_F(UserTest, LogoutDropsUnsentResultsAndPendingAdvertsThenReturnsToTheGhost) {
  users.Setup();
  users.OnUserTokenUpdate("tok");
  users.OnAccountUpdate(NamedAccount("ana"));
  ZKGameMode mode{};
  mode.gameType = eGameType_Single2;
  data.RecordStat(mode, false);
  data.pendingVideoAds({"ad-1"});
  events.clear();
  // The steps above have queued notices of their own; dropping them leaves just those caused by
  // Logout to be counted.
  endOfFrame.clear();

  users.Logout();
  EXPECT_EQ(events, (std::vector<std::string>{"user:-", "update"}));
  EXPECT_EQ(*users.currentUser(), User::Ghost());
  EXPECT_EQ(Stored(), User::Ghost());
  EXPECT_EQ(data.cachedOfflineStats(), QXNetwork::OfflineStats{});
  // Read from the store in addition to the cached value above, since a delta left in either place
  // could be credited to the next user.
  EXPECT_EQ(persistence.GetValue<QXNetwork::OfflineStats>("offline-stats-delta"), QXNetwork::OfflineStats{});
  EXPECT_TRUE(data.pendingVideoAds().empty());
  EXPECT_EQ(prefs->GetString("tolvaran:v9:pending-video-ad-ids"), R"({"ids":[]})");
  EXPECT_EQ(users.currentUser()->offlineStats(persistence), QXNetwork::OfflineStats{});
  // Delta, advert ids and user were written: three stored-value notices at frame end.
  EXPECT_EQ(endOfFrame.size(), 3u);
}
