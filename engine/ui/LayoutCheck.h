// Finds what a window size breaks in a laid-out widget tree: shown widgets reaching past
// the window (less what clipping parents cut off) and text or controls lying over other
// text or controls. For the tests and tools that try screens at many window sizes.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"

namespace engine::ui {

// One line per fault, naming the widgets by their paths; empty when the tree fits.
// Uses the rectangles of the canvas's last Layout.
std::vector<std::string> LayoutFaults(const Canvas& canvas, float tolerance = 1.0f);

}  // namespace engine::ui
