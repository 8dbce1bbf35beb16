// Shared by the game screens' tests: an engine on the null backend with a canvas reading
// the game's term tables, a game that records what the screens ask of it, and a turn
// clock that records how it was restarted.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/panels/RunningGame.h"
#include "board/panels/TurnTimer.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/analytics/Analytics.h"

#include <unistd.h>
#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "game/GamePlayer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace panelstest {

class StillPlayer : public GamePlayer {
 public:
  using GamePlayer::GamePlayer;
  void PrepareForNextMove(const GameState&) override {}
  void TurnStarted() override {}
  bool TurnEnded(const std::optional<Move>&) override { return true; }
  void CleanUp() override {}
};

struct RecordingGame : IRunningGame {
  std::vector<std::string> calls;
  std::unique_ptr<GamePlayer> other;
  void Undo() override { calls.push_back("Undo"); }
  void OfferDraw() override { calls.push_back("OfferDraw"); }
  void Surrender() override { calls.push_back("Surrender"); }
  void RequestRematch() override { calls.push_back("RequestRematch"); }
  void Quit() override { calls.push_back("Quit"); }
  const GamePlayer* OtherPlayer() const override { return other.get(); }
};

struct RecordingTimer : ITurnTimer {
  std::vector<double> starts;
  bool gotAction = false;
  void StartTimer(double seconds, std::function<void()> action, int) override {
    starts.push_back(seconds);
    gotAction = gotAction || static_cast<bool>(action);
  }
};

struct PanelsTest {
  engine::Localization localization;
  std::unique_ptr<engine::Engine> engine;
  engine::ui::Canvas* canvas = nullptr;
  RecordingGame game;
  std::filesystem::path analyticsFile;

  explicit PanelsTest(const char* language = "en") {
    localization.LoadDirectory(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "i18n");
    localization.SetCurrentLanguage(language);
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>(glm::ivec2(1920, 1080)),
                                              std::make_unique<engine::ManualClock>());
    canvas = &engine::ui::MakeCanvas(*engine, "Canvas", &localization);
    // One file per process: ctest runs the cases of this program in parallel.
    analyticsFile = std::filesystem::path(VESK_BINARY_DIR) / ("panels_analytics_" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(analyticsFile);
    engine::Analytics::SetFile(analyticsFile);
  }
  ~PanelsTest() {
    engine.reset();  // components unsubscribe while the localization still exists
    engine::Analytics::SetFile({});
    std::filesystem::remove(analyticsFile);
  }

  engine::Object& root() { return canvas->object(); }
  // The horizontal middle of the widget at `path` below `from`, after the last layout.
  static float CentreX(const engine::Object& from, const std::string& path) {
    const engine::Object* o = from.Find(path);
    const engine::ui::Widget* w = o ? engine::ui::WidgetOf(*o) : nullptr;
    EXPECT_NE(w, nullptr) << path;
    return w ? w->rect().x + w->rect().w / 2 : 0.0f;
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine->Step(1.0 / 60);
  }
  // The analytics lines written by this test, as event names in order.
  std::vector<std::string> AnalyticsEvents() const {
    std::vector<std::string> events;
    std::ifstream in(analyticsFile);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) events.push_back(nlohmann::json::parse(line).at("event").get<std::string>());
    return events;
  }
};

}  // namespace panelstest
