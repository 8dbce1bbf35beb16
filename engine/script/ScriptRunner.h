// Runs a plain-text script against the running program, one command per line:
//   wait SECONDS | frames N | press NAME-OR-PATH-OR-TEXT | tap ROW COL | type TEXT
//   key NAME | screenshot FILE.png | dump (ends with kDumpEnd) | expect TEXT | quit
//   playout SECONDS [capture | moves N]   taps legal moves for every human side until the
//                               game ends (with "capture": until a capture has been started;
//                               with "moves N": until N of the human's moves were played)
//   waitfor NAME-OR-TEXT [SECONDS]   until a visible object has the name or a label the text;
//                               "NAME [STATE]" as a dump line shows it: that object in that state
//   waitgone NAME-OR-TEXT [SECONDS]  until nothing visible has the name or shows the text
//   waitturn SECONDS            until a human side may touch the board (a playout's next tap)
//   resize WxH                  asks for a new screen size (headless: takes it)
//   mark NAME                   prints "mark NAME monotonic=S steps=N drawn=N longest_step_ms=MS"
//                               (frames since the last mark; for tools/clientbench)
// press takes buttons, toggles, text fields and sliders; a press on a covered widget fails.
// '#' starts a comment line. A press or tap goes through the same input path as a
// finger: down on one frame, up on the next. The first failing command stops the run
// with a message; the script ends the program when it ends. exitCode() is 0 only when
// every command succeeded.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Object.h"

namespace engine {

namespace ui {
class Button;
class Widget;
}  // namespace ui

// Where a board square is on the screen; the board registers this while it exists.
class BoardTapTarget {
 public:
  using Mapper = std::function<std::optional<glm::vec2>(int row, int col)>;
  static void Set(Mapper mapper);
  static void Clear();
  static bool IsSet();
  static std::optional<glm::vec2> ScreenPoint(int row, int col);
};

// A scripted player for the board: the game scene registers it while a game runs.
// `nextTap` names the square a human side should touch now (none while it is not a
// human's turn, or while the board is busy); `finished` tells that the game has ended;
// `movesMade` counts the moves of those touches that the game has played out.
class BoardAutoplay {
 public:
  struct Tap {
    int row = 0;
    int col = 0;
    bool startsCapture = false;  // the first touch of a capturing move
  };
  struct Hooks {
    std::function<std::optional<Tap>()> nextTap;
    std::function<bool()> finished;
    std::function<int()> movesMade;
  };
  static void Set(Hooks hooks);
  static void Clear();
  static bool IsSet();
  static std::optional<Tap> NextTap();
  static bool Finished();
  static int MovesMade();  // 0 without a game
};

class ScriptRunner : public Component {
 public:
  struct Command {
    int line = 0;
    std::string verb;
    std::string argument;
  };

  // Parses the script; false with `error` for an unknown command or bad argument.
  bool Load(std::string_view script, std::string* error = nullptr);
  bool LoadFile(const std::filesystem::path& path, std::string* error = nullptr);

  // Output of dump and of failures (stdout / stderr unless replaced).
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  bool quitWhenDone = true;

  bool finished() const { return finished_; }
  bool failed() const { return failed_; }
  int exitCode() const { return failed_ || !finished_ ? 1 : 0; }
  const std::string& failure() const { return failure_; }

  // The visible object tree with names, texts and states.
  std::string Dump() const;
  // The line that ends each `dump` on the output: one who reads it while it is being
  // written knows the tree above it is whole.
  static constexpr const char* kDumpEnd = "(end of dump)";
  // The visible, interactable widget taking presses (button, toggle, text field, slider)
  // by object name, path (with a '/') or the text of its caption; null with `why` when none.
  ui::Widget* FindPressable(const std::string& what, std::string* why = nullptr) const;
  // Whether a visible label or unmasked text field shows `text` (as a part of its text).
  bool AnyLabelShows(const std::string& text) const;

 protected:
  void Update() override;

 private:
  void Step();                     // one frame of the script
  bool Execute(const Command& c);  // false: stop this frame (waiting or failed)
  void Fail(const Command& c, const std::string& message);
  void Finish();
  bool Tap(int row, int col, const Command& c);
  void StepPlayout();
  void StepWaitFor();
  bool Shows(const std::string& what) const;

  std::vector<Command> commands_;
  std::size_t next_ = 0;
  double waitUntil_ = -1;
  int framesLeft_ = 0;
  int settle_ = 0;
  std::vector<std::function<void()>> nextFrame_;  // releases after a press
  ui::Button* pressing_ = nullptr;
  std::uint64_t clicksBefore_ = 0;
  std::shared_ptr<bool> pressTaken_ = std::make_shared<bool>(false);  // set by the pressed button's click
  Command pressCommand_;
  double playoutUntil_ = -1;  // real time; a playout runs while set
  bool playoutToCapture_ = false;
  int playoutMovesUntil_ = -1;  // the move count that ends a playout of some moves
  double waitForUntil_ = -1;  // real time; a waitfor or waitgone runs while set
  double waitTurnUntil_ = -1;  // real time; a waitturn runs while set
  std::string waitFor_;
  bool waitForGone_ = false;
  bool loaded_ = false;
  bool finished_ = false;
  bool failed_ = false;
  std::string failure_;
};

}  // namespace engine
