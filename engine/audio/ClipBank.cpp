/*
 * Renders each sound into its own slot and publishes it through an atomic flag. In Ahead mode the
 * worker alone fills the slots and Get reads one only after its flag is set; in OnDemand mode no
 * worker exists and Get fills the slot itself.
 */
#include "engine/audio/ClipBank.h"

namespace engine {
namespace {

// Effects take milliseconds, the music loops most of a second each: the menu's first.
constexpr std::array<SoundId, kSoundCount> kOrder = {
    SoundId::ButtonClick,   SoundId::SliderClick,    SoundId::TransitionIn, SoundId::TransitionOut,
    SoundId::ClickNext,     SoundId::ClickPrev,      SoundId::Jump,         SoundId::Landing,
    SoundId::Claim,         SoundId::Revive,         SoundId::ChatMessage,  SoundId::MatchFound,
    SoundId::MatchFoundAlert, SoundId::MenuMusic,    SoundId::GameMusic,    SoundId::WinJingle,
    SoundId::LoseJingle,    SoundId::MatchSearching,
};

}  // namespace

ClipBank::ClipBank(Mode mode) : mode_(mode) {
  if (mode_ == Mode::Ahead) worker_ = std::thread([this] { Work(); });
}

ClipBank::~ClipBank() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void ClipBank::Work() {
  for (SoundId id : kOrder) {
    if (stop_) return;
    const auto i = static_cast<std::size_t>(id);
    clips_[i] = std::make_unique<AudioClip>(Synth::Render(id));
    // Pairs with the acquire load in Get: a reader that sees true also sees the finished clip.
    ready_[i].store(true, std::memory_order_release);
  }
}

const AudioClip* ClipBank::Get(SoundId id) {
  const auto i = static_cast<std::size_t>(id);
  if (i >= clips_.size()) return nullptr;
  if (ready_[i].load(std::memory_order_acquire)) return clips_[i].get();
  // The worker may be writing this slot, so Get must not render it too.
  if (mode_ == Mode::Ahead) return nullptr;
  clips_[i] = std::make_unique<AudioClip>(Synth::Render(id));
  ready_[i].store(true, std::memory_order_release);
  return clips_[i].get();
}

// Returns at once in OnDemand mode, with nothing rendered.
void ClipBank::WaitForAll() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace engine
