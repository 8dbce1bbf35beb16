/*
 * Turns shapes into coloured triangles whose soft edges come from blending vertex colours towards
 * zero alpha. Rounded shapes share one path: a list of offsets and colours goes to Bands, which
 * gets a matching outline for each from Contour, joins neighbouring outlines into strips and
 * submits them in one draw call. Circles are rounded rectangles with full corners, and a check
 * mark is two lines, each a quad strip with a circle on both ends.
 */
#include "engine/ui/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

namespace engine::ui::Painter {
namespace {

// Steps per quarter corner: a radius of 20 gives 8, anything under 7.5 gives 2, and 45 or more
// gives 18.
int Segments(float radius) { return std::clamp(static_cast<int>(radius / 2.5f), 2, 18); }

// The outline of `rect` grown by `offset` (negative shrinks) with corners of radius + offset.
std::vector<glm::vec2> Contour(const RectF& rect, float radius, float offset, int segments) {
  float maxR = std::min(rect.w, rect.h) / 2;
  radius = std::clamp(radius, 0.0f, maxR);
  // Shrinking stops at the centre line; corners keep their centres.
  float cx0 = rect.x + radius, cy0 = rect.y + radius;
  float cx1 = rect.x + rect.w - radius, cy1 = rect.y + rect.h - radius;
  float r = std::max(0.0f, radius + offset);
  // With radius 4 and offset -6, r is 0 and extra is -2, so the corner centres move in by 2 and
  // the outline is a sharp rectangle inset by 6.
  float extra = std::min(0.0f, radius + offset);  // shrink past the corner radius
  cx0 -= extra;
  cy0 -= extra;
  cx1 += extra;
  cy1 += extra;
  // Beyond the middle the sides would swap and turn the outline inside out, so they meet on the
  // centre line; the number of points stays the same.
  if (cx0 > cx1) cx0 = cx1 = (cx0 + cx1) / 2;
  if (cy0 > cy1) cy0 = cy1 = (cy0 + cy1) / 2;
  const float quarter = std::numbers::pi_v<float> / 2;
  // The order follows the angle: corner c sweeps from c to c + 1 quarter turns, beginning at the
  // corner with the largest x and y. Point i therefore faces the same way in each contour, which
  // Bands relies on to join them.
  const glm::vec2 centres[4] = {{cx1, cy1}, {cx0, cy1}, {cx0, cy0}, {cx1, cy0}};
  std::vector<glm::vec2> pts;
  pts.reserve(static_cast<std::size_t>(4 * (segments + 1)));
  for (int c = 0; c < 4; ++c)
    for (int s = 0; s <= segments; ++s) {
      float a = quarter * (static_cast<float>(c) + static_cast<float>(s) / static_cast<float>(segments));
      pts.push_back(centres[c] + r * glm::vec2(std::cos(a), std::sin(a)));
    }
  return pts;
}

// Bands between successive contours (offset, colour), with the first contour filled.
void Bands(Renderer& r, const RectF& rect, float radius, const std::vector<std::pair<float, Color>>& rings,
           bool fillInner) {
  if (rect.w <= 0 || rect.h <= 0 || rings.empty()) return;
  // One count, taken from the base radius, serves all rings; contours of different lengths would
  // break the index arithmetic below.
  int seg = Segments(radius);
  std::vector<Vertex> v;
  std::vector<int> idx;
  std::vector<std::vector<glm::vec2>> contours;
  for (const auto& [offset, color] : rings) contours.push_back(Contour(rect, radius, offset, seg));
  const int n = static_cast<int>(contours.front().size());
  if (fillInner) {
    // Vertex 0 is the hub of a triangle fan over the first contour, which works because the
    // outline is convex.
    v.push_back({{rect.x + rect.w / 2, rect.y + rect.h / 2}, rings.front().second, {}});
  }
  int base0 = static_cast<int>(v.size());
  for (std::size_t k = 0; k < contours.size(); ++k)
    for (const glm::vec2& p : contours[k]) v.push_back({p, rings[k].second, {}});
  if (fillInner)
    for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, base0 + i, base0 + (i + 1) % n});
  for (std::size_t k = 0; k + 1 < contours.size(); ++k) {
    // Points of ring k start at base0 + k * n. Each step i makes a quad of two triangles between
    // the rings, and j wraps to 0 to close the loop.
    int a = base0 + static_cast<int>(k) * n, b = a + n;
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      idx.insert(idx.end(), {a + i, b + i, b + j, a + i, b + j, a + j});
    }
  }
  r.DrawTriangles(v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace

void RoundedRect(Renderer& r, const RectF& rect, float radius, Color color) {
  if (color.a == 0) return;
  // The ramp is centred on the edge, half a pixel to each side, so the shape keeps its apparent
  // size.
  Bands(r, rect, radius, {{-0.5f, color}, {0.5f, color.Faded(0.0f)}}, true);
}

void RoundedOutline(Renderer& r, const RectF& rect, float radius, float width, Color color) {
  if (color.a == 0 || width <= 0) return;
  Color clear = color.Faded(0.0f);
  // The stroke lies inside the rectangle: width 3 gives offsets -3.5, -2.5, -0.5 and 0.5. The
  // minimum of 1 keeps them from running backwards.
  float inner = -std::max(width, 1.0f);
  Bands(r, rect, radius, {{inner - 0.5f, clear}, {inner + 0.5f, color}, {-0.5f, color}, {0.5f, clear}}, false);
}

void Shadow(Renderer& r, const RectF& rect, float radius, float blur, Color color) {
  if (color.a == 0) return;
  blur = std::max(1.0f, blur);
  // Contour adds each offset to the radius, so radius 10 with blur 5 gives corners of 10, 15 and
  // 20 if the rectangle is large enough.
  Bands(r, rect, radius + blur, {{-blur, color}, {0.0f, color.Faded(0.45f)}, {blur, color.Faded(0.0f)}}, true);
}

void Circle(Renderer& r, glm::vec2 c, float radius, Color color) {
  RoundedRect(r, {c.x - radius, c.y - radius, 2 * radius, 2 * radius}, radius, color);
}

void Line(Renderer& r, glm::vec2 a, glm::vec2 b, float width, Color color) {
  glm::vec2 d = b - a;
  float len = glm::length(d);
  // Too short to have a direction; dividing by the length would give useless values.
  if (len < 1e-3f) return;
  d /= len;
  glm::vec2 n(-d.y, d.x);
  float h = width / 2;
  Color clear = color.Faded(0.0f);
  // Core quad plus a one-pixel ramp on both long sides.
  glm::vec2 pts[4] = {a + n * (h + 0.5f), a + n * (h - 0.5f), a - n * (h - 0.5f), a - n * (h + 0.5f)};
  glm::vec2 off = b - a;
  Vertex v[8];
  Color cols[4] = {clear, color, color, clear};
  for (int i = 0; i < 4; ++i) {
    v[i] = {pts[i], cols[i], {}};
    v[i + 4] = {pts[i] + off, cols[i], {}};
  }
  // Vertices 0 to 3 run across the line at a, 4 to 7 are their counterparts at b; the three strips
  // are ramp, core, ramp.
  int idx[18] = {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3};
  r.DrawTriangles(v, 8, idx, 18);
  // The circles round the ends and also fill the notch where the two strokes of Check meet.
  Circle(r, a, h, color);
  Circle(r, b, h, color);
}

void Check(Renderer& r, const RectF& rect, float width, Color color) {
  // Fractions of the rectangle: in a 100 x 100 box the tick runs (22, 52), (42, 72), (78, 30).
  glm::vec2 p0{rect.x + rect.w * 0.22f, rect.y + rect.h * 0.52f};
  glm::vec2 p1{rect.x + rect.w * 0.42f, rect.y + rect.h * 0.72f};
  glm::vec2 p2{rect.x + rect.w * 0.78f, rect.y + rect.h * 0.30f};
  Line(r, p0, p1, width, color);
  Line(r, p1, p2, width, color);
}

void Image(Renderer& r, const Texture& texture, const RectF& rect, Color tint) {
  if (tint.a == 0) return;
  r.DrawTexture(texture, rect, tint);
}

}  // namespace engine::ui::Painter
