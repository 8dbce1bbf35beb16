// Containers that place their active child widgets. Grid: equal cells, `columns` per
// row, in child order. Table: rows of `columns`, each column as wide as its widest cell
// and each row as tall as its tallest, in child order or sorted. Both grow their own
// height (and Grid its width) to fit what they hold when `fitContent` is set, so a
// ScrollView can scroll them. Children are placed from the top-left; in a right-to-left
// language from the top-right when `mirrorInRtl`.
#pragma once

#include <functional>

#include "engine/ui/Widget.h"

namespace engine::ui {

class Grid : public Widget {
 public:
  glm::vec2 cellSize{200.0f, 200.0f};
  glm::vec2 spacing{16.0f, 16.0f};
  int columns = 3;
  bool fitContent = true;
  bool mirrorInRtl = true;

  void ArrangeChildren() override;
};

class Table : public Widget {
 public:
  enum class Sorting { None, Alphabetic, Custom };
  int columns = 1;
  glm::vec2 padding{8.0f, 8.0f};
  Sorting sorting = Sorting::None;
  // Custom order: true when `a` comes before `b`.
  std::function<bool(const Object& a, const Object& b)> sortBy;
  bool fitContent = true;
  bool mirrorInRtl = true;

  // The placed children in their order (after the last layout).
  std::vector<Object*> Ordered() const;
  void ArrangeChildren() override;
};

}  // namespace engine::ui
