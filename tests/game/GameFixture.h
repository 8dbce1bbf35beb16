// A game scene on the null backend: the application object with an in-memory store and
// the user manager, a tween manager stepped with the frames, and recording stand-ins for
// the board presentation, which write what the manager asks of them into one log.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <cstdint>
#include <string>
#include <vector>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/PersistenceManager.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Paths.h"
#include "engine/Preferences.h"
#include "engine/tween/TweenManager.h"
#include "game/GameManager.h"
#include "game/Presentation.h"
#include "net/user/UserManager.h"

namespace gametest {

using Log = std::vector<std::string>;

// Stand-ins never dereference pieces: a piece is an opaque handle made from its id.
inline PieceSpriteAnimation* PieceHandle(int id) {
  // Id 3 becomes address 48 and id 0 becomes null, so 0 can stand for no piece.
  return reinterpret_cast<PieceSpriteAnimation*>(static_cast<std::uintptr_t>(id) * 16u);
}
// Inverse of PieceHandle: address 48 gives 3 again and null gives 0, an id that LoadBoard never
// hands out because nextId_ starts at 1.
inline int PieceId(const PieceSpriteAnimation* piece) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(piece) / 16u);
}

// Keeps its own board of piece ids, so a move applied or undone in the wrong order or on
// the wrong squares shows as a missing piece.
class FakePieces final : public IPiecesController {
 public:
  FakePieces(Log& log, engine::TweenManager& tweens) : log_(log), tweens_(tweens) {}

  // Ids are handed out in square order and the counter is not reset, so after a reload no new
  // piece shares an id with an old handle. The captured stacks are emptied too, since the captures
  // of the previous board can no longer be undone.
  void LoadBoard(const std::array<ZKPiece, 64>& board) override {
    live.clear();
    dead.clear();
    for (int i = 0; i < 64; ++i)
      if (board[static_cast<std::size_t>(i)].type != ePieceType_Null) live[i] = nextId_++;
    log_.push_back("pieces.LoadBoard(" + std::to_string(live.size()) + ")");
    Busy(0.2f);
  }
  void AssignAvailableMoves(const std::vector<Move>& moves) override {
    available = moves;
    log_.push_back("pieces.AssignAvailableMoves(" + std::to_string(moves.size()) + ")");
  }
  // Lifts the moving piece first, then the eaten ones, and puts the piece down last, so a capture
  // path that ends on its own start square finds that square free. For example, piece 5 going from
  // square 40 to 26 over piece 2 on 33 leaves live[26] = 5, dead[33] = {2} and piece 2 in the
  // claims.
  MoveContext Apply(const Move& move) override {
    log_.push_back("pieces.Apply" + move.ToString());
    MoveContext context{move, PieceHandle(Take(move.start.index())), {}};
    for (const Step& step : move.steps)
      if (step.eats) {
        const int id = Take(step.eats->index());
        dead[step.eats->index()].push_back(id);
        context.claims.push_back(PieceHandle(id));
      }
    Put(move.destination().index(), PieceId(context.movingPiece));
    return context;
  }
  // Works from its own records and ignores the board passed in. In the example of Apply, piece 5
  // goes from 26 back to 40 and piece 2 is revived on 33. Moves have to be undone latest first,
  // because each revival takes the most recent capture on that square.
  MoveContext Undo(const Move& move, const std::array<ZKPiece, 64>&) override {
    log_.push_back("pieces.Undo" + move.ToString());
    MoveContext context{move, PieceHandle(Take(move.destination().index())), {}};
    Put(move.start.index(), PieceId(context.movingPiece));
    for (const Step& step : move.steps)
      if (step.eats) {
        auto& stack = dead[step.eats->index()];
        // Calling back() on an empty vector is undefined, so a missing capture is reported and
        // skipped, and the rest of the move is still undone.
        if (stack.empty()) {
          ADD_FAILURE() << "nothing captured on " << step.eats->ToString() << " to revive";
          continue;
        }
        Put(step.eats->index(), stack.back());
        context.claims.push_back(PieceHandle(stack.back()));
        stack.pop_back();
      }
    return context;
  }
  // Only logs and takes time; the ids were already moved by Apply or Undo. The Back suffix lets a
  // test tell an undo animation from a forward one.
  void AnimateMove(const MoveContext& context, bool reverse) override {
    log_.push_back(std::string("pieces.AnimateMove") + (reverse ? "Back" : "") + context.move.ToString());
    Busy(0.5f);
  }
  void Promote(Block square) override {
    log_.push_back("pieces.Promote(" + square.ToString() + ")");
    // The piece is looked up on the board as it is now, so a promotion asked for before Apply has
    // moved the piece to this square fails the test.
    if (!live.count(square.index())) ADD_FAILURE() << "no piece to promote on " << square.ToString();
    Busy(0.3f);
  }
  // Takes a handle where Promote takes a square, so the log shows the piece id. It starts no tween
  // and adds no waiting time.
  void Demote(PieceSpriteAnimation* piece) override { log_.push_back("pieces.Demote(" + std::to_string(PieceId(piece)) + ")"); }

