#pragma once
// Frames waiting for one socket's peer to read them, bounded in bytes and frames. Chat, lists
// and counts (Delivery::IfRoom) stop at half the budget and are the first to go when a frame
// that decides a game needs the room, so a player whose link is slow never loses a game for
// frames that others caused. Only when its own game's frames fill the budget does it overflow.
#include "server/Channel.h"

#include <cstddef>
#include <deque>
#include <string>

namespace server {

class OutQueue {
 public:
  enum class Outcome { Queued, Dropped, Overflow };

  OutQueue(std::size_t maxBytes, std::size_t maxFrames) : maxBytes_(maxBytes), maxFrames_(maxFrames) {}

  // The front frame is the one being written: it is never dropped.
  Outcome            Push(std::string text, Delivery delivery);
  const std::string& front() const { return frames_.front().text; }
  void               Pop();
  void               Clear();

  bool        empty() const { return frames_.empty(); }
  std::size_t size() const { return frames_.size(); }
  std::size_t bytes() const { return bytes_; }
  std::size_t dropped() const { return dropped_; }  // IfRoom frames not sent, in all

 private:
  struct Queued {
    std::string text;
    Delivery    delivery;
  };
  bool Fits(std::size_t more, std::size_t maxBytes, std::size_t maxFrames) const {
    return bytes_ + more <= maxBytes && frames_.size() < maxFrames;
  }
  void DropDroppable();

  std::size_t        maxBytes_, maxFrames_;
  std::deque<Queued> frames_;
  std::size_t        bytes_   = 0;
  std::size_t        dropped_ = 0;
};

}  // namespace server
