// Makes the game's piece sprites from the piece template (the current look's model) and
// the piece layer of a game.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>

#include "board/GameLook.h"
#include "engine/Engine.h"
#include "game/Presentation.h"

class TileSpritePool;

class SpriteFactory : public engine::Component, public ISpriteFactory {
 public:
  GameLook look;                    // the piece template's look
  TileSpritePool* tiles = nullptr;  // where the pieces' move trees take their sprites

  std::map<std::type_index, std::function<engine::Component*()>> registrations;

  // Null when nothing is registered for T; std::logic_error when what is made is no T.
  template <class T>
  T* Create() {
    auto it = registrations.find(std::type_index(typeid(T)));
    if (it == registrations.end()) return nullptr;
    engine::Component* made = it->second();
    T* result = dynamic_cast<T*>(made);
    if (made && !result) throw std::logic_error("sprite factory made the wrong type");
    return result;
  }

  std::unique_ptr<IPiecesController> CreatePiecesController() override;

 protected:
  void Awake() override;
};
