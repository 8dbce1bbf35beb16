/*
 * Builds a piece's object tree from shared meshes and supplies the state machine that animates it.
 * PieceModel::Create picks one of two shapes by the look's pieceShape, hands both colours to a
 * painter on the root and collects the marks that show a king. The renderers made here have touch
 * turned off, so a press must land on the collider that PieceSpriteAnimation adds. The controller
 * is one constant object for all pieces; each piece runs its own Animator over it.
 */
#include "board/PieceModel.h"

#include "board/Meshes.h"
#include "board/PieceSpritePainter.h"
#include "engine/render/MeshRenderer.h"

namespace {

using Cond = engine::AnimatorController::Condition;

engine::Mesh CubeBase() { return engine::Mesh::RoundedBox({0.80f, 0.06f, 0.80f}, 0.14f, 0.02f, 4); }
engine::Mesh CubeBody() { return engine::Mesh::RoundedBox({0.74f, 0.28f, 0.74f}, 0.12f, 0.05f, 4); }
engine::Mesh CubeInset() { return BoardMeshes::SquareOutline(0.44f, 0.05f); }
engine::Mesh CubeCrown() { return BoardMeshes::Crown(0.26f, 0.2f, 0.012f); }
engine::Mesh DiscBody() { return engine::Mesh::Disc(0.39f, 0.2f, 0.05f, 40); }
engine::Mesh DiscRim() { return engine::Mesh::Ring(0.25f, 0.29f, 40); }
engine::Mesh DiscCrown() { return BoardMeshes::Crown(0.34f, 0.26f, 0.05f); }

// Insets lie on the body's top face: a later queue draws them over it whatever the sort.
engine::Object& Renderer(engine::Object& parent, const char* name, engine::Mesh (*mesh)(), glm::vec3 at,
                         bool unlit = false, int queue = 2) {
  engine::Object& o = parent.CreateChild(name);
  o.localPosition = at;
  auto& r = o.AddComponent<engine::MeshRenderer>(BoardMeshes::Shared(mesh));
  r.queue = queue;
  r.collider = false;
  r.unlit = unlit;
  return o;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> PieceModel::Controller() {
  static std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("alive", false);
    // No transition tests "king": it is a flag kept in the animator and read back to show or hide
    // the king marks.
    c->AddBool("king", false);
    for (const char* t : {"jump", "promote", "alert"}) c->AddTrigger(t);
    // The lengths, in seconds, also time the game: PieceSpriteAnimation::ClipLength finds them by
    // these names and gives 0 for one it can't find, so a renamed clip would end its wait at once.
    c->AddClip({"CubePrejump", 0.15f, false});
    c->AddClip({"CubeDeath", 0.4f, false});
    c->AddClip({"CubeSpwn", 0.35f, false});
    c->AddClip({"CubePromotion", 0.6f, false});
    c->AddClip({"CubeAlert", 0.5f, false});
    c->AddState("Hidden");
    c->AddState("Spawn", "CubeSpwn");
    c->AddState("Idle");
    c->AddState("Prejump", "CubePrejump");
    c->AddState("Promotion", "CubePromotion");
    c->AddState("Alert", "CubeAlert");
    c->AddState("Death", "CubeDeath");
    c->AddState("Dead");
    auto add = [&](const char* from, const char* to, std::vector<Cond> conditions, bool atEnd = false) {
      c->AddTransition({from, to, std::move(conditions), atEnd});
    };
    add("Hidden", "Spawn", {{Cond::Kind::IsTrue, "alive"}});
    add("Dead", "Spawn", {{Cond::Kind::IsTrue, "alive"}});
    for (const char* live : {"Spawn", "Idle", "Prejump", "Promotion", "Alert"})
      add(live, "Death", {{Cond::Kind::IsFalse, "alive"}});
    // With no conditions and atEnd set, an edge is taken when the clip has run out. Death has no
    // direct edge to Spawn, so a piece revived while dying finishes first and returns through
    // Dead.
    add("Death", "Dead", {}, true);
    add("Spawn", "Idle", {}, true);
    add("Idle", "Prejump", {{Cond::Kind::Trigger, "jump"}});
    add("Idle", "Promotion", {{Cond::Kind::Trigger, "promote"}});
    add("Idle", "Alert", {{Cond::Kind::Trigger, "alert"}});
    add("Alert", "Prejump", {{Cond::Kind::Trigger, "jump"}});
    for (const char* back : {"Prejump", "Promotion", "Alert"}) add(back, "Idle", {}, true);
    return c;
  }();
  return controller;
}

PieceModel PieceModel::Create(engine::Object& parent, const GameLook& look) {
  PieceModel model;
  model.controller = Controller();
  engine::Object& root = parent.CreateChild("Model");
  model.root = &root;
  if (look.pieceShape == GameLook::PieceShape::RoundedCube) {
    auto& painter = root.AddComponent<PieceSpritePainter_Modern>();
    painter.WhiteMaterial = look.white;
    painter.BlackMaterial = look.black;
    engine::Object& body = root.CreateChild("Body");
    // Child order matters to the painter, which colours Body's children by index: base first, cube
    // second.
    Renderer(body, "Base", CubeBase, {0, 0, 0});
    Renderer(body, "Cube", CubeBody, {0, 0.05f, 0});
    painter.Body = &body;
    // The cube's offset, its height and a small gap make 0.333, so the insets sit just above the
    // top face.
    const float top = 0.05f + 0.28f + 0.003f;
    painter.Top_Square = &Renderer(root, "Top_Square", CubeInset, {0, top, 0}, true, 3);
    painter.Top_King = &Renderer(root, "Top_King", CubeCrown, {0, top, 0}, true, 3);
    model.kingMarks.push_back(painter.Top_King);
    model.painter = &painter;
  } else {
    auto& painter = root.AddComponent<PieceSpritePainter_Classic>();
    painter.WhiteMaterial = look.white;
    painter.BlackMaterial = look.black;
    engine::Object& body = root.CreateChild("Body");
    Renderer(body, "Disc", DiscBody, {0, 0, 0});
    Renderer(body, "Rim", DiscRim, {0, 0.203f, 0}, true, 3);
    painter.Body = &body;
    // Hung on the root and not on Body, so Paint() leaves it alone and it keeps the look's crown
    // colour.
    engine::Object& crown = Renderer(root, "Crown", DiscCrown, {0, 0.2f, 0}, false, 3);
    crown.GetComponent<engine::MeshRenderer>()->color = look.crown;
    model.kingMarks.push_back(&crown);
    model.painter = &painter;
  }
  return model;
}
