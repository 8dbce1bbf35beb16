// The board camera: a perspective view in the left part of the screen, sent to the local
// player's side at the start, and swung to the side to move in two-player games.
#pragma once

#include <glm/vec3.hpp>

#include "engine/Engine.h"
#include "engine/audio/Synth.h"
#include "engine/render/Camera.h"
#include "game/Presentation.h"

class ChatRecord;
class GameBoard;

class GameSceneCamera : public engine::Component, public IGameSceneCamera {
 public:
  static constexpr float kViewportWidth = 0.6927084f;

  engine::SoundId messageClip = engine::SoundId::ChatMessage;
  engine::Camera* cam = nullptr;
  glm::vec3 pivotAxis{0.0f, 0.0f, 1.0f};
  bool previousUp = false;

  void FlipGameBoard(IGameBoard* gameBoard, bool active) override;
  void RotateGameBoard(bool up) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  glm::vec3 Target() const;
  void ChatReceived(ChatRecord* chat, bool full);
  GameBoard* board_ = nullptr;
  bool subscribed_ = false;
};
