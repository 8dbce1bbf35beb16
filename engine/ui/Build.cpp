/*
 * Builds ready-made widgets for scenes set up in code. Each helper creates a named object, adds
 * the widget to it, copies its arguments into the widget's fields and returns a reference, so the
 * caller can go on placing and styling it. Compound widgets reuse the simpler helpers for their
 * parts. Those parts get fixed names such as "Label" and "Icon", which other code looks up, so
 * renaming one breaks the lookup.
 */
#include "engine/ui/Build.h"

#include "engine/Engine.h"

namespace engine::ui {

Canvas& MakeCanvas(Engine& engine, const std::string& name, const Localization* localization) {
  Canvas& c = engine.CreateObject(name).AddComponent<Canvas>();
  c.localization = localization;
  return c;
}

Widget& MakeContainer(Object& parent, const std::string& name) {
  return parent.CreateChild(name).AddComponent<Widget>();
}

Panel& MakePanel(Object& parent, const std::string& name, StyleColor role) {
  Panel& p = parent.CreateChild(name).AddComponent<Panel>();
  p.role = role;
  return p;
}

Label& MakeLabel(Object& parent, const std::string& name, const std::string& caption, bool isTerm, float fontSize) {
  Label& l = parent.CreateChild(name).AddComponent<Label>();
  if (isTerm)
    l.term = caption;
  else
    l.text = caption;
  l.fontSize = fontSize;
  return l;
}

Image& MakeImage(Object& parent, const std::string& name, const std::string& sprite) {
  Image& i = parent.CreateChild(name).AddComponent<Image>();
  i.sprite = sprite;
  return i;
}

Button& MakeButton(Object& parent, const std::string& name, const std::string& caption, bool isTerm, ButtonRole role,
                   const std::string& icon) {
  Object& o = parent.CreateChild(name);
  Button& b = o.AddComponent<Button>();
  b.role = role;
  b.sizeDelta = {320, 88};
  Label& l = MakeLabel(o, "Label", caption, isTerm);
  // With an icon the caption starts at 72: 18 of margin, 44 of icon and a gap of 10, the same sum
  // Button::ArrangeChildren makes.
  l.Stretch(icon.empty() ? 16 : 72, 0, 16, 0);
  l.halign = icon.empty() ? HAlign::Center : HAlign::Left;
  l.mirrorInRtl = true;
  l.weight = FontWeight::Bold;
  // The colour is read once, so a style set later does not reach this caption. Other roles leave
  // the colour unset, which lets Button::Draw dim the caption.
  if (role == ButtonRole::Primary || role == ButtonRole::Danger) l.color = b.style().textOnAccent;
  if (!icon.empty()) MakeImage(o, "Icon", icon).Place({0, 0.5f}, {0, 0.5f}, {18, 0}, {44, 44});
  return b;
}

Toggle& MakeToggle(Object& parent, const std::string& name, const std::string& caption, bool isTerm, Toggle::Look look) {
  Object& o = parent.CreateChild(name);
  Toggle& t = o.AddComponent<Toggle>();
  t.look = look;
  t.sizeDelta = {420, 56};
  Label& l = MakeLabel(o, "Label", caption, isTerm);
  if (look == Toggle::Look::Checkbox) {
    // 64 units on the left stay free for the box; a switch keeps 100 free on the right instead.
    l.Stretch(64, 0, 0, 0);
  } else if (look == Toggle::Look::Switch) {
    l.Stretch(0, 0, 100, 0);
  } else {
    l.Stretch(8, 0, 8, 0);
    l.halign = HAlign::Center;
    l.weight = FontWeight::Bold;
  }
  return t;
}

Slider& MakeSlider(Object& parent, const std::string& name, float minValue, float maxValue) {
  Slider& s = parent.CreateChild(name).AddComponent<Slider>();
  s.minValue = minValue;
  s.maxValue = maxValue;
  s.SetValue(minValue, false);
  s.sizeDelta = {420, 48};
  return s;
}

TextInput& MakeTextInput(Object& parent, const std::string& name, const std::string& placeholder, bool isTerm) {
  TextInput& t = parent.CreateChild(name).AddComponent<TextInput>();
  if (isTerm)
    t.placeholderTerm = placeholder;
  else
    t.placeholder = placeholder;
  t.sizeDelta = {520, 80};
  return t;
}

ScrollView& MakeScrollView(Object& parent, const std::string& name) {
  Object& o = parent.CreateChild(name);
  ScrollView& s = o.AddComponent<ScrollView>();
  Widget& content = MakeContainer(o, "Content");
  // Anchors spanning the full width with a zero sizeDelta give the parent's width and no height:
  // in a view 544 wide the content is 544 x 0.
  content.anchorMin = {0, 0};
  content.anchorMax = {1, 0};
  content.pivot = {0, 0};
  content.sizeDelta = {0, 0};
  return s;
}

}  // namespace engine::ui
