// The composition root: what the application object is built on, including the managers
// of the layers above app/.
#pragma once

#include "app/AppManager.h"

AppManager::Environment Compose(engine::Preferences& preferences);
