#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

std::vector<Widget*> ActiveChildren(const Object& o) {
  std::vector<Widget*> out;
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (Object& c = o.child(i); c.activeSelf())
      if (Widget* w = WidgetOf(c)) out.push_back(w);
  return out;
}

bool Mirrored(const Widget& w, bool mirror) {
  const Canvas* c = w.canvas();
  return mirror && c && c->IsRightToLeft();
}

void PlaceAt(Widget& child, float x, float y, glm::vec2 size, bool rtl) {
  child.anchorMin = child.anchorMax = {rtl ? 1.0f : 0.0f, 0.0f};
  child.pivot = {rtl ? 1.0f : 0.0f, 0.0f};
  child.sizeDelta = size;
  child.SetAnchoredPosition({rtl ? -x : x, y});
}

}  // namespace

void Grid::ArrangeChildren() {
  std::vector<Widget*> kids = ActiveChildren(object());
  int cols = std::max(1, columns);
  bool rtl = Mirrored(*this, mirrorInRtl);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    PlaceAt(*kids[i], static_cast<float>(col) * (cellSize.x + spacing.x), static_cast<float>(row) * (cellSize.y + spacing.y),
            cellSize, rtl);
  }
  if (fitContent) {
    int rows = (static_cast<int>(kids.size()) + cols - 1) / cols;
    int usedCols = std::min(cols, static_cast<int>(kids.size()));
    float w = usedCols > 0 ? static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x : 0;
    float h = rows > 0 ? static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y : 0;
    // Only a fixed-size axis follows the content; a stretched axis keeps its anchors.
    if (anchorMin.x == anchorMax.x) sizeDelta.x = w;
    if (anchorMin.y == anchorMax.y) sizeDelta.y = h;
  }
}

std::vector<Object*> Table::Ordered() const {
  std::vector<Object*> kids;
  for (Widget* w : ActiveChildren(object())) kids.push_back(&w->object());
  if (sorting == Sorting::Alphabetic)
    std::stable_sort(kids.begin(), kids.end(), [](Object* a, Object* b) { return a->name() < b->name(); });
  else if (sorting == Sorting::Custom && sortBy)
    std::stable_sort(kids.begin(), kids.end(), [this](Object* a, Object* b) { return sortBy(*a, *b); });
  return kids;
}

void Table::ArrangeChildren() {
  std::vector<Object*> kids = Ordered();
  int cols = std::max(1, columns);
  std::size_t rows = (kids.size() + static_cast<std::size_t>(cols) - 1) / static_cast<std::size_t>(cols);
  std::vector<float> widths(static_cast<std::size_t>(cols), 0.0f), heights(rows, 0.0f);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    Widget* w = WidgetOf(*kids[i]);
    widths[i % static_cast<std::size_t>(cols)] = std::max(widths[i % static_cast<std::size_t>(cols)], w->sizeDelta.x);
    heights[i / static_cast<std::size_t>(cols)] = std::max(heights[i / static_cast<std::size_t>(cols)], w->sizeDelta.y);
  }
  bool rtl = Mirrored(*this, mirrorInRtl);
  float y = padding.y;
  for (std::size_t row = 0; row < rows; ++row) {
    float x = padding.x;
    for (std::size_t col = 0; col < static_cast<std::size_t>(cols); ++col) {
      std::size_t i = row * static_cast<std::size_t>(cols) + col;
      if (i >= kids.size()) break;
      Widget* w = WidgetOf(*kids[i]);
      PlaceAt(*w, x, y, w->sizeDelta, rtl);
      x += widths[col] + 2 * padding.x;
    }
    y += heights[row] + 2 * padding.y;
  }
  if (fitContent && anchorMin.y == anchorMax.y) sizeDelta.y = rows ? y - padding.y : 0;
}

}  // namespace engine::ui
