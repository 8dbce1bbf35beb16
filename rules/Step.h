// One step of a move: the square it lands on and, for a jump, the square of the piece it takes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "rules/Block.h"

struct Step {
  Block destination;
  std::optional<Block> eats;

  Step() = default;
  explicit Step(Block dest, std::optional<Block> eaten = std::nullopt) : destination(dest), eats(eaten) {}

  bool kingability() const { return destination.kingability(); }
  // "[destination=r, c, eats=r, c]"; a plain step leaves the part after "eats=" empty.
  std::string ToString() const;

  friend bool operator==(const Step& a, const Step& b) { return a.destination == b.destination && a.eats == b.eats; }
};

template <>
struct std::hash<Step> {
  std::size_t operator()(const Step& s) const noexcept {
    return static_cast<std::size_t>(s.destination.index() ^ (s.eats ? s.eats->index() : 0));
  }
};
