// The controlling component of a screen. It is enabled exactly while its panel is the top
// of its controller's stack, so a screen listens to events only while it is shown.
#pragma once

#include "engine/Object.h"

class PanelBehavior : public engine::Component {};
