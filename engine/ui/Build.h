// Short ways to make widgets in code-built scenes: each makes a child object of `parent`
// holding the widget (and its caption or parts) and returns the widget.
#pragma once

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

// A root object with a canvas.
Canvas& MakeCanvas(Engine& engine, const std::string& name, const Localization* localization = nullptr);
Widget& MakeContainer(Object& parent, const std::string& name);
Panel& MakePanel(Object& parent, const std::string& name, StyleColor role = StyleColor::Surface);
// `caption` is a term when `isTerm`, else shown as it is.
Label& MakeLabel(Object& parent, const std::string& name, const std::string& caption, bool isTerm = false,
                 float fontSize = 0);
Image& MakeImage(Object& parent, const std::string& name, const std::string& sprite);
// A button with a centred caption and an optional icon before it.
Button& MakeButton(Object& parent, const std::string& name, const std::string& caption, bool isTerm = false,
                   ButtonRole role = ButtonRole::Primary, const std::string& icon = "");
// A toggle with its caption beside the box or switch (or inside, for tabs).
Toggle& MakeToggle(Object& parent, const std::string& name, const std::string& caption, bool isTerm = false,
                   Toggle::Look look = Toggle::Look::Checkbox);
Slider& MakeSlider(Object& parent, const std::string& name, float minValue = 0, float maxValue = 1);
TextInput& MakeTextInput(Object& parent, const std::string& name, const std::string& placeholder,
                         bool isTerm = false);
// A scroll view with an empty content container named "Content" (stretched across).
ScrollView& MakeScrollView(Object& parent, const std::string& name);

}  // namespace engine::ui
