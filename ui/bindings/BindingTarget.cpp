/*
 * Builds the closures that bindings call with a BindingValue. Each factory captures its widget or
 * object by reference, so that must outlive the returned target. A closure checks which
 * alternative the variant holds, directly or through the flag and number conversions, and leaves
 * the widget untouched when the kind does not fit.
 */
#include "ui/bindings/BindingTarget.h"

#include <cstdio>

#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UITweens.h"
#include "ui/bindings/ProgressBar.h"

namespace eui = engine::ui;

namespace {

const bool* Flag(const BindingValue& v) { return std::get_if<bool>(&v); }
const float* Number(const BindingValue& v) { return std::get_if<float>(&v); }

std::optional<bool> AsFlag(const BindingValue& v) {
  if (const bool* b = Flag(v)) return *b;
  // Strictly above one half counts as on: 1.0 gives true, 0.5 gives false.
  if (const float* f = Number(v)) return *f > 0.5f;
  return std::nullopt;
}

std::optional<float> AsNumber(const BindingValue& v) {
  if (const float* f = Number(v)) return *f;
  // Flags become 1 or 0, which lets a boolean selection drive an alpha or a bar.
  if (const bool* b = Flag(v)) return *b ? 1.0f : 0.0f;
  return std::nullopt;
}

}  // namespace

namespace BindingTargets {

BindingTarget LabelText(eui::Label& label) {
  return [&label](const BindingValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) {
      label.SetText(*s);
    } else if (const bool* b = Flag(v)) {
      label.SetText(*b ? "true" : "false");
    } else if (const float* f = Number(v)) {
      char text[32];
      // This format drops trailing zeros, so 3.0 shows as "3" and 0.5 as "0.5".
      std::snprintf(text, sizeof text, "%g", static_cast<double>(*f));
      label.SetText(text);
    }
  };
}

BindingTarget LabelColor(eui::Label& label) {
  return [&label](const BindingValue& v) {
    if (const auto* c = std::get_if<ThemeColor>(&v)) label.color = c->ToColor();
  };
}

BindingTarget ImageColor(eui::Image& image) {
  return [&image](const BindingValue& v) {
    if (const auto* c = std::get_if<ThemeColor>(&v)) image.color = c->ToColor();
  };
}

BindingTarget ImageSprite(eui::Image& image, bool nativeSize) {
  return [&image, nativeSize](const BindingValue& v) {
    const auto* s = std::get_if<BindingSprite>(&v);
    if (!s) return;
    // A sprite value without a name clears the image, whereas a value of another kind has already
    // returned and keeps the old sprite.
    if (!s->name) {
      image.sprite.clear();
      return;
    }
    if (nativeSize) {
      // Assigned before SetNativeSize, which needs the new sprite to take its size from.
      image.sprite = *s->name;
      image.SetNativeSize();
    } else {
      image.sprite = *s->name;
    }
  };
}

BindingTarget Active(engine::Object& object) {
  return [&object](const BindingValue& v) {
    if (auto on = AsFlag(v)) object.SetActive(*on);
  };
}

BindingTarget Alpha(eui::Widget& widget) {
  return [&widget](const BindingValue& v) {
    if (auto a = AsNumber(v)) widget.alpha = *a;
  };
}

BindingTarget Interactable(eui::Widget& widget) {
  return [&widget](const BindingValue& v) {
    if (auto on = AsFlag(v)) widget.interactable = *on;
  };
}

BindingTarget Progress(ProgressBar& bar) {
  return [&bar](const BindingValue& v) {
    // Stored unclamped; ProgressBar::Draw limits it to 0..1.
    if (auto f = AsNumber(v)) bar.value = *f;
  };
}

BindingTarget SliderValue(eui::Slider& slider) {
  return [&slider](const BindingValue& v) {
    if (auto f = AsNumber(v)) slider.SetValue(*f, false);
  };
}

BindingTarget TweenEnabled(eui::UITweener& tweener) {
  return [&tweener](const BindingValue& v) {
    auto on = AsFlag(v);
    if (!on) return;
    engine::UITween& t = tweener.tween();
    // Repeated updates with the same flag must not call PlayForward again on a tween that is
    // already running.
    if (*on == t.enabled()) return;
    if (*on) {
      t.PlayForward();
    } else {
      // Disabling alone would leave the widget wherever the tween had got to, so the factor is
      // reset too.
      t.SetEnabled(false);
      t.SetFactor(0.0f);
    }
  };
}

}  // namespace BindingTargets
