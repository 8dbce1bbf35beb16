/*
 * Collects input as a queue of tagged records and turns it into per-frame state when BeginFrame
 * runs. Events are replayed in arrival order, updating both the lists that last one frame and the
 * held keys, held pointers and positions that carry over. Until the next BeginFrame, queued events
 * stay invisible to the queries.
 */
#include "engine/input/Input.h"

#include <SDL_keyboard.h>

#include <string>

namespace engine {

void Input::QueuePointer(PointerEvent::Type type, glm::vec2 position, int pointer) {
  Queued q{Queued::Kind::Pointer, {type, pointer, position}, 0, false, {}, {}};
  queue_.push_back(std::move(q));
}

void Input::QueueKey(KeyCode key, bool down) {
  Queued q{Queued::Kind::Key, {}, key, down, {}, {}};
  queue_.push_back(std::move(q));
}

void Input::QueueText(std::string_view utf8) {
  Queued q{Queued::Kind::Text, {}, 0, false, std::string(utf8), {}};
  queue_.push_back(std::move(q));
}

void Input::QueueWheel(glm::vec2 delta, glm::vec2 position) {
  // The pointer record only carries the position here; the Wheel case reads nothing else from it.
  Queued q{Queued::Kind::Wheel, {PointerEvent::Type::Move, 0, position}, 0, false, {}, delta};
  queue_.push_back(std::move(q));
}

void Input::BeginFrame() {
  pointerEvents_.clear();
  pressed_.clear();
  released_.clear();
  pressedOrder_.clear();
  text_.clear();
  wheel_ = {0.0f, 0.0f};
  std::vector<Queued> queue;
  queue.swap(queue_);
  for (Queued& q : queue) {
    switch (q.kind) {
      case Queued::Kind::Pointer:
        positions_[q.pointer.pointer] = q.pointer.position;
        if (q.pointer.type == PointerEvent::Type::Down) pointersDown_.insert(q.pointer.pointer);
        if (q.pointer.type == PointerEvent::Type::Up) pointersDown_.erase(q.pointer.pointer);
        pointerEvents_.push_back(q.pointer);
        break;
      case Queued::Kind::Key:
        if (q.down) {
          // Repeated downs of a held key are not new presses. A down and up in one frame leave the
          // key both pressed and released, but not held.
          if (!held_.count(q.key)) {
            pressed_.insert(q.key);
            pressedOrder_.push_back(q.key);
          }
          held_.insert(q.key);
        } else if (held_.erase(q.key)) {
          released_.insert(q.key);
        }
        break;
      case Queued::Kind::Text: text_ += q.text; break;
      case Queued::Kind::Wheel:
        wheel_ += q.wheel;
        wheelPosition_ = q.pointer.position;
        break;
    }
  }
}

glm::vec2 Input::PointerPosition(int pointer) const {
  auto it = positions_.find(pointer);
  return it == positions_.end() ? glm::vec2(-1.0f) : it->second;
}

bool Input::PointerHeld(int pointer) const { return pointersDown_.count(pointer) != 0; }

KeyCode Input::KeyFromName(std::string_view name) {
  KeyCode key = SDL_GetKeyFromName(std::string(name).c_str());
  return key == SDLK_UNKNOWN ? 0 : key;
}

}  // namespace engine
