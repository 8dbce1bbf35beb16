/*
 * Converts between world space and screen pixels for a camera, and tests rays against planes and
 * boxes. Projection, WorldToScreen and ScreenPointToRay share PixelRect, so they must be given the
 * same screen size to agree with each other. A picking ray goes from ScreenPointToRay into the
 * intersection functions.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Transform.h"

namespace engine {

std::optional<glm::vec3> IntersectPlaneY(const Ray& ray, float y) {
  // A parallel ray gives no hit, even when it lies in the plane.
  if (std::abs(ray.direction.y) < 1e-7f) return std::nullopt;
  float t = (y - ray.origin.y) / ray.direction.y;
  if (t < 0) return std::nullopt;
  return ray.At(t);
}

// Narrows the range of t to the part inside all three slabs: entering them at 2, 3 and 1 and
// leaving at 5, 8 and 6 gives 3. An origin inside the box gives 0.
std::optional<float> IntersectBox(const Ray& ray, glm::vec3 lo, glm::vec3 hi) {
  float tmin = 0.0f, tmax = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    float o = ray.origin[axis], d = ray.direction[axis];
    if (std::abs(d) < 1e-9f) {
      if (o < lo[axis] || o > hi[axis]) return std::nullopt;
      continue;
    }
    float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  return tmin;
}

void Camera::LookAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up) {
  glm::mat4 view = glm::lookAt(eye, target, up);
  object().localPosition = eye;
  // The inverse view maps camera axes to world axes, so its upper 3x3 part is the orientation.
  object().localRotation = glm::quat_cast(glm::mat3(glm::inverse(view)));
}

RectF Camera::PixelRect(glm::ivec2 s) const {
  return {viewport.x * s.x, viewport.y * s.y, viewport.z * s.x, viewport.w * s.y};
}

glm::mat4 Camera::View() const {
  glm::mat4 world = WorldMatrix(object());
  // Scale plays no part in a camera: rebuild from position and orientation only.
  glm::vec3 pos(world[3]);
  glm::mat3 axes(glm::normalize(glm::vec3(world[0])), glm::normalize(glm::vec3(world[1])),
                 glm::normalize(glm::vec3(world[2])));
  glm::mat4 rigid(axes);
  rigid[3] = glm::vec4(pos, 1.0f);
  return glm::inverse(rigid);
}

glm::vec3 Camera::Eye() const { return WorldPosition(object()); }

glm::mat4 Camera::Projection(glm::ivec2 screen) const {
  RectF r = PixelRect(screen);
  // Uses the viewport's shape, not the screen's; the fallback avoids dividing by zero height.
  float aspect = r.h > 0 ? r.w / r.h : 1.0f;
  return glm::perspective(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

std::optional<glm::vec3> Camera::WorldToScreen(glm::vec3 world, glm::ivec2 screen) const {
  glm::vec4 clip = Projection(screen) * View() * glm::vec4(world, 1.0f);
  // Points at or behind the eye plane would project mirrored or divide by zero.
  if (clip.w <= 1e-6f) return std::nullopt;
  glm::vec3 ndc = glm::vec3(clip) / clip.w;
  RectF r = PixelRect(screen);
  return glm::vec3(r.x + (ndc.x * 0.5f + 0.5f) * r.w, r.y + (0.5f - ndc.y * 0.5f) * r.h, ndc.z);
}

Ray Camera::ScreenPointToRay(glm::vec2 point, glm::ivec2 screen) const {
  RectF r = PixelRect(screen);
  float nx = r.w > 0 ? (point.x - r.x) / r.w * 2.0f - 1.0f : 0.0f;
  float ny = r.h > 0 ? 1.0f - (point.y - r.y) / r.h * 2.0f : 0.0f;
  glm::mat4 inv = glm::inverse(Projection(screen) * View());
  glm::vec4 nearP = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
  glm::vec4 farP = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
  glm::vec3 a = glm::vec3(nearP) / nearP.w, b = glm::vec3(farP) / farP.w;
  // The ray starts on the near plane, not at the eye, so hit distances count from there.
  return {a, glm::normalize(b - a)};
}

}  // namespace engine
