/*
 * Plays a text script against the running engine, a little on each frame. Load parses the whole
 * script before anything runs; Update then calls Step, which first works off what the last command
 * left pending (releases, settling frames, press checks, counts, deadlines) and only then executes
 * further commands. Clicks, keys and text are queued on the backend's input, and later frames
 * check their effect. A deadline below zero means that nothing of that kind is pending. Board
 * squares and automatic moves come through process-wide hooks, which have to be set before a
 * command needs them. The first failure ends the run.
 */
#include "engine/script/ScriptRunner.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <utility>

#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"

namespace engine {
namespace {

// The function-local static is built on first use, so a mapper can be set at any time, even while
// other statics are being initialised.
BoardTapTarget::Mapper& BoardMapper() {
  static BoardTapTarget::Mapper mapper;
  return mapper;
}

BoardAutoplay::Hooks& AutoplayHooks() {
  static BoardAutoplay::Hooks hooks;
  return hooks;
}

std::string Trim(std::string_view s) {
  std::size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// The whole string must be a number from 0 to 1e7. The end check turns away "5s", the negated
// comparison turns away NaN as well as negatives, and the upper limit keeps later casts to int in
// range.
std::optional<double> Number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !(v >= 0) || v > 1e7) return std::nullopt;
  return v;
}

// "800x600" -> {800, 600}: whole numbers from 64 to 16384.
std::optional<glm::ivec2> ParseSize(const std::string& s) {
  const std::size_t x = s.find('x');
  if (x == std::string::npos) return std::nullopt;
  std::optional<double> w = Number(s.substr(0, x)), h = Number(s.substr(x + 1));
  if (!w || !h || *w != std::floor(*w) || *h != std::floor(*h) || *w < 64 || *h < 64 || *w > 16384 || *h > 16384)
    return std::nullopt;
  return glm::ivec2(static_cast<int>(*w), static_cast<int>(*h));
}

// "A B C" -> {"A", "B C"}; {s, ""} for a single word.
std::pair<std::string, std::string> SplitFirstWord(const std::string& s) {
  std::size_t sp = s.find(' ');
  if (sp == std::string::npos) return {s, ""};
  return {s.substr(0, sp), Trim(s.substr(sp + 1))};
}

// "A B 5" -> {"A B", "5"} when the last word is a number; {s, ""} otherwise.
std::pair<std::string, std::string> SplitTrailingNumber(const std::string& s) {
  // A text that itself ends in a number needs a second one after it: "Level 3" gives {"Level",
  // "3"}, while "Level 3 10" gives {"Level 3", "10"}.
  std::size_t sp = s.find_last_of(' ');
  if (sp == std::string::npos || !Number(s.substr(sp + 1))) return {s, ""};
  return {Trim(s.substr(0, sp)), s.substr(sp + 1)};
}

// "moves N" -> N (at least 1); nothing for anything else.
std::optional<int> MoveCount(const std::string& mode) {
  auto [word, count] = SplitFirstWord(mode);
  std::optional<double> n = Number(count);
  // Going to int and back changes a fraction, so "moves 2.5" is refused.
  if (word != "moves" || !n || *n < 1 || *n != static_cast<double>(static_cast<int>(*n))) return std::nullopt;
  return static_cast<int>(*n);
}

std::string PathOf(const Object& o) {
  std::string path = o.name();
  for (const Object* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Being active is not enough: an object also counts as hidden when its own widget, or one on any
// ancestor, is faded to 0.01 or less.
bool Visible(const Object& o) {
  if (!o.activeInHierarchy() || o.IsDestroyed()) return false;
  for (const Object* p = &o; p; p = p->parent())
    if (auto* w = ui::WidgetOf(*p); w && w->alpha <= 0.01f) return false;
  return true;
}

// `state`, when given, is what the widget's dump line shows in brackets.
bool VisibleNamed(const Object& o, const std::string& name, const std::optional<std::string>& state = std::nullopt) {
  // An inactive object hides its whole subtree, so the search stops here.
  if (!o.activeSelf()) return false;
  if (o.name() == name && Visible(o)) {
    if (!state) return true;
    // When the state differs the search goes on, since another object further down may bear the
    // same name.
    if (auto* w = ui::WidgetOf(o); w && w->Describe() == *state) return true;
  }
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (VisibleNamed(o.child(i), name, state)) return true;
  return false;
}

// "NAME [STATE]", as a dump line shows an object: {NAME, STATE}.
std::optional<std::pair<std::string, std::string>> NameAndState(const std::string& s) {
  std::size_t open = s.find(" [");
  if (open == std::string::npos || !s.ends_with(']')) return std::nullopt;
  // For "Play [on]" the " [" is at 4 and the size is 9, so the state is the 9 - 4 - 3 = 2
  // characters from 6: "on".
  return std::pair{Trim(s.substr(0, open)), s.substr(open + 2, s.size() - open - 3)};
}

// Inactive subtrees are left out, but faded ones are printed, so a dump can list objects that
// Visible rejects.
void DumpTree(const Object& o, int depth, std::ostringstream& s) {
  if (!o.activeSelf()) return;
  s << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name();
  if (auto* w = ui::WidgetOf(o)) {
    std::string state = w->Describe();
    if (!state.empty()) s << " [" << state << "]";
    if (!w->IsInteractable() && w->HandlesPointer()) s << " (disabled)";
  }
  s << "\n";
  for (std::size_t i = 0; i < o.childCount(); ++i) DumpTree(o.child(i), depth + 1, s);
}

}  // namespace

void BoardTapTarget::Set(Mapper mapper) { BoardMapper() = std::move(mapper); }
void BoardTapTarget::Clear() { BoardMapper() = nullptr; }
bool BoardTapTarget::IsSet() { return static_cast<bool>(BoardMapper()); }
// The result is empty both when no mapper is set and when the mapper has no point for the square;
// Tap asks IsSet first to tell the two apart in its message.
std::optional<glm::vec2> BoardTapTarget::ScreenPoint(int row, int col) {
  if (!BoardMapper()) return std::nullopt;
  return BoardMapper()(row, col);
}

void BoardAutoplay::Set(Hooks hooks) { AutoplayHooks() = std::move(hooks); }
void BoardAutoplay::Clear() { AutoplayHooks() = {}; }
// Only nextTap decides whether a game is there. The other hooks are optional: without them the
// game counts as unfinished, with 0 moves made.
bool BoardAutoplay::IsSet() { return static_cast<bool>(AutoplayHooks().nextTap); }
std::optional<BoardAutoplay::Tap> BoardAutoplay::NextTap() {
  return AutoplayHooks().nextTap ? AutoplayHooks().nextTap() : std::nullopt;
}
bool BoardAutoplay::Finished() { return AutoplayHooks().finished && AutoplayHooks().finished(); }
int BoardAutoplay::MovesMade() { return AutoplayHooks().movesMade ? AutoplayHooks().movesMade() : 0; }

// Replaces any earlier script. Arguments are checked here so that Execute can use the results of
// Number and ParseSize without testing them; a verb added here needs its branch there too. The
// first bad line puts its number in the error and empties the command list.
bool ScriptRunner::Load(std::string_view script, std::string* error) {
  static const char* verbs[] = {"wait",       "frames", "press",  "tap",  "type",   "key",
                                "screenshot", "dump",   "expect", "quit", "playout", "waitfor", "waitgone",
                                "mark",       "waitturn", "resize"};
  commands_.clear();
  std::istringstream in{std::string(script)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::size_t sp = line.find_first_of(" \t");
    Command c{lineNo, line.substr(0, sp), sp == std::string::npos ? "" : Trim(line.substr(sp))};
    bool known = false;
    for (const char* v : verbs) known = known || c.verb == v;
    auto bad = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
      commands_.clear();
      return false;
    };
    if (!known) return bad("unknown command \"" + c.verb + "\"");
    bool needsArg = c.verb != "dump" && c.verb != "quit";
    if (needsArg && c.argument.empty()) return bad(c.verb + " needs an argument");
    if ((c.verb == "wait" || c.verb == "frames" || c.verb == "waitturn") && !Number(c.argument))
      return bad(c.verb + " needs a number, not \"" + c.argument + "\"");
    if (c.verb == "playout") {
      // "60 moves 4" splits into the seconds "60" and the mode "moves 4"; an empty mode plays to
      // the end of the game.
      auto [seconds, mode] = SplitFirstWord(c.argument);
      if (!Number(seconds) || !(mode.empty() || mode == "capture" || MoveCount(mode)))
        return bad("playout needs seconds and optionally \"capture\" or \"moves N\", not \"" + c.argument + "\"");
    }
    if (c.verb == "tap") {
      std::istringstream a(c.argument);
      int r = -1, col = -1;
      std::string rest;
      // Reading a third word must fail, so "tap 2 3 4" is refused.
      if (!(a >> r >> col) || (a >> rest) || r < 0 || r > 7 || col < 0 || col > 7)
        return bad("tap needs a row and a column from 0 to 7");
    }
    if (c.verb == "key" && Input::KeyFromName(c.argument) == 0) return bad("unknown key \"" + c.argument + "\"");
    if (c.verb == "resize" && !ParseSize(c.argument)) return bad("resize needs WIDTHxHEIGHT, not \"" + c.argument + "\"");
    commands_.push_back(std::move(c));
  }
  loaded_ = true;
  next_ = 0;
  finished_ = failed_ = false;
  return true;
}

bool ScriptRunner::LoadFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path);
  // An unreadable file leaves the script loaded before untouched, because Load is not reached.
  if (!in) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Load(text.str(), error);
}

