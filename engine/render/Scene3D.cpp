/*
 * Meshes are turned on the CPU into one flat list of coloured screen triangles per camera, and the
 * order of that list alone settles which triangle covers which. Render walks the cameras from low
 * to high depth, so a later camera paints over an earlier one. Picking takes the same sorted list
 * backwards, which sends a screen point to the camera drawn on top, then tests the ray against
 * each collider's box. Nothing is kept between calls.
 */
#include "engine/render/Scene3D.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Transform.h"

namespace engine::Scene3D {
namespace {

// One projected triangle waiting to be sorted. Its depth is the squared distance from the eye to
// its centre, which sorts like the distance itself without a square root.
struct Tri {
  int queue;
  float depth;
  Vertex v[3];
};

std::vector<Camera*> SortedCameras(Engine& engine) {
  std::vector<Camera*> cams = engine.FindObjectsOfType<Camera>();
  std::erase_if(cams, [](Camera* c) { return !c->IsActiveAndEnabled(); });
  // The stable sort keeps cameras of equal depth in the order the engine listed them, so drawing
  // and picking settle ties alike.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cams;
}

}  // namespace

void RenderCamera(Engine& engine, const Camera& camera, Renderer& renderer, const Light& light) {
  glm::ivec2 screen = renderer.OutputSize();
  RectF rect = camera.PixelRect(screen);
  glm::mat4 viewProj = camera.Projection(screen) * camera.View();
  glm::vec3 eye = camera.Eye();
  glm::vec3 toLight = -glm::normalize(light.direction);
  std::vector<Tri> tris;
  for (MeshRenderer* mr : engine.FindObjectsOfType<MeshRenderer>()) {
    if (!mr->IsActiveAndEnabled() || !mr->mesh || mr->alpha <= 0) continue;
    const Mesh& mesh = *mr->mesh;
    glm::mat4 world = WorldMatrix(mr->object());
    std::vector<glm::vec3> wv(mesh.vertices.size());
    std::vector<glm::vec4> clip(mesh.vertices.size());
    for (std::size_t i = 0; i < wv.size(); ++i) {
      wv[i] = glm::vec3(world * glm::vec4(mesh.vertices[i], 1.0f));
      clip[i] = viewProj * glm::vec4(wv[i], 1.0f);
    }
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
      std::uint32_t ia = mesh.indices[3 * t], ib = mesh.indices[3 * t + 1], ic = mesh.indices[3 * t + 2];
      glm::vec3 a = wv[ia], b = wv[ib], c = wv[ic];
      glm::vec3 n = glm::cross(b - a, c - a);
      float len = glm::length(n);
      // A triangle with no area has no normal, and the division below would give NaN.
      if (len < 1e-12f) continue;
      n /= len;
      glm::vec3 centre = (a + b + c) / 3.0f;
      // Corners that run counter-clockwise as seen from the eye make the front side.
      bool front = glm::dot(n, eye - centre) > 0;
      if (!front && !mr->doubleSided) continue;
      // The back of a double-sided triangle is lit as if its normal faced the eye.
      if (!front) n = -n;
      // Triangles are not cut at the near plane: one corner too close drops the whole triangle.
      // With a positive near plane this also keeps the divide by w away from zero and negative
      // values.
      if (clip[ia].w < camera.nearPlane || clip[ib].w < camera.nearPlane || clip[ic].w < camera.nearPlane) continue;
      // With the default light, a face turned straight to it gets 0.5 + 0.55 = 1.05, and one
      // turned away gets 0.5.
      float k = mr->unlit ? 1.0f : light.ambient + light.diffuse * std::max(0.0f, glm::dot(n, toLight));
      Color base = mr->color;
      // The colour list may be shorter than the triangle list; the remaining triangles take the
      // renderer's colour alone.
      if (t < mesh.triangleColors.size()) base = base.Times(mesh.triangleColors[t]);
      Color shaded = base.Shaded(k).Faded(mr->alpha);
      Tri tri{mr->queue, glm::dot(centre - eye, centre - eye), {}};
      const std::uint32_t idx[3] = {ia, ib, ic};
      for (int j = 0; j < 3; ++j) {
        glm::vec4 p = clip[idx[j]];
        glm::vec3 ndc = glm::vec3(p) / p.w;
        // Screen y grows downward, so y is flipped: ndc.y = 1 lands on rect.y and ndc.y = -1 on
        // rect.y + rect.h.
        tri.v[j].position = {rect.x + (ndc.x * 0.5f + 0.5f) * rect.w, rect.y + (0.5f - ndc.y * 0.5f) * rect.h};
        tri.v[j].color = shaded;
      }
      tris.push_back(tri);
    }
  }
  // Lower queues come first whatever their distance; inside a queue the far triangles come before
  // the near ones.
  std::stable_sort(tris.begin(), tris.end(), [](const Tri& x, const Tri& y) {
    if (x.queue != y.queue) return x.queue < y.queue;
    return x.depth > y.depth;
  });
  renderer.SetClip(&rect);
  if (camera.clearColor) {
    Color c = *camera.clearColor;
    Vertex q[6] = {{{rect.x, rect.y}, c, {}},          {{rect.x + rect.w, rect.y}, c, {}},
                   {{rect.x + rect.w, rect.y + rect.h}, c, {}}, {{rect.x, rect.y}, c, {}},
                   {{rect.x + rect.w, rect.y + rect.h}, c, {}}, {{rect.x, rect.y + rect.h}, c, {}}};
    renderer.DrawTriangles(q, 6, nullptr, 0);
  }
  std::vector<Vertex> out;
  out.reserve(tris.size() * 3);
  for (const Tri& t : tris) out.insert(out.end(), t.v, t.v + 3);
  renderer.DrawTriangles(out.data(), static_cast<int>(out.size()), nullptr, 0);
  renderer.SetClip(nullptr);
}

