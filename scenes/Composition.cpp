#include "scenes/Composition.h"

AppManager::Environment Compose(engine::Preferences& preferences) {
  AppManager::Environment environment;
  environment.preferences = &preferences;
  return environment;
}
