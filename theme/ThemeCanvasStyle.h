// Hands the current theme's look to the canvas on its object: widgets without colours of
// their own follow the theme.
#pragma once

#include "engine/Object.h"

class ThemeCanvasStyle : public engine::Component {
 public:
  void UpdateBinding();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
