// The widget gallery: a code-built scene ("Gallery") showing every widget of the toolkit
// and a small 3D board, for looking at the UI and for screenshots. A tool, not one of the
// game's screens.
#pragma once

namespace engine {
class Engine;
class Localization;
}  // namespace engine

namespace engine::ui {

// Registers the scene "Gallery"; its labels read `localization` (may be null).
void RegisterGallery(Engine& engine, const Localization* localization);
void BuildGallery(Engine& engine, const Localization* localization);

}  // namespace engine::ui
