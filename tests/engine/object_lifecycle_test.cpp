/*
 * Pins down the order of component callbacks as objects are created, switched on and off, stepped
 * and destroyed. Recorder components write "name.Callback" entries to the journal they are given,
 * and the tests compare it with the exact sequence expected. Awake and OnEnable run inside the
 * call that adds or activates, Start and Update wait for Step, and Destroy takes effect at the end
 * of a step. Later tests cover lookups, exceptions and tree edits that are refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "EngineFixture.h"
#include "engine/Console.h"
#include "rules/Assert.h"

using enginetest::Journal;
using enginetest::Recorder;

namespace {

class Lifecycle : public ::testing::Test, public enginetest::EngineTest {
 protected:
  // Follows the owning pointer on each call, so it must not be used once a test has reset the
  // engine.
  engine::Engine& e() { return *engine; }
  // Gives the object and its journal entries the same name; a null parent makes a root object. The
  // returned reference must not be used after the step that destroys the object.
  Recorder& Make(const std::string& name, engine::Object* parent = nullptr) {
    engine::Object& o = parent ? parent->CreateChild(name) : e().CreateObject(name);
    return o.AddComponent<Recorder>(journal, name);
  }
};

TEST_F(Lifecycle, FullOrderFromCreationToDestroy) {
  Recorder& a = Make("a");
  EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));
  e().Step(0.016);
  e().Step(0.016);
  a.object().Destroy();
  EXPECT_EQ(journal.back(), "a.Update");  // nothing happens before the end of the frame
  // The third step adds no third a.Update: a destroyed object is passed over and then torn down at
  // the end of the frame.
  e().Step(0.016);
  EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(e().rootCount(), 0u);
}

TEST_F(Lifecycle, InactiveObjectWaitsForActivationBeforeAwake) {
  engine::Object& o = e().CreateObject("o");
  o.SetActive(false);
  o.AddComponent<Recorder>(journal, "o");
  e().Step(0.016);
  EXPECT_TRUE(journal.empty());
  o.SetActive(true);
  EXPECT_EQ(journal, (Journal{"o.Awake", "o.OnEnable"}));
  // Switching off and on again before the first step repeats OnDisable and OnEnable but not Awake,
  // and Start still runs once, in the step.
  o.SetActive(false);
  o.SetActive(true);
  e().Step(0.016);
  EXPECT_EQ(journal, (Journal{"o.Awake", "o.OnEnable", "o.OnDisable", "o.OnEnable", "o.Start", "o.Update"}));
}

TEST_F(Lifecycle, TurningOffDuringAwakeSkipsOnEnableAndUpdates) {
  struct Case {
    const char* name;
    std::function<void(Recorder&)> inAwake;
  };
  for (const Case& c : {Case{"disable component", [](Recorder& r) { r.SetEnabled(false); }},
                        Case{"deactivate object", [](Recorder& r) { r.object().SetActive(false); }},
                        Case{"destroy object", [](Recorder& r) { r.object().Destroy(); }}}) {
    SCOPED_TRACE(c.name);
    journal.clear();
    engine::Object& o = e().CreateObject(c.name);
    // Awake runs inside AddComponent on an active object, which would be too early for the hook
    // set two lines below. Keeping the object inactive holds Awake back until SetActive(true).
    o.SetActive(false);
    Recorder& r = o.AddComponent<Recorder>(journal, "z");
    r.onAwake = c.inAwake;
    o.SetActive(true);
    EXPECT_EQ(journal, (Journal{"z.Awake"}));
    e().Step(0.016);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "z.Update"), 0);
    // OnDisable is the counterpart of OnEnable, so a component that was never enabled does not get
    // one.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "z.OnDisable"), 0);
    // The tree must be empty again before the next case, as rootCount is checked in each round.
    if (engine::Object* left = e().Find(c.name)) left->Destroy();  // the destroyed one is gone already
    e().Step(0.016);
    EXPECT_EQ(e().rootCount(), 0u);
  }
}

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
  Recorder& spawner = Make("spawner");
  bool spawned = false;
  spawner.onUpdate = [&](Recorder&) {
    if (spawned) return;
    spawned = true;
    Make("child", &spawner.object());
  };
  e().Step(0.016);
  EXPECT_EQ(journal, (Journal{"spawner.Awake", "spawner.OnEnable", "spawner.Start", "spawner.Update", "child.Awake",
                              "child.OnEnable"}));
  journal.clear();
  // Waiting Start calls run before the frame's updates, so child.Start comes ahead of
  // spawner.Update even though the spawner is older.
  e().Step(0.016);
  EXPECT_EQ(journal, (Journal{"child.Start", "spawner.Update", "child.Update"}));
}

TEST_F(Lifecycle, DestroyDuringUpdateIsDeferredAndSkipsLaterUpdates) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  e().Step(0.016);
  journal.clear();
  // a was created first and updates first, so b is destroyed before its own turn in the same
  // frame.
  a.onUpdate = [&](Recorder&) { b.object().Destroy(); };
  e().Step(0.016);
  // b's object is still there during the frame but gets no Update once destroyed.
  EXPECT_EQ(journal, (Journal{"a.Update", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_EQ(e().rootCount(), 1u);
}

TEST_F(Lifecycle, ChildrenAreTornDownBeforeTheirParentAndFreedWithIt) {
  Recorder& parent = Make("parent");
  Recorder& child = Make("child", &parent.object());
  Make("grandchild", &child.object());
  journal.clear();
  child.object().Destroy();  // scheduled together with its parent: handled once
  parent.object().Destroy();
  e().Step(0.016);
  // The teardown makes two passes over the tree, each from the deepest object up: first every
  // OnDisable, then every OnDestroy. By the first OnDestroy, the whole tree is already disabled.
  EXPECT_EQ(journal, (Journal{"grandchild.OnDisable", "child.OnDisable", "parent.OnDisable", "grandchild.OnDestroy",
                              "child.OnDestroy", "parent.OnDestroy"}));
  EXPECT_EQ(e().rootCount(), 0u);
}

TEST_F(Lifecycle, DestroyingFromOnDestroyIsHandledInTheSameFrame) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  // b is destroyed while the teardown is already running, so the engine has to pick up new
  // requests until none are left instead of working from a fixed list.
  a.onDestroy = [&](Recorder&) { b.object().Destroy(); };
  a.object().Destroy();
  e().Step(0.016);
  EXPECT_EQ(e().rootCount(), 0u);
  EXPECT_EQ(journal.back(), "b.OnDestroy");
}

TEST_F(Lifecycle, NeverActivatedObjectGetsNoOnDestroy) {
  engine::Object& o = e().CreateObject("o");
  o.SetActive(false);
  o.AddComponent<Recorder>(journal, "o");
  // OnDestroy pairs with Awake: a component that was never woken has nothing to undo.
  o.Destroy();
  e().Step(0.016);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsParents) {
  engine::Object& root = e().CreateObject("root");
  engine::Object& mid = root.CreateChild("mid");
  engine::Object& leaf = mid.CreateChild("leaf");
  Recorder& r = leaf.AddComponent<Recorder>(journal, "leaf");
  root.SetActive(false);
  EXPECT_TRUE(leaf.activeSelf());
  EXPECT_FALSE(leaf.activeInHierarchy());
  EXPECT_FALSE(r.IsActiveAndEnabled());
  mid.SetActive(false);
  root.SetActive(true);  // mid still off: leaf stays off
  EXPECT_FALSE(r.IsActiveAndEnabled());
  mid.SetActive(true);
  EXPECT_TRUE(r.IsActiveAndEnabled());
  // Four entries for five switches: turning mid off and root on changes nothing for leaf, because
  // one of its parents is off the whole time.
  EXPECT_EQ(journal, (Journal{"leaf.Awake", "leaf.OnEnable", "leaf.OnDisable", "leaf.OnEnable"}));
  // A path given to the engine starts with the root's name, while one given to an object starts
  // below that object.
  EXPECT_EQ(e().Find("root/mid/leaf"), &leaf);
  EXPECT_EQ(root.Find("mid/leaf"), &leaf);
  EXPECT_EQ(e().Find("root/nope"), nullptr);
}

TEST_F(Lifecycle, FindByTypeSkipsInactiveUnlessAsked) {
  struct Marker : engine::Component {};
  engine::Object& shown = e().CreateObject("shown");
  engine::Object& hidden = e().CreateObject("hidden");
  hidden.SetActive(false);
  Marker& m1 = shown.AddComponent<Marker>();
  Marker& m2 = hidden.AddComponent<Marker>();
  EXPECT_EQ(e().FindObjectOfType<Marker>(), &m1);
  EXPECT_EQ(e().FindObjectsOfType<Marker>(true), (std::vector<Marker*>{&m1, &m2}));
  EXPECT_EQ(shown.GetComponent<Marker>(), &m1);
  EXPECT_EQ(shown.GetComponent<Recorder>(), nullptr);
  shown.Destroy();
  // No step has run since Destroy, so a destroyed object drops out of type searches at once, even
  // when inactive ones are asked for.
  EXPECT_EQ(e().FindObjectsOfType<Marker>(true), (std::vector<Marker*>{&m2}));
}

TEST_F(Lifecycle, ExceptionInUpdateIsReportedAndTheFrameGoesOn) {
  std::vector<std::pair<std::string, engine::LogType>> messages;
  auto token = engine::Console::Subscribe(
      [&](const std::string& text, const std::string& trace, engine::LogType type) {
        messages.push_back({text + " | " + trace, type});
      });
  Recorder& a = Make("thrower");
  Make("next");
  a.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  e().Step(0.016);
  // The callback holds a reference to the local messages, so it must be removed before they go
  // away. Doing it ahead of the ASSERT covers the early return too.
  engine::Console::Unsubscribe(token);
  ASSERT_EQ(messages.size(), 1u);
  // The trace names the object and the callback that threw, here "thrower" and Update.
  EXPECT_EQ(messages[0].first, "boom | at thrower (Update)");
  EXPECT_EQ(messages[0].second, engine::LogType::Exception);
  EXPECT_EQ(journal.back(), "next.Update");
}

TEST_F(Lifecycle, EngineShutdownDestroysEverythingIncludingPersistent) {
  Recorder& keep = Make("keep");
  e().MarkPersistent(keep.object());
  Make("scene");
  journal.clear();
  engine.reset();
  // Separate roots are torn down one after another, each getting both callbacks before the next
  // begins, unlike the two passes within a single tree.
  EXPECT_EQ(journal, (Journal{"keep.OnDisable", "keep.OnDestroy", "scene.OnDisable", "scene.OnDestroy"}));
}

TEST_F(Lifecycle, UnsafeTreeEditsAreRefusedWithWhatToDo) {
  struct Case {
    const char* name;
    std::function<void(engine::Object& target)> edit;
    const char* advice;
  };
  const Case edits[] = {
      {"child under a dying object", [](engine::Object& o) { o.Destroy(), o.CreateChild("late"); }, "being destroyed"},
      {"component on a dying object", [this](engine::Object& o) { o.Destroy(), o.AddComponent<Recorder>(journal, "x"); },
       "being destroyed"},
      {"child while the tree is drawn",
       [](engine::Object& o) {
         // The ban lasts as long as this scope object. The exception unwinds it, so the clean-up
         // after the catch is free to change the tree.
         engine::Object::WalkScope walk("drawing a canvas");
         o.CreateChild("during");
       },
       "build it in Awake, Update or ArrangeChildren"},
  };
  for (const Case& c : edits) {
    SCOPED_TRACE(c.name);
    engine::Object& parent = e().CreateObject("Screen");
    engine::Object& target = parent.CreateChild("Panel");
    try {
      c.edit(target);
      ADD_FAILURE() << "the edit went through";
    } catch (const engine::TreeEditRefused& refused) {
      EXPECT_THAT(refused.what(), ::testing::HasSubstr("'Screen/Panel'"));
      EXPECT_THAT(refused.what(), ::testing::HasSubstr(c.advice));
    }
    // The refusal has to come before anything is attached, so the target must still be empty
    // afterwards.
    EXPECT_EQ(target.childCount(), 0u);
    EXPECT_EQ(target.componentCount(), 0u);
    parent.Destroy();
    e().Step(0.016);
  }
  // Once the walk is over the same edit is fine.
  engine::Object& ok = e().CreateObject("Later");
  { engine::Object::WalkScope walk("hit-testing a canvas"); }
  EXPECT_NO_THROW(ok.CreateChild("child"));
}

TEST_F(Lifecycle, LookupsThatMissNameWhatTheyLookedFor) {
  engine::Object& root = e().CreateObject("Menu");
  engine::Object& panel = root.CreateChild("Panel");
  panel.CreateChild("Title");
  panel.CreateChild("PlayButton").AddComponent<Recorder>(journal, "play");
  EXPECT_EQ(&root.Get("Panel/PlayButton"), panel.Find("PlayButton"));
  EXPECT_EQ(&root.Get<Recorder>("Panel/PlayButton").object(), panel.Find("PlayButton"));
  try {
    // The lookup fails at the second step, so the message names that step, the path reached so far
    // and the children found there, not just the whole path.
    root.Get("Panel/PlayButon/Label");
    ADD_FAILURE() << "found a misspelt name";
  } catch (const engine::NotFound& miss) {
    EXPECT_STREQ(miss.what(),
                 "no 'PlayButon' under 'Menu/Panel' (looking for 'Panel/PlayButon/Label' from 'Menu'; it holds: Title, "
                 "PlayButton)");
  }
  try {
    root.Get<Recorder>("Panel/Title");
    ADD_FAILURE() << "found a component that is not there";
  } catch (const engine::NotFound& miss) {
    EXPECT_STREQ(miss.what(), "'Menu/Panel/Title' has no enginetest::Recorder");
  }
}

TEST_F(Lifecycle, BrokenInvariantsInAComponentAreNotSwallowed) {
  // The handler stays set beyond this test, so the previous one is kept and put back at the end.
  vesk::AssertHandler before = vesk::SetAssertHandler(vesk::ThrowOnAssert);
  Recorder& a = Make("checker");
  a.onUpdate = [](Recorder&) { VESK_ASSERT(1 + 1 == 3, "arithmetic holds"); };
  EXPECT_THROW(e().Step(0.016), vesk::AssertionFailure) << "an ordinary exception is logged; this one propagates";
  // Cleared before the old handler returns, so a later step could not trip the assertion under it.
  a.onUpdate = nullptr;
  vesk::SetAssertHandler(before);
}

}  // namespace