void ScriptRunner::Fail(const Command& c, const std::string& message) {
  failed_ = true;
  failure_ = "script line " + std::to_string(c.line) + " (" + c.verb + (c.argument.empty() ? "" : " " + c.argument) +
             "): " + message;
  (err ? *err : std::cerr) << failure_ << "\n";
  Finish();
}

void ScriptRunner::Finish() {
  finished_ = true;
  if (quitWhenDone) engine().Quit();
}

// Queues the press now and the release for the next Step, at the same point even if the board
// moves in between. False means that Fail has already ended the run.
bool ScriptRunner::Tap(int row, int col, const Command& c) {
  if (!BoardTapTarget::IsSet()) {
    Fail(c, "there is no board on the screen to tap");
    return false;
  }
  auto p = BoardTapTarget::ScreenPoint(row, col);
  if (!p) {
    Fail(c, "the square is not on the screen");
    return false;
  }
  Input& input = engine().backend().input();
  input.QueuePointer(PointerEvent::Type::Down, *p, 1);
  nextFrame_.push_back([&input, q = *p] { input.QueuePointer(PointerEvent::Type::Up, q, 1); });
  return true;
}

// One frame of a playout: done when the game has ended, a tap when a human side may move.
void ScriptRunner::StepPlayout() {
  // The goal is tested before the deadline, so a game that ends on the very frame the time runs
  // out still counts as played.
  if (BoardAutoplay::Finished() || (playoutMovesUntil_ >= 0 && BoardAutoplay::MovesMade() >= playoutMovesUntil_)) {
    playoutUntil_ = -1;
    return;
  }
  if (!BoardAutoplay::IsSet()) {
    playoutUntil_ = -1;
    Fail(pressCommand_, "the game went away before it ended");
    return;
  }
  if (engine().time().realTime > playoutUntil_) {
    playoutUntil_ = -1;
    Fail(pressCommand_, "the game did not end in time");
    return;
  }
  // No tap is not an error: the playout stays pending and asks again next frame.
  if (auto tap = BoardAutoplay::NextTap()) {
    Tap(tap->row, tap->col, pressCommand_);
    // Stops with the piece picked up, its paths on the board.
    if (playoutToCapture_ && tap->startsCapture) playoutUntil_ = -1;
  }
}

