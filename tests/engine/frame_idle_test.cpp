// An idle window: unchanged frames are not drawn, and the loop then waits for input up to
// the next timed task instead of spinning at the frame rate.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/render/FrameRecorder.h"

namespace {

// A backend that can wait: records each wait and lets the manual clock run through it.
class WaitingBackend : public engine::NullBackend {
 public:
  explicit WaitingBackend(engine::ManualClock& clock) : clock_(clock) {}
  bool WaitForInput(double seconds) override {
    waits.push_back(seconds);
    // Moves time on by the whole wait, as a real wait without input would, so the engine's next
    // frame sees its timed tasks that much closer.
    clock_.Advance(seconds);
    return true;
  }
  std::vector<double> waits;

 private:
  // Not owned: the clock belongs to the engine, and the fixture creates it before this backend.
  engine::ManualClock& clock_;
};

// Builds an engine on a manual clock and a waiting backend, and keeps raw pointers to both after
// handing over ownership. They stay valid because moving a unique_ptr does not move the object it
// holds.
struct Idle : ::testing::Test {
  engine::ManualClock* clock = nullptr;
  WaitingBackend* backend = nullptr;
  std::unique_ptr<engine::Engine> engine;
  bool changed = false;  // what the render hook reports
  Idle() {
    auto c = std::make_unique<engine::ManualClock>();
    clock = c.get();
    auto b = std::make_unique<WaitingBackend>(*clock);
    backend = b.get();
    engine = std::make_unique<engine::Engine>(std::move(b), std::move(c));
    // The hook's result tells the engine whether the frame has something new to present; tests
    // switch it through the changed flag.
    engine->SetRenderHook([this] { return changed; });
  }
};

TEST_F(Idle, UnchangedFramesWaitForInputAtMostTheIdleBound) {
  // Frames are counted even when nothing is presented, so three idle frames give three waits.
  EXPECT_EQ(engine->Run(3), 3u);
  ASSERT_EQ(backend->waits.size(), 3u);
  for (double w : backend->waits) EXPECT_NEAR(w, engine::Engine::kIdleWait, 1e-9);
  EXPECT_EQ(backend->presentedFrames(), 0) << "nothing new was drawn";
}

TEST_F(Idle, TheWaitEndsAtTheNextTask) {
  struct Case {
    const char* name;
    double delay;         // a game-time task this far ahead
    float timeScale;
    double expectedWait;  // real seconds
  };
  const Case cases[] = {
      {"a delay shortens the wait", 0.05, 1.0f, 0.05},
      {"game time at half speed", 0.03, 0.5f, 0.06},
      {"a task past the bound", 5.0, 1.0f, engine::Engine::kIdleWait},
  };
  // Waits are in real time and delays in game time: 0.03 s at half speed takes 0.03 / 0.5 = 0.06
  // s. The 5 s task lies beyond the bound, so the bound is used.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend->waits.clear();
    engine->SetTimeScale(c.timeScale);
    engine->Delay(c.delay, [] {}, this);
    engine->Run(1);
    ASSERT_EQ(backend->waits.size(), 1u);
    EXPECT_NEAR(backend->waits[0], c.expectedWait, 1e-9);
    // The wait ends just as the task falls due, with no further frame to run it. Left in place, it
    // would be the next task for the following row too.
    engine->CancelTasks(this);
  }
}

TEST_F(Idle, ChangingFramesAndRunningTweensKeepTheFrameRate) {
  changed = true;
  engine->Run(3);
  EXPECT_TRUE(backend->waits.empty());
  EXPECT_EQ(backend->presentedFrames(), 3);
  changed = false;
  bool tweening = true;
  // The first hook would advance tweens and does nothing here; the second one alone, by returning
  // true, must keep the loop from waiting.
  engine->SetTweenHook([](float) {}, [&] { return tweening; });
  engine->Run(3);
  EXPECT_TRUE(backend->waits.empty()) << "a tween waiting to start still needs its frames";
  tweening = false;
  engine->Run(1);
  EXPECT_EQ(backend->waits.size(), 1u);
  // Work that polls every frame asks for the next one.
  engine::TaskHandle poll = engine->Repeat(0, [this] { engine->RequestFrame(); });
  // The count stays at the one wait from before, though no frame changes: an interval of 0 runs
  // the task each frame, and it asks for another frame every time.
  engine->Run(3);
  EXPECT_EQ(backend->waits.size(), 1u);
  poll.Cancel();
}

TEST_F(Idle, AFrameRateTaskOrAnEndOfFrameTaskIsNoReasonToWait) {
  // Due about every 8.3 ms, too soon for an idle wait to be worthwhile.
  engine->Repeat(1.0 / 120.0, [] {}, this);
  engine->Run(2);
  EXPECT_TRUE(backend->waits.empty()) << "due within a frame: sleep to the frame as usual";
  engine->CancelTasks(this);
  engine->Run(1);
  ASSERT_EQ(backend->waits.size(), 1u);
}

// Draws into the recorder what a screen would: a clear and a triangle.
void Frame(engine::FrameRecorder& r, engine::Color background, float x) {
  r.Clear(background);
  const engine::Vertex tri[3] = {{{x, 0}, {}, {}}, {{x + 10, 0}, {}, {}}, {{x, 10}, {}, {}}};
  r.DrawTriangles(tri, 3, nullptr, 0);
}

TEST(FrameRecorder, ReplaysOnlyFramesThatDiffer) {
  engine::NullRenderer target;
  engine::FrameRecorder recorder(target);
  struct Step {
    const char* name;
    engine::Color background;
    float x;
    bool force;
    bool drawn;
  };
  const engine::Color grey = engine::Color::Hex(0x808080), red = engine::Color::Hex(0xff0000);
  const Step steps[] = {
      {"the first frame", grey, 0, false, true},  {"the same again", grey, 0, false, false},
      {"a moved triangle", grey, 1, false, true}, {"a new background", red, 1, false, true},
      {"unchanged", red, 1, false, false},        {"unchanged but the window lost it", red, 1, true, true},
  };
  std::uint64_t triangles = 0;
  // Rows build on each other, as a frame is compared with the one before it. The target's triangle
  // count is a running total and should go 1, 1, 2, 3, 3, 4.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Frame(recorder, s.background, s.x);
    EXPECT_EQ(recorder.Replay(s.force), s.drawn);
    if (s.drawn) ++triangles;
    EXPECT_EQ(target.stats().triangles, triangles);
  }
}

TEST(FrameRecorder, AnotherTextureOfTheSameSizeIsAChange) {
  engine::NullRenderer target;
  engine::FrameRecorder recorder(target);
  auto a = std::make_shared<engine::Texture>(nullptr, glm::ivec2(8, 8));
  auto b = std::make_shared<engine::Texture>(nullptr, glm::ivec2(8, 8));
  // The two textures match in size and are drawn to the same rectangle, so the third round differs
  // from the second in the texture object alone.
  for (auto [texture, drawn] : {std::pair{a.get(), true}, std::pair{a.get(), false}, std::pair{b.get(), true}}) {
    recorder.DrawTexture(*texture, {0, 0, 8, 8}, {});
    EXPECT_EQ(recorder.Replay(false), drawn);
  }
  // The skipped repeat never reached the target: three recorded frames, two texture draws.
  EXPECT_EQ(target.stats().textures, 2u);
}

}  // namespace