  // Squares holding a piece.
  uint64_t Occupied() const {
    // Bit n stands for square n: pieces on 0 and 3 give 9. The 64-bit constant is needed because
    // shifting a plain int by 32 or more is undefined.
    uint64_t mask = 0;
    for (const auto& [square, id] : live) mask |= 1ull << square;
    return mask;
  }

  std::map<int, int> live;                // square -> piece id
  std::map<int, std::vector<int>> dead;   // square -> captured ids, latest last
  std::vector<Move> available;

 private:
  // Removes the piece and returns its id. An empty square fails the test without stopping it, and
  // the 0 returned turns into a null handle.
  int Take(int square) {
    auto it = live.find(square);
    if (it == live.end()) {
      ADD_FAILURE() << "no piece on square " << square;
      return 0;
    }
    const int id = it->second;
    live.erase(it);
    return id;
  }
  // An occupied square is reported and then overwritten, so the latest piece is the one that later
  // moves find there.
  void Put(int square, int id) {
    if (live.count(square)) ADD_FAILURE() << "square " << square << " already holds a piece";
    live[square] = id;
  }
  // A tween without a setter changes nothing; it exists so that IsAnyTweening() stays true for the
  // given time, as it would during a real animation.
  void Busy(float seconds) { tweens_.Value(this, 0.0f, 1.0f, seconds, nullptr); }

  Log& log_;
  engine::TweenManager& tweens_;
  int nextId_ = 1;
};

// A human's path selection. Walk() plays what the board does when a walk reaches a leaf.
class FakeTiles final : public ITilesController {
 public:
  // The index tells several controllers apart in the shared log, as tiles0, tiles1 and so on.
  FakeTiles(Log& log, int index) : log_(log), name_("tiles" + std::to_string(index)) {}

  // Odd ids have moves and even ids have none, whatever the position, so a test can get either
  // answer by choosing the piece.
  bool HasMoves(const PieceSpriteAnimation* piece) const override { return PieceId(piece) % 2 == 1; }
  void ShowMoves(PieceSpriteAnimation* piece) override {
    log_.push_back(name_ + ".ShowMoves(" + std::to_string(PieceId(piece)) + ")");
  }
  void Reset() override {
    log_.push_back(name_ + ".Reset");
    generated.reset();
  }
  // The flag is only logged: the generated move is dropped for true and false alike, just as in
  // Reset.
  void CleanUp(bool reset) override {
    log_.push_back(name_ + ".CleanUp(" + (reset ? "true" : "false") + ")");
    generated.reset();
  }
  std::optional<Move> generatedMove() const override { return generated; }

  // The move is stored before the event is raised, so a handler that asks for generatedMove()
  // while the event runs already gets it.
  void Walk(const Move& move) {
    generated = move;
    UIEvents::Game::TileGeneratedMove().Trigger(move);
  }

  std::optional<Move> generated;

 private:
  Log& log_;
  std::string name_;
};

// Both pointers start null and the methods use them unchecked. GameTest fills in log through Add
// and sets tweens itself, and both must be done before the manager calls in.
struct FakeBoard final : engine::Component, IGameBoard {
  Log* log = nullptr;
  engine::TweenManager* tweens = nullptr;
  void PerformGameStartedAnimation(double delay) override {
    // The delay is logged in whole tenths of a second, cut rather than rounded: 0.5 gives 5 and
    // 0.25 gives 2.
    log->push_back("board.Started(" + std::to_string(static_cast<int>(delay * 10)) + ")");
    tweens->Value(this, 0.0f, 1.0f, 0.3f, nullptr, {static_cast<float>(delay)});
  }
  void PerformGameEndedAnimation() override {
    log->push_back("board.Ended");
    tweens->Value(this, 0.0f, 1.0f, 0.8f, nullptr);
  }
};

