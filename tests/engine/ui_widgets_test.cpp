/*
 * Drives widgets on a test canvas with synthetic pointer, wheel, key and text input, then checks
 * their state, layout and callbacks. Where a test presses at fixed points, the widgets get
 * explicit rectangles, so the expected value can be worked out from the coordinates. Input queued
 * directly through input() takes effect in the next Frame(), while the Down, Move, Up and Tap
 * helpers need no further frame before their result is checked. Button states and table order are
 * read straight after a setting changes, but rectangles are read only after a Frame() has laid
 * them out. The right-to-left tests attach a Localization to the canvas and switch its current
 * language.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "ui_fixture.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace engine::ui;

// gtest builds a new fixture object for each TEST_F, so whatever UiTest holds is set up afresh and
// no widget or queued input carries over from one test to the next.
struct Widgets : ::testing::Test, uitest::UiTest {};

TEST_F(Widgets, ButtonStatesAndClicks) {
  Button& b = MakeButton(root(), "Ok", "OK");
  // The button covers x 100 to 400 and y 100 to 200, so {250, 150} is its centre and {900, 900} is
  // well outside it.
  b.Place({0, 0}, {100, 100}, {300, 100});
  int clicks = 0;
  b.onClick.Connect([&] { ++clicks; });
  Frame();
  EXPECT_EQ(b.state(), Button::State::Normal);
  input().QueuePointer(engine::PointerEvent::Type::Move, {250, 150}, 0);  // the mouse hovers
  Frame();
  EXPECT_EQ(b.state(), Button::State::Hover);
  EXPECT_NE(b.StateColor(Button::State::Hover), b.StateColor(Button::State::Normal));
  Down({250, 150});
  EXPECT_EQ(b.state(), Button::State::Pressed);
  EXPECT_EQ(clicks, 0) << "a click is down and up";
  Up({250, 150});
  EXPECT_EQ(clicks, 1);

  Down({250, 150});
  Up({900, 900});
  EXPECT_EQ(clicks, 1) << "released elsewhere: no click";

  // The state is read without a frame in between, so it has to follow the flag at once. Both the
  // pointer route and a direct Press() must be refused, which leaves the count at 1.
  b.interactable = false;
  EXPECT_EQ(b.state(), Button::State::Disabled);
  EXPECT_EQ(b.StateColor(Button::State::Disabled), b.style().disabled);
  Tap(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b.Press());
}

TEST_F(Widgets, ThePressGoesToTheButtonUnderTheCaption) {
  Button& b = MakeButton(root(), "Ok", "OK");
  b.Place({0.5f, 0.5f}, {0, 0}, {300, 100});
  Frame();
  ASSERT_NE(b.label(), nullptr);
  // The point is the centre of the 300 by 100 button, where its caption lies. If the label took
  // pointers, the hit would be the label and not the button.
  EXPECT_EQ(canvas->HitTest({b.rect().x + 150, b.rect().y + 50}), &b) << "the caption takes no pointers";
  Tap(b);
  EXPECT_EQ(b.clickCount(), 1u);
}

TEST_F(Widgets, ToggleGroupKeepsOneOn) {
  Widget& row = MakeContainer(root(), "Row");
  row.Stretch();
  auto& group = row.object().AddComponent<ToggleGroup>();
  std::vector<Toggle*> ts;
  for (int i = 0; i < 3; ++i) {
    Toggle& t = MakeToggle(row.object(), "T" + std::to_string(i), "t", false, Toggle::Look::Tab);
    // Tabs 180 wide at a spacing of 200 leave gaps of 20, so a tap on one cannot land on its
    // neighbour.
    t.Place({0, 0}, {200.0f * static_cast<float>(i), 0}, {180, 60});
    t.SetGroup(&group);
    ts.push_back(&t);
  }
  std::vector<std::pair<int, bool>> changes;
  for (int i = 0; i < 3; ++i) ts[static_cast<std::size_t>(i)]->onValueChanged.Connect([&, i](bool on) { changes.push_back({i, on}); });
  Frame();
  Tap(*ts[0]);
  Tap(*ts[2]);
  EXPECT_FALSE(ts[0]->isOn());
  EXPECT_TRUE(ts[2]->isOn());
  EXPECT_EQ(group.ActiveToggle(), ts[2]);
  // The second tap gives two notices, and their order matters: toggle 0 reports off before toggle
  // 2 reports on, so a listener never sees two toggles on at once.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}}));
  Tap(*ts[2]);
  EXPECT_TRUE(ts[2]->isOn()) << "the one on stays on";
  group.allowSwitchOff = true;
  Tap(*ts[2]);
  EXPECT_EQ(group.ActiveToggle(), nullptr);
}

TEST_F(Widgets, SliderFollowsPressAndDragWithinItsRange) {
  Slider& s = MakeSlider(root(), "Volume", 0, 10);
  s.wholeNumbers = true;
  s.Place({0, 0}, {100, 100}, {540, 40});  // the knob centre runs from x 120 to 620
  std::vector<float> values;
  s.onValueChanged.Connect([&](float v) { values.push_back(v); });
  Frame();
  // The knob travels 500 units for a range of 10, so one step is 50 wide: (370 - 120) / 50 = 5,
  // and the move to 470 gives 7. The press alone already sets the value, before any drag.
  Down({370, 120});
  EXPECT_EQ(s.value(), 5);
  Move({470, 120});
  EXPECT_EQ(s.value(), 7);
  Move({2000, 120});
  EXPECT_EQ(s.value(), 10) << "clamped";
  Up({2000, 120});
  // The release at the same spot adds no fourth entry.
  EXPECT_EQ(values, (std::vector<float>{5, 7, 10}));
  // Setting from code is clamped and rounded like a drag: -3 becomes 0 and is the fourth notice,
  // while 4.4 becomes 4 silently because of the false argument.
  s.SetValue(-3);
  EXPECT_EQ(s.value(), 0);
  s.SetValue(4.4f, false);
  EXPECT_EQ(s.value(), 4);
  EXPECT_EQ(values.size(), 4u) << "no notice when asked not to";
}

TEST_F(Widgets, TextInputEditsAndSubmits) {
  TextInput& field = MakeTextInput(root(), "Name", "name");
  field.Place({0, 0}, {100, 100}, {500, 80});
  field.maxLength = 6;
  std::vector<std::string> submitted;
  field.onSubmit.Connect([&](const std::string& s) { submitted.push_back(s); });
  Frame();
  input().QueueText("ignored");
  Frame();
  EXPECT_EQ(field.text(), "") << "not selected yet";
  Tap(field);
  EXPECT_TRUE(field.focused());
  input().QueueText("héllo\n");
  Frame();
  EXPECT_EQ(field.text(), "héllo") << "control characters dropped";
  // Each key gets its own frame, so one edit is complete before the next key is read.
  auto key = [&](engine::KeyCode k) {
    input().QueueKey(k, true);
    input().QueueKey(k, false);
    Frame();
  };
  // The caret stands after five characters; two steps left put it at 3, and backspace removes the
  // first l, leaving it at 2. It counts characters: as a byte offset it would be 3, since é takes
  // two bytes.
  key(SDLK_LEFT);
  key(SDLK_LEFT);
  key(SDLK_BACKSPACE);
  EXPECT_EQ(field.text(), "hélo");
  EXPECT_EQ(field.caret(), 2u);
  key(SDLK_HOME);
  key(SDLK_DELETE);
  EXPECT_EQ(field.text(), "élo");
  // The caret is at the start after Home and Delete. Three characters are present and six allowed,
  // so only the first three of these four letters go in, ahead of the existing text.
  input().QueueText("ابجد");
  Frame();
  EXPECT_EQ(field.text(), "ابجélo") << "cut at six characters, not bytes";
  key(SDLK_RETURN);
  EXPECT_EQ(submitted, std::vector<std::string>{"ابجélo"});
  Tap({1500, 900});
  EXPECT_FALSE(field.focused()) << "a press elsewhere takes the focus away";
}

TEST_F(Widgets, TableSortsByTheCustomOrder) {
  Table& table = root().CreateChild("Table").AddComponent<Table>();
  table.Place({0, 0}, {0, 0}, {0, 0}, {400, 0});
  table.padding = {0, 0};
  for (auto [name, score] : {std::pair{"b", 20}, std::pair{"a", 50}, std::pair{"c", 30}}) {
    Label& row = MakeLabel(table.object(), name, std::to_string(score));
    row.sizeDelta = {400, 60};
  }
  auto names = [&] {
    std::string s;
    for (engine::Object* o : table.Ordered()) s += o->name();
    return s;
  };
  EXPECT_EQ(names(), "bac");
  table.sorting = Table::Sorting::Alphabetic;
  EXPECT_EQ(names(), "abc");
  table.sorting = Table::Sorting::Custom;
  // Sorts by descending score: a with 50, c with 30, b with 20.
  table.sortBy = [](const engine::Object& x, const engine::Object& y) {
    return std::stoi(x.GetComponent<Label>()->text) > std::stoi(y.GetComponent<Label>()->text);
  };
  EXPECT_EQ(names(), "acb");
  // Ordered() already gave the new order, but the rows move only when a frame lays them out. With
  // no padding, rows 60 high start at 0, 60 and 120 and end at 180.
  Frame();
  EXPECT_EQ(table.object().Find("a")->GetComponent<Label>()->rect().y, 0);
  EXPECT_EQ(table.object().Find("c")->GetComponent<Label>()->rect().y, 60);
  EXPECT_EQ(table.object().Find("b")->GetComponent<Label>()->rect().y, 120);
  EXPECT_EQ(table.sizeDelta.y, 180) << "grows to hold its rows";
}

TEST_F(Widgets, ScrollViewClampsToItsContent) {
  ScrollView& view = MakeScrollView(root(), "View");
  view.Place({0, 0}, {100, 100}, {400, 300});
  Widget& content = *view.content();
  content.sizeDelta.y = 1000;
  Button& row = MakeButton(content.object(), "Row", "row");
  row.Place({0, 0}, {0, 0}, {400, 100});
  Frame();
  // Content 1000 high in a view 300 high leaves 700 to scroll, and nothing sideways.
  EXPECT_EQ(view.MaxOffset(), glm::vec2(0, 700));
  view.ScrollBy({0, -50});
  EXPECT_EQ(view.offset(), glm::vec2(0, 0));
  view.ScrollBy({0, 5000});
  EXPECT_EQ(view.offset(), glm::vec2(0, 700));

  view.SetOffset({0, 0});
  input().QueueWheel({0, -1}, {300, 250});  // one notch towards the user
  Frame(2);
  EXPECT_EQ(view.offset().y, view.wheelStep);

  // A drag that starts on a button inside scrolls and does not click.
  Down({300, 150});
  Move({300, 100});
  Move({300, 60});
  Up({300, 60});
  // The pointer went up from y 150 to 60, and the full 90 counts, including the first part of the
  // drag.
  EXPECT_EQ(view.offset().y, view.wheelStep + 90);
  EXPECT_EQ(row.clickCount(), 0u);

  // At 200 the content is shorter than the view, so the largest offset becomes 0.
  content.sizeDelta.y = 200;  // the content shrank: the offset follows
  Frame();
  EXPECT_EQ(view.offset(), glm::vec2(0, 0));
}

TEST_F(Widgets, LabelsReadTermsAndMirrorInRightToLeft) {
  engine::Localization loc;
  loc.AddLanguage({"en", "English", "English", false}, {{"generic_term_ok", "OK"}});
  loc.AddLanguage({"ar", "Arabic", "العربية", true}, {{"generic_term_ok", "حسنًا"}});
  canvas->localization = &loc;
  Label& l = MakeLabel(root(), "Ok", "generic_term_ok", true);
  EXPECT_EQ(l.DisplayText(), "OK");
  EXPECT_EQ(l.EffectiveAlign(), HAlign::Left);
  loc.SetCurrentLanguage("ar");
  EXPECT_EQ(l.DisplayText(), "حسنًا");
  EXPECT_EQ(l.EffectiveAlign(), HAlign::Right);
  l.mirrorInRtl = false;
  EXPECT_EQ(l.EffectiveAlign(), HAlign::Left);
}

TEST_F(Widgets, SliderRunsLeftwardsInRightToLeft) {
  engine::Localization loc;
  loc.AddLanguage({"en", "English", "English", false}, {});
  loc.AddLanguage({"ar", "Arabic", "العربية", true}, {});
  canvas->localization = &loc;
  loc.SetCurrentLanguage("ar");
  Slider& s = MakeSlider(root(), "Volume", 0, 10);
  s.wholeNumbers = true;
  s.Place({0, 0}, {100, 100}, {540, 40});  // the knob centre runs from x 620 (0) to 120 (10)
  Frame();
  // Measured from the right end, (620 - 570) / 50 = 1 and (620 - 170) / 50 = 9. With mirroring
  // off, the same press at 170 is measured from the left and gives 1.
  Tap({570, 120});
  EXPECT_EQ(s.value(), 1);
  Tap({170, 120});
  EXPECT_EQ(s.value(), 9);
  s.mirrorInRtl = false;
  Tap({170, 120});
  EXPECT_EQ(s.value(), 1);
}

// A row that mirrors its children: in Arabic each child takes the mirror image of its
// place, through an object without a widget, the grandchildren keep theirs inside it,
// and a switch of language turns it back without rebuilding anything.
TEST_F(Widgets, MirroredRowReadsFromTheRightInRightToLeft) {
  engine::Localization loc;
  loc.AddLanguage({"en", "English", "English", false}, {});
  loc.AddLanguage({"ar", "Arabic", "العربية", true}, {});
  canvas->localization = &loc;
  Widget& row = MakeContainer(root(), "Row");
  row.Place({0, 0}, {0, 0}, {100, 50}, {600, 100});
  row.mirrorChildrenInRtl = true;
  Widget& icon = MakeContainer(row.object(), "Icon");
  // The row spans x 100 to 700. The icon starts 10 from its left edge, at 110; mirrored, it ends
  // 10 from the right edge, so it starts at 700 - 10 - 80 = 610.
  icon.Place({0, 0.5f}, {0, 0.5f}, {10, 0}, {80, 80});
  Widget& fill = MakeContainer(row.object(), "Fill");
  // With a zero sizeDelta the width comes from the anchors alone: a quarter of 600 is 150, which
  // starts at 100, or at 700 - 150 = 550 when mirrored.
  fill.anchorMin = {0, 0};
  fill.anchorMax = {0.25f, 1};
  fill.pivot = {0, 0.5f};
  fill.sizeDelta = {0, 0};
  engine::Object& group = row.object().CreateChild("Group");  // no widget of its own
  Widget& badge = MakeContainer(group, "Badge");
  // Pinned to the right edge, the badge spans 640 to 680; its mirror image spans 120 to 160. Inner
  // stays 5 from the badge's left edge either way.
  badge.Place({1, 0}, {1, 0}, {-20, 10}, {40, 40});
  Widget& inner = MakeContainer(badge.object(), "Inner");
  inner.Place({0, 0}, {0, 0}, {5, 5}, {10, 10});

  struct Case {
    const char* language;
    float icon, fill, badge, inner;  // left edges
  };
  // English comes twice to show that the layout returns exactly and that mirroring does not build
  // up over switches.
  for (const Case& c : {Case{"en", 110, 100, 640, 645}, Case{"ar", 610, 550, 120, 125}, Case{"en", 110, 100, 640, 645}}) {
    SCOPED_TRACE(c.language);
    loc.SetCurrentLanguage(c.language);
    Frame();
    EXPECT_FLOAT_EQ(icon.rect().x, c.icon);
    EXPECT_FLOAT_EQ(fill.rect().x, c.fill);
    EXPECT_FLOAT_EQ(fill.rect().w, 150);
    EXPECT_FLOAT_EQ(badge.rect().x, c.badge);
    EXPECT_FLOAT_EQ(badge.rect().y, 60) << "only the horizontal turns";
    EXPECT_FLOAT_EQ(inner.rect().x, c.inner) << "inside a child nothing turns unless it asks";
  }
  EXPECT_EQ(icon.anchoredPosition().x, 10) << "the widget's own settings are left as they were";
  EXPECT_FLOAT_EQ(row.rect().x, 100) << "the row itself stays in its place";
}

TEST_F(Widgets, PressesTheUiMissesReachTheScene) {
  auto& cam = engine->CreateObject("Camera").AddComponent<engine::Camera>();
  // The eye is 0.01 off the vertical because a look-at exactly parallel to a vertical up axis has
  // no defined roll.
  cam.LookAt({0, 6, 0.01f}, {0, 0, 0});
  auto& floor = engine->CreateObject("Floor").AddComponent<engine::MeshRenderer>(
      std::make_shared<engine::Mesh>(engine::Mesh::Quad({20, 20})));
  int touches = 0;
  floor.onPointerDown = [&](const engine::PickHit&) { ++touches; };
  Button& b = MakeButton(root(), "Over", "over");
  b.Place({0.5f, 0.5f}, {0, 0}, {300, 100});
  Frame();
  Tap(b);
  EXPECT_EQ(touches, 0) << "the button took it first";
  Tap({200, 200});
  EXPECT_EQ(touches, 1);
}

}  // namespace
