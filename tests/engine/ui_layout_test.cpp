#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using engine::RectF;
using namespace engine::ui;

struct Case {
  glm::ivec2 screen;
  float scale;
  glm::vec2 canvasSize;
};

class CanvasScaling : public ::testing::TestWithParam<Case> {};

TEST_P(CanvasScaling, ScalesTheReferenceToTheScreen) {
  uitest::UiTest t(GetParam().screen);
  t.canvas->Layout(GetParam().screen);
  EXPECT_NEAR(t.canvas->scaleFactor(), GetParam().scale, 1e-4);
  EXPECT_NEAR(t.canvas->size().x, GetParam().canvasSize.x, 0.5);
  EXPECT_NEAR(t.canvas->size().y, GetParam().canvasSize.y, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(Case{{1920, 1080}, 1.0f, {1920, 1080}}, Case{{960, 540}, 0.5f, {1920, 1080}},
                                           Case{{3840, 2160}, 2.0f, {1920, 1080}},
                                           // 4:3 blends the two ratios: both axes keep room.
                                           Case{{1440, 1080}, 0.8660f, {1662.8f, 1247.1f}}));

TEST(Layout, AnchorsPivotOffsetsAndScale) {
  uitest::UiTest t({960, 540});
  Widget& panel = MakeContainer(t.root(), "Panel");
  panel.Place({1, 0}, {1, 0}, {-20, 30}, {400, 200});  // top-right corner
  Widget& fill = MakeContainer(panel.object(), "Fill");
  fill.Stretch(10, 20, 30, 40);
  Widget& centre = MakeContainer(panel.object(), "Centre");
  centre.Place({0.5f, 0.5f}, {0, 0}, {100, 50});
  t.canvas->Layout({960, 540});
  EXPECT_EQ(panel.rect(), (RectF{1500, 30, 400, 200}));
  EXPECT_EQ(fill.rect(), (RectF{1510, 50, 360, 140}));
  EXPECT_EQ(centre.rect(), (RectF{1650, 105, 100, 50}));
  EXPECT_EQ(panel.ScreenRect(), (RectF{750, 15, 200, 100})) << "half size on a half-size screen";

  panel.object().localScale = {0.5f, 0.5f, 1};  // around the pivot (its top-right corner)
  t.canvas->Layout({960, 540});
  EXPECT_EQ(panel.rect(), (RectF{1700, 30, 200, 100}));
  EXPECT_EQ(centre.rect(), (RectF{1775, 67.5f, 50, 25})) << "children scale with it";
}

TEST(HitTest, TopmostInDrawOrderAndClipped) {
  uitest::UiTest t;
  Button& back = MakeButton(t.root(), "Back", "back");
  back.Place({0, 0}, {100, 100}, {400, 200});
  Panel& cover = MakePanel(t.root(), "Cover");
  cover.Place({0, 0}, {300, 100}, {400, 200});  // drawn later: on top where they overlap
  t.canvas->Layout({1920, 1080});
  EXPECT_EQ(t.canvas->HitTest({150, 150}), &back);
  EXPECT_EQ(t.canvas->HitTest({350, 150}), &cover);
  cover.alpha = 0;
  EXPECT_EQ(t.canvas->HitTest({350, 150}), &back) << "a faded-out panel takes nothing";
  cover.alpha = 1;

  ScrollView& view = MakeScrollView(t.root(), "View");
  view.Place({0, 0}, {1000, 100}, {300, 300});
  Button& inside = MakeButton(*view.object().Find("Content"), "Inside", "x");
  inside.Place({0, 0}, {0, 250}, {300, 200});  // half of it below the view
  t.canvas->Layout({1920, 1080});
  EXPECT_EQ(t.canvas->HitTest({1100, 380}), &inside);
  EXPECT_EQ(t.canvas->HitTest({1100, 500}), nullptr) << "clipped by the view";
}

TEST(HitTest, SecondCanvasWithHigherSortOrderWins) {
  uitest::UiTest t;
  Button& low = MakeButton(t.root(), "Low", "low");
  low.Place({0, 0}, {0, 0}, {500, 500});
  Canvas& top = MakeCanvas(*t.engine, "Overlay");
  top.sortOrder = 10;
  Panel& modal = MakePanel(top.object(), "Modal");
  modal.Stretch();
  t.Frame();
  t.Tap({100, 100});
  EXPECT_EQ(low.clickCount(), 0u) << "the modal blocks the button beneath";
  modal.object().SetActive(false);
  t.Tap({100, 100});
  EXPECT_EQ(low.clickCount(), 1u);
}

}  // namespace
