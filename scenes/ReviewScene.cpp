/*
 * Shows finished games on a board of their own and exports a game to a file. OpenReview parks the
 * request in a static and loads the scene; BuildReviewScene lays out the board and side panel,
 * takes the request and opens the record, the file or the newest stored game. ReviewFiles turns a
 * file into a record for the ReviewBoard, which the step buttons then drive. ExportLastGame works
 * without the scene, from the saved game or the stored ones.
 */
#include "scenes/ReviewScene.h"

#include <fstream>
#include <ostream>
#include <utility>
#include <vector>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/log/Logger.h"
#include "board/BoardMarks.h"
#include "board/BoardScene.h"
#include "board/GameBoard.h"
#include "board/GameSceneCamera.h"
#include "board/ReviewBoard.h"
#include "board/panels/MoveList.h"
#include "board/panels/PanelLook.h"
#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "game/GameData.h"
#include "game/GameRecords.h"
#include "game/Helpers.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"
#include "scenes/GameScene.h"
#include "theme/ThemeCanvasStyle.h"

namespace ui = engine::ui;

namespace {

// The scene builder has no request parameter, so the request waits here between SetReviewRequest
// and the scene load.
ReviewRequest& Pending() {
  static ReviewRequest request;
  return request;
}

// Which stored file the screen shows, so older and newer games are a press away.
class ReviewFiles : public engine::Component {
 public:
  ReviewBoard* board = nullptr;
  std::vector<std::filesystem::path> files;
  std::size_t index = 0;

  void OpenFile(const std::filesystem::path& path) {
    const engine::Localization* loc = engine::Localization::Current();
    // Failures are logged and shown instead of being thrown, so one bad file does not end the
    // screen.
    auto failed = [&](const std::string& why) {
      G::Log().Warn("Review: " + path.string() + ": " + why);
      if (board) board->ShowError(loc ? loc->Format("review_error_unreadable", {why}) : why);
    };
    std::optional<std::string> text = GameRecords::ReadText(path);
    if (!text) return failed("the file cannot be read");
    try {
      board->Open(Pdn::Read(*text, ZKGameMode{eGameType_Local, eColor_White, 0}));
    } catch (const PdnError& e) {
      failed(e.what());
    } catch (const std::exception& e) {
      failed(e.what());
    }
  }

  void Step(int by) {
    if (files.empty()) return;
    // Signed arithmetic keeps a step below zero visible: index 0 and -1 give -1, which is
    // rejected, where an unsigned index would wrap. With three files, index 2 and +1 give 3, which
    // is rejected too.
    const long next = static_cast<long>(index) + by;
    if (next < 0 || next >= static_cast<long>(files.size())) return;
    // The index moves before the file is opened, so after an unreadable file the next press goes
    // on past it.
    index = static_cast<std::size_t>(next);
    OpenFile(files[index]);
  }
};

ui::Button& StepButton(engine::Object& parent, const std::string& name, const std::string& caption, float x,
                       std::function<void()> action) {
  ui::Button& b = ui::MakeButton(parent, name, caption, false, ui::ButtonRole::Secondary);
  b.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {120, 92});
  b.cornerRadius = 22;
  if (ui::Label* l = b.label()) {
    l->fontSize = 44;
    l->mirrorInRtl = false;
  }
  b.onClick.Connect(std::move(action));
  return b;
}

}  // namespace

void SetReviewRequest(ReviewRequest request) { Pending() = std::move(request); }

void OpenReview(ReviewRequest request) {
  SetReviewRequest(std::move(request));
  if (engine::Engine* e = engine::Engine::Current()) e->LoadScene("ReviewScene");
}

