// Triangle meshes for the 3D scene, in local coordinates, with one optional colour per
// triangle (multiplied with the renderer's colour). Shading is flat, per triangle.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Color.h"

namespace engine {

struct Mesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
  std::vector<Color> triangleColors;   // empty, or one per triangle
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};

  std::size_t TriangleCount() const { return indices.size() / 3; }
  void ComputeBounds();
  // Adds a triangle, turned so that its front faces along `outward`.
  void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, Color color = {});
  // Adds `other` transformed by `transform`, its triangles tinted by `tint`.
  void Append(const Mesh& other, const glm::mat4& transform, Color tint = {});

  // A flat square in the XZ plane facing +Y, centred on the origin.
  static Mesh Quad(glm::vec2 size);
  // A box centred on the origin.
  static Mesh Box(glm::vec3 size);
  // A box standing on y = 0 with rounded vertical edges (`cornerRadius`) and a rounded
  // top and bottom edge (`bevel`).
  static Mesh RoundedBox(glm::vec3 size, float cornerRadius, float bevel, int segments = 4);
  // A disc (short cylinder) standing on y = 0 with a rounded rim.
  static Mesh Disc(float radius, float height, float bevel, int segments = 32);
  // A flat ring in the XZ plane facing +Y (tile markers).
  static Mesh Ring(float innerRadius, float outerRadius, int segments = 32);
};

}  // namespace engine
