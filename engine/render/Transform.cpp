/*
 * Composes matrices that act on a point as scale, then rotation, then translation, multiplying
 * each ancestor in on the left up to the root.
 */
#include "engine/render/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Object.h"

namespace engine {

glm::mat4 LocalMatrix(const Object& o) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), o.localPosition) * glm::mat4_cast(o.localRotation);
  return glm::scale(m, o.localScale);
}

glm::mat4 WorldMatrix(const Object& o) {
  glm::mat4 m = LocalMatrix(o);
  for (const Object* p = o.parent(); p; p = p->parent()) m = LocalMatrix(*p) * m;
  return m;
}

// Column 3 of the matrix holds its translation.
glm::vec3 WorldPosition(const Object& o) { return glm::vec3(WorldMatrix(o)[3]); }

}  // namespace engine
