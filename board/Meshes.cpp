/*
 * Generates the small flat and raised meshes for the board as triangles around the origin, with y
 * up, and computes the bounds once the triangles are in. Shared keeps one finished mesh per
 * generator function for reuse.
 */
#include "board/Meshes.h"

#include <cmath>
#include <map>
#include <numbers>

namespace BoardMeshes {
namespace {
const glm::vec3 kUp(0, 1, 0);

// The corners must follow each other around the edge, since the quad is split along the diagonal
// from a to c.
void FlatQuad(engine::Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  m.AddTriangle(a, b, c, kUp);
  m.AddTriangle(a, c, d, kUp);
}
}  // namespace

// `outer` is the full side and `width` the thickness of the band: 1 and 0.1 give edges at 0.5 and
// 0.4. Two strips run the full length and the other two fit between them, so no corner is covered
// twice.
engine::Mesh SquareOutline(float outer, float width) {
  engine::Mesh m;
  const float o = outer / 2, i = o - width;
  FlatQuad(m, {-o, 0, -o}, {o, 0, -o}, {o, 0, -i}, {-o, 0, -i});
  FlatQuad(m, {-o, 0, i}, {o, 0, i}, {o, 0, o}, {-o, 0, o});
  FlatQuad(m, {-o, 0, -i}, {-i, 0, -i}, {-i, 0, i}, {-o, 0, i});
  FlatQuad(m, {i, 0, -i}, {o, 0, -i}, {o, 0, i}, {i, 0, i});
  m.ComputeBounds();
  return m;
}

engine::Mesh BackArrow(float radius, float width) {
  engine::Mesh m;
  const float pi = std::numbers::pi_v<float>;
  // The arc runs from 45 to 315 degrees in 20 steps of 13.5, leaving a quarter open around +x for
  // the arrow's head.
  const float start = 0.25f * pi, end = 1.75f * pi;
  const int segments = 20;
  const float ri = radius - width / 2, ro = radius + width / 2;
  auto at = [](float r, float a) { return glm::vec3(r * std::cos(a), 0, r * std::sin(a)); };
  for (int s = 0; s < segments; ++s) {
    float a0 = start + (end - start) * s / segments, a1 = start + (end - start) * (s + 1) / segments;
    FlatQuad(m, at(ri, a0), at(ro, a0), at(ro, a1), at(ri, a1));
  }
  // The head at the arc's start, pointing along the way back (decreasing angle).
  glm::vec3 tip = at(radius, start - 0.45f);
  // The base reaches 0.9 widths past both edges of the band, 2.8 widths in all, and the tip lies
  // 0.45 radians, about 26 degrees, into the gap.
  m.AddTriangle(at(ri - width * 0.9f, start), at(ro + width * 0.9f, start), tip, kUp);
  m.ComputeBounds();
  return m;
}

engine::Mesh Crown(float width, float depth, float height) {
  // Outline in the XZ plane (x across, z from the band's bottom -depth/2 to the points' tips).
  const float w = width / 2, z0 = depth / 2, zb = -depth * 0.05f, zt = -depth / 2;
  // The points face -z. For a depth of 1 the band starts at z = 0.5, the notches lie at -0.05, the
  // outer points at -0.5 and the middle one a little further, at -0.58.
  const glm::vec2 outline[] = {{-w, z0},        {w, z0},        {w, zt},           {w * 0.5f, zb},
                               {0, zt - depth * 0.08f}, {-w * 0.5f, zb}, {-w, zt}};
  const int n = 7;
  engine::Mesh m;
  // Top face as a fan from the band's centre (the outline is star-shaped around it).
  glm::vec3 centre(0, height, z0 * 0.4f);
  for (int i = 0; i < n; ++i) {
    glm::vec2 p = outline[i], q = outline[(i + 1) % n];
    m.AddTriangle(centre, {p.x, height, p.y}, {q.x, height, q.y}, kUp);
  }
  // Sides.
  for (int i = 0; i < n; ++i) {
    glm::vec2 p = outline[i], q = outline[(i + 1) % n];
    glm::vec2 mid = (p + q) * 0.5f;
    // The direction from the centre through the middle of an edge tells both triangles of that
    // side which way is outward.
    glm::vec3 out(mid.x - centre.x, 0, mid.y - centre.z);
    m.AddTriangle({p.x, 0, p.y}, {q.x, 0, q.y}, {q.x, height, q.y}, out);
    m.AddTriangle({p.x, 0, p.y}, {q.x, height, q.y}, {p.x, height, p.y}, out);
  }
  m.ComputeBounds();
  return m;
}

engine::Mesh FlatDisc(float radius, int segments) {
  engine::Mesh m;
  const float pi = std::numbers::pi_v<float>;
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * pi * s / segments, a1 = 2 * pi * (s + 1) / segments;
    m.AddTriangle({0, 0, 0}, {radius * std::cos(a0), 0, radius * std::sin(a0)},
                  {radius * std::cos(a1), 0, radius * std::sin(a1)}, kUp);
  }
  m.ComputeBounds();
  return m;
}

// The key is the function's address, so a mesh with other sizes needs a function of its own. The
// first call builds the mesh; later ones return the same one, which the cache keeps alive and
// which is const because its users share it.
std::shared_ptr<const engine::Mesh> Shared(engine::Mesh (*make)()) {
  static std::map<engine::Mesh (*)(), std::shared_ptr<const engine::Mesh>> cache;
  auto& slot = cache[make];
  if (!slot) slot = std::make_shared<const engine::Mesh>(make());
  return slot;
}

}  // namespace BoardMeshes
