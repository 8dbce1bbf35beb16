/*
 * Checks where the canvas and its layout containers put widgets, and which widget a point on the
 * screen hits. Most tests build a small tree, call Layout on the canvas and compare the resulting
 * rectangles, which are in canvas units with y growing downward. Rectangles are only brought up to
 * date by a layout pass, so a test that moves, scales or hides something lays out again before it
 * looks at them. The expected numbers can be worked out by hand from the anchors, padding and
 * spacing.
 */
#include <gtest/gtest.h>

#include "engine/i18n/Localization.h"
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
  // The right edge sits 20 in from 1920, so x is 1900 - 400 = 1500.
  EXPECT_EQ(panel.rect(), (RectF{1500, 30, 400, 200}));
  // Stretch takes left, top, right and bottom insets: the width is 400 - 10 - 30 = 360 and the
  // height 200 - 20 - 40 = 140.
  EXPECT_EQ(fill.rect(), (RectF{1510, 50, 360, 140}));
  // Without a separate pivot the anchor serves as one, so the widget is centred: 1500 + 200 - 50 =
  // 1650 and 30 + 100 - 25 = 105.
  EXPECT_EQ(centre.rect(), (RectF{1650, 105, 100, 50}));
  EXPECT_EQ(panel.ScreenRect(), (RectF{750, 15, 200, 100})) << "half size on a half-size screen";

  panel.object().localScale = {0.5f, 0.5f, 1};  // around the pivot (its top-right corner)
  t.canvas->Layout({960, 540});
  EXPECT_EQ(panel.rect(), (RectF{1700, 30, 200, 100}));
  // The child shrinks towards the panel's pivot at (1900, 30), not its own: 1900 - 250 / 2 = 1775
  // and 30 + 75 / 2 = 67.5.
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
  // x = 350 lies in both widgets, since the first spans 100 to 500 and the second 300 to 700.
  EXPECT_EQ(t.canvas->HitTest({350, 150}), &cover);
  cover.alpha = 0;
  EXPECT_EQ(t.canvas->HitTest({350, 150}), &back) << "a faded-out panel takes nothing";
  cover.alpha = 1;

  ScrollView& view = MakeScrollView(t.root(), "View");
  view.Place({0, 0}, {1000, 100}, {300, 300});
  Button& inside = MakeButton(*view.object().Find("Content"), "Inside", "x");
  inside.Place({0, 0}, {0, 250}, {300, 200});  // half of it below the view
  t.canvas->Layout({1920, 1080});
  // The button covers y from 350 to 550, but the view ends at 400. A point at 380 is in both,
  // while 500 is inside the button's own rectangle and still must hit nothing.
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
  // A tap sends its press and its release in separate frames, and neither may reach the button
  // while the modal covers it.
  t.Tap({100, 100});
  EXPECT_EQ(low.clickCount(), 0u) << "the modal blocks the button beneath";
  modal.object().SetActive(false);
  t.Tap({100, 100});
  // Exactly one click also proves that the blocked tap was not kept and delivered later.
  EXPECT_EQ(low.clickCount(), 1u);
}

}  // namespace

