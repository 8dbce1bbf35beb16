// Pointer, key, wheel and text input of one frame. Backends (and tests, and the script
// runner) queue events; BeginFrame applies the queue, so everything queued before a
// frame is seen by that frame's updates and "pressed/released this frame" is exact.
//
// Pointers: the mouse is pointer 0, touch fingers are 1, 2, ... Positions are screen
// pixels, origin top-left.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

using KeyCode = std::int32_t;  // SDL key codes (SDLK_*)

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Move;
  int pointer = 0;
  glm::vec2 position{0.0f};
};

class Input {
 public:
  // --- queueing (backends, tests, scripts)
  void QueuePointer(PointerEvent::Type type, glm::vec2 position, int pointer = 0);
  void QueueKey(KeyCode key, bool down);
  void QueueText(std::string_view utf8);
  void QueueWheel(glm::vec2 delta, glm::vec2 position);

  // Clears last frame's per-frame state and applies the queue.
  void BeginFrame();

  // --- this frame
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  bool KeyHeld(KeyCode key) const { return held_.count(key) != 0; }
  bool KeyPressed(KeyCode key) const { return pressed_.count(key) != 0; }
  bool KeyReleased(KeyCode key) const { return released_.count(key) != 0; }
  const std::vector<KeyCode>& keysPressedInOrder() const { return pressedOrder_; }
  const std::string& text() const { return text_; }  // typed this frame, UTF-8
  glm::vec2 wheel() const { return wheel_; }          // +y: away from the user
  glm::vec2 wheelPosition() const { return wheelPosition_; }

  // Last known pointer position and whether it is down.
  glm::vec2 PointerPosition(int pointer = 0) const;
  bool PointerHeld(int pointer = 0) const;

  // "Return", "Escape", "Backspace", "A", "F1", ... (SDL's key names); 0 when unknown.
  static KeyCode KeyFromName(std::string_view name);

 private:
  struct Queued {
    enum class Kind { Pointer, Key, Text, Wheel } kind;
    PointerEvent pointer;
    KeyCode key = 0;
    bool down = false;
    std::string text;
    glm::vec2 wheel{0.0f};
  };
  std::vector<Queued> queue_;
  std::vector<PointerEvent> pointerEvents_;
  std::set<KeyCode> held_, pressed_, released_;
  std::vector<KeyCode> pressedOrder_;
  std::string text_;
  glm::vec2 wheel_{0.0f}, wheelPosition_{0.0f};
  std::map<int, glm::vec2> positions_;
  std::set<int> pointersDown_;
};

}  // namespace engine
