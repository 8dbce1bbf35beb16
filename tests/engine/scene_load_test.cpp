/*
 * Checks how the engine swaps scenes: LoadScene records a request and a later Step carries it out.
 * The fixture registers two builder lambdas that each make one root object with a Recorder, so the
 * shared journal lists lifecycle calls in the order they happened. The tests read that journal
 * together with the scene name, the root count and object lookups.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"

using enginetest::Journal;
using enginetest::Recorder;

namespace {

class Scenes : public ::testing::Test, public enginetest::EngineTest {
 protected:
  void SetUp() override {
    // The builder runs again on every load of its scene, so a second load journals a second
    // "one.Awake".
    engine->RegisterScene("One", [this](engine::Engine& e) {
      e.CreateObject("one").AddComponent<Recorder>(journal, "one");
    });
    engine->RegisterScene("Two", [this](engine::Engine& e) {
      e.CreateObject("two").AddComponent<Recorder>(journal, "two");
    });
  }
};

TEST_F(Scenes, LoadTakesEffectAtTheNextFrameBoundary) {
  ASSERT_TRUE(engine->LoadScene("One"));
  EXPECT_EQ(engine->rootCount(), 0u);
  engine->Step(0.016);
  EXPECT_EQ(engine->sceneName(), "One");
  ASSERT_NE(engine->Find("one"), nullptr);
  EXPECT_EQ(journal, (Journal{"one.Awake", "one.OnEnable", "one.Start", "one.Update"}));
}

TEST_F(Scenes, LoadReplacesSceneObjectsButKeepsPersistentOnes) {
  engine->LoadScene("One");
  engine->Step(0.016);
  engine::Object& keeper = engine->CreateObject("keeper");
  // The child exists so that MarkPersistent can be given an object that is not a root.
  keeper.CreateChild("inner");
  keeper.AddComponent<Recorder>(journal, "keeper");
  engine->MarkPersistent(keeper.child(0));  // marks the root
  engine->Step(0.016);
  // Dropping the earlier entries leaves only the swap's own events for the searches below.
  journal.clear();

  // Asked for during Update: the current frame finishes first.
  engine->Find("one")->GetComponent<Recorder>()->onUpdate = [this](Recorder&) { engine->LoadScene("Two"); };
  // This step runs the Update that asks for "Two", so the name is still "One" after it; the next
  // step does the swap.
  engine->Step(0.016);
  EXPECT_EQ(engine->sceneName(), "One");
  engine->Step(0.016);
  EXPECT_EQ(engine->sceneName(), "Two");
  EXPECT_EQ(engine->Find("one"), nullptr);
  EXPECT_NE(engine->Find("keeper/inner"), nullptr);
  EXPECT_NE(engine->Find("two"), nullptr);
  // The old scene is gone before the new one is built.
  auto destroyed = std::find(journal.begin(), journal.end(), "one.OnDestroy");
  auto built = std::find(journal.begin(), journal.end(), "two.Awake");
  ASSERT_NE(destroyed, journal.end());
  ASSERT_NE(built, journal.end());
  EXPECT_LT(destroyed, built);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "keeper.OnDestroy"), 0);
}

TEST_F(Scenes, ReloadingTheSameSceneBuildsItAfresh) {
  engine->LoadScene("One");
  engine->Step(0.016);
  engine->LoadScene("One");
  engine->Step(0.016);
  EXPECT_EQ(engine->rootCount(), 1u);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "one.Awake"), 2);
  // Two builds but one destroy: the first copy is gone and the second is still alive.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "one.OnDestroy"), 1);
}

TEST_F(Scenes, UnknownSceneIsRefused) {
  EXPECT_FALSE(engine->LoadScene("Nowhere"));
  EXPECT_TRUE(engine->pendingScene().empty());
}

}  // namespace
