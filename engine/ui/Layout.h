// Containers that place their active child widgets (each child's sizes: see Widget).
// Row and Column line children up along one axis with padding, spacing and alignment;
// Stack lays them over each other; Grid: equal cells, `columns` per row, in child order;
// Table: rows of `columns`, each column as wide as its widest cell and each row as tall
// as its tallest, in child order or sorted. Rows, stacks and grids follow the reading
// direction: in a right-to-left language (or `direction` RightToLeft) a row starts from
// the right, start padding and start alignment are on the right, so a screen declared
// with them mirrors without code of its own. Containers with `fitContent` grow their own
// size on axes they are not stretched along, so a ScrollView can scroll them.
#pragma once

#include <functional>
#include <optional>

#include "engine/ui/Widget.h"

namespace engine::ui {

enum class Direction { FromLanguage, LeftToRight, RightToLeft };
enum class Align { Start, Center, End, Stretch };

// Padding in reading terms: `start` is the left in a left-to-right language.
struct Insets {
  float start = 0, top = 0, end = 0, bottom = 0;
  static Insets All(float v) { return {v, v, v, v}; }
  static Insets Symmetric(float horizontal, float vertical) { return {horizontal, vertical, horizontal, vertical}; }
};

class Box : public Widget {
 public:
  enum class Axis { Horizontal, Vertical };
  Axis axis = Axis::Horizontal;
  Insets padding;
  float spacing = 0;
  Align justify = Align::Start;  // along the axis, for what the children leave over
  Align align = Align::Stretch;  // across the axis
  Direction direction = Direction::FromLanguage;
  bool fitContent = false;
  // The axis in a portrait window (the canvas taller than wide), e.g. side-by-side
  // columns one above the other; unset: `axis` always.
  std::optional<Axis> portraitAxis;
  // Children holding nothing shown (an empty screen stack) take no room.
  bool skipEmpty = false;

  Axis AxisNow() const;
  bool RightToLeft() const;
  glm::vec2 PreferredSize() const override;
  glm::vec2 MinimumSize() const override;
  void ArrangeChildren() override;

 private:
  std::vector<Widget*> Lined() const;
};

class Row : public Box {
 public:
  Row() { axis = Axis::Horizontal; }
};

class Column : public Box {
 public:
  Column() { axis = Axis::Vertical; }
};

class Stack : public Widget {
 public:
  Insets padding;
  Align halign = Align::Stretch, valign = Align::Stretch;
  Direction direction = Direction::FromLanguage;

  glm::vec2 PreferredSize() const override;
  glm::vec2 MinimumSize() const override;
  void ArrangeChildren() override;
};

class Grid : public Widget {
 public:
  glm::vec2 cellSize{200.0f, 200.0f};
  glm::vec2 spacing{16.0f, 16.0f};
  int columns = 3;
  // As many columns as the width holds (at least one, at most `columns`).
  bool fitColumns = false;
  Insets padding;
  bool fitContent = true;
  bool mirrorInRtl = true;

  int ColumnsNow() const;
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

// The children a container places: active, with a widget, not ignoring layout.
std::vector<Widget*> LaidOutChildren(const Object& object);

}  // namespace engine::ui
