// A whole move: the start square and one step per jump (a plain move has one step without `eats`).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/Block.h"
#include "rules/Step.h"

// A node of a traced path: the step that arrives on it (if any) and the node it came from.
template <class T>
concept PathNode = requires(const T& node) {
  { node.step() } -> std::convertible_to<const std::optional<Step>&>;
  { node.parent() } -> std::convertible_to<const T*>;
};

struct Move {
  Block start;
  std::vector<Step> steps;

  Move() = default;
  explicit Move(Block from, std::vector<Step> path = {}) : start(from), steps(std::move(path)) {}

  // The move a player traced: walks up from the leaf while the nodes carry a step, so the
  // steps come out in the order they were played.
  template <PathNode Node>
  Move(Block from, const Node& leaf) : start(from) {
    std::vector<Step> reversed;
    for (const Node* node = &leaf; node != nullptr && node->step(); node = node->parent())
      reversed.push_back(*node->step());
    steps.assign(reversed.rbegin(), reversed.rend());
  }

  // The last step's destination; std::logic_error for a move without steps.
  Block destination() const;
  // The move captures (its first step eats).
  bool appetite() const { return !steps.empty() && steps.front().eats.has_value(); }
  int32_t moveLength() const { return static_cast<int32_t>(steps.size()); }
  // `start` at level 0, else the destination of step level - 1; std::out_of_range past the end.
  Block BlockAt(int32_t level) const;
  // Step `level`; std::out_of_range past the end.
  const Step& StepAt(int32_t level) const;

  // "[Move: start=r, c, destination=r, c]"; a move without steps prints an empty destination.
  std::string ToString() const;

  friend bool operator==(const Move& a, const Move& b) { return a.start == b.start && a.steps == b.steps; }
};

template <>
struct std::hash<Move> {
  std::size_t operator()(const Move& m) const noexcept { return static_cast<std::size_t>(m.start.index()); }
};
