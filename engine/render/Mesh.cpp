/*
 * Generates flat-shaded shapes as separate triangles, each with three vertices of its own. The
 * shape builders hand corners in any order to AddTriangle together with an outward direction, and
 * it settles the winding. Loft is the common base of rounded boxes and discs: it stacks outlines
 * of equal point count and joins neighbours. Adding a triangle leaves the bounds stale, so each
 * builder ends with ComputeBounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace engine {

void Mesh::ComputeBounds() {
  // An empty mesh gets a zero-size box at the origin, as front() needs a vertex.
  if (vertices.empty()) {
    boundsMin = boundsMax = glm::vec3(0.0f);
    return;
  }
  boundsMin = boundsMax = vertices.front();
  for (const glm::vec3& v : vertices) {
    boundsMin = glm::min(boundsMin, v);
    boundsMax = glm::max(boundsMax, v);
  }
}

void Mesh::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, Color color) {
  // A negative dot product means the front faces away from `outward`, and swapping two corners
  // turns it. In Quad's first triangle the edges (2x, 0, 0) and (2x, 0, 2z) have the cross product
  // (0, -4xz, 0), which points down, so b and c are swapped.
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
  auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
  if (!triangleColors.empty() || color != Color{}) {
    // Colours are stored only once a triangle is not plain white. The new indices are already in,
    // hence the -1: if the third triangle is the first coloured one, two white entries are filled
    // in before its own.
    triangleColors.resize(TriangleCount() - 1, Color{});
    triangleColors.push_back(color);
  }
}

// `other` must be a different mesh, since its arrays are read while this one's grow. The index
// order is copied as it is, so a mirroring matrix would turn the faces inside out.
void Mesh::Append(const Mesh& other, const glm::mat4& m, Color tint) {
  auto base = static_cast<std::uint32_t>(vertices.size());
  // Taken before the indices grow, so that the colour padding below covers just the older
  // triangles.
  std::size_t trianglesBefore = TriangleCount();
  for (const glm::vec3& v : other.vertices) vertices.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
  for (std::uint32_t i : other.indices) indices.push_back(base + i);
  if (!triangleColors.empty() || !other.triangleColors.empty() || tint != Color{}) {
    triangleColors.resize(trianglesBefore, Color{});
    for (std::size_t t = 0; t < other.TriangleCount(); ++t)
      triangleColors.push_back((t < other.triangleColors.size() ? other.triangleColors[t] : Color{}).Times(tint));
  }
  ComputeBounds();
}

Mesh Mesh::Quad(glm::vec2 size) {
  Mesh m;
  float x = size.x / 2, z = size.y / 2;
  glm::vec3 up(0, 1, 0);
  m.AddTriangle({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, up);
  m.AddTriangle({-x, 0, -z}, {x, 0, z}, {-x, 0, z}, up);
  m.ComputeBounds();
  return m;
}

Mesh Mesh::Box(glm::vec3 size) {
  Mesh m;
  glm::vec3 h = size / 2.0f;
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      glm::vec3 n(0.0f);
      n[axis] = static_cast<float>(sign);
      // The two axes spanning the face: for axis 1 (y) they are 2 (z) and 0 (x).
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      auto corner = [&](float su, float sv) {
        glm::vec3 p(0.0f);
        p[axis] = h[axis] * sign;
        p[u] = h[u] * su;
        p[v] = h[v] * sv;
        return p;
      };
      m.AddTriangle(corner(-1, -1), corner(1, -1), corner(1, 1), n);
      m.AddTriangle(corner(-1, -1), corner(1, 1), corner(-1, 1), n);
    }
  m.ComputeBounds();
  return m;
}

namespace {

// Rings of rounded rectangles stacked up a bevelled profile, capped at both ends.
Mesh Loft(float halfX, float halfZ, float cornerRadius, float height, float bevel, int cornerSegments,
          int bevelSegments) {
  // The bevel may take at most half of each dimension, or the bottom and top curves would cross.
  bevel = std::clamp(bevel, 0.0f, std::min({halfX, halfZ, height / 2}));
  cornerRadius = std::clamp(cornerRadius, 0.0f, std::min(halfX, halfZ));
  struct Level {
    float inset, y;
  };
  std::vector<Level> levels;
  const float quarter = std::numbers::pi_v<float> / 2;
  if (bevel > 0) {
    // The bottom curve starts inset by the whole bevel at y = 0 and ends at full width at y =
    // bevel. With bevel 1 and two segments the levels (inset, y) are (1, 0), (0.29, 0.29) and (0,
    // 1); the next loop mirrors them below `height`.
    for (int i = 0; i <= bevelSegments; ++i) {
      float a = quarter * static_cast<float>(i) / static_cast<float>(bevelSegments);
      levels.push_back({bevel * (1 - std::sin(a)), bevel * (1 - std::cos(a))});
    }
    for (int i = 0; i <= bevelSegments; ++i) {
      float a = quarter * static_cast<float>(i) / static_cast<float>(bevelSegments);
      levels.push_back({bevel * (1 - std::cos(a)), height - bevel + bevel * std::sin(a)});
    }
  } else {
    levels = {{0, 0}, {0, height}};
  }
  auto ring = [&](const Level& level) {
    std::vector<glm::vec3> points;
    float hx = halfX - level.inset, hz = halfZ - level.inset;
    // The radius shrinks with the inset, so a corner's centre stays put from level to level until
    // the radius reaches 0.
    float r = std::max(0.0f, cornerRadius - level.inset);
    const float cx[4] = {1, -1, -1, 1}, cz[4] = {1, 1, -1, -1};
    // Each ring gets 4 * (cornerSegments + 1) points in the same angular order, whatever its
    // level, so equal indices on two rings belong together.
    for (int corner = 0; corner < 4; ++corner)
      for (int s = 0; s <= cornerSegments; ++s) {
        float a = quarter * (static_cast<float>(corner) + static_cast<float>(s) / static_cast<float>(cornerSegments));
        points.push_back({cx[corner] * (hx - r) + r * std::cos(a), level.y, cz[corner] * (hz - r) + r * std::sin(a)});
      }
    return points;
  };
  Mesh m;
  std::vector<std::vector<glm::vec3>> rings;
  for (const Level& l : levels) rings.push_back(ring(l));
  const std::size_t n = rings.front().size();
  // Coinciding points are expected, such as where a disc's quarter arcs meet or when the bevel is
  // half the height and two levels are equal. Their empty triangles are dropped here.
  auto add = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 out) {
    if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) return;  // corners of zero radius
    m.AddTriangle(a, b, c, out);
  };
  for (std::size_t k = 0; k + 1 < rings.size(); ++k)
    for (std::size_t i = 0; i < n; ++i) {
      // Wraps around, so the last point joins the first and closes the outline.
      std::size_t j = (i + 1) % n;
      const glm::vec3 &a = rings[k][i], &b = rings[k][j], &c = rings[k + 1][i], &d = rings[k + 1][j];
      glm::vec3 mid = (a + b + c + d) / 4.0f;
      // Convex profile: every side face leans outward horizontally, however steep.
      glm::vec3 out(mid.x, 0, mid.z);
      add(a, b, c, out);
      add(b, d, c, out);
    }
  glm::vec3 top(0, height, 0), bottom(0, 0, 0);
  // A fan from the centre can fill each cap because the outline is convex around the y axis.
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = (i + 1) % n;
    add(top, rings.back()[i], rings.back()[j], {0, 1, 0});
    add(bottom, rings.front()[i], rings.front()[j], {0, -1, 0});
  }
  m.ComputeBounds();
  return m;
}

}  // namespace

Mesh Mesh::RoundedBox(glm::vec3 size, float cornerRadius, float bevel, int segments) {
  // Both counts are divisors in Loft and must not be 0; with `segments` 1, the halved count would
  // be.
  return Loft(size.x / 2, size.z / 2, cornerRadius, size.y, bevel, std::max(1, segments), std::max(1, segments / 2));
}

Mesh Mesh::Disc(float radius, float height, float bevel, int segments) {
  // With the corner radius equal to both half sizes the straight edges vanish and four quarter
  // arcs form a circle. 32 segments give 8 per quarter; 30 give 7, so 28 sides.
  return Loft(radius, radius, radius, height, bevel, std::max(2, segments / 4), 3);
}

Mesh Mesh::Ring(float innerRadius, float outerRadius, int segments) {
  Mesh m;
  segments = std::max(3, segments);
  glm::vec3 up(0, 1, 0);
  // Each step adds one quad between the two circles, split along the diagonal from i0 to o1.
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
    glm::vec3 i0(innerRadius * std::cos(a0), 0, innerRadius * std::sin(a0));
    glm::vec3 i1(innerRadius * std::cos(a1), 0, innerRadius * std::sin(a1));
    glm::vec3 o0(outerRadius * std::cos(a0), 0, outerRadius * std::sin(a0));
    glm::vec3 o1(outerRadius * std::cos(a1), 0, outerRadius * std::sin(a1));
    m.AddTriangle(i0, o0, o1, up);
    m.AddTriangle(i0, o1, i1, up);
  }
  m.ComputeBounds();
  return m;
}

}  // namespace engine
