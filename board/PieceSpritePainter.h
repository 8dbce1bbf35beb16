// Gives a piece its colours in the look of the theme's piece model. A material here is a
// colour; a renderer with several materials is an object whose children are its submeshes.
#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/render/Color.h"
#include "rules/zeplogic/zeplogic.h"

class PieceSpritePainter : public engine::Component {
 public:
  engine::Color WhiteMaterial;
  engine::Color BlackMaterial;

  virtual void Paint(eColor color) = 0;

  // The materials of `renderer`: one per submesh child, in order (a lone mesh takes the first).
  static void SetMaterials(engine::Object* renderer, const std::vector<engine::Color>& materials);
  static std::vector<engine::Color> Materials(const engine::Object* renderer);

 protected:
  engine::Color Own(eColor color) const { return color == eColor_Black ? BlackMaterial : WhiteMaterial; }
  engine::Color Other(eColor color) const { return color == eColor_Black ? WhiteMaterial : BlackMaterial; }
};

// Discs: the body in the piece's own colour with the rim line in the other.
class PieceSpritePainter_Classic : public PieceSpritePainter {
 public:
  engine::Object* Body = nullptr;
  void Paint(eColor color) override;
};

// Rounded cubes: the body's base line in the other colour, the body in its own; the top
// square inset and the king's crown inset in the other colour.
class PieceSpritePainter_Modern : public PieceSpritePainter {
 public:
  engine::Object* Top_Square = nullptr;
  engine::Object* Top_King = nullptr;
  engine::Object* Body = nullptr;
  void Paint(eColor color) override;
};
