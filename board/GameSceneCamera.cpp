/*
 * Places the board camera and plays a sound for incoming chat. FlipGameBoard chooses the side and
 * the up vector and remembers the board; RotateGameBoard later swings the eye between the two
 * sides, using both.
 */
#include "board/GameSceneCamera.h"

#include <cmath>

#include "app/events/UIEvents.h"
#include "board/GameBoard.h"
#include "board/SceneTweens.h"
#include "engine/render/Transform.h"
#include "engine/ui/UISound.h"

void GameSceneCamera::Awake() {
  cam = object().GetComponent<engine::Camera>();
  if (!cam) cam = &object().AddComponent<engine::Camera>();
  cam->viewport.z = kViewportWidth;
  // The board is laid out with x = col and z = row, which reads right seen from above
  // only through a left-handed view: the camera mirrors its x axis.
  object().localScale.x = -std::abs(object().localScale.x);
}

void GameSceneCamera::OnEnable() {
  // The flag pairs each subscription with one removal, so a repeated enable can't make the sound
  // play twice.
  if (subscribed_) return;
  UIEvents::Game::ChatReceived().Subscribe(this, &GameSceneCamera::ChatReceived);
  subscribed_ = true;
}

void GameSceneCamera::OnDisable() {
  if (!subscribed_) return;
  UIEvents::Game::ChatReceived().Unsubscribe(this, &GameSceneCamera::ChatReceived);
  subscribed_ = false;
}

void GameSceneCamera::ChatReceived(ChatRecord*, bool) { engine::ui::UISound::Play(messageClip); }

glm::vec3 GameSceneCamera::Target() const {
  // Until FlipGameBoard has supplied a GameBoard, the camera aims at the world's origin.
  return board_ ? engine::WorldPosition(board_->object()) : glm::vec3(0.0f);
}

void GameSceneCamera::FlipGameBoard(IGameBoard* gameBoard, bool active) {
  board_ = dynamic_cast<GameBoard*>(gameBoard);
  // "Up" stands for the eye at negative z. An active flip takes the eye from z = -7.2 to 7.2, so
  // the flag becomes false, and RotateGameBoard(false) then has nothing to do.
  previousUp = !active;
  pivotAxis = active ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
  glm::vec3 eye = object().localPosition;
  if (active) eye.z = -eye.z;
  cam->LookAt(eye, Target(), pivotAxis);
}

void GameSceneCamera::RotateGameBoard(bool up) {
  if (up == previousUp) return;
  previousUp = up;
  const glm::vec3 from = object().localPosition;
  const float toZ = up ? -std::abs(from.z) : std::abs(from.z);
  // Just z changes, from -7.2 to 7.2 for example, while the height stays; the view is aimed at the
  // board again at each step.
  auto place = [this, from, toZ](float k) {
    glm::vec3 eye = from;
    eye.z = from.z + (toZ - from.z) * k;
    cam->LookAt(eye, Target(), pivotAxis);
  };
  engine::TweenManager* tweens = SceneTweens::Manager();
  if (!tweens) {
    place(1.0f);
    return;
  }
  tweens->Value(&object(), 0.0f, 1.0f, 0.7f, place, {0.0f, engine::Ease::InOutCubic, nullptr});
}
