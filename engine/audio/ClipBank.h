// Every sound rendered once at pitch 1. Ahead: a worker renders them all from the start,
// short effects first, so the main thread never synthesises; Get() is null until a clip
// is done. On demand (tests): Get() renders on first use, on the caller's thread.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <thread>

#include "engine/audio/Synth.h"

namespace engine {

class ClipBank {
 public:
  enum class Mode { Ahead, OnDemand };
  explicit ClipBank(Mode mode);
  ~ClipBank();  // stops the worker after the clip it is on
  ClipBank(const ClipBank&) = delete;
  ClipBank& operator=(const ClipBank&) = delete;

  // The clip, or null while the worker has not rendered it yet.
  const AudioClip* Get(SoundId id);
  // Blocks until every clip is rendered.
  void WaitForAll();

 private:
  void Work();
  Mode mode_;
  std::array<std::unique_ptr<AudioClip>, kSoundCount> clips_;
  std::array<std::atomic<bool>, kSoundCount> ready_{};
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace engine