bool ScriptRunner::Shows(const std::string& what) const {
  // Brackets are tried first as a state, but if that finds nothing the full text is still tried as
  // a name and as label text, since a caption may contain brackets itself.
  if (auto named = NameAndState(what)) {
    for (std::size_t i = 0; i < engine().rootCount(); ++i)
      if (VisibleNamed(engine().root(i), named->first, named->second)) return true;
  }
  for (std::size_t i = 0; i < engine().rootCount(); ++i)
    if (VisibleNamed(engine().root(i), what)) return true;
  return AnyLabelShows(what);
}

void ScriptRunner::StepWaitFor() {
  // waitfor ends once the text is shown, waitgone once it is not; one comparison with the flag
  // covers both.
  if (Shows(waitFor_) != waitForGone_) {
    waitForUntil_ = -1;
    return;
  }
  if (engine().time().realTime > waitForUntil_) {
    waitForUntil_ = -1;
    Fail(pressCommand_, waitForGone_ ? "\"" + waitFor_ + "\" is still shown"
                                     : "nothing visible is named or shows \"" + waitFor_ + "\"");
  }
}

void ScriptRunner::Update() {
  Step();
  // Presses and frame counts need the frames that follow at once, changed or not.
  if (!nextFrame_.empty() || settle_ > 0 || pressing_ || framesLeft_ > 0 || playoutUntil_ >= 0)
    engine().RequestFrame();
}

