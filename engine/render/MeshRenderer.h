// Draws a mesh at its object's world transform; with `collider` set, rays can hit the
// mesh's bounding box (touches on pieces and squares).
#pragma once

#include <functional>
#include <memory>

#include "engine/Object.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

namespace engine {

struct PickHit;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> m, Color c = {}) : mesh(std::move(m)), color(c) {}

  std::shared_ptr<const Mesh> mesh;
  Color color;
  float alpha = 1.0f;
  int queue = 0;             // lower queues draw first; depth sorts within a queue
  bool unlit = false;        // colour as it is, no light
  bool doubleSided = false;  // back faces drawn too
  bool collider = true;

  // A touch on the screen that hit this object first (after the UI had its turn).
  std::function<void(const PickHit&)> onPointerDown;
};

}  // namespace engine
