/*
 * Gives checked access to a move's squares and steps. A move of n steps has levels 0 to n for
 * squares, but only 0 to n - 1 for steps.
 */
#include "rules/Move.h"

#include <stdexcept>

Block Move::destination() const {
  if (steps.empty()) throw std::logic_error("destination of a move without steps");
  return steps.back().destination;
}

Block Move::BlockAt(int32_t level) const {
  if (level == 0) return start;
  // With two steps, level 2 reads step 1, the last; level 3 throws in StepAt.
  return StepAt(level - 1).destination;
}

const Step& Move::StepAt(int32_t level) const {
  if (level < 0 || level >= moveLength()) throw std::out_of_range("move has no step " + std::to_string(level));
  return steps[static_cast<std::size_t>(level)];
}

std::string Move::ToString() const {
  // Text forms go into logs, often of a refused move: never throw here.
  return "[Move: start=" + start.ToString() + ", destination=" + (steps.empty() ? std::string() : steps.back().destination.ToString()) + "]";
}
