/*
 * Turns the object toward its target on each update, and leaves the rotation as it was when there
 * is no target or no usable direction.
 */
#include "board/LookAt.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Transform.h"

void LookAt::Update() {
  if (!target || target->IsDestroyed()) return;
  const glm::vec3 from = engine::WorldPosition(object());
  const glm::vec3 to = engine::WorldPosition(*target);
  const glm::vec3 direction = to - from;
  // Two points in the same place give no direction, and normalizing a zero vector would divide by
  // zero.
  if (glm::length(direction) < 1e-6f) return;
  const glm::vec3 up = flip ? glm::vec3(0, 0, -1) : glm::vec3(0, 0, 1);
  // Looking straight along "up" has no defined roll: keep the last turn.
  if (glm::length(glm::cross(glm::normalize(direction), up)) < 1e-6f) return;
  object().localRotation = glm::quatLookAt(glm::normalize(direction), up);
}
