// The 3D scene: every active MeshRenderer drawn through every active Camera, flat
// Lambert shading from one directional light, painter-sorted triangles; and picking.
#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

class Engine;
class MeshRenderer;

struct Light {
  glm::vec3 direction{-0.3f, -1.0f, -0.45f};  // the way the light travels
  float ambient = 0.5f;
  float diffuse = 0.55f;
};

struct PickHit {
  MeshRenderer* renderer = nullptr;
  Camera* camera = nullptr;
  float distance = 0;
  glm::vec3 point{0.0f};
};

namespace Scene3D {

void Render(Engine& engine, Renderer& renderer, const Light& light);
void RenderCamera(Engine& engine, const Camera& camera, Renderer& renderer, const Light& light);

// The topmost (highest depth) active camera whose viewport holds `point`, or null.
Camera* CameraAt(Engine& engine, glm::vec2 point, glm::ivec2 screen);
// The nearest collider box on `ray` (boxes are the meshes' local bounds, transformed).
std::optional<PickHit> Raycast(Engine& engine, const Ray& ray);
// Through the camera under a screen point.
std::optional<PickHit> Pick(Engine& engine, glm::vec2 point, glm::ivec2 screen);
// The board-plane (y = 0) point under a screen point, through the camera there.
std::optional<glm::vec3> PickPlane(Engine& engine, glm::vec2 point, glm::ivec2 screen, float y = 0.0f);

}  // namespace Scene3D
}  // namespace engine
