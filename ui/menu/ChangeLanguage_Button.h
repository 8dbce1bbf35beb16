// A language button: makes its language current and remembers that the player chose one.
#pragma once

#include <string>

#include "engine/Object.h"

class ChangeLanguage_Button : public engine::Component {
 public:
  std::string Language;  // a language name (or code) of the localization service

  void OnClick();

 protected:
  void OnEnable() override;
};
