// The game's sounds, synthesized at start-up: no recorded samples ship with the game.
//
// Every clip is 16-bit PCM at 44.1 kHz, rendered deterministically (same bytes on every
// run). Effects are mono and start and end in silence; the music clips are stereo
// loops whose last sample joins the first without a step.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  bool loop = false;
  std::vector<std::int16_t> samples;  // interleaved by channel

  std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

enum class SoundId {
  MenuMusic,        // warm four-bar loop
  GameMusic,        // calmer four-bar loop
  WinJingle,
  LoseJingle,       // also for a draw
  ClickNext,        // a path square chosen
  ClickPrev,        // a path square taken back
  Jump,             // a piece lifts off
  Landing,          // a piece lands (pitch rises along a capture chain)
  Claim,            // a captured piece goes
  Revive,           // a piece comes back (undo, board set-up)
  ChatMessage,
  TransitionIn,     // panel or overlay comes in
  TransitionOut,
  MatchSearching,   // loop while matchmaking searches
  MatchFound,
  MatchFoundAlert,
  SliderClick,      // sample of the sound-effect volume
  ButtonClick,
};

inline constexpr int kSoundCount = static_cast<int>(SoundId::ButtonClick) + 1;

class Synth {
 public:
  static constexpr int kSampleRate = 44100;

  // One clip. `pitch` (clamped to 0.25..4) plays it faster and higher, like a player's
  // pitch setting: 1.5 is a fifth up and two thirds as long. Loops ignore it.
  static AudioClip Render(SoundId id, float pitch = 1.0f);
  static std::vector<AudioClip> RenderAll();  // in SoundId order, pitch 1
  // A clip rendered at pitch 1 played at `pitch` (what Render does after synthesising).
  static AudioClip Repitched(AudioClip clip, float pitch);
  static std::string_view Name(SoundId id);   // "menu_music", "landing", ...

  // A complete RIFF/WAVE file of the clip (for SDL's WAV loader, or for listening).
  static std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);
  static bool WriteWav(const AudioClip& clip, const std::filesystem::path& path);
};

}  // namespace engine