// The order of the checks is the order in which a command completes, and each one returns while it
// still needs frames. A press takes four steps: Down is queued, Up is queued, one frame settles,
// then the click is checked and the script moves on.
void ScriptRunner::Step() {
  if (!loaded_ || finished_) return;
  // Releases of last frame's press first: the press then lands as a click this frame.
  if (!nextFrame_.empty()) {
    // The list is moved out first, so a call that queues another one leaves it for the next frame.
    auto calls = std::move(nextFrame_);
    nextFrame_.clear();
    for (auto& f : calls) f();
    settle_ = 1;
    return;
  }
  // Components update in creation order: one more frame lets the event system see the
  // input whether it updates before or after this runner.
  if (settle_ > 0) {
    --settle_;
    return;
  }
  if (pressing_) {
    // The click was routed last frame: check that it reached the button.
    ui::Button* b = pressing_;
    pressing_ = nullptr;
    // A click that changed the scene destroyed its own button: it was taken. The button's
    // own word counts first: a new button may live where the old one was.
    bool alive = false;
    // The stored button may already be destroyed, so only its address is compared here; clickCount
    // is read only after the address turns up among the living buttons.
    for (ui::Button* live : engine().FindObjectsOfType<ui::Button>(true)) alive = alive || live == b;
    if (!*pressTaken_ && alive && b->clickCount() == clicksBefore_) {
      Fail(pressCommand_, "the button did not take the press");
      return;
    }
  }
  // "frames 2" uses up two whole steps here, and the next command runs in the third.
  if (framesLeft_ > 0) {
    --framesLeft_;
    return;
  }
  if (playoutUntil_ >= 0) {
    StepPlayout();
    // A failed playout clears its deadline as well, so finished_ is what keeps further commands
    // from running after it.
    if (playoutUntil_ >= 0 || finished_) return;
  }
  if (waitForUntil_ >= 0) {
    StepWaitFor();
    if (waitForUntil_ >= 0 || finished_) return;
  }
  if (waitTurnUntil_ >= 0) {
    // This only asks whether a tap is on offer and does not play it.
    if (BoardAutoplay::NextTap()) {
      waitTurnUntil_ = -1;
    } else {
      if (engine().time().realTime > waitTurnUntil_) {
        waitTurnUntil_ = -1;
        // next_ has already moved past the waiting command, so that command is the one before it.
        Fail(commands_[next_ - 1], "no turn to play came");
      }
      return;
    }
  }
  if (waitUntil_ >= 0) {
    if (engine().time().realTime < waitUntil_) return;
    waitUntil_ = -1;
  }
  // next_ advances before the command runs, so no command is executed twice. The reference points
  // into commands_, which must not change during Execute.
  while (next_ < commands_.size() && !finished_) {
    const Command& c = commands_[next_++];
    if (!Execute(c)) return;
  }
  // The end is reached only when nothing is pending, so a press on the last line is still checked
  // before the run finishes.
  if (!finished_ && next_ >= commands_.size()) Finish();
}

