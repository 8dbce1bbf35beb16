#include "server/OutQueue.h"

#include <algorithm>
#include <cassert>

namespace server {

OutQueue::Outcome OutQueue::Push(std::string text, Delivery delivery) {
  // Whatever the size, a frame to an idle socket goes: a large list is still sent once.
  if (!frames_.empty()) {
    if (delivery == Delivery::IfRoom && !Fits(text.size(), maxBytes_ / 2, maxFrames_ / 2)) {
      ++dropped_;
      return Outcome::Dropped;
    }
    if (!Fits(text.size(), maxBytes_, maxFrames_)) DropDroppable();
    if (!Fits(text.size(), maxBytes_, maxFrames_)) return Outcome::Overflow;
  }
  bytes_ += text.size();
  frames_.push_back(Queued{std::move(text), delivery});
  return Outcome::Queued;
}

void OutQueue::DropDroppable() {
  // Counted before removing: remove_if leaves the tail moved-from.
  auto droppable = [](const Queued& q) { return q.delivery == Delivery::IfRoom; };
  for (auto it = std::next(frames_.begin()); it != frames_.end(); ++it)
    if (droppable(*it)) bytes_ -= it->text.size();
  auto first = std::remove_if(std::next(frames_.begin()), frames_.end(), droppable);
  dropped_ += static_cast<std::size_t>(frames_.end() - first);
  frames_.erase(first, frames_.end());
}

void OutQueue::Pop() {
  assert(!frames_.empty());
  bytes_ -= frames_.front().text.size();
  frames_.pop_front();
}

void OutQueue::Clear() {
  frames_.clear();
  bytes_ = 0;
}

}  // namespace server