namespace {

using engine::RectF;
using namespace engine::ui;

// A row of three children in a 600 x 100 box (padding 10, spacing 20), in both reading
// directions; each case sets the children's sizes and the row's alignment.
struct LineCase {
  // Used as the test's name suffix, so it has to be made of letters, digits and underscores and be
  // unique among the cases.
  const char* name;
  std::vector<std::pair<glm::vec2, float>> children;  // preferred size, flex
  Align justify, align;
  std::vector<RectF> leftToRight;  // the rectangles, in child order
};

class RowLayout : public ::testing::TestWithParam<LineCase> {};

TEST_P(RowLayout, PlacesChildrenFromTheReadingSide) {
  const LineCase& c = GetParam();
  for (Direction d : {Direction::LeftToRight, Direction::RightToLeft}) {
    SCOPED_TRACE(d == Direction::LeftToRight ? "left to right" : "right to left");
    uitest::UiTest t;
    Row& row = t.root().CreateChild("Row").AddComponent<Row>();
    row.Place({0, 0}, {0, 0}, {600, 100});
    row.padding = Insets::All(10);
    row.spacing = 20;
    row.justify = c.justify;
    row.align = c.align;
    row.direction = d;
    std::vector<Widget*> kids;
    for (auto [size, flex] : c.children) {
      Widget& k = MakeContainer(row.object(), "K" + std::to_string(kids.size()));
      k.preferredSize = size;
      k.flex = flex;
      kids.push_back(&k);
    }
    t.canvas->Layout({1920, 1080});
    for (std::size_t i = 0; i < kids.size(); ++i) {
      RectF want = c.leftToRight[i];
      // Mirrors the expected rectangle within the 600 wide row: one at x = 10 with width 100 moves
      // to 600 - 10 - 100 = 490. The child order stays the same, only the side it starts from
      // changes.
      if (d == Direction::RightToLeft) want.x = 600 - want.x - want.w;
      EXPECT_EQ(kids[i]->rect(), want) << "child " << i;
    }
  }
}

// The padded room is 580 x 80. A child without a height of its own fills those 80, while one 40
// high under Align::Stretch keeps its height and is centred at y = 10 + 20 = 30. With flex, 580 -
// 100 - 2 * 20 = 440 is shared 1 to 3 as 110 and 330. Centred children take 220 with their gap, so
// they start at 10 + (580 - 220) / 2 = 190. Align::Stretch along the row puts the spare room
// between the children, and the last one starts at 590 - 100 = 490.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowLayout,
    ::testing::Values(
        LineCase{"fixed_from_start", {{{100, 0}, 0}, {{50, 40}, 0}}, Align::Start, Align::Stretch,
                 {{10, 10, 100, 80}, {130, 30, 50, 40}}},
        LineCase{"flex_shares_what_is_left", {{{100, 0}, 0}, {{0, 0}, 1}, {{0, 0}, 3}}, Align::Start, Align::Start,
                 {{10, 10, 100, 80}, {130, 10, 110, 80}, {260, 10, 330, 80}}},
        LineCase{"centred_and_bottom_aligned", {{{100, 30}, 0}, {{100, 30}, 0}}, Align::Center, Align::End,
                 {{190, 60, 100, 30}, {310, 60, 100, 30}}},
        LineCase{"spread_to_both_ends", {{{100, 0}, 0}, {{100, 0}, 0}}, Align::Stretch, Align::Stretch,
                 {{10, 10, 100, 80}, {490, 10, 100, 80}}},
        // 2 x 400 wanted, 560 free: each gives 120 (they have the same room above their minimum).
        LineCase{"short_of_room_both_shrink", {{{400, 0}, 0}, {{400, 0}, 0}}, Align::Start, Align::Stretch,
                 {{10, 10, 280, 80}, {310, 10, 280, 80}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ColumnLayout, ShrinksToMinimumsThenMeasuresNestedRows) {
  uitest::UiTest t;
  Column& column = t.root().CreateChild("Column").AddComponent<Column>();
  column.Place({0, 0}, {0, 0}, {300, 400});
  column.spacing = 10;
  Widget& a = MakeContainer(column.object(), "A");
  a.preferredSize = {0, 300};
  a.minSize = {0, 250};
  Widget& b = MakeContainer(column.object(), "B");
  b.preferredSize = {0, 300};
  // A nested row with no size of its own is as tall as its tallest child.
  Row& row = column.object().CreateChild("Row").AddComponent<Row>();
  Widget& cell = MakeContainer(row.object(), "Cell");
  cell.preferredSize = {80, 60};
  t.canvas->Layout({1920, 1080});
  // 660 wanted, 380 free: A may give 50 of 300, B and the row all they have above 0.
  EXPECT_GE(a.rect().h, 250);
  // The free 380 is the column's 400 less two gaps of 10. Only the total and A's minimum are fixed
  // here, not how the shortage is split among the three.
  EXPECT_NEAR(a.rect().h + b.rect().h + row.rect().h, 380, 0.01);
  // The preferred size is what the row asks for, measured from its cell, and does not change when
  // the column gives it less.
  EXPECT_EQ(row.PreferredSize(), (glm::vec2{80, 60}));
  EXPECT_EQ(b.rect().y, a.rect().h + 10);
  EXPECT_EQ(a.rect().w, 300) << "stretched across";

  column.object().Find("B")->SetActive(false);
  row.object().SetActive(false);
  t.canvas->Layout({1920, 1080});
  // The gaps beside hidden children vanish too, and with 400 available A no longer has to shrink.
  EXPECT_EQ(a.rect().h, 300) << "hidden children take no room";
}

TEST(ColumnLayout, StartSideFollowsTheLanguageAndFitsItsContent) {
  // The canvas is given only a pointer to this, so it is declared outside the loop and outlives
  // each canvas.
  engine::Localization ar;
  ar.AddLanguage({"ar", "Arabic", "العربية", true}, {});
  ar.SetCurrentLanguage("ar");
  for (bool rtl : {false, true}) {
    uitest::UiTest t;
    if (rtl) t.canvas->localization = &ar;
    Widget& holder = MakeContainer(t.root(), "Holder");
    holder.Place({0, 0}, {0, 0}, {400, 1000});
    // Stretched across the holder; only its height follows what it holds.
    Column& column = holder.object().CreateChild("Column").AddComponent<Column>();
    column.anchorMin = {0, 0};
    column.anchorMax = {1, 0};
    column.pivot = {0, 0};
    // Zero width on stretched anchors means the holder's full width. The height of 10 is only a
    // start that fitting to the content replaces.
    column.sizeDelta = {0, 10};
    column.padding = {20, 5, 0, 5};
    column.align = Align::Start;
    column.fitContent = true;
    Widget& k = MakeContainer(column.object(), "K");
    k.preferredSize = {100, 50};
    t.canvas->Layout({1920, 1080});
    // A second pass must leave the fitted height as it is rather than add the padding again.
    t.canvas->Layout({1920, 1080});
    // The padding of 20 belongs to the side where reading starts: x = 20 from the left, or 400 -
    // 20 - 100 = 280 when that side is the right. The height is 5 + 50 + 5 = 60.
    EXPECT_EQ(k.rect(), (RectF{rtl ? 280.0f : 20.0f, 5, 100, 50})) << (rtl ? "ar" : "en");
    EXPECT_EQ(column.rect().h, 60) << "grew to its content";
  }
}

TEST(StackLayout, OverlaysChildrenAlignedInThePaddedRoom) {
  uitest::UiTest t;
  Stack& stack = t.root().CreateChild("Stack").AddComponent<Stack>();
  stack.Place({0, 0}, {0, 0}, {200, 100});
  stack.padding = Insets::All(10);
  stack.halign = Align::End;
  stack.valign = Align::Center;
  Widget& fill = MakeContainer(stack.object(), "Fill");
  Widget& badge = MakeContainer(stack.object(), "Badge");
  badge.preferredSize = {40, 40};
  Widget& free = MakeContainer(stack.object(), "Free");
  free.ignoreLayout = true;
  free.Place({0, 0}, {0, 0}, {5, 5});
  t.canvas->Layout({1920, 1080});
  EXPECT_EQ(fill.rect(), (RectF{10, 10, 180, 80}));
  // Aligned to the end and centred in the padded room: 190 - 40 = 150 across and 10 + (80 - 40) /
  // 2 = 30 down.
  EXPECT_EQ(badge.rect(), (RectF{150, 30, 40, 40}));
  EXPECT_EQ(free.rect(), (RectF{0, 0, 5, 5})) << "ignores the layout";
}

TEST(GridLayout, FitsAsManyColumnsAsTheWidthHolds) {
  // Hides the file's other Case inside this test.
  struct Case {
    float width;
    int columns;
  };
  // n columns need 200n + 20(n - 1): 200, 420, 640 and 860. A width of 1000 would hold four but
  // the limit of 3 applies, 500 holds two, and 100 is too narrow even for one, yet the count never
  // drops below 1.
  for (Case c : {Case{1000, 3}, Case{500, 2}, Case{100, 1}}) {
    uitest::UiTest t;
    Grid& grid = t.root().CreateChild("Grid").AddComponent<Grid>();
    grid.Place({0, 0}, {0, 0}, {c.width, 0});
    grid.fitContent = false;
    grid.columns = 3;
    grid.fitColumns = true;
    grid.cellSize = {200, 100};
    grid.spacing = {20, 20};
    for (int i = 0; i < 4; ++i) MakeContainer(grid.object(), "C" + std::to_string(i));
    t.canvas->Layout({1920, 1080});
    EXPECT_EQ(grid.ColumnsNow(), c.columns) << c.width;
  }
}

}  // namespace
