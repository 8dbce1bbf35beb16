/*
 * Follows the app from its splash scene to the menu and game scenes on simulated frames. A test
 * asks for a scene, steps frames until the scene's loader has acted, and then looks at the scene
 * name and the objects found in it. Stored settings decide the route: without them the splash
 * scene waits for a language, with a language already chosen it moves on by itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameFixture.h"
#include "app/EngineCallbacksManager.h"
#include "app/TaskRunner.h"

namespace {

// Must equal the key the app reads its settings from, or the later launch below would behave like
// a first one.
constexpr const char* kSettingsKey = "tolvaran:v9:app-settings";

class SceneFlow : public ::testing::Test, public frametest::App {};

TEST_F(SceneFlow, FirstLaunchShowsTheLanguageChoiceAfterHalfASecondAndWaits) {
  engine->LoadScene("SplashScene");
  Frames(1);  // loads the scene and starts its loader
  // Read after the loading frame, because the half second counts from the loader's start.
  double started = engine->time().gameTime;
  ASSERT_NE(AppManager::Published(), nullptr);
  ASSERT_NE(Languages(), nullptr);
  // Checks one frame before and one frame after the half second, so the test does not depend on
  // which side of the limit a frame falls.
  Until(started + 0.5 - frametest::App::kFrame);
  EXPECT_FALSE(Languages()->activeSelf());
  Until(started + 0.5 + frametest::App::kFrame);
  EXPECT_TRUE(Languages()->activeSelf());
  // A long wait shows that no timeout leads on to the menu. The pending scene is checked too,
  // since a load asked for but not yet done would not show in the scene name.
  Frames(600);
  EXPECT_EQ(engine->sceneName(), "SplashScene");
  EXPECT_TRUE(engine->pendingScene().empty());
}

TEST_F(SceneFlow, LanguageSelectedGoesToTheMenu) {
  engine->LoadScene("SplashScene");
  Until(0.6);
  engine->FindObjectOfType<SplashSceneLoader>()->LanguageSelected();
  Frames(1);
  EXPECT_EQ(engine->sceneName(), "MenuScene");
  EXPECT_NE(engine->FindObjectOfType<MenuSceneLoader>(), nullptr);
  EXPECT_EQ(Languages(), nullptr);
}

TEST_F(SceneFlow, LaterLaunchGoesToTheMenuAfterHalfASecondWithoutTheLanguageChoice) {
  // Stored before the scene loads, so that the loader finds it when it starts. The language flag
  // is what separates this launch from a first one.
  prefs->SetString(kSettingsKey,
                   R"({"version":4,"didSelectLanguage":true,"musicVolume":0.5,"sfxVolume":0.75,"themeId":"modern"})");
  engine->LoadScene("SplashScene");
  Frames(1);
  double started = engine->time().gameTime;
  Until(started + 0.5 - frametest::App::kFrame);
  EXPECT_EQ(engine->sceneName(), "SplashScene");
  EXPECT_FALSE(Languages()->activeSelf());
  // One frame more than in the first-launch test, as a requested scene appears only with a
  // following frame.
  Until(started + 0.5 + 2 * frametest::App::kFrame);
  EXPECT_EQ(engine->sceneName(), "MenuScene");
  // The persistent helpers came along.
  EXPECT_NE(engine->Find("(singleton) EngineCallbacksManager"), nullptr);
}

TEST_F(SceneFlow, LaunchSetsTheFrameRateAndMakesTheEngineCallbacks) {
  // Starts from another value, so the 60 below has to come from the launch.
  engine->SetTargetFrameRate(0);
  engine->LoadScene("SplashScene");
  Frames(1);
  EXPECT_EQ(engine->targetFrameRate(), 60);
  EXPECT_EQ(engine->FindObjectsOfType<EngineCallbacksManager>().size(), 1u);
  EXPECT_TRUE(engine->Find("(singleton) EngineCallbacksManager")->persistent());
}

// Has its own suite name because GoogleTest does not allow TEST and TEST_F in one suite; each run
// builds its own App.
TEST(SceneFlowPause, PauseAndResumeChangeNothing) {
  // The same launch twice, once with a pause and a resume before every frame.
  auto run = [](bool toggle) {
    frametest::App app;
    std::string trace;
    app.engine->LoadScene("SplashScene");
    for (int i = 0; i < 45; ++i) {
      if (toggle) {
        app.backend->QueuePause(true);
        app.backend->QueuePause(false);
      }
      app.Frames(1);
      // Each frame adds the scene name and a sign, such as "SplashScene- ", with "+" while the
      // language choice is showing.
      trace += app.engine->sceneName() + (app.Languages() && app.Languages()->activeSelf() ? "+ " : "- ");
    }
    trace += app.prefs->HasKey(kSettingsKey) ? "stored" : "nothing stored";
    return trace;
  };
  std::string plain = run(false);
  // Makes sure the traces cover the moment the choice appears; otherwise two uneventful runs would
  // also compare equal.
  EXPECT_NE(plain.find('+'), std::string::npos);
  EXPECT_EQ(run(true), plain);
}

TEST_F(SceneFlow, TheGameSceneIsANamedSceneWithItsLoader) {
  engine->LoadScene("SplashScene");
  Frames(1);
  engine->LoadScene("GameScene");
  Frames(1);
  EXPECT_EQ(engine->sceneName(), "GameScene");
  EXPECT_NE(engine->FindObjectOfType<GameSceneLoader>(), nullptr);
  AppManager::Instance()->TransitionToMenuScene();
  Frames(1);
  EXPECT_EQ(engine->sceneName(), "MenuScene");
}

}  // namespace
