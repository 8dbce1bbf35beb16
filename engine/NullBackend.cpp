/*
 * Turns queued events into engine calls in queue order.
 */
#include "engine/NullBackend.h"

#include "engine/Engine.h"

namespace engine {

void NullBackend::PollEvents(Engine& engine) {
  input_.BeginFrame();
  std::vector<Event> events;
  // Swapping the queue out first leaves events queued by a listener for the next poll.
  events.swap(events_);
  for (Event e : events) {
    switch (e) {
      case Event::Quit: engine.Quit(); break;
      case Event::Pause: engine.NotifyPause(true); break;
      case Event::Resume: engine.NotifyPause(false); break;
    }
  }
}

}  // namespace engine
