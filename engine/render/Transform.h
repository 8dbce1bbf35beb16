// World transforms of scene objects: local position, rotation and scale composed through
// the parent chain.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Object;

glm::mat4 LocalMatrix(const Object& object);
glm::mat4 WorldMatrix(const Object& object);
glm::vec3 WorldPosition(const Object& object);

}  // namespace engine