// Camera calls start no tween, so they never lengthen a Settle().
struct FakeCamera final : engine::Component, IGameSceneCamera {
  Log* log = nullptr;
  void FlipGameBoard(IGameBoard* board, bool active) override {
    log->push_back(std::string("camera.Flip(") + (board ? "board" : "none") + ", " + (active ? "true" : "false") + ")");
  }
  void RotateGameBoard(bool up) override { log->push_back(std::string("camera.Rotate(") + (up ? "true" : "false") + ")"); }
};

struct FakeCanvas final : engine::Component, IForegroundCanvas {
  Log* log = nullptr;
  engine::TweenManager* tweens = nullptr;
  // A missing username is logged as a dash. Both players must be present, since each is
  // dereferenced unchecked.
  void Config(const Players& players) override {
    log->push_back("canvas.Config(" + players.local->player.username.value_or("-") + " vs " +
                   players.other->player.username.value_or("-") + ")");
  }
  void ShowVSPanel(bool track) override {
    log->push_back(std::string("canvas.ShowVSPanel(") + (track ? "true" : "false") + ")");
    // Only a tracked panel counts as an animation, here for 0.6 seconds; an untracked one is
    // logged and takes no time.
    if (track) tweens->Value(this, 0.0f, 1.0f, 0.6f, nullptr);
  }
};

// The overload with a full result keeps it for tests to inspect. The simple one is only logged and
// leaves the stored result as it was.
struct FakeEndedPanel final : engine::Component, IGameEndedPanel {
  Log* log = nullptr;
  std::optional<QXNetwork::GameResult> result;
  std::string reason;
  void SetReason(std::string_view term) override { reason = term; }
  void Config(const QXNetwork::GameResult& r, const Players&) override {
    result = r;
    log->push_back("ended.Config(" + r.rawStatus.value_or("") + ")");
  }
  void Config(QXNetwork::SimpleGameResult r, const Players&) override {
    log->push_back("ended.Config(simple " + std::to_string(static_cast<int>(r)) + ")");
  }
  void TransitionIn() override { log->push_back("ended.TransitionIn"); }
};

// The last move and the must-capture squares are kept but not logged, so tests read them from the
// fields. A hint is logged only when there is one; clearing it just empties the field.
struct FakeMarks final : engine::Component, IBoardMarks {
  Log* log = nullptr;
  std::optional<Move> last, hint;
  std::vector<Block> mustCapture;
  void ShowLastMove(const std::optional<Move>& move) override { last = move; }
  void ShowMustCapture(const std::vector<Block>& squares) override { mustCapture = squares; }
  void ShowHint(const std::optional<Move>& move) override {
    hint = move;
    if (move) log->push_back("marks.Hint" + move->ToString());
  }
};

struct FakeMusic final : engine::Component, IGameMusic {
  Log* log = nullptr;
  void PlayGameEndedMusic(QXNetwork::GameResult::Status status) override {
    log->push_back("music.Ended(" + std::to_string(static_cast<int>(status)) + ")");
  }
};

struct FakeDialogs final : engine::Component, IGameDialogs {
  Log* log = nullptr;
  std::function<void()> callback;
  void ShowError(const std::string& message, std::function<void()> cb) override {
    log->push_back("dialogs.Error(" + message + ")");
    // Kept and not called, so the test decides when the dialog is dismissed by running it.
    callback = std::move(cb);
  }
  void ShowInsufficientCoins() override { log->push_back("dialogs.InsufficientCoins"); }
};

struct FakeSprites final : engine::Component, ISpriteFactory {
  Log* log = nullptr;
  engine::TweenManager* tweens = nullptr;
  FakePieces* made = nullptr;
  std::unique_ptr<IPiecesController> CreatePiecesController() override {
    auto pieces = std::make_unique<FakePieces>(*log, *tweens);
    // The caller owns the controller; this pointer only lets tests look at it and is valid no
    // longer than the caller keeps it. Another call makes it point to the newer controller.
    made = pieces.get();
    return pieces;
  }
};