void Render(Engine& engine, Renderer& renderer, const Light& light) {
  for (Camera* cam : SortedCameras(engine)) RenderCamera(engine, *cam, renderer, light);
}

Camera* CameraAt(Engine& engine, glm::vec2 point, glm::ivec2 screen) {
  std::vector<Camera*> cams = SortedCameras(engine);
  for (auto it = cams.rbegin(); it != cams.rend(); ++it)
    if ((*it)->ContainsScreenPoint(point, screen)) return *it;
  return nullptr;
}

std::optional<PickHit> Raycast(Engine& engine, const Ray& ray) {
  std::optional<PickHit> best;
  for (MeshRenderer* mr : engine.FindObjectsOfType<MeshRenderer>()) {
    if (!mr->IsActiveAndEnabled() || !mr->collider || !mr->mesh) continue;
    glm::mat4 world = WorldMatrix(mr->object());
    glm::mat4 inv = glm::inverse(world);
    // The direction is transformed with w = 0 so that the object's translation does not touch it.
    Ray local{glm::vec3(inv * glm::vec4(ray.origin, 1.0f)), glm::vec3(inv * glm::vec4(ray.direction, 0.0f))};
    float scale = glm::length(local.direction);
    if (scale < 1e-12f) continue;
    local.direction /= scale;
    // Flat meshes get a sliver of thickness so rays can hit them.
    glm::vec3 lo = mr->mesh->boundsMin - glm::vec3(1e-4f), hi = mr->mesh->boundsMax + glm::vec3(1e-4f);
    auto t = IntersectBox(local, lo, hi);
    if (!t) continue;
    glm::vec3 worldPoint = glm::vec3(world * glm::vec4(local.At(*t), 1.0f));
    // The box test runs in local units, so the distance is measured again in world space: under a
    // scale of 2, a local 3 is 6 here. Only then can hits on different meshes be compared.
    float distance = glm::length(worldPoint - ray.origin);
    if (!best || distance < best->distance) best = PickHit{mr, nullptr, distance, worldPoint};
  }
  return best;
}

std::optional<PickHit> Pick(Engine& engine, glm::vec2 point, glm::ivec2 screen) {
  Camera* cam = CameraAt(engine, point, screen);
  if (!cam) return std::nullopt;
  auto hit = Raycast(engine, cam->ScreenPointToRay(point, screen));
  if (hit) hit->camera = cam;
  return hit;
}

std::optional<glm::vec3> PickPlane(Engine& engine, glm::vec2 point, glm::ivec2 screen, float y) {
  Camera* cam = CameraAt(engine, point, screen);
  if (!cam) return std::nullopt;
  return IntersectPlaneY(cam->ScreenPointToRay(point, screen), y);
}

}  // namespace engine::Scene3D
