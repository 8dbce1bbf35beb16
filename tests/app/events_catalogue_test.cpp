/*
 * Checks the UI event hub through its accessors: an accessor keeps returning the same event,
 * different events do not share an object, and arguments reach the handlers unchanged. The events
 * outlive a single test, so the tests that subscribe also unsubscribe. Their handlers work on
 * local variables, and one left behind could be called by a later trigger when those locals are
 * gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/events/UIEvents.h"

namespace {

// PanelBehavior and User belong to higher layers and stay incomplete here: the hub only
// carries their addresses, so stand-in addresses are enough (never dereferenced).
template <class T>
T* AddressOf(int& slot) {
  return reinterpret_cast<T*>(&slot);
}

TEST(UIEventsTest, EachEventIsOneLastingObject) {
  QXEvent<>& theme = UIEvents::Themes::ThemeChanged();
  EXPECT_EQ(&theme, &UIEvents::Themes::ThemeChanged());
  int calls = 0;
  const auto token = theme.Subscribe([&] { ++calls; });
  // Triggers through a new accessor call and not through `theme`, so the count also proves that
  // the subscription sits on the shared object. The second trigger, after Unsubscribe, must add
  // nothing.
  UIEvents::Themes::ThemeChanged().Trigger();
  theme.Unsubscribe(token);
  UIEvents::Themes::ThemeChanged().Trigger();
  EXPECT_EQ(calls, 1);
}

TEST(UIEventsTest, SameNamedEventsOfDifferentHubsAreDistinct) {
  const void* hubs[] = {&UIEvents::Rewards::OnUpdate(), &UIEvents::User::OnUpdate(),
                        &UIEvents::Network::StateChanged(), &UIEvents::Network::MetricsUpdated()};
  // Starting the inner loop at i + 1 compares each pair once and no event with itself: 3 + 2 + 1 =
  // 6 comparisons for the 4 addresses.
  for (std::size_t i = 0; i < std::size(hubs); ++i)
    for (std::size_t j = i + 1; j < std::size(hubs); ++j) EXPECT_NE(hubs[i], hubs[j]);
  EXPECT_NE(static_cast<const void*>(&UIEvents::RoomPanel::ColorChanged()),
            static_cast<const void*>(&UIEvents::SinglePlayerPanel::ColorChanged()));
  EXPECT_NE(&UIEvents::Panels::AttemptBack(), &UIEvents::Panels::BackUntil());
}

TEST(UIEventsTest, ShowCarriesAnOptionalCallbackWithBothBehaviours) {
  int shownSlots[2] = {};
  // Plays the part of a panel controller: it ignores requests whose target shares no bit with its
  // own id, records the others, and reports its panel to the callback if there is one.
  struct Controller {
    PanelControllerKey id;
    PanelBehavior* shown;
    std::vector<PanelKey> requests;
    void OnShow(PanelKey key, PanelShownCallback callback, PanelControllerKey target) {
      if (!SharesBit(target, id)) return;
      requests.push_back(key);
      if (callback) callback(shown, nullptr);
    }
  };
  Controller menu{PanelControllerKey::MenuRight, AddressOf<PanelBehavior>(shownSlots[0]), {}};
  Controller dialogs{PanelControllerKey::Dialogs, AddressOf<PanelBehavior>(shownSlots[1]), {}};
  auto& show = UIEvents::Panels::Show();
  show.Subscribe(&menu, &Controller::OnShow);
  show.Subscribe(&dialogs, &Controller::OnShow);

  std::vector<PanelBehavior*> seen;
  // Aimed at MenuRight alone, so the callback runs once and `seen` ends as menu.shown followed by
  // nullptr.
  show.Trigger(PanelKey::Panel_Account,
               [&](PanelBehavior* shown, PanelBehavior* sub) {
                 seen.push_back(shown);
                 seen.push_back(sub);
               },
               PanelControllerKey::MenuRight);
  // Reaches both controllers and passes no callback, which is why OnShow tests it before the call.
  show.Trigger(PanelKey::Panel_Dialog, nullptr, PanelControllerKey::Dialogs | PanelControllerKey::MenuRight);
  // Neither controller has this bit, so Panel_Game must appear in neither list.
  show.Trigger(PanelKey::Panel_Game, nullptr, PanelControllerKey::GameSidemenu);
  // Member handlers are removed by the same object and method they were added with, not by a
  // token. Count() must then be back at 0.
  show.Unsubscribe(&menu, &Controller::OnShow);
  show.Unsubscribe(&dialogs, &Controller::OnShow);

  EXPECT_EQ(menu.requests, (std::vector<PanelKey>{PanelKey::Panel_Account, PanelKey::Panel_Dialog}));
  EXPECT_EQ(dialogs.requests, (std::vector<PanelKey>{PanelKey::Panel_Dialog}));
  EXPECT_EQ(seen, (std::vector<PanelBehavior*>{menu.shown, nullptr}));
  EXPECT_EQ(show.Count(), 0u);
}

TEST(UIEventsTest, ControllerKeysAreFlags) {
  const auto menuAndDialogs = PanelControllerKey::MenuRight | PanelControllerKey::Dialogs;
  // 18 is 16 + 2, the two flags combined.
  EXPECT_EQ(static_cast<std::uint32_t>(menuAndDialogs), 18u);
  EXPECT_TRUE(SharesBit(menuAndDialogs, PanelControllerKey::Dialogs));
  EXPECT_FALSE(SharesBit(menuAndDialogs, PanelControllerKey::GameEnded));
  // None has no bits, so it shares nothing even with itself: a request aimed at None would be
  // ignored by a filter such as the one in OnShow.
  EXPECT_FALSE(SharesBit(PanelControllerKey::None, PanelControllerKey::None));
}

TEST(UIEventsTest, RecordsAndUsersTravelIntact) {
  QXNetwork::Room room;
  room.id = "r1";
  room.name = "Evening";
  room.timeLimit = 30;
  std::vector<std::optional<QXNetwork::Room>> selections;
  auto& changed = UIEvents::RoomPanel::RoomSelectionChanged();
  const auto token = changed.Subscribe([&](std::optional<QXNetwork::Room> r) { selections.push_back(r); });
  changed.Trigger(room);
  changed.Trigger(std::nullopt);
  changed.Unsubscribe(token);
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_EQ(selections[0], room);
  EXPECT_FALSE(selections[1].has_value());

  auto anchor = std::make_shared<int>(7);
  // The aliasing constructor shares ownership with `anchor` but points at a User address. What
  // gets deleted in the end is the int, so User can stay incomplete.
  const std::shared_ptr<User> user(anchor, AddressOf<User>(*anchor));
  std::shared_ptr<User> received;
  auto& replaced = UIEvents::User::OnUserUpdate();
  const auto userToken = replaced.Subscribe([&](std::shared_ptr<User> u) { received = std::move(u); });
  replaced.Trigger(user);
  replaced.Unsubscribe(userToken);
  EXPECT_EQ(received, user);
  // The three owners are `anchor`, `user` and `received`. A higher count would mean that the event
  // had kept a copy after the trigger.
  EXPECT_EQ(anchor.use_count(), 3);  // shared, not copied out of its owner
}

TEST(UIEventsTest, GameEventsCarryBoardValues) {
  std::vector<std::string> journal;
  auto& jumped = UIEvents::Game::PieceJumped();
  auto& counted = UIEvents::Game::PieceCountChanged();
  auto& generated = UIEvents::Game::TileGeneratedMove();
  const auto t1 = jumped.Subscribe([&](Block from, Block to) { journal.push_back(from.ToString() + ">" + to.ToString()); });
  const auto t2 = counted.Subscribe([&](int delta, eColor color) {
    journal.push_back(std::to_string(delta) + "/" + std::to_string(static_cast<int>(color)));
  });
  const auto t3 = generated.Subscribe([&](Move move) { journal.push_back(std::to_string(move.moveLength())); });
  jumped.Trigger(Block(2, 1), Block(4, 3));
  counted.Trigger(-1, eColor_Black);
  generated.Trigger(Move(Block(2, 1), {Step{Block(3, 2), std::nullopt}}));
  jumped.Unsubscribe(t1);
  counted.Unsubscribe(t2);
  generated.Unsubscribe(t3);
  // The handlers write in trigger order: the jump as "from>to", then delta -1 with the number 2 of
  // eColor_Black, then the length of a move that has one step.
  EXPECT_EQ(journal, (std::vector<std::string>{Block(2, 1).ToString() + ">" + Block(4, 3).ToString(), "-1/2", "1"}));
}

}  // namespace
