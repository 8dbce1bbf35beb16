// Shows the current language's variant of a sprite ("<prefix>-en", "<prefix>-ar") each
// time it becomes visible.
#pragma once

#include <string>

#include "engine/Object.h"

class LocalizedUI2DSprite : public engine::Component {
 public:
  std::string spritePrefix;

 protected:
  void OnEnable() override;
};
