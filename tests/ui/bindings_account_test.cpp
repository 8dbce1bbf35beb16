/*
 * Checks that each binding turns application state into a value of the right kind and hands it to
 * its target. The target here is usually a function that keeps the last value and counts the
 * writes. Profile changes arrive at once, values stored through data() arrive after a frame step,
 * and network state is read through a replaceable function when the binding updates. Assigning a
 * new selection writes nothing by itself: an UpdateBinding call or the next event has to follow
 * before the recorded value is read.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "AccountFixture.h"
#include "app/events/UIEvents.h"
#include "net/records/CostsData.h"
#include "net/records/LeaderboardData.h"
#include "net/records/Stat.h"
#include "ui/bindings/AccountBinding.h"
#include "ui/bindings/CostBinding.h"
#include "ui/bindings/DialogBinding.h"
#include "ui/bindings/NetworkBinding.h"
#include "ui/bindings/OnlineMetricsBinding.h"
#include "ui/bindings/RewardsBinding.h"
#include "ui/bindings/UIHelper.h"
#include "ui/dialogs/DialogMeta.h"

namespace {

using accounttest::MenuTest;
using AS = AccountBinding::Selection;

struct Bindings : MenuTest {
  BindingValue written;
  // Tells a repeated write of the same value apart from no write, which the recorded value alone
  // cannot show.
  int writes = 0;
  BindingTarget Record() {
    return [this](const BindingValue& v) {
      written = v;
      ++writes;
    };
  }
  // std::get throws when the last value is of another kind, so reading the text also checks that
  // the binding wrote a string.
  std::string Text() const { return std::get<std::string>(written); }

  void SetProfile(int coins, int rating = 1450) {
    // Works on a copy of the current profile so the other fields are kept. The rating is set at
    // each call too, to 1450 unless the caller gives one.
    QXNetwork::Profile p = users().currentUser()->profile;
    p.coins = coins;
    p.rating = rating;
    users().OnProfileUpdate(p);
  }
  void SetOwnEntry(int delta, int position) {
    // Starts from a fresh board, so nothing of an earlier entry carries over into the next case.
    QXNetwork::LeaderboardData board;
    board.user.global.delta = delta;
    board.user.global.position = position;
    data().leaderboards(board);
    Frames();  // stored-value events come at the end of the frame
  }
  // The binding type is given by the caller and the selection type is deduced. The target goes in
  // with the constructor, and a first value can be read right after Add without an explicit
  // update.
  template <class B, class S>
  B& Add(S selection) {
    return Root("Binding").AddComponent<B>(selection, Record());
  }
};

TEST_F(Bindings, AccountCoinsAreTruncatedFromTenThousand) {
  SetUser(true);
  Add<AccountBinding>(AS::Coins);
  // 9999 is still shown in full, 10000 is the first shortened amount, 12345 keeps one decimal
  // (12.3k) and 15000 drops its zero decimal (15k).
  for (auto [coins, shown] : {std::pair{9999, "9999"}, {10000, "10k"}, {12345, "12.3k"}, {15000, "15k"}}) {
    SetProfile(coins);
    EXPECT_EQ(Text(), shown) << coins;
  }
}

TEST_F(Bindings, AccountLeaderboardDeltaIconAmountAndColour) {
  SetUser(false);
  AccountBinding& icon = Add<AccountBinding>(AS::LeaderboardDeltaIcon);
  struct Case {
    int delta;
    const char* iconName;
    const char* amount;
    ThemeColor colour;
  };
  // The sign is turned round for display, as a lower place number is better: a delta of -2 is a
  // rise and reads "+2" with the up icon, while 1 is a fall and reads "-1". The colours are bytes
  // divided by 255, for example 136 / 255 = 0.533333.
  for (const Case& c : {Case{-2, "up-icon", "+2", {0.533333f, 0.72549f, 0.262745f, 1}},
                        Case{1, "down-icon", "-1", {0.882353f, 0.360784f, 0.360784f, 1}},
                        Case{0, "no-change-icon", "0", {1, 1, 1, 1}}}) {
    SetOwnEntry(c.delta, 7);
    EXPECT_EQ(std::get<BindingSprite>(written).name, UIHelper::GetSpriteFromSpriteSheet(c.iconName)) << c.delta;
    icon.selection = AS::LeaderboardDeltaAmount;
    // The new selection takes effect with this call; until then the recorded value is still the
    // sprite.
    icon.UpdateBinding();
    EXPECT_EQ(Text(), c.amount);
    icon.selection = AS::LeaderboardDeltaColor;
    icon.UpdateBinding();
    EXPECT_EQ(std::get<ThemeColor>(written), c.colour);
    // Puts the icon selection back so the next stored entry writes a sprite. Otherwise the event
    // would write a colour and std::get<BindingSprite> would throw at the start of the next round.
    icon.selection = AS::LeaderboardDeltaIcon;
  }
}

TEST_F(Bindings, AccountPositionWithoutAPlaceShowsDashes) {
  SetUser(true);
  Add<AccountBinding>(AS::Position);
  // Position 0 means the user has no place on the board, so dashes stand in for the number.
  SetOwnEntry(0, 0);
  EXPECT_EQ(Text(), "# --");
  SetOwnEntry(0, 12);
  EXPECT_EQ(Text(), "# 12");
}

TEST_F(Bindings, AccountBotResultsIncludeTheStoredDelta) {
  SetUser(true);
  QXNetwork::Profile p = users().currentUser()->profile;
  p.offlineStats.level4 = {3, 5};
  users().OnProfileUpdate(p);
  Add<AccountBinding>(AS::Level4Wins);
  EXPECT_EQ(Text(), "3");
  QXNetwork::OfflineStats delta;
  // The cached part is added to the profile's own count: 3 wins in the profile plus 2 stored here
  // give the 5 expected below.
  delta.level4 = {2, 0};
  data().cachedOfflineStats(delta);
  Frames();
  EXPECT_EQ(Text(), "5");
}

TEST_F(Bindings, AccountNameGuestFlagAndRankFollowTheUser) {
  AccountBinding& b = Add<AccountBinding>(AS::IsGuest);
  EXPECT_FALSE(std::get<bool>(written));  // the ghost has no account
  SetUser(true);
  EXPECT_TRUE(std::get<bool>(written));
  b.selection = AS::Username;
  b.UpdateBinding();
  EXPECT_EQ(Text(), "Marta");
  // No explicit update is needed here, because the profile change on the next line makes the
  // binding write with the new selection.
  b.selection = AS::Rank;
  // The two ratings lie in different ranks: 399 must give the first rank icon and 3300 the fifth.
  SetProfile(0, 399);
  EXPECT_EQ(std::get<BindingSprite>(written).name, UIHelper::GetSpriteFromSpriteSheet("rank-1-icon"));
  SetProfile(0, 3300);
  EXPECT_EQ(std::get<BindingSprite>(written).name, UIHelper::GetSpriteFromSpriteSheet("rank-5-icon"));
}

TEST_F(Bindings, HiddenBindingsStopListening) {
  SetUser(true);
  AccountBinding& b = Add<AccountBinding>(AS::Coins);
  SetProfile(10);
  // Taken after an update while visible, so the comparison below isolates what happens once the
  // object is hidden.
  const int before = writes;
  b.object().SetActive(false);
  SetProfile(20);
  EXPECT_EQ(writes, before);
  b.object().SetActive(true);  // updates once when shown again
  EXPECT_EQ(Text(), "20");
}

TEST_F(Bindings, SelectionsOutsideTheEnumerationLeaveTheTargetAlone) {
  AccountBinding& a = Add<AccountBinding>(AS::Coins);
  CostBinding& c = Add<CostBinding>(CostBinding::Selection::RoomCost);
  NetworkBinding& n = Add<NetworkBinding>(NetworkBinding::Selection::Indicator);
  OnlineMetricsBinding& m = Add<OnlineMetricsBinding>(OnlineMetricsBinding::Selection::RoomsCount);
  RewardsBinding& r = Add<RewardsBinding>(RewardsBinding::Selection::RewardTotal);
  // Adding the bindings already caused writes, so the count is taken after all five exist.
  const int before = writes;
  // The casts give each binding a number that none of its selections uses. The update has to throw
  // before it calls the target, which the unchanged count shows.
  a.selection = static_cast<AS>(27);
  c.selection = static_cast<CostBinding::Selection>(3);
  n.selection = static_cast<NetworkBinding::Selection>(5);
  m.selection = static_cast<OnlineMetricsBinding::Selection>(2);
  r.selection = static_cast<RewardsBinding::Selection>(5);
  EXPECT_THROW(a.UpdateBinding(), std::invalid_argument);
  EXPECT_THROW(c.UpdateBinding(), std::invalid_argument);
  EXPECT_THROW(n.UpdateBinding(), std::invalid_argument);
  EXPECT_THROW(m.UpdateBinding(), std::invalid_argument);
  EXPECT_THROW(r.UpdateBinding(), std::invalid_argument);
  EXPECT_EQ(writes, before);
  // This binding has no target and acts on a click, so the bad selection has to be refused there.
  DialogBinding& d = Root("Dialog").AddComponent<DialogBinding>();
  d.selection = static_cast<DialogBinding::Selection>(1);
  EXPECT_THROW(d.OnClick(), std::invalid_argument);
}

TEST_F(Bindings, CostsFollowTheStoredCosts) {
  Add<CostBinding>(CostBinding::Selection::PracticeCost);
  // Before any costs are stored the default ones apply. The expected text is taken from
  // DefaultData, so changing a default does not break this test.
  EXPECT_EQ(Text(), std::to_string(QXNetwork::CostsData::DefaultData().game.practice.coins));
  QXNetwork::CostsData costs;
  costs.game.practice.coins = 35;
  data().costs(costs);
  Frames();
  EXPECT_EQ(Text(), "35");
}

TEST_F(Bindings, NetworkValuesForEachKindOfState) {
  auto offline = Offline();
  auto cooldown = Cooldown();
  auto online = Online();
  NetworkState::Base* current = nullptr;
  struct Case {
    NetworkState::Base* state;
    const char* status;
    bool warn;
    float retry, registerButton;
  };
  // No state at all must look the same as offline, apart from the message. Of these states,
  // cooldown alone offers the retry button and online alone the register button; 1 and 0 are the
  // values written for shown and hidden.
  for (const Case& c : {Case{nullptr, "warn", true, 0, 0}, Case{offline.get(), "warn", true, 0, 0},
                        Case{cooldown.get(), "error", false, 1, 0}, Case{online.get(), "ok", false, 0, 1}}) {
    current = c.state;
    auto value = [&](NetworkBinding::Selection s) {
      // Each call adds a new binding, which may write before its state function is set. The
      // explicit update afterwards makes sure the returned value comes from the current case.
      NetworkBinding& b = Add<NetworkBinding>(s);
      b.networkState = [&current] { return current; };
      b.UpdateBinding();
      return written;
    };
    using NS = NetworkBinding::Selection;
    EXPECT_EQ(std::get<BindingSprite>(value(NS::Indicator)).name,
              UIHelper::GetSpriteFromSpriteSheet(std::string("network-") + c.status + "-icon"));
    EXPECT_EQ(std::get<bool>(value(NS::AlphaTween)), c.warn) << c.status;
    EXPECT_EQ(std::get<float>(value(NS::GhostRetryButton)), c.retry) << c.status;
    EXPECT_EQ(std::get<float>(value(NS::GuestRegisterButton)), c.registerButton) << c.status;
    // A null state has no description to ask for, so the message must be empty.
    EXPECT_EQ(std::get<std::string>(value(NS::StatusMessage)), c.state ? c.state->description() : "");
  }
  EXPECT_EQ(cooldown->description(), "no route");
}

TEST_F(Bindings, NetworkBindingFollowsStateChanges) {
  auto online = Online();
  NetworkState::Base* current = nullptr;
  NetworkBinding& b = Root("B").AddComponent<NetworkBinding>();
  // Created without constructor arguments, so selection, state function and target are filled in
  // by hand before the first update.
  b.selection = NetworkBinding::Selection::GuestRegisterButton;
  b.networkState = [&current] { return current; };
  b.target = Record();
  b.UpdateBinding();
  EXPECT_EQ(std::get<float>(written), 0.0f);
  current = online.get();
  // Changing the pointer alone tells the binding nothing; this event makes it ask for the state
  // again.
  UIEvents::Network::StateChanged().Trigger();
  EXPECT_EQ(std::get<float>(written), 1.0f);
}

TEST_F(Bindings, OnlineCountsReadQuestionMarksUntilOnlineWithMetrics) {
  auto offline = Offline();
  auto online = Online();
  NetworkState::Base* current = offline.get();
  OnlineMetricsBinding& b = Root("M").AddComponent<OnlineMetricsBinding>();
  b.selection = OnlineMetricsBinding::Selection::RoomsCount;
  b.networkState = [&current] { return current; };
  b.target = Record();
  b.UpdateBinding();
  EXPECT_EQ(Text(), "?");
  current = online.get();
  UIEvents::Network::StateChanged().Trigger();
  EXPECT_EQ(Text(), "?");  // online, no counts yet
  // The first number is the ranked count and the second the rooms count. The new counts reach the
  // binding without a StateChanged event.
  online->OnMetrics({4, 9});
  EXPECT_EQ(Text(), "9");
  b.selection = OnlineMetricsBinding::Selection::RankedCount;
  b.UpdateBinding();
  EXPECT_EQ(Text(), "4");
  // The online object still holds its counts, but they must not be shown once the current state is
  // offline.
  current = offline.get();
  UIEvents::Network::StateChanged().Trigger();
  EXPECT_EQ(Text(), "?");
}

TEST_F(Bindings, RewardsWithoutAManagerOfferNothing) {
  RewardsBinding& b = Add<RewardsBinding>(RewardsBinding::Selection::RewardClaimButtonState);
  // With no manager to ask, the binding still writes a usable value: the claim button is off and
  // the total is zero.
  EXPECT_FALSE(std::get<bool>(written));
  b.selection = RewardsBinding::Selection::RewardTotal;
  b.UpdateBinding();
  EXPECT_EQ(Text(), "0");
}

TEST_F(Bindings, TargetsWriteTheirComponents) {
  engine::Object& o = Root("Targets");
  engine::ui::Label& label = engine::ui::MakeLabel(o, "Label", "", false);
  BindingTargets::LabelText(label)(std::string("12.3k"));
  EXPECT_EQ(label.text, "12.3k");
  engine::ui::Image& image = engine::ui::MakeImage(o, "Image", "coin");
  // The image starts with a sprite, so the empty name afterwards shows that a sprite value without
  // content clears it.
  BindingTargets::ImageSprite(image)(BindingSprite{std::nullopt});
  EXPECT_EQ(image.sprite, "");
  BindingTargets::ImageSprite(image)(std::string("not a sprite"));  // other kinds are ignored
  EXPECT_EQ(image.sprite, "");
  engine::Object& child = o.CreateChild("Child");
  // This target takes numbers as well as flags: 0 hides the object, which matches the 0 and 1 that
  // the network button selections write.
  BindingTargets::Active(child)(0.0f);
  EXPECT_FALSE(child.activeSelf());
  BindingTargets::Active(child)(true);
  EXPECT_TRUE(child.activeSelf());
}

}  // namespace
