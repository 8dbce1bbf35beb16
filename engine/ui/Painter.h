// Shapes drawn as triangles, in output pixels: anti-aliased rounded rectangles (a
// one-pixel alpha ramp at the edge), outlines, soft shadows, circles, check marks.
#pragma once

#include <glm/vec2.hpp>

#include "engine/render/Renderer.h"

namespace engine::ui::Painter {

void RoundedRect(Renderer& r, const RectF& rect, float radius, Color color);
void RoundedOutline(Renderer& r, const RectF& rect, float radius, float width, Color color);
// A blurred copy of the rectangle's shape, `blur` pixels wide on each side of its edge.
void Shadow(Renderer& r, const RectF& rect, float radius, float blur, Color color);
void Circle(Renderer& r, glm::vec2 centre, float radius, Color color);
// A tick inside `rect` drawn with strokes `width` pixels thick.
void Check(Renderer& r, const RectF& rect, float width, Color color);
// A thick anti-aliased line segment with round-ish ends.
void Line(Renderer& r, glm::vec2 a, glm::vec2 b, float width, Color color);
void Image(Renderer& r, const Texture& texture, const RectF& rect, Color tint);

}  // namespace engine::ui::Painter
