// The application object: made on first use, owns every manager and outlives all scenes.
// Managers of the layers above app/ (the user manager, ...) are declared here but made by
// the program's composition root (scenes/), which passes them in through Environment; code
// in those layers reaches them as G::App().users after including the manager's own header.
#pragma once

#include <functional>
#include <memory>

namespace engine {
class Preferences;
}

class APIManager;
class DataManager;
class GameContext;
class GameManager;
class Logger;
class MigrationManager;
class NetworkManager;
class PersistenceManager;
class RewardsManager;
class SimulatedAdvertisingService;
class ThemeManager;
class SyncManager;
class UserManager;
class VideoAdsManager;
class SplashSceneLoader;
class MenuSceneLoader;
class GameSceneLoader;

// An owning pointer whose deleter is fixed where the object is made, so the owner may hold
// a type it only declares.
template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

template <class T, class... Args>
Owned<T> MakeOwned(Args&&... args) {
  return Owned<T>(new T(std::forward<Args>(args)...), [](T* p) { delete p; });
}

class AppManager {
 public:
  struct Environment {
    engine::Preferences* preferences = nullptr;               // the store behind `persistence`; required
    std::function<void(AppManager&)> constructUpperLayers;    // makes the upper layers' fields, after this layer's
    std::function<void(AppManager&)> launchUpperLayers;       // their set-up steps, after migrations
    // What the upper layers do at the game scene's load and unload, every frame, at quit, and
    // with the context of the next game (the game layer's types are only declared here).
    std::function<void(AppManager&, const MenuSceneLoader&)> menuSceneDidStart;  // the scene's music
    std::function<void(AppManager&, const GameSceneLoader&)> gameSceneDidStart;
    std::function<void(AppManager&)> gameSceneDidLoad;
    std::function<void(AppManager&)> gameSceneDidUnload;
    std::function<void(AppManager&)> update;
    std::function<void(AppManager&)> quit;
    std::function<void(AppManager&, const GameContext&)> storeGameContext;
  };

  // Sets what the next first use builds on (the program calls it once, before the first scene).
  static void Prepare(Environment environment);
  // The application object, made and launched on first use; null after Shutdown().
  static AppManager* Instance();
  // The published object, never making one (null before the first use).
  static AppManager* Published();
  // Destroys the application object (end of the program; tests).
  static void Shutdown();

  ~AppManager();
  AppManager(const AppManager&) = delete;
  AppManager& operator=(const AppManager&) = delete;

  // Fields (made in dependency order: persistence, data, logger, migrations, then the upper
  // layers: api, gameContext, themes, users, network, sync, rewards, advertising, videoAds).
  Owned<APIManager> api{nullptr, nullptr};
  Owned<DataManager> data{nullptr, nullptr};
  Owned<GameManager> game{nullptr, nullptr};  // only while the game scene is loaded
  Owned<GameContext> gameContext{nullptr, nullptr};
  Owned<Logger> logger{nullptr, nullptr};
  Owned<MigrationManager> migrations{nullptr, nullptr};
  Owned<NetworkManager> network{nullptr, nullptr};
  Owned<PersistenceManager> persistence{nullptr, nullptr};
  Owned<RewardsManager> rewards{nullptr, nullptr};
  Owned<SyncManager> sync{nullptr, nullptr};
  Owned<ThemeManager> themes{nullptr, nullptr};
  Owned<UserManager> users{nullptr, nullptr};
  Owned<VideoAdsManager> videoAds{nullptr, nullptr};
  Owned<SimulatedAdvertisingService> advertising{nullptr, nullptr};  // the platform's advert service

  void SceneDidLoad(SplashSceneLoader& loader);
  void SceneDidUnload(SplashSceneLoader& loader);
  void SceneDidLoad(MenuSceneLoader& loader);
  void SceneDidUnload(MenuSceneLoader& loader);
  void SceneDidLoad(GameSceneLoader& loader);
  void SceneDidUnload(GameSceneLoader& loader);
  void SceneDidStart(const MenuSceneLoader& loader);
  void SceneDidStart(const GameSceneLoader& loader);

  // Engine notifications, carried by EngineCallbacksManager.
  void Update();
  void OnApplicationPause(bool paused);
  void OnApplicationQuit();

  void TransitionToMenuScene();
  // Stores `context` as the game to play, then loads the game scene.
  void TransitionToGameScene(const GameContext& context);

 private:
  explicit AppManager(const Environment& environment);
  void Launch();

  Environment environment_;
};
