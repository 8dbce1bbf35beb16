/*
 * Colours a piece in its own side's colour and the opposite one. SetMaterials() pairs colours with
 * an object's children by index, so the order in which the model adds them decides which part gets
 * which colour.
 */
#include "board/PieceSpritePainter.h"

#include "engine/render/MeshRenderer.h"

void PieceSpritePainter::SetMaterials(engine::Object* renderer, const std::vector<engine::Color>& materials) {
  if (!renderer || materials.empty()) return;
  if (auto* mr = renderer->GetComponent<engine::MeshRenderer>()) mr->color = materials.front();
  // Surplus children keep their colour and surplus colours are ignored; a child without a renderer
  // still uses up its place in the list.
  for (std::size_t i = 0; i < renderer->childCount() && i < materials.size(); ++i)
    if (auto* mr = renderer->child(i).GetComponent<engine::MeshRenderer>()) mr->color = materials[i];
}

std::vector<engine::Color> PieceSpritePainter::Materials(const engine::Object* renderer) {
  std::vector<engine::Color> out;
  if (!renderer) return out;
  if (renderer->childCount() == 0) {
    if (auto* mr = renderer->GetComponent<engine::MeshRenderer>()) out.push_back(mr->color);
    return out;
  }
  for (std::size_t i = 0; i < renderer->childCount(); ++i)
    if (auto* mr = renderer->child(i).GetComponent<engine::MeshRenderer>()) out.push_back(mr->color);
  return out;
}

void PieceSpritePainter_Classic::Paint(eColor color) { SetMaterials(Body, {Own(color), Other(color)}); }

void PieceSpritePainter_Modern::Paint(eColor color) {
  SetMaterials(Body, {Other(color), Own(color)});
  SetMaterials(Top_Square, {Other(color)});
  SetMaterials(Top_King, {Other(color)});
}
