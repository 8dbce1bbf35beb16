/*
 * Places child widgets in lines, stacks, grids and tables. Size questions go down the tree: a Box
 * or Stack works out its preferred and minimum size from its children's, which may be containers
 * themselves. ArrangeChildren then reads the container's current size and writes each child's
 * anchors, size and position through PlaceAt. Positions are computed left to right and mirrored at
 * the end for right-to-left reading. The containers keep no layout results of their own, apart
 * from their size when they fit their content.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

bool LanguageRightToLeft(const Widget& w) {
  // A widget without a canvas counts as left to right.
  const Canvas* c = w.canvas();
  return c && c->IsRightToLeft();
}

bool ReadsRightToLeft(const Widget& w, Direction d) {
  return d == Direction::RightToLeft || (d == Direction::FromLanguage && LanguageRightToLeft(w));
}

// Puts `child` at (x, y) from the container's top-left with `size`, keeping its pivot so
// scale tweens still grow it from where they did.
void PlaceAt(Widget& child, float x, float y, glm::vec2 size) {
  child.anchorMin = child.anchorMax = {0.0f, 0.0f};
  child.sizeDelta = size;
  // The position is that of the pivot: x = 10 with width 100 and pivot 0.5 gives 60.
  child.SetAnchoredPosition({x + size.x * child.pivot.x, y + size.y * child.pivot.y});
}

// Offset of a `size` span in `room` for an alignment (Stretch keeps fixed spans centred).
float Offset(Align a, float room, float size) {
  // For a span of 40 in a room of 100: Start 0, End 60, otherwise 30. A span larger than the room
  // gives a negative offset, except at Start.
  switch (a) {
    case Align::Start: return 0;
    case Align::End: return room - size;
    default: return (room - size) / 2;
  }
}

// Size on one axis of a child in a line or stack: its preferred size clamped to the
// room, or the room when it has none; never below its minimum.
float Across(const Widget& w, glm::vec2 preferred, int axis, float room) {
  // In a room of 200, a preferred 80 stays 80, while 300 and 0 both give 200. A minimum of 250
  // wins over the room, and the child then sticks out.
  float size = preferred[axis] > 0 ? std::min(preferred[axis], room) : room;
  return std::max(size, w.MinimumSize()[axis]);
}

glm::vec2 Padding(const Insets& p) { return {p.start + p.end, p.top + p.bottom}; }

}  // namespace

// The children a container places, in child order. Inactive or destroyed objects, objects without
// a widget and widgets that opt out take no space.
std::vector<Widget*> LaidOutChildren(const Object& o) {
  std::vector<Widget*> out;
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (Object& c = o.child(i); c.activeSelf() && !c.IsDestroyed())
      if (Widget* w = WidgetOf(c); w && !w->ignoreLayout) out.push_back(w);
  return out;
}

// --- row and column

bool Box::RightToLeft() const { return ReadsRightToLeft(*this, direction); }

Box::Axis Box::AxisNow() const {
  const Canvas* c = canvas();
  // Only a canvas strictly taller than wide switches the axis; a square one keeps `axis`.
  return portraitAxis && c && c->size().y > c->size().x ? *portraitAxis : axis;
}

namespace {
bool HoldsSomething(const Object& o) {
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (o.child(i).activeSelf() && !o.child(i).IsDestroyed()) return true;
  return false;
}
}  // namespace

std::vector<Widget*> Box::Lined() const {
  std::vector<Widget*> kids = LaidOutChildren(object());
  // Emptiness is judged by active child objects alone, so a widget with no children is dropped
  // whatever it draws itself.
  if (skipEmpty) std::erase_if(kids, [](Widget* k) { return !HoldsSomething(k->object()); });
  return kids;
}

glm::vec2 Box::PreferredSize() const {
  glm::vec2 out = preferredSize;
  // With both axes given, the children need not be measured.
  if (out.x > 0 && out.y > 0) return out;
  // Indices into the vectors: m is the axis the children follow, c the one across it. The same
  // code thus serves rows and columns.
  const int m = AxisNow() == Axis::Horizontal ? 0 : 1, c = 1 - m;
  std::vector<Widget*> kids = Lined();
  float main = 0, cross = 0;
  for (Widget* k : kids) {
    glm::vec2 p = glm::max(k->PreferredSize(), k->MinimumSize());
    main += p[m];
    cross = std::max(cross, p[c]);
  }
  // A row of 100x40 and 60x50 with spacing 10 and padding 5 on each side comes to 180x60.
  if (!kids.empty()) main += spacing * static_cast<float>(kids.size() - 1);
  glm::vec2 content;
  content[m] = main;
  content[c] = cross;
  content += glm::vec2{padding.start + padding.end, padding.top + padding.bottom};
  if (out.x <= 0) out.x = content.x;
  if (out.y <= 0) out.y = content.y;
  return out;
}

glm::vec2 Box::MinimumSize() const {
  const int m = AxisNow() == Axis::Horizontal ? 0 : 1, c = 1 - m;
  std::vector<Widget*> kids = Lined();
  glm::vec2 content{0.0f};
  for (Widget* k : kids) {
    glm::vec2 least = k->MinimumSize();
    content[m] += least[m];
    content[c] = std::max(content[c], least[c]);
  }
  if (!kids.empty()) content[m] += spacing * static_cast<float>(kids.size() - 1);
  // `minSize` can raise the result but not push it below what the children need.
  return glm::max(minSize, content + Padding(padding));
}

void Box::ArrangeChildren() {
  std::vector<Widget*> kids = Lined();
  const bool horizontal = AxisNow() == Axis::Horizontal;
  const int m = horizontal ? 0 : 1, c = 1 - m;
  const bool rtl = RightToLeft();
  const glm::vec2 size = localSize();
  const float mainStart = horizontal ? padding.start : padding.top;
  const float mainEnd = horizontal ? padding.end : padding.bottom;
  const float crossStart = horizontal ? padding.top : padding.start;
  const float crossEnd = horizontal ? padding.bottom : padding.end;
  const float gaps = kids.empty() ? 0 : spacing * static_cast<float>(kids.size() - 1);
  // May be negative when padding and gaps alone exceed the size; the shrinking below then takes up
  // the shortage.
  const float room = size[m] - mainStart - mainEnd - gaps;
  const float crossRoom = std::max(0.0f, size[c] - crossStart - crossEnd);

  std::vector<float> span, least;
  float used = 0, flexSum = 0;
  for (Widget* k : kids) {
    least.push_back(k->MinimumSize()[m]);
    // Here a child's content counts through PreferredSize(), unlike across the line, where only
    // the `preferredSize` field does.
    span.push_back(std::max(k->PreferredSize()[m], least.back()));
    used += span.back();
    flexSum += std::max(0.0f, k->flex);
  }
  float left = room - used;
  // Spare room is shared by flex: 100 left over with flex 1 and 3 adds 25 and 75. A negative flex
  // counts as 0.
  if (left > 0 && flexSum > 0) {
    for (std::size_t i = 0; i < kids.size(); ++i) span[i] += left * std::max(0.0f, kids[i]->flex) / flexSum;
    left = 0;
  } else if (left < 0) {
    // Short of room: each gives way in proportion to what it has above its minimum.
    float give = 0;
    for (std::size_t i = 0; i < kids.size(); ++i) give += std::max(0.0f, span[i] - least[i]);
    if (give > 0) {
      // Spans of 200 and 100 with minimums 100 and 50 can give 150. When 75 is missing they give
      // 50 and 25, ending at 150 and 75. No child goes below its minimum; if that is not enough,
      // the line runs past its end.
      float take = std::min(-left, give);
      for (std::size_t i = 0; i < kids.size(); ++i) span[i] -= std::max(0.0f, span[i] - least[i]) / give * take;
      left += take;
    }
  }
  float at = mainStart, between = spacing;
  if (left > 0) {
    if (justify == Align::Stretch && kids.size() > 1)
      between += left / static_cast<float>(kids.size() - 1);
    else if (justify != Align::Stretch)
      at += Offset(justify, left, 0);
  }
  for (std::size_t i = 0; i < kids.size(); ++i) {
    // Across, only a size asked for keeps a child from filling the line.
    float crossSize = Across(*kids[i], kids[i]->preferredSize, c, crossRoom);
    float crossAt = crossStart + Offset(align, crossRoom, crossSize);
    glm::vec2 childSize;
    childSize[m] = span[i];
    childSize[c] = crossSize;
    float x = horizontal ? at : crossAt;
    float y = horizontal ? crossAt : at;
    // Mirrors x in rows and columns alike: in a width of 300, a child of 80 at x = 10 moves to
    // 210. In a column this swaps the start and end sides.
    if (rtl) x = size.x - x - childSize.x;
    PlaceAt(*kids[i], x, y, childSize);
    at += span[i] + between;
  }
  // Runs after the children are placed, which used the size read at the top. An axis with separate
  // anchors is left alone, since its size comes from the parent.
  if (fitContent) {
    glm::vec2 want = PreferredSize();
    if (anchorMin.x == anchorMax.x) sizeDelta.x = want.x;
    if (anchorMin.y == anchorMax.y) sizeDelta.y = want.y;
  }
}

// --- stack

glm::vec2 Stack::PreferredSize() const {
  glm::vec2 out = preferredSize;
  glm::vec2 content{0.0f};
  // Children share the same area, so the largest on each axis decides instead of a sum.
  for (Widget* k : LaidOutChildren(object())) content = glm::max(content, glm::max(k->PreferredSize(), k->MinimumSize()));
  content += Padding(padding);
  if (out.x <= 0) out.x = content.x;
  if (out.y <= 0) out.y = content.y;
  return out;
}

glm::vec2 Stack::MinimumSize() const {
  glm::vec2 content{0.0f};
  for (Widget* k : LaidOutChildren(object())) content = glm::max(content, k->MinimumSize());
  return glm::max(minSize, content + Padding(padding));
}

void Stack::ArrangeChildren() {
  const bool rtl = ReadsRightToLeft(*this, direction);
  const glm::vec2 size = localSize();
  const glm::vec2 room{std::max(0.0f, size.x - padding.start - padding.end),
                       std::max(0.0f, size.y - padding.top - padding.bottom)};
  for (Widget* k : LaidOutChildren(object())) {
    const glm::vec2 p = k->preferredSize;  // what it holds does not keep it from filling
    // Each axis is settled alone: a child may keep its preferred width and still fill the height.
    glm::vec2 s{Across(*k, p, 0, room.x), Across(*k, p, 1, room.y)};
    float x = padding.start + Offset(halign, room.x, s.x);
    float y = padding.top + Offset(valign, room.y, s.y);
    if (rtl) x = size.x - x - s.x;
    PlaceAt(*k, x, y, s);
  }
}

// --- grid

int Grid::ColumnsNow() const {
  int cols = std::max(1, columns);
  if (!fitColumns) return cols;
  // One extra gap is added because the last column needs none: with width 320, cells of 100 and
  // spacing 10, 330 / 110 gives 3 columns.
  float room = localSize().x - padding.start - padding.end + spacing.x;
  // The floor of 1 keeps the division valid when cell and spacing add up to 0.
  int fit = static_cast<int>(std::floor(room / std::max(1.0f, cellSize.x + spacing.x)));
  return std::clamp(fit, 1, cols);
}

void Grid::ArrangeChildren() {
  std::vector<Widget*> kids = LaidOutChildren(object());
  const int cols = ColumnsNow();
  const bool rtl = mirrorInRtl && LanguageRightToLeft(*this);
  const float width = localSize().x;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    // Fills row by row: with 3 columns, child 4 lands in column 1 of row 1, counting from 0. Every
    // child gets the cell size, whatever it prefers.
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    float x = padding.start + static_cast<float>(col) * (cellSize.x + spacing.x);
    float y = padding.top + static_cast<float>(row) * (cellSize.y + spacing.y);
    if (rtl) x = width - x - cellSize.x;
    PlaceAt(*kids[i], x, y, cellSize);
  }
  if (fitContent) {
    // Rounds up: 7 children in 3 columns need 3 rows. Fewer children than columns narrow the width
    // to the columns in use.
    int rows = (static_cast<int>(kids.size()) + cols - 1) / cols;
    int usedCols = std::min(cols, static_cast<int>(kids.size()));
    float w = usedCols > 0 ? static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x : 0;
    float h = rows > 0 ? static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y : 0;
    // Only a fixed-size axis follows the content; a stretched axis keeps its anchors.
    if (anchorMin.x == anchorMax.x) sizeDelta.x = w + padding.start + padding.end;
    if (anchorMin.y == anchorMax.y) sizeDelta.y = h + padding.top + padding.bottom;
  }
}

// --- table

std::vector<Object*> Table::Ordered() const {
  // Sorts a list of pointers, so the object's own child order stays as it is. The sort is stable:
  // equal names keep child order, as does Custom without a `sortBy`.
  std::vector<Object*> kids;
  for (Widget* w : LaidOutChildren(object())) kids.push_back(&w->object());
  if (sorting == Sorting::Alphabetic)
    std::stable_sort(kids.begin(), kids.end(), [](Object* a, Object* b) { return a->name() < b->name(); });
  else if (sorting == Sorting::Custom && sortBy)
    std::stable_sort(kids.begin(), kids.end(), [this](Object* a, Object* b) { return sortBy(*a, *b); });
  return kids;
}

void Table::ArrangeChildren() {
  std::vector<Object*> kids = Ordered();
  const std::size_t cols = static_cast<std::size_t>(std::max(1, columns));
  const std::size_t rows = (kids.size() + cols - 1) / cols;
  std::vector<float> widths(cols, 0.0f), heights(rows, 0.0f);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    Widget* w = WidgetOf(*kids[i]);
    // Columns are as wide as their widest cell and rows as tall as their tallest. The children's
    // own sizeDelta is the input and is written back unchanged, so arranging again gives the same
    // table.
    widths[i % cols] = std::max(widths[i % cols], w->sizeDelta.x);
    heights[i / cols] = std::max(heights[i / cols], w->sizeDelta.y);
  }
  const bool rtl = mirrorInRtl && LanguageRightToLeft(*this);
  const float width = localSize().x;
  float y = padding.y;
  for (std::size_t row = 0; row < rows; ++row) {
    float x = padding.x;
    for (std::size_t col = 0; col < cols; ++col) {
      std::size_t i = row * cols + col;
      // The last row may be short.
      if (i >= kids.size()) break;
      Widget* w = WidgetOf(*kids[i]);
      PlaceAt(*w, rtl ? width - x - w->sizeDelta.x : x, y, w->sizeDelta);
      // Padding lies on both sides of each cell: with padding 5 and a first column of 50, the
      // columns start at 5 and 65.
      x += widths[col] + 2 * padding.x;
    }
    y += heights[row] + 2 * padding.y;
  }
  // y already includes the top padding of a row that does not follow, so it is taken off: two rows
  // of 30 with padding 5 leave y at 85 and give 80.
  if (fitContent && anchorMin.y == anchorMax.y) sizeDelta.y = rows ? y - padding.y : 0;
}

}  // namespace engine::ui
