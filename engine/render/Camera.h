// A perspective camera on a scene object. It looks along the object's -Z with +Y up; its
// viewport is a rectangle in fractions of the screen (x, y from the top-left, w, h), so
// a camera can cover part of the screen (the board camera: width 0.6927).
#pragma once

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Object.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};  // unit length
  glm::vec3 At(float t) const { return origin + direction * t; }
};

// The point where `ray` meets the horizontal plane at height `y`, in front of its origin.
std::optional<glm::vec3> IntersectPlaneY(const Ray& ray, float y = 0.0f);
// Distance along `ray` to the axis-aligned box, or absent (a ray starting inside gives 0).
std::optional<float> IntersectBox(const Ray& ray, glm::vec3 boxMin, glm::vec3 boxMax);

class Camera : public Component {
 public:
  float fieldOfView = 40.0f;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 200.0f;
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  int depth = 0;  // cameras draw in increasing depth
  std::optional<Color> clearColor;  // fills the viewport before drawing when set

  // Places the camera's object (a root object, or one whose parents are unrotated and
  // unscaled) at `eye` looking at `target`.
  void LookAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up = {0.0f, 1.0f, 0.0f});

  RectF PixelRect(glm::ivec2 screen) const;
  glm::mat4 View() const;
  glm::mat4 Projection(glm::ivec2 screen) const;
  glm::vec3 Eye() const;

  // Screen pixel (y down) and clip depth (-1 near .. 1 far) of a world point; absent when
  // it is behind the camera.
  std::optional<glm::vec3> WorldToScreen(glm::vec3 world, glm::ivec2 screen) const;
  Ray ScreenPointToRay(glm::vec2 point, glm::ivec2 screen) const;
  bool ContainsScreenPoint(glm::vec2 point, glm::ivec2 screen) const { return PixelRect(screen).Contains(point); }
};

}  // namespace engine