// True lets the next command run in the same frame; false hands over to the following frames, or
// means that the run has ended.
bool ScriptRunner::Execute(const Command& c) {
  Input& input = engine().backend().input();
  if (c.verb == "wait") {
    waitUntil_ = engine().time().realTime + *Number(c.argument);
    engine().Delay(*Number(c.argument), [] {}, this);  // an idle loop wakes up for it
    return false;
  }
  if (c.verb == "resize") {
    glm::ivec2 size = *ParseSize(c.argument);
    engine().backend().Resize(size);
    settle_ = 2;  // the new size is seen next frame, laid out the one after
    return false;
  }
  if (c.verb == "waitturn") {
    waitTurnUntil_ = engine().time().realTime + *Number(c.argument);
    return false;
  }
  if (c.verb == "mark") {
    const FrameStats stats = engine().TakeFrameStats();
    // The steady clock does not jump when the system time is set, so two marks can be subtracted
    // to get the time between them.
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    (out ? *out : std::cout) << "mark " << c.argument << " monotonic=" << std::fixed << std::setprecision(4) << now
                             << " steps=" << stats.steps << " drawn=" << stats.drawn << " longest_step_ms="
                             << std::setprecision(1) << stats.longestStep * 1000.0 << std::defaultfloat << "\n"
                             << std::flush;
    return true;
  }
  if (c.verb == "frames") {
    framesLeft_ = static_cast<int>(*Number(c.argument));
    // The cast drops fractions, so "frames 0.5" counts as 0 and the script goes straight on.
    return framesLeft_ == 0;
  }
  if (c.verb == "press") {
    std::string why;
    ui::Widget* w = FindPressable(c.argument, &why);
    if (!w) {
      Fail(c, why);
      return false;
    }
    glm::vec2 p = w->ScreenCentre();
    ui::EventSystem& events = ui::EventSystem::Ensure(engine());
    auto [canvas, hit] = events.HitTest(p);
    bool reachable = false;
    // The hit may be something inside the control, such as its label, so the climb through the
    // parents looks for the control itself. Anything else at that point covers it, and a real
    // click would miss too.
    for (Object* o = hit ? &hit->object() : nullptr; o && !reachable; o = o->parent()) reachable = ui::WidgetOf(*o) == w;
    if (!reachable) {
      Fail(c, "\"" + c.argument + "\" is covered by " + (hit ? PathOf(hit->object()) : std::string("nothing")));
      return false;
    }
    input.QueuePointer(PointerEvent::Type::Down, p, 1);
    nextFrame_.push_back([&input, p] { input.QueuePointer(PointerEvent::Type::Up, p, 1); });
    // For a control that is not a Button this is null, and Step then skips the check that the
    // press was taken.
    pressing_ = dynamic_cast<ui::Button*>(w);
    if (pressing_) {
      clicksBefore_ = pressing_->clickCount();
      // Every press gets a flag of its own, shared with the handler, so it can be read after the
      // button is gone, and handlers left from earlier presses set only their own flags.
      pressTaken_ = std::make_shared<bool>(false);
      pressing_->onClick.Connect([taken = pressTaken_] { *taken = true; });
    }
    // The command is copied because failures in later frames name it in their message.
    pressCommand_ = c;
    return false;
  }
  if (c.verb == "tap") {
    std::istringstream a(c.argument);
    int row = 0, col = 0;
    a >> row >> col;
    Tap(row, col, c);
    return false;
  }
  if (c.verb == "playout") {
    if (!BoardAutoplay::IsSet()) {
      Fail(c, "there is no game on the screen to play");
      return false;
    }
    auto [seconds, mode] = SplitFirstWord(c.argument);
    playoutUntil_ = engine().time().realTime + *Number(seconds);
    playoutToCapture_ = mode == "capture";
    std::optional<int> moves = MoveCount(mode);
    // The limit is a running total: with 7 moves already made, "moves 4" stops at 11. -1 means no
    // limit.
    playoutMovesUntil_ = moves ? BoardAutoplay::MovesMade() + *moves : -1;
    pressCommand_ = c;
    // The first step is taken at once, so a game that is already over costs no frame.
    StepPlayout();
    return playoutUntil_ < 0 && !finished_;
  }
  if (c.verb == "waitfor" || c.verb == "waitgone") {
    auto [what, seconds] = SplitTrailingNumber(c.argument);
    waitFor_ = what;
    waitForGone_ = c.verb == "waitgone";
    // Without a number at the end of the argument the wait lasts 30 seconds at most.
    waitForUntil_ = engine().time().realTime + (seconds.empty() ? 30.0 : *Number(seconds));
    pressCommand_ = c;
    StepWaitFor();
    return waitForUntil_ < 0 && !finished_;
  }
  if (c.verb == "type") {
    auto* es = ui::EventSystem::Current();
    // The cast gives null for an empty selection as well as for another kind of widget, so one
    // test covers both.
    if (!es || !dynamic_cast<ui::TextInput*>(es->selected())) {
      Fail(c, "no text field is selected (press one first)");
      return false;
    }
    input.QueueText(c.argument);
    // One frame passes so that the text can reach the field before the next command looks at it.
    settle_ = 1;
    return false;
  }
  if (c.verb == "key") {
    KeyCode k = Input::KeyFromName(c.argument);
    input.QueueKey(k, true);
    // The key stays down for one frame and is released at the start of the next Step.
    nextFrame_.push_back([&input, k] { input.QueueKey(k, false); });
    return false;
  }
  if (c.verb == "screenshot") {
    Graphics* g = Graphics::Current();
    std::string error;
    if (!g) {
      Fail(c, "no graphics to take a screenshot with");
      return false;
    }
    if (!g->Screenshot(c.argument, &error)) {
      Fail(c, error);
      return false;
    }
    return true;
  }
  if (c.verb == "dump") {
    (out ? *out : std::cout) << Dump() << kDumpEnd << "\n" << std::flush;
    return true;
  }
  if (c.verb == "expect") {
    // This looks once, at this moment, and does not match object names; waitfor does both the
    // waiting and the names.
    if (!AnyLabelShows(c.argument)) {
      Fail(c, "no visible label shows \"" + c.argument + "\"");
      return false;
    }
    return true;
  }
  if (c.verb == "quit") {
    next_ = commands_.size();
    Finish();
    return false;
  }
  // Load lets only listed verbs through, so this is reached just when a verb is listed there
  // without a branch here.
  Fail(c, "unknown command");
  return false;
}

