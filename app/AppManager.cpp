#include "app/AppManager.h"

#include <stdexcept>

#include "app/EngineCallbacksManager.h"
#include "app/TaskRunner.h"
#include "app/log/Logger.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/Migration.h"
#include "app/persistence/PersistenceManager.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

namespace {

std::unique_ptr<AppManager> _instance;
AppManager::Environment prepared;
bool shutDown = false;

// Runs `action` at the end of the current frame through the task runner (dropped once the
// runner is gone at shutdown).
void AtEndOfFrame(std::function<void()> action) {
  if (TaskRunner* runner = TaskRunner::Instance()) runner->PerformAsync(std::move(action));
}

}  // namespace

void AppManager::Prepare(Environment environment) {
  prepared = std::move(environment);
  shutDown = false;
}

AppManager* AppManager::Published() { return _instance.get(); }

AppManager* AppManager::Instance() {
  if (_instance || shutDown) return _instance.get();
  if (!prepared.preferences) throw std::logic_error("AppManager::Prepare must name the preferences store");
  if (!engine::Engine::Current()) throw std::logic_error("AppManager needs a running engine");
  std::unique_ptr<AppManager> app(new AppManager(prepared));
  _instance = std::move(app);
  _instance->Launch();
  return _instance.get();
}

void AppManager::Shutdown() {
  shutDown = true;
  _instance.reset();
}

AppManager::AppManager(const Environment& environment) : environment_(environment) {
  // Each manager only builds its own state here: the object is not published yet. The store
  // comes before the managers built on it.
  persistence = MakeOwned<PersistenceManager>(*environment_.preferences, AtEndOfFrame);
  data = MakeOwned<DataManager>(*persistence);
  logger = MakeOwned<Logger>();
  migrations = MakeOwned<MigrationManager>(*data);
  if (environment_.constructUpperLayers) environment_.constructUpperLayers(*this);
}

AppManager::~AppManager() {
  // Upper layers first: they may still write through `persistence` while going. The logger
  // asks the user layer for its id, so it lets go of that first.
  if (logger) logger->SetUserIdProvider(nullptr);
  game.reset();
  videoAds.reset();
  rewards.reset();
  sync.reset();
  network.reset();
  advertising.reset();
  users.reset();
  themes.reset();
  gameContext.reset();
  api.reset();
  migrations.reset();
  logger.reset();
  data.reset();
  persistence.reset();
}

void AppManager::Launch() {
  engine::Engine& e = *engine::Engine::Current();
  e.SetTargetFrameRate(60);
  EngineCallbacksManager::Instance()->Nop();
  migrations->Setup();
  if (environment_.launchUpperLayers) environment_.launchUpperLayers(*this);
}

// Only the game scene's pair will act, once the game manager exists.
void AppManager::SceneDidLoad(SplashSceneLoader&) {}
void AppManager::SceneDidUnload(SplashSceneLoader&) {}
void AppManager::SceneDidLoad(MenuSceneLoader&) {}
void AppManager::SceneDidUnload(MenuSceneLoader&) {}
void AppManager::SceneDidLoad(GameSceneLoader&) {
  if (environment_.gameSceneDidLoad) environment_.gameSceneDidLoad(*this);
}
void AppManager::SceneDidUnload(GameSceneLoader&) {
  if (environment_.gameSceneDidUnload) environment_.gameSceneDidUnload(*this);
}

void AppManager::SceneDidStart(const MenuSceneLoader& loader) {
  if (environment_.menuSceneDidStart) environment_.menuSceneDidStart(*this, loader);
}
void AppManager::SceneDidStart(const GameSceneLoader& loader) {
  if (environment_.gameSceneDidStart) environment_.gameSceneDidStart(*this, loader);
}

void AppManager::Update() {
  if (environment_.update) environment_.update(*this);
}

void AppManager::OnApplicationPause(bool) {}

void AppManager::OnApplicationQuit() {
  if (environment_.quit) environment_.quit(*this);
}

void AppManager::TransitionToMenuScene() {
  if (engine::Engine* e = engine::Engine::Current()) e->LoadScene("MenuScene");
}

void AppManager::TransitionToGameScene(const GameContext& context) {
  if (!environment_.storeGameContext) throw std::logic_error("no game layer to start a game with");
  environment_.storeGameContext(*this, context);
  if (engine::Engine* e = engine::Engine::Current()) e->LoadScene("GameScene");
}
