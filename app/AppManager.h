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

class DataManager;
class Logger;
class MigrationManager;
class PersistenceManager;
class UserManager;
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
    std::function<void(AppManager&)> constructUpperLayers;    // makes `users`, after this layer's fields
    std::function<void(AppManager&)> launchUpperLayers;       // their set-up steps, after migrations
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

  // Fields (made in dependency order: persistence, data, logger, migrations, then the upper layers).
  Owned<DataManager> data{nullptr, nullptr};
  Owned<Logger> logger{nullptr, nullptr};
  Owned<MigrationManager> migrations{nullptr, nullptr};
  Owned<PersistenceManager> persistence{nullptr, nullptr};
  Owned<UserManager> users{nullptr, nullptr};

  void SceneDidLoad(SplashSceneLoader& loader);
  void SceneDidUnload(SplashSceneLoader& loader);
  void SceneDidLoad(MenuSceneLoader& loader);
  void SceneDidUnload(MenuSceneLoader& loader);
  void SceneDidLoad(GameSceneLoader& loader);
  void SceneDidUnload(GameSceneLoader& loader);

  // Engine notifications, carried by EngineCallbacksManager.
  void Update();
  void OnApplicationPause(bool paused);
  void OnApplicationQuit();

  void TransitionToMenuScene();

 private:
  explicit AppManager(const Environment& environment);
  void Launch();

  Environment environment_;
};
