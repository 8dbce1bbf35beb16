// Flat and small solid shapes of the board's marks and the pieces' insets, built once and
// shared by every renderer that draws them.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace BoardMeshes {

// A flat square outline in the XZ plane facing +Y: `outer` side, band `width`.
engine::Mesh SquareOutline(float outer, float width);
// A flat curved arrow (three quarters of a ring with a head), facing +Y.
engine::Mesh BackArrow(float radius, float width);
// A crown: a band with three points, flat in the XZ plane, extruded by `height`.
engine::Mesh Crown(float width, float depth, float height);
// A flat disc facing +Y.
engine::Mesh FlatDisc(float radius, int segments = 28);

// Shared copies (made on first use).
std::shared_ptr<const engine::Mesh> Shared(engine::Mesh (*make)());

}  // namespace BoardMeshes