std::string ScriptRunner::Dump() const {
  std::ostringstream s;
  for (std::size_t i = 0; i < engine().rootCount(); ++i) DumpTree(engine().root(i), 0, s);
  return s.str();
}

namespace {

// A control's caption: a label inside it (in its layout rows too) that no control inside
// it owns.
bool Labelled(const Object& control, const std::string& what) {
  for (std::size_t i = 0; i < control.childCount(); ++i) {
    const Object& c = control.child(i);
    if (!c.activeSelf()) continue;
    // An inner control is skipped with everything in it, so a panel around a "Play" button is not
    // itself labelled "Play".
    if (const ui::Widget* inner = ui::WidgetOf(c); inner && inner->HandlesPointer()) continue;
    if (auto* l = c.GetComponent<ui::Label>(); l && Trim(l->DisplayText()) == what) return true;
    if (Labelled(c, what)) return true;
  }
  return false;
}

}  // namespace

ui::Widget* ScriptRunner::FindPressable(const std::string& what, std::string* why) const {
  std::vector<ui::Widget*> byName, byPath, byText;
  for (ui::Widget* w : engine().FindObjectsOfType<ui::Widget>()) {
    if (!w->HandlesPointer() || !Visible(w->object())) continue;
    if (w->object().name() == what) byName.push_back(w);
    std::string path = PathOf(w->object());
    // The added slash makes the match start at a whole name: "Menu/Play" fits "Root/Menu/Play" but
    // not "Root/SideMenu/Play".
    if (what.find('/') != std::string::npos && (path == what || path.ends_with("/" + what))) byPath.push_back(w);
    if (Labelled(w->object(), what)) byText.push_back(w);
  }
  // A name beats a path and a path beats a caption; inside a list the first widget found wins. If
  // that one is disabled the search fails, even when a later match could be pressed.
  for (auto* found : {&byName, &byPath, &byText}) {
    if (found->empty()) continue;
    ui::Widget* w = found->front();
    if (!w->IsInteractable()) {
      if (why) *why = "\"" + what + "\" is disabled";
      return nullptr;
    }
    return w;
  }
  if (why) *why = "nothing visible to press is named, placed at or labelled \"" + what + "\"";
  return nullptr;
}

// Part of a text is enough, with case respected: "Play" is found in "Play again". Labelled, in
// contrast, wants the whole trimmed caption.
bool ScriptRunner::AnyLabelShows(const std::string& text) const {
  for (ui::Label* l : engine().FindObjectsOfType<ui::Label>())
    if (Visible(l->object()) && l->DisplayText().find(text) != std::string::npos) return true;
  // What a text field shows is read like a label (never a masked one).
  for (ui::TextInput* t : engine().FindObjectsOfType<ui::TextInput>())
    if (Visible(t->object()) && !t->masked && t->text().find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