void BuildReviewScene(engine::Engine& e) {
  BoardScene scene = BoardScene::Build(e, CurrentGameLook());
  scene.overlay->object().AddComponent<ThemeCanvasStyle>();

  ui::Canvas& canvas = ui::MakeCanvas(e, "ReviewCanvas", engine::Localization::Current());
  canvas.object().AddComponent<ThemeCanvasStyle>();
  ui::Panel& side = ui::MakePanel(canvas.object(), "ReviewSidepanel", ui::StyleColor::Surface);
  side.anchorMin = {0.6927f, 0};
  side.anchorMax = {1, 1};
  side.sizeDelta = {0, 0};
  side.cornerRadius = 0;
  side.raycastTarget = true;
  const ui::Style& style = side.style();

  ui::Label& title = ui::MakeLabel(side.object(), "Title", "review_title", true, style.headingSize);
  // Measured from the top, the three rows take 28 to 92, 100 to 148 and 150 to 198, and the moves
  // card starts at 214.
  panellook::Row(title, 28, 64, 28);
  title.weight = ui::FontWeight::Bold;
  ui::Label& players = ui::MakeLabel(side.object(), "Players", "", false, style.bodySize);
  panellook::Row(players, 100, 48, 28);
  players.mirrorInRtl = false;
  ui::Label& result = ui::MakeLabel(side.object(), "Result", "", false, style.bodySize);
  panellook::Row(result, 150, 48, 28);
  result.color = style.textMuted;

  ui::Panel& listCard = panellook::Card(side.object(), "MovesCard");
  listCard.Stretch(28, 214, 28, 330);
  listCard.raycastTarget = false;
  ui::Widget& listArea = ui::MakeContainer(side.object(), "MoveListSlot");
  listArea.Stretch(36, 222, 36, 338);
  MoveList& moves = BuildMoveList(listArea.object());

  ui::Label& error = ui::MakeLabel(side.object(), "Error", "", false, style.bodySize);
  error.Stretch(40, 240, 40, 360);
  error.wrap = true;
  error.color = style.danger;
  error.object().SetActive(false);

  // The button handlers below capture the two components on this object by reference, so it must
  // live as long as the buttons do.
  engine::Object& holder = e.CreateObject("ReviewBoard");
  ReviewBoard& board = holder.AddComponent<ReviewBoard>();
  board.sprites = scene.sprites;
  board.marks = scene.marks;
  board.moveList = &moves;
  board.playersLabel = &players;
  board.resultLabel = &result;
  board.errorLabel = &error;
  ReviewFiles& files = holder.AddComponent<ReviewFiles>();
  files.board = &board;

  // Steps: first, back, forward, last; read left to right in every language, like the moves.
  ui::Widget& steps = ui::MakeContainer(side.object(), "Steps");
  // Measured from the bottom, exit takes 28 to 116, browse 128 to 216 and steps 228 to 320, and
  // the moves card ends at 330. The four step buttons are 120 wide with centres 140 apart, which
  // leaves gaps of 20.
  panellook::RowFromBottom(steps, 228, 92, 28);
  StepButton(steps.object(), "FirstButton", "\xC2\xAB", -210, [&board] { board.First(); });
  StepButton(steps.object(), "BackButton", "\xE2\x80\xB9", -70, [&board] { board.Back(); });
  StepButton(steps.object(), "ForwardButton", "\xE2\x80\xBA", 70, [&board] { board.Forward(); });
  StepButton(steps.object(), "LastButton", "\xC2\xBB", 210, [&board] { board.Last(); });

  ui::Widget& browse = ui::MakeContainer(side.object(), "Browse");
  panellook::RowFromBottom(browse, 128, 88, 28);
  browse.mirrorChildrenInRtl = true;
  ui::Button& older = ui::MakeButton(browse.object(), "OlderButton", "review_button_older", true,
                                     ui::ButtonRole::Secondary);
  older.Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {260, 88});
  // The code relies on stored games being listed newest first, so older means a higher index.
  older.onClick.Connect([&files] { files.Step(1); });
  ui::Button& newer = ui::MakeButton(browse.object(), "NewerButton", "review_button_newer", true,
                                     ui::ButtonRole::Secondary);
  newer.Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {260, 88});
  newer.onClick.Connect([&files] { files.Step(-1); });

  ui::Button& back = ui::MakeButton(side.object(), "ExitButton", "generic_term_exit", true, ui::ButtonRole::Danger,
                                    "exit");
  panellook::RowFromBottom(back, 28, 88, 28);
  back.onClick.Connect([] {
    if (AppManager* app = AppManager::Published())
      app->TransitionToMenuScene();
    else if (engine::Engine* current = engine::Engine::Current())
      current->LoadScene("MenuScene");
  });

  scene.camera->FlipGameBoard(scene.board, true);
  scene.board->PerformGameStartedAnimation(0.1);

  ReviewRequest request = std::move(Pending());
  // A moved-from optional can still hold a value, so the slot is cleared explicitly; otherwise a
  // later load of the scene without a request would find the old one.
  Pending() = {};
  files.files = GameRecords::List();
  // A given record wins over a given file, and either wins over the newest stored game. With a
  // record shown the index is still 0, so the first Older press opens files[1].
  if (request.record) {
    board.Open(std::move(*request.record));
  } else if (request.file) {
    files.files.clear();  // a file from outside: no stored games to step through
    files.OpenFile(*request.file);
  } else if (!files.files.empty()) {
    files.OpenFile(files.files.front());
  } else {
    const engine::Localization* loc = engine::Localization::Current();
    board.ShowError(loc ? loc->Get("review_no_games") : "No finished games yet");
  }
}

// Returns 0 on success and 1 on failure, with the reason on `err`. The saved running game comes
// first, and the newest stored game is used when Load gives nothing; an exception ends the export
// with 1 and no fallback.
int ExportLastGame(const std::filesystem::path& file, std::ostream& err) {
  try {
    std::optional<GameRecord> record;
    if (std::optional<GameContext> saved = GameData::Load()) {
      // Without a history the present state becomes the start and the move list is empty.
      const GameState start = saved->history ? saved->history->start : saved->state;
      std::vector<Move> moves = saved->history ? saved->history->moves : std::vector<Move>{};
      const ZKGameMode mode = saved->state.mode();
      std::string me = "White", bot = "Black";
      if (AppManager* app = AppManager::Published(); app && app->users && app->users->currentUser())
        me = app->users->currentUser()->player().username.value_or("You");
      std::string white = me, black = "Black";
      // The type is tested as a bit flag. If the user plays black, the bot's name goes to white
      // and `me` to black; outside single-player modes white is `me` and black stays "Black".
      if ((mode.gameType & eGameType_Single) != 0) {
        bot = Helpers::PlayerFromGameType(mode.gameType).username.value_or("Bot");
        white = mode.color == eColor_Black ? bot : me;
        black = mode.color == eColor_Black ? me : bot;
      }
      // "*" is the notation's result for a game still in progress.
      record = GameRecords::Make(start, std::move(moves), "Vesk (running)", white, black, "*");
    }
    if (record) return GameRecords::WriteTo(*record, file) ? 0 : (err << "cannot write " << file << "\n", 1);
    const std::vector<std::filesystem::path> stored = GameRecords::List();
    if (stored.empty()) {
      err << "no running or finished game to export\n";
      return 1;
    }
    // Read before the output is opened, because opening truncates: exporting onto the stored file
    // itself would otherwise lose the text.
    std::optional<std::string> text = GameRecords::ReadText(stored.front());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (text) out << *text;
    // Closed before the test, since a write error may surface only when the buffer is flushed.
    out.close();
    if (!text || !out) {
      err << "cannot write " << file << "\n";
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}