struct FakeTilePool final : engine::Component, ITileSpritePool {
  Log* log = nullptr;
  std::vector<FakeTiles*> made;
  std::unique_ptr<ITilesController> CreateTilesController() override {
    // The count before the push is the index, so the first controller is tiles0. The pointers in
    // the list do not own the controllers and last only as long as their owner keeps them.
    auto tiles = std::make_unique<FakeTiles>(*log, static_cast<int>(made.size()));
    made.push_back(tiles.get());
    return tiles;
  }
};

struct FakeSidepanel final : engine::Component, IGameSidepanel {
  Log* log = nullptr;
  void Config(const GameState& state) override {
    log->push_back("sidepanel.Config(turn " + std::to_string(state.state().turn) + ")");
  }
};

struct FakeRematchPanel final : engine::Component, IRematchPanel {
  Log* log = nullptr;
  void Config(const GameContext&, const QXNetwork::GameResult& r) override {
    log->push_back("rematch.Config(" + r.rawStatus.value_or("") + ")");
  }
  void Config(const GameContext&, QXNetwork::SimpleGameResult r) override {
    log->push_back("rematch.Config(simple " + std::to_string(static_cast<int>(r)) + ")");
  }
};

// The application object, the scene with every stand-in, and the panel requests.
class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    // Game records go to a folder of this run, never the user's.
    engine::Paths::SetDataDirectory(std::filesystem::path(::testing::TempDir()) /
                                    ("vesk-game-tests-" + std::to_string(::getpid())));
    auto backend = std::make_unique<engine::NullBackend>();
    engine = std::make_unique<engine::Engine>(std::move(backend));
    // Tweens advance inside the engine's step, so one Step moves the scene and the animations by
    // the same time.
    engine->SetTweenHook([this](float dt) { tweens.Update(dt); });
    AppManager::Environment environment;
    // The members are initialised before this body runs, so the in-memory store already exists
    // here.
    environment.preferences = prefs.get();
    environment.constructUpperLayers = [](AppManager& app) {
      // The user manager is built from the persistence and data managers, so those must exist when
      // this runs, and it must run before the launch hook below, which uses users.
      app.users = MakeOwned<UserManager>(*app.persistence, *app.data);
    };
    environment.launchUpperLayers = [](AppManager& app) { app.users->Setup(); };
    AppManager::Prepare(environment);
    // Called for its effect: the environment has to be prepared first, and from here on the
    // application object is there for the scene and for G::App().
    AppManager::Instance();

    engine::Object& scene = engine->CreateObject("GameScene");
    board = Add<FakeBoard>(scene);
    board->tweens = &tweens;
    camera = Add<FakeCamera>(scene);
    canvas = Add<FakeCanvas>(scene);
    canvas->tweens = &tweens;
    ended = Add<FakeEndedPanel>(scene);
    music = Add<FakeMusic>(scene);
    marks = Add<FakeMarks>(scene);
    dialogs = Add<FakeDialogs>(scene);
    sprites = Add<FakeSprites>(scene);
    sprites->tweens = &tweens;
    tilePool = Add<FakeTilePool>(scene);
    // The panels start hidden, as they do in the scene.
    engine::Object& panels = scene.CreateChild("Panels");
    sidepanel = Add<FakeSidepanel>(panels);
    rematchPanel = Add<FakeRematchPanel>(panels);
    panels.SetActive(false);

    showToken = UIEvents::Panels::Show().Subscribe([this](PanelKey key, PanelShownCallback cb, PanelControllerKey) {
      log.push_back("show(" + std::to_string(static_cast<int>(key)) + ")");
      // Answers at once with null arguments, so whatever waits for the panel to be shown continues
      // within the same call and must cope with there being no panel.
      if (cb) cb(nullptr, nullptr);
    });
    backToken = UIEvents::Panels::AttemptBack().Subscribe([this](PanelControllerKey, PanelKey key) {
      log.push_back("attemptBack(" + std::to_string(static_cast<int>(key)) + ")");
    });
    turnToken = UIEvents::Game::GameTurnChanged().Subscribe([this](eColor c) {
      log.push_back("turn(" + std::to_string(static_cast<int>(c)) + ")");
    });
    undoToken = UIEvents::Game::UndoStateChanged().Subscribe([this](bool on) {
      log.push_back(std::string("undoState(") + (on ? "true" : "false") + ")");
    });
  }

  // The manager goes first, while the subscriptions, scene and application still exist, so what it
  // raises during cleanup is still logged. The events are reached through static functions and the
  // handlers capture this fixture, so a handler left behind would write into a destroyed log. The
  // explicit engine reset also removes the scene before the tween manager, which as a later member
  // would otherwise be destroyed earlier.
  ~GameTest() override {
    if (manager) manager->CleanUp();
    manager.reset();
    UIEvents::Panels::Show().Unsubscribe(showToken);
    UIEvents::Panels::AttemptBack().Unsubscribe(backToken);
    UIEvents::Game::GameTurnChanged().Unsubscribe(turnToken);
    UIEvents::Game::UndoStateChanged().Unsubscribe(undoToken);
    engine.reset();
    AppManager::Shutdown();
  }

  template <class T>
  T* Add(engine::Object& parent) {
    T& component = parent.CreateChild(typeid(T).name()).AddComponent<T>();
    component.log = &log;
    return &component;
  }

  GameManager::Environment Environment() {
    GameManager::Environment env;
    env.instantBot = true;  // these tests play many moves; the shown thinking time is the bot player's own test
    env.ui = GameUI(engine.get());
    env.isAnyTweening = [this] { return tweens.IsAnyTweening(); };
    // Quitting and starting another game are recorded, not carried out: the first in the log, the
    // second in nextGame, where a test can examine the context.
    env.quit = [this] { log.push_back("quit"); };
    env.startGame = [this](const GameContext& next) { nextGame = next; };
    return env;
  }

  GameManager& Start(GameContext context, std::function<void(GameManager::Environment&)> adjust = nullptr) {
    GameManager::Environment env = Environment();
    // The adjustment runs after the defaults are set and before the manager exists, so a test can
    // replace any single field. The reference returned holds until the manager is replaced or
    // reset.
    if (adjust) adjust(env);
    manager = std::make_unique<GameManager>(std::move(context), std::move(env));
    return *manager;
  }

  static constexpr double kFrame = 1.0 / 60.0;
  // One frame of the engine (tweens included), then the manager's per-frame step.
  void Frame() {
    // Tweens move before the manager looks, so an animation that ends in this frame no longer
    // holds back its Update(). A manager must have been started.
    engine->Step(kFrame);
    manager->Update();
  }
  // At least one frame, then frames until the queue is drained and nothing animates.
  void Settle(int limit = 2000) {
    // The first frame is unconditional because the queue may be empty and nothing moving until the
    // manager has had a step. The limit of 2000 frames is about 33 seconds of game time; on
    // reaching it the loop just ends, and the test's own checks have to show what is unfinished.
    Frame();
    for (int i = 0; i < limit && (!manager->eventQueue.empty() || tweens.IsAnyTweening()); ++i) Frame();
  }

  // The log from entry `from` on.
  Log Since(std::size_t from) const { return Log(log.begin() + static_cast<std::ptrdiff_t>(from), log.end()); }

  static ZKGameMode Single(int level, eColor human) {
    // Counts up from the first single-player type, so level 2 is the value two after
    // eGameType_Single0; the levels must be consecutive in the enumeration.
    return ZKGameMode{static_cast<eGameType>(eGameType_Single0 + level), human, 0};
  }
  static ZKGameMode LocalMode() { return ZKGameMode{eGameType_Local, eColor_White, 0}; }

  PersistenceManager& persistence() { return *G::App().persistence; }
  DataManager& data() { return *G::App().data; }

  // Declared first and so destroyed last: the application object holds a raw pointer to it until
  // Shutdown in the destructor.
  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  std::unique_ptr<engine::Engine> engine;
  engine::TweenManager tweens;
  Log log;
  // This and the pointers below refer to components owned by the scene, so they are valid only
  // until the engine is reset.
  FakeBoard* board = nullptr;
  FakeCamera* camera = nullptr;
  FakeCanvas* canvas = nullptr;
  FakeEndedPanel* ended = nullptr;
  FakeMusic* music = nullptr;
  FakeMarks* marks = nullptr;
  FakeDialogs* dialogs = nullptr;
  FakeSprites* sprites = nullptr;
  FakeTilePool* tilePool = nullptr;
  FakeSidepanel* sidepanel = nullptr;
  FakeRematchPanel* rematchPanel = nullptr;
  std::unique_ptr<GameManager> manager;
  // Empty until the manager asks for another game through startGame.
  std::optional<GameContext> nextGame;
  QXEvent<>::Token showToken = 0, backToken = 0, turnToken = 0, undoToken = 0;
};

}  // namespace gametest
