/*
 * Exercises a stack of UI panels through direct calls and through UI events, and checks what stays
 * on the stack, which panels still listen and when removed objects vanish. Each test builds its
 * controllers with MakeController, shows panels and then inspects the result. Stack changes can be
 * read straight after a show or back call, while tweens and the destruction of objects need time,
 * so those tests run Frames or Seconds before they look. Controllers that share a key answer the
 * same event, so the loops destroy one controller before they make the next.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "UiFixture.h"
#include "app/events/UIEvents.h"
#include "engine/ui/UITweens.h"
#include "ui/panels/Panel.h"
#include "ui/panels/PanelController.h"
#include "ui/panels/PanelParent.h"

namespace {

using uitest::Screen;
using uitest::ScreenPrefab;

// Fills in the direct Prefab and leaves TDPrefab alone; the resource path route has its own test
// below.
Panel Entry(PanelKey key) {
  Panel p;
  p.Name = key;
  p.Prefab = ScreenPrefab;
  return p;
}

// Extends the UI fixture with helpers that build controllers and read their state, so the tests
// can compare plain lists of keys.
struct PanelStack : uitest::UiTest {
  // The ID and the panel list are filled in after AddComponent, but before a frame has run. The
  // returned reference belongs to the new child of the canvas and must not be used once that
  // object is destroyed. The name matters where a test looks the object up by path, as in
  // "Canvas/Menu/Panel_Main".
  PanelController& MakeController(PanelControllerKey id, const std::vector<PanelKey>& keys, const std::string& name) {
    engine::Object& o = canvas->object().CreateChild(name);
    o.AddComponent<engine::ui::Widget>().Stretch();
    PanelController& c = o.AddComponent<PanelController>();
    c.ID = id;
    for (PanelKey k : keys) c.Panels.push_back(Entry(k));
    return c;
  }
  // The keys come bottom first, so the last one is the panel on top.
  static std::vector<PanelKey> Keys(const PanelController& c) {
    std::vector<PanelKey> keys;
    for (PanelParent* p : c.panelStack()) keys.push_back(p->panel.Name);
    return keys;
  }
  // Goes through the event rather than ShowPanel, so the request reaches controllers by key and
  // depends on them being enabled.
  static void Show(PanelKey key, PanelControllerKey controller) {
    UIEvents::Panels::Show().Trigger(key, nullptr, controller);
  }
  // A missing behaviour counts as off, so a false result alone does not prove that a behaviour
  // exists.
  static bool BehaviourOn(PanelParent* p) { return p->behavior && p->behavior->enabled(); }
};

const std::vector<PanelKey> kMenuPanels = {PanelKey::Panel_Main,  PanelKey::Panel_Account,
                                            PanelKey::Panel_ChooseGameMode, PanelKey::Panel_Rooms,
                                            PanelKey::Panel_CreatingRoom, PanelKey::Panel_Settings};

TEST_F(PanelStack, DuplicatesAreIgnoredOnlyWhenBlocked) {
  // Both rounds send the same two requests; only blocksDuplicates differs, leaving one panel in
  // the first round and two in the second.
  for (bool blocks : {true, false}) {
    PanelController& c = MakeController(PanelControllerKey::MenuRight, kMenuPanels, blocks ? "Blocking" : "Open");
    c.blocksDuplicates = blocks;
    Show(PanelKey::Panel_Account, PanelControllerKey::MenuRight);
    Show(PanelKey::Panel_Account, PanelControllerKey::MenuRight);
    if (blocks) {
      EXPECT_EQ(c.panelStack().size(), 1u);
      EXPECT_TRUE(BehaviourOn(c.top()));
    } else {
      ASSERT_EQ(c.panelStack().size(), 2u);
      EXPECT_FALSE(BehaviourOn(c.panelStack()[0])) << "the covered account panel stops listening";
      EXPECT_TRUE(BehaviourOn(c.panelStack()[1]));
    }
    // Both rounds use the MenuRight key, so the old controller has to be gone before the next
    // Show, or it would answer as well. The frame lets the destruction take effect.
    c.object().Destroy();
    Frames(1);
  }
}

TEST_F(PanelStack, RequestsReachEveryControllerSharingAKeyBit) {
  PanelController& menu = MakeController(PanelControllerKey::MenuRight, {PanelKey::Panel_Dialog}, "Menu");
  PanelController& dialogs = MakeController(PanelControllerKey::Dialogs, {PanelKey::Panel_Dialog}, "Dialogs");
  PanelController& side = MakeController(PanelControllerKey::GameSidemenu, {PanelKey::Panel_Dialog}, "Side");
  Show(PanelKey::Panel_Dialog, PanelControllerKey::MenuRight | PanelControllerKey::Dialogs);
  // The sum 18 is 16 + 2, two separate bits, so a single request can address both controllers
  // while the side menu's key shares neither.
  EXPECT_EQ(static_cast<int>(PanelControllerKey::MenuRight | PanelControllerKey::Dialogs), 18);
  EXPECT_EQ(menu.panelStack().size(), 1u);
  EXPECT_EQ(dialogs.panelStack().size(), 1u);
  EXPECT_TRUE(side.panelStack().empty());
  // Back carries only the Dialogs bit this time, so the menu keeps the panel that the shared
  // request gave it.
  UIEvents::Panels::Back().Trigger(PanelControllerKey::Dialogs);
  EXPECT_EQ(menu.panelStack().size(), 1u);
  EXPECT_TRUE(dialogs.panelStack().empty());
}

TEST_F(PanelStack, BackUntilStopsAtTheKeyOrTheBottom) {
  struct Case {
    std::vector<PanelKey> stack;
    std::vector<PanelKey> left;
  };
  // With Panel_ChooseGameMode as the goal, the first case drops CreatingRoom and Rooms and stops
  // there. The second never meets the goal, so it drops Rooms and keeps Main as the bottom panel.
  // The third has nothing above the bottom, and the fourth already has the goal on top, so both
  // stay as they were.
  const Case cases[] = {
      {{PanelKey::Panel_Main, PanelKey::Panel_ChooseGameMode, PanelKey::Panel_Rooms, PanelKey::Panel_CreatingRoom},
       {PanelKey::Panel_Main, PanelKey::Panel_ChooseGameMode}},
      {{PanelKey::Panel_Main, PanelKey::Panel_Rooms}, {PanelKey::Panel_Main}},
      {{PanelKey::Panel_Main}, {PanelKey::Panel_Main}},
      {{PanelKey::Panel_Main, PanelKey::Panel_ChooseGameMode}, {PanelKey::Panel_Main, PanelKey::Panel_ChooseGameMode}},
  };
  int n = 0;
  for (const Case& k : cases) {
    // The increment happens here, so the controller named "C0" is reported as case 1 in the
    // failure message below.
    PanelController& c = MakeController(PanelControllerKey::MenuRight, kMenuPanels, "C" + std::to_string(n++));
    for (PanelKey key : k.stack) c.ShowPanel(key);
    UIEvents::Panels::BackUntil().Trigger(PanelControllerKey::MenuRight, PanelKey::Panel_ChooseGameMode);
    EXPECT_EQ(Keys(c), k.left) << "case " << n;
    EXPECT_TRUE(BehaviourOn(c.top())) << "the uncovered panel listens again";
    c.object().Destroy();
    Frames(1);
  }
}

TEST_F(PanelStack, AttemptBackOnlyRemovesTheNamedTopPanel) {
  PanelController& c = MakeController(PanelControllerKey::GameSidemenu,
                                      {PanelKey::Panel_Game, PanelKey::Panel_NetworkLost}, "Side");
  c.ShowPanel(PanelKey::Panel_Game);
  // The top is Panel_Game, not the named panel, so nothing is removed. The same call after the
  // next ShowPanel finds Panel_NetworkLost on top and removes just that one.
  UIEvents::Panels::AttemptBack().Trigger(PanelControllerKey::GameSidemenu, PanelKey::Panel_NetworkLost);
  EXPECT_EQ(Keys(c), std::vector<PanelKey>{PanelKey::Panel_Game});
  c.ShowPanel(PanelKey::Panel_NetworkLost);
  UIEvents::Panels::AttemptBack().Trigger(PanelControllerKey::GameSidemenu, PanelKey::Panel_NetworkLost);
  EXPECT_EQ(Keys(c), std::vector<PanelKey>{PanelKey::Panel_Game});
  c.Back();
  c.Back();  // empty: nothing happens
  EXPECT_TRUE(c.panelStack().empty());
}

TEST_F(PanelStack, MissingPanelIsAnErrorAndLeavesTheTopHidden) {
  PanelController& c = MakeController(PanelControllerKey::MenuRight, {PanelKey::Panel_Main}, "Menu");
  c.ShowPanel(PanelKey::Panel_Main);
  try {
    // The exception travels out of the event's Trigger to the caller, so a request for an unlisted
    // panel fails where it was made.
    Show(PanelKey::Panel_Settings, PanelControllerKey::MenuRight);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Panel not found: Panel_Settings");
  }
  // The failed request adds nothing to the stack, yet the old top has already been switched off by
  // then: one panel is left and it does not listen.
  ASSERT_EQ(c.panelStack().size(), 1u);
  EXPECT_FALSE(BehaviourOn(c.top()));
}

TEST_F(PanelStack, TemplateFromAResourcePathAndWrapperNamedAfterTheKey) {
  Prefabs::Register("UI/Panels/Account", ScreenPrefab);
  PanelController& c = MakeController(PanelControllerKey::MenuRight, {}, "Menu");
  Panel p;
  p.Name = PanelKey::Panel_Account;
  // Prefab stays unset here, so the template has to come from the path; the two parts join to
  // "UI/Panels/Account", the name registered above.
  p.TDPrefab = {"UI/Panels/", "Account"};
  c.Panels.push_back(p);
  PanelParent* shown = c.ShowPanel(PanelKey::Panel_Account);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->object().name(), "Panel_Account");
  EXPECT_NE(dynamic_cast<Screen*>(shown->behavior), nullptr);
  // Takes the registration back so that it does not outlast this test.
  Prefabs::Unregister("UI/Panels/Account");
}

TEST_F(PanelStack, SubControllerMirrorsThePanelsItLists) {
  PanelController& main = MakeController(PanelControllerKey::GameSidemenu,
                                         {PanelKey::Panel_Game, PanelKey::Panel_Chat}, "Main");
  PanelController& sub = MakeController(PanelControllerKey::None, {PanelKey::Panel_Chat}, "Sub");
  main.SubPanelController = &sub;
  PanelBehavior* seenShown = nullptr;
  // A non-null marker that is never dereferenced. Starting from null, the check below would pass
  // even if the callback had never set the pointer.
  PanelBehavior* seenSub = reinterpret_cast<PanelBehavior*>(1);
  // The callback runs before ShowPanel returns, which is why its results can be checked on the
  // next lines and why capturing locals by reference works.
  main.ShowPanel(PanelKey::Panel_Game, [&](PanelBehavior* s, PanelBehavior* b) {
    seenShown = s;
    seenSub = b;
  });
  EXPECT_NE(seenShown, nullptr);
  EXPECT_EQ(seenSub, nullptr) << "the sub-controller lists no game panel";
  EXPECT_TRUE(sub.panelStack().empty());

  main.ShowPanel(PanelKey::Panel_Chat, [&](PanelBehavior* s, PanelBehavior* b) {
    seenShown = s;
    seenSub = b;
  });
  // Both controllers list Panel_Chat, so one call fills both stacks. Each makes its own instance,
  // hence the two behaviours handed to the callback differ.
  ASSERT_EQ(sub.panelStack().size(), 1u);
  EXPECT_EQ(seenSub, sub.top()->behavior);
  EXPECT_NE(seenShown, seenSub);
  // Going back on the main controller also takes the mirrored chat panel off the sub-controller,
  // while the game panel stays on the main one.
  main.Back();
  EXPECT_TRUE(sub.panelStack().empty());
  EXPECT_EQ(main.topKey(), PanelKey::Panel_Game);
}

TEST_F(PanelStack, DisabledControllerIgnoresRequests) {
  PanelController& c = MakeController(PanelControllerKey::MenuRight, kMenuPanels, "Menu");
  c.SetEnabled(false);
  Show(PanelKey::Panel_Main, PanelControllerKey::MenuRight);
  EXPECT_TRUE(c.panelStack().empty());
  // Enabling the controller again lets the next request through without building it anew.
  c.SetEnabled(true);
  Show(PanelKey::Panel_Main, PanelControllerKey::MenuRight);
  EXPECT_EQ(c.panelStack().size(), 1u);
}

TEST_F(PanelStack, StartingPanelIsShownAtStart) {
  PanelController& c = MakeController(PanelControllerKey::MenuRight, kMenuPanels, "Menu");
  // Set before the first frame runs, because the starting panel is only shown during that frame;
  // the stack is still empty until then.
  c.StartingPanel = PanelKey::Panel_Main;
  EXPECT_TRUE(c.panelStack().empty());
  Frames(1);
  EXPECT_EQ(Keys(c), std::vector<PanelKey>{PanelKey::Panel_Main});
}

TEST_F(PanelStack, BackdropFadesInWithTheFirstPanelAndOutAfterTheLast) {
  PanelController& c = MakeController(PanelControllerKey::Dialogs, kMenuPanels, "Dialogs");
  engine::ui::Widget& backdrop = engine::ui::MakeContainer(canvas->object(), "Backdrop");
  auto& fade = backdrop.object().AddComponent<engine::ui::TweenAlpha>(0.0f, 1.0f);
  // The tween only produces numbers, and this setter carries them to the widget. It holds the
  // widget by reference, which works because both live on the same object.
  fade.value.setter = [&backdrop](const float& a) { backdrop.alpha = a; };
  fade.value.duration = 0.25f;
  // Puts the fade at its start, alpha 0, so that the first panel has something to fade in from.
  fade.value.SetFactor(0.0f);
  c.Backdrop = &fade;
  c.ShowPanel(PanelKey::Panel_Main);
  c.ShowPanel(PanelKey::Panel_Settings);
  // Half a second is twice the fade's 0.25 s, so each check reads a finished fade. The first Back
  // still leaves Panel_Main, so the alpha stays at 1, and only the second one empties the stack
  // and brings it to 0.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(backdrop.alpha, 1.0f);
  c.Back();
  Seconds(0.5);
  EXPECT_FLOAT_EQ(backdrop.alpha, 1.0f) << "a panel is still shown";
  c.Back();
  Seconds(0.5);
  EXPECT_FLOAT_EQ(backdrop.alpha, 0.0f);
}

// A wrapper with two entering tweens of different lengths and one covering tween.
engine::Object& TimedParent(engine::Object& parent) {
  // The times are chosen to tell the rules apart: entering takes 0.2 s and 0.5 s, covering takes
  // 0.3 s, and the delay is 0.1 s. Tests that use this wrapper rely on these numbers, so their
  // waits must change along with them.
  engine::Object& o = parent.CreateChild("Wrapper");
  o.AddComponent<engine::ui::Widget>().Stretch();
  PanelParent& w = o.AddComponent<PanelParent>();
  auto& shortFade = o.AddComponent<engine::ui::TweenAlpha>(0.0f, 1.0f);
  shortFade.value.duration = 0.2f;
  auto& longSlide = o.AddComponent<engine::ui::TweenPosition>(glm::vec3(80, 0, 0), glm::vec3(0));
  longSlide.value.duration = 0.5f;
  auto& cover = o.AddComponent<engine::ui::TweenScale>(glm::vec3(1), glm::vec3(0.9f));
  cover.value.duration = 0.3f;
  w.mainTransitionTweens = {&shortFade, &longSlide};
  w.subTransitionTweens = {&cover};
  w.delay = 0.1f;
  return o;
}

TEST_F(PanelStack, RemovedPanelIsDestroyedAfterItsLongestTween) {
  PanelController& c = MakeController(PanelControllerKey::MenuRight, kMenuPanels, "Menu");
  c.ParentPrefab = TimedParent;
  c.ShowPanel(PanelKey::Panel_Main);
  PanelParent* second = c.ShowPanel(PanelKey::Panel_Settings);
  Seconds(1.0);
  // The wrapper was created as "Wrapper" but is found under its panel key, so the controller has
  // renamed it.
  engine::Object* leaving = engine->Find("Canvas/Menu/Panel_Settings");
  ASSERT_EQ(leaving, &second->object());
  EXPECT_FLOAT_EQ(leaving->localPosition.x, 0.0f) << "entered";
  c.Back();
  // The leaving panel plays its entering tweens backwards, so x grows again from 0 towards 80. At
  // 0.45 s the 0.5 s slide is still running; at 0.55 s the object is gone. Removal thus waits for
  // the longest tween, not for the sum of 0.7 s, and the 0.1 s delay is not added to it.
  Seconds(0.45);
  ASSERT_NE(engine->Find("Canvas/Menu/Panel_Settings"), nullptr) << "still leaving";
  EXPECT_GT(leaving->localPosition.x, 0.0f);
  Seconds(0.1);
  EXPECT_EQ(engine->Find("Canvas/Menu/Panel_Settings"), nullptr);
  EXPECT_NE(engine->Find("Canvas/Menu/Panel_Main"), nullptr);
}

TEST_F(PanelStack, PanelWithoutTweensGoesOnTheNextFrame) {
  PanelController& c = MakeController(PanelControllerKey::MenuRight, kMenuPanels, "Menu");
  c.ShowPanel(PanelKey::Panel_Main);
  c.ShowPanel(PanelKey::Panel_Settings);
  c.Back();
  // The object outlives the Back call itself and goes once the next frame has run, even with no
  // tween to wait for.
  EXPECT_NE(engine->Find("Canvas/Menu/Panel_Settings"), nullptr);
  Frames(1);
  EXPECT_EQ(engine->Find("Canvas/Menu/Panel_Settings"), nullptr);
}

TEST_F(PanelStack, CoveredPanelPlaysItsSubTweensAndReversesThemWhenUncovered) {
  PanelController& c = MakeController(PanelControllerKey::MenuRight, kMenuPanels, "Menu");
  c.ParentPrefab = TimedParent;
  PanelParent* first = c.ShowPanel(PanelKey::Panel_Main);
  c.ShowPanel(PanelKey::Panel_Settings);
  Seconds(0.5);
  EXPECT_NEAR(first->object().localScale.x, 0.9f, 1e-4);
  c.Back();
  // These few frames stay within the 0.1 s delay, so the scale has not moved yet. The following
  // 0.5 s covers the rest of the delay and the 0.3 s reverse tween, about 0.4 s together.
  Frames(3);
  EXPECT_NEAR(first->object().localScale.x, 0.9f, 1e-4) << "uncovering waits for the wrapper's delay";
  Seconds(0.5);
  EXPECT_NEAR(first->object().localScale.x, 1.0f, 1e-4);
}

}  // namespace
