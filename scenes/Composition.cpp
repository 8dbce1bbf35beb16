/*
 * Fills the table of callbacks through which the application object builds and drives the layers
 * above it. Construct creates the managers, Launch then sets them up, and the game scene pair
 * creates and destroys the GameManager. The callbacks share state through the AppManager they are
 * handed, which owns the managers, so Construct has to run before the callbacks that use them.
 */
#include "scenes/Composition.h"

#include <memory>

#include "app/GameSceneLoader.h"
#include "app/MenuSceneLoader.h"
#include "app/R.h"
#include "app/log/Logger.h"
#include "board/SceneTweens.h"
#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "game/GameContext.h"
#include "game/GameManager.h"
#include "game/OnlineViews.h"
#include "game/GameUI.h"
#include "net/http/APIManager.h"
#include "net/state/Connections.h"
#include "net/state/NetworkManager.h"
#include "net/sync/AdvertOverlay.h"
#include "net/sync/RewardsManager.h"
#include "net/sync/SimulatedAdvertisingService.h"
#include "net/sync/SyncManager.h"
#include "net/sync/VideoAdsManager.h"
#include "net/transport/IoLoop.h"
#include "net/transport/SocketTransport.h"
#include "net/user/UserManager.h"
#include "theme/AudioManager.h"
#include "theme/ThemeManager.h"

namespace {

// The order follows the constructor arguments: sync needs network, rewards needs users, and
// videoAds needs advertising, network and users. Moving a line above its dependency would
// dereference an empty pointer.
void Construct(AppManager& app) {
  const engine::Localization* localization = engine::Localization::Current();
  app.api = MakeOwned<APIManager>(R::APIURL());
  APIManager::SetApplication(app.api.get());
  app.gameContext = MakeOwned<GameContext>(GameContext::Default());
  app.themes = MakeOwned<ThemeManager>(*app.data);
  app.users = MakeOwned<UserManager>(*app.persistence, *app.data);
  // Error lines carry the current user's short id; the logger cannot see the user layer.
  UserManager* users = app.users.get();
  // The lambda asks for the user at each call, so a later change of user shows up in the log. It
  // holds a plain pointer, so the UserManager must outlive the provider's use.
  app.logger->SetUserIdProvider([users] { return users->currentUser()->account.uid; });

  NetworkState::Services services;
  services.users = app.users.get();
  services.data = app.data.get();
  services.localization = localization;
  services.makeSocket = NetworkState::MakeSocketFactory(std::make_shared<SocketTransportFactory>());
  services.makeAuthOperation = NetworkState::MakeAuthFactory(app.api.get());
  services.resolveFailure = NetworkState::MakeFailureResolver(localization);
  app.network = MakeOwned<NetworkManager>(std::move(services), R::WSURL());
  app.sync = MakeOwned<SyncManager>(*app.network, *app.persistence);
  app.rewards = MakeOwned<RewardsManager>(*app.data, *app.users, localization);
  // When skippable ads are off, the default placements are replaced by a single rewarded one of 15
  // seconds; when they are on, the defaults stay.
  SimulatedAdvertisingService::Options adverts;
  adverts.gameId = "vesk";
  // Without the skippable placement it is never ready, and games start at once.
  if (!R::SkippableAds()) adverts.placements = {{VideoAdsManager::Zones::BasicRewardedAd, {std::chrono::seconds{15}, false}}};
  app.advertising = MakeOwned<SimulatedAdvertisingService>(adverts);
  app.videoAds = MakeOwned<VideoAdsManager>(*app.advertising, *app.network, *app.data, *app.users,
                                            app.logger->DebugBuild());
}

void Launch(AppManager& app) {
  engine::Engine& engine = *engine::Engine::Current();
  // Network callbacks arrive on the main thread, once per frame.
  engine.Repeat(0, [] { IoLoop::Poll(); });
  // The audio singleton comes after the settings migration here: it reads the volumes.
  AudioManager::Instance()->Nop();
  app.themes->Setup();
  app.network->Setup();
  app.sync->Setup();
  app.rewards->Setup();
  app.advertising->Initialize();
  AdvertOverlay::Create(engine, *app.advertising, engine::Localization::Current());
  app.videoAds->Setup();
  app.users->Setup();  // last: the listeners above hear the first announcement
}

void GameSceneDidLoad(AppManager& app) {
  engine::Engine* engine = engine::Engine::Current();
  GameManager::Environment environment;
  environment.ui = GameUI(engine);
  environment.isAnyTweening = [] { return SceneTweens::IsAnyTweening(); };
  environment.quit = [&app] { app.TransitionToMenuScene(); };
  environment.startGame = [&app](const GameContext& next) { app.TransitionToGameScene(next); };
  environment.onlineView = OnlineViewFactory();
  environment.spectatorView = SpectatorViewFactory();
  // Starts from the context last written by storeGameContext, so a new context has to be stored
  // before the scene loads. The quit and startGame callbacks hold a reference to app, which owns
  // this manager.
  app.game = MakeOwned<GameManager>(*app.gameContext, std::move(environment));
}

// A second unload, or one without a game, returns at once. CleanUp runs while the manager is still
// reachable through app.game, and the reset then turns the update callback into a no-op.
void GameSceneDidUnload(AppManager& app) {
  if (!app.game) return;
  app.game->CleanUp();
  app.game.reset();
}

}  // namespace

AppManager::Environment Compose(engine::Preferences& preferences) {
  AppManager::Environment environment;
  environment.preferences = &preferences;
  environment.constructUpperLayers = Construct;
  environment.launchUpperLayers = Launch;
  environment.menuSceneDidStart = [](AppManager&, const MenuSceneLoader& loader) {
    if (AudioManager* audio = AudioManager::Instance()) audio->Load(loader.bgmClip);
  };
  environment.gameSceneDidStart = [](AppManager&, const GameSceneLoader& loader) {
    if (AudioManager* audio = AudioManager::Instance()) audio->Load(loader.bgmClip, loader.winClip, loader.loseClip);
  };
  environment.gameSceneDidLoad = GameSceneDidLoad;
  environment.gameSceneDidUnload = GameSceneDidUnload;
  environment.update = [](AppManager& app) {
    if (app.game) app.game->Update();
  };
  // The check covers a quit before Construct has made the network.
  environment.quit = [](AppManager& app) {
    if (app.network) app.network->Disconnect();
  };
  // Assigns into the existing object, so its address stays the same for code that holds a
  // reference to it.
  environment.storeGameContext = [](AppManager& app, const GameContext& context) { *app.gameContext = context; };
  return environment;
}
