#include "scenes/Composition.h"

#include "app/log/Logger.h"
#include "net/user/UserManager.h"

AppManager::Environment Compose(engine::Preferences& preferences) {
  AppManager::Environment environment;
  environment.preferences = &preferences;
  environment.constructUpperLayers = [](AppManager& app) {
    app.users = MakeOwned<UserManager>(*app.persistence, *app.data);
    // Error lines carry the current user's short id; the logger cannot see the user layer.
    UserManager* users = app.users.get();
    app.logger->SetUserIdProvider([users] { return users->currentUser()->account.uid; });
  };
  environment.launchUpperLayers = [](AppManager& app) { app.users->Setup(); };
  return environment;
}
