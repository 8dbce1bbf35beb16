/*
 * Builds a step's text from the text of its squares.
 */
#include "rules/Step.h"

std::string Step::ToString() const {
  return "[destination=" + destination.ToString() + ", eats=" + (eats ? eats->ToString() : std::string()) + "]";
}
