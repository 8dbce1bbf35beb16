/*
 * Plays short text scripts, one command to a line, against a small UI and checks the exit code,
 * the failure text and the widgets afterwards. Run loads a script, lets the engine run up to a
 * frame limit and returns the runner's exit code, 0 for success and 1 for a failed command.
 * Commands that touch a board go through the global hooks BoardTapTarget and BoardAutoplay, which
 * tests fill with lambdas and the fixture destructors clear.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <sstream>

#include "ui_fixture.h"
#include "engine/render/Graphics.h"
#include "engine/script/ScriptRunner.h"

namespace {

using namespace engine::ui;

// The widgets are laid out once here and shared by the tests: a centred button, a status label
// that shows what happened, and a text field. Click and submit handlers write to the label, so a
// script can see their effect with expect.
struct Script : ::testing::Test, uitest::UiTest {
  engine::Graphics graphics{*engine};
  engine::ScriptRunner* runner = nullptr;
  std::ostringstream out, err;
  Button* ok = nullptr;
  Label* status = nullptr;

  Script() {
    ok = &MakeButton(root(), "OkButton", "Continue");
    ok->Place({0.5f, 0.5f}, {0, 0}, {400, 100});
    // The click count is already raised when onClick fires, so the first press shows "pressed 1"
    // and not "pressed 0".
    ok->onClick.Connect([this] { status->SetText("pressed " + std::to_string(ok->clickCount())); });
    status = &MakeLabel(root(), "Status", "idle");
    status->Place({0, 0}, {20, 20}, {600, 60});
    TextInput& field = MakeTextInput(root(), "Name", "name");
    field.Place({0, 0}, {20, 200}, {500, 80});
    field.onSubmit.Connect([this](const std::string& s) { status->SetText("hello " + s); });
    engine::Object& o = engine->CreateObject("Runner");
    runner = &o.AddComponent<engine::ScriptRunner>();
    // The runner keeps pointers to these streams, so dumps and error text can be read back from
    // the fixture after a run.
    runner->out = &out;
    runner->err = &err;
  }
  // The hook is global, so a tap target set by one test would otherwise still be there for the
  // next.
  ~Script() override { engine::BoardTapTarget::Clear(); }
  // Runs until the script ends (it quits the engine), at most `frames` frames.
  int Run(const std::string& text, int frames = 600) {
    std::string error;
    // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and cannot be
    // used in a function that returns int.
    EXPECT_TRUE(runner->Load(text, &error)) << error;
    engine->Run(static_cast<std::uint64_t>(frames));
    return runner->exitCode();
  }
};

TEST_F(Script, PressesByNamePathAndCaption) {
  // Object name, path from the canvas and caption all lead to the same button, so the three
  // presses add up to 3. The comment line is skipped.
  EXPECT_EQ(Run("# comment\npress OkButton\nexpect pressed 1\npress Canvas/OkButton\npress Continue\n"
                "expect pressed 3\nquit\n"),
            0)
      << err.str();
  EXPECT_EQ(ok->clickCount(), 3u);
}

TEST_F(Script, FailingExpectFailsTheRunAndStopsIt) {
  EXPECT_EQ(Run("expect nothing like this\npress OkButton\n"), 1);
  EXPECT_NE(err.str().find("line 1"), std::string::npos);
  EXPECT_NE(runner->failure().find("no visible label shows \"nothing like this\""), std::string::npos);
  EXPECT_EQ(ok->clickCount(), 0u) << "nothing after the failure ran";
}

TEST_F(Script, PressFailsOnADisabledButton) {
  ok->interactable = false;
  EXPECT_EQ(Run("press OkButton\n"), 1);
  EXPECT_NE(runner->failure().find("disabled"), std::string::npos);
}

TEST_F(Script, PressOnACoveredButtonFails) {
  Panel& cover = MakePanel(root(), "Cover");
  // The panel is made after the button and fills the whole root, so it lies on top and would take
  // the click.
  cover.Stretch();
  EXPECT_EQ(Run("press OkButton\n"), 1);
  EXPECT_NE(runner->failure().find("covered by Canvas/Cover"), std::string::npos);
}

TEST_F(Script, TypesIntoTheSelectedFieldAndSubmitsWithAKey) {
  // Pressing the field selects it, typing fills it, and Return fires onSubmit, which puts "hello
  // Ana" in the label. The dump then shows both states.
  EXPECT_EQ(Run("press Name\ntype Ana\nkey Return\nexpect hello Ana\ndump\n"), 0) << err.str();
  EXPECT_NE(out.str().find("Name [input=\"Ana\" focused]"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Status [text=\"hello Ana\"]"), std::string::npos);
  // The end marker must stand on a line of its own as the last output, so a reader of the stream
  // can tell where a dump stops.
  EXPECT_TRUE(out.str().ends_with(std::string("\n") + engine::ScriptRunner::kDumpEnd + "\n")) << out.str();
}

TEST_F(Script, TypeWithoutASelectedFieldFails) {
  EXPECT_EQ(Run("type x\n"), 1);
  EXPECT_NE(runner->failure().find("no text field is selected"), std::string::npos);
}

TEST_F(Script, TapNeedsABoardAndUsesItsSquares) {
  // No tap target is set in this test, which is what the runner reports as having no board.
  EXPECT_EQ(Run("tap 2 3\n"), 1);
  EXPECT_NE(runner->failure().find("no board"), std::string::npos);
}

TEST_F(Script, TapGoesToTheScreenPointOfTheSquare) {
  // Row 2, column 3 gives x = 100 * 3 + 50 = 350 and y = 100 * 2 + 50 = 250, the middle of the
  // panel placed at (300, 200) with size 100 by 100. Swapping row and column would miss it.
  engine::BoardTapTarget::Set([](int row, int col) { return glm::vec2(100.0f * col + 50, 100.0f * row + 50); });
  Panel& square = MakePanel(root(), "Square");
  square.Place({0, 0}, {300, 200}, {100, 100});  // square (2, 3)
  Button& hit = MakeButton(square.object(), "Hit", "");
  hit.Stretch();
  EXPECT_EQ(Run("tap 2 3\nframes 2\n"), 0) << err.str();
  EXPECT_EQ(hit.clickCount(), 1u);
}

TEST_F(Script, BadScriptsAreRefusedWithTheLine) {
  // Missing, non-numeric, negative, out-of-range and unknown arguments are all refused by Load,
  // before any frame runs.
  const char* bad[] = {"jump 3",  "wait",          "wait soon", "frames -2", "tap 9 1",
                       "tap 1",   "key NoSuchKey", "mark",      "waitturn",  "waitturn soon",
                       "resize",  "resize 800",    "resize 10x10", "resize 800x600.5"};
  for (const char* line : bad) {
    std::string error;
    EXPECT_FALSE(runner->Load(std::string("dump\n") + line + "\n", &error)) << line;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
  }
}

TEST_F(Script, WaitAndFramesPassTime) {
  EXPECT_EQ(Run("wait 0.5\nframes 10\nquit\n"), 0);
  EXPECT_GE(engine->time().realTime, 0.5);
  // Forty frames fits half a second at 60 frames a second, which is thirty, plus the ten counted
  // ones.
  EXPECT_GE(engine->time().frameCount, 40u);
}

TEST_F(Script, ScreenshotWritesThePixelsOfTheFrame) {
  auto path = std::filesystem::path(VESK_BINARY_DIR) / "script_screenshot_test.png";
  // A picture left by an earlier run must not make this test pass.
  std::filesystem::remove(path);
  // A flat colour without a shadow lets the pixel be compared exactly.
  ok->normalColor = engine::Color::Hex(0xFF00FF);
  ok->shadowBlur = 0;
  EXPECT_EQ(Run("screenshot " + path.string() + "\n"), 0) << err.str();
  SDL_Surface* png = IMG_Load(path.string().c_str());
  ASSERT_NE(png, nullptr);
  // RGBA32 fixes the byte order as red, green, blue, alpha on every platform, which the pixel
  // lambda relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(png);
  auto pixel = [&](int x, int y) {
    // Rows are pitch bytes apart, which can be more than width * 4, so the row offset must not be
    // computed from the width.
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return engine::Color{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(rgba->w, 1920);
  // The 400 wide button is centred on 1920 pixels, so its left edge is at 960 - 200 = 760 and x =
  // 770 lies ten pixels inside.
  EXPECT_EQ(pixel(770, 500), engine::Color::Hex(0xFF00FF)) << "inside the button, beside its caption";
  EXPECT_EQ(pixel(5, 1075), graphics.clearColor) << "the background";
  SDL_FreeSurface(rgba);
}

TEST_F(Script, ScreenshotToAnUnwritablePlaceFails) {
  EXPECT_EQ(Run("screenshot /proc/no/such/dir/x.png\n"), 1);
}

}  // namespace

namespace {

TEST_F(Script, WaitForPassesWhenTheTextAppears) {
  engine->Delay(0.5, [this] { status->SetText("ready now"); });
  // The text may hold spaces; the number at the end is the timeout in seconds. The label changes
  // after 0.5 s, well within the 5 allowed.
  EXPECT_EQ(Run("waitfor ready now 5\npress OkButton\n"), 0) << err.str();
  EXPECT_EQ(ok->clickCount(), 1u);
}

TEST_F(Script, WaitForTakesAnObjectName) { EXPECT_EQ(Run("waitfor OkButton\nquit\n"), 0) << err.str(); }

TEST_F(Script, WaitForTimesOut) {
  EXPECT_EQ(Run("waitfor Missing 0.2\n"), 1);
  EXPECT_NE(runner->failure().find("nothing visible is named or shows \"Missing\""), std::string::npos);
}

// A dump line's "NAME [STATE]" waits for that object in that state, not just for the name.
struct WaitForState {
  const char* script;
  int exitCode;
};

class ScriptWaitForState : public Script, public ::testing::WithParamInterface<WaitForState> {};

TEST_P(ScriptWaitForState, MatchesTheWholeStateOfTheNamedObject) {
  EXPECT_EQ(Run(GetParam().script), GetParam().exitCode) << err.str();
}

// The failing cases show that the state is compared whole and on the named object: "idl" is only
// the start of "idle", and OkButton does not have the label's text. The second case passes only
// because the press came first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptWaitForState,
    ::testing::Values(WaitForState{"waitfor Status [text=\"idle\"] 0.2\nquit\n", 0},
                      WaitForState{"press OkButton\nwaitfor Status [text=\"pressed 1\"] 0.5\nquit\n", 0},
                      WaitForState{"waitfor Status [text=\"pressed 1\"] 0.2\nquit\n", 1},
                      WaitForState{"waitfor Status [text=\"idl\"] 0.2\nquit\n", 1},
                      WaitForState{"waitfor OkButton [text=\"idle\"] 0.2\nquit\n", 1}));

TEST_F(Script, PlayoutArgumentsAreChecked) {
  std::string error;
  // The accepted forms are a time limit alone, the limit with capture, and the limit with moves
  // and a count. Below, the count must be a whole number above zero, and capture takes none.
  EXPECT_TRUE(runner->Load("playout 30\nplayout 30 capture\nplayout 30 moves 2\n", &error)) << error;
  for (const char* bad : {"playout\n", "playout soon\n", "playout 30 fast\n", "playout 30 moves\n",
                          "playout 30 moves 0\n", "playout 30 moves 1.5\n", "playout 30 moves two\n",
                          "playout 30 capture 2\n"})
    EXPECT_FALSE(runner->Load(bad, &error)) << bad;
}

TEST_F(Script, PlayoutWithoutAGameFails) {
  EXPECT_EQ(Run("playout 5\n"), 1);
  EXPECT_NE(runner->failure().find("no game on the screen"), std::string::npos);
}

// A game that ends after `endsAfter` touches, each two touches a move; the capture mode
// stops at the first capture.
struct Playout : Script {
  // Counts the touches handed out and also serves as the game's clock: both the end of the game
  // and the number of moves are worked out from it.
  int offered = 0;
  int endsAfter = 3;
  Playout() {
    engine::BoardTapTarget::Set([](int row, int col) { return glm::vec2(100.0f * col + 50, 100.0f * row + 50); });
    // The three callbacks are, in order, the next touch, whether the game is over, and how many
    // moves have been made.
    engine::BoardAutoplay::Set({[this]() -> std::optional<engine::BoardAutoplay::Tap> {
                                  ++offered;
                                  // The remainder keeps row and column within 0 to 7. The last
                                  // field marks a capture and is true for the second touch alone.
                                  return engine::BoardAutoplay::Tap{offered % 8, offered % 8, offered == 2};
                                },
                                [this] { return offered >= endsAfter; }, [this] { return offered / 2; }});
  }
  // Runs before the base destructor and before the members go, so the callbacks that captured this
  // are removed while the object is still whole.
  ~Playout() override { engine::BoardAutoplay::Clear(); }
};

TEST_F(Playout, TapsUntilTheGameEnds) {
  EXPECT_EQ(Run("playout 10\n"), 0) << err.str();
  EXPECT_EQ(offered, 3);
}

TEST_F(Playout, CaptureModeStopsWithTheCapturingPiecePicked) {
  EXPECT_EQ(Run("playout 10 capture\n"), 0) << err.str();
  // The second touch is the one marked as a capture, so the run ends there although the game would
  // last until the third.
  EXPECT_EQ(offered, 2);
}

TEST_F(Playout, MovesModeStopsAfterThatManyMovesCountedFromItsStart) {
  // Moves the end of the game out of reach, so the move count alone stops each playout.
  endsAfter = 100;
  // The second counts from its own start: two moves, then one more.
  EXPECT_EQ(Run("playout 10 moves 2\nplayout 10 moves 1\n"), 0) << err.str();
  // Two touches make a move: the first playout stops at 4 touches, 2 moves. The second starts from
  // those 2 and stops at 3 moves, 6 touches.
  EXPECT_EQ(offered, 6);
}

TEST_F(Playout, WaitTurnPassesWhenAHumanSideMayTouchTheBoard) {
  EXPECT_EQ(Run("waitturn 5\nquit\n"), 0) << err.str();
  EXPECT_EQ(offered, 1) << "asked once, not tapped";
}

TEST_F(Script, WaitTurnWithoutAGameTimesOut) {
  EXPECT_EQ(Run("waitturn 0.2\n"), 1);
  EXPECT_NE(runner->failure().find("no turn to play came"), std::string::npos) << runner->failure();
}

TEST_F(Script, ResizeChangesTheScreenAndTheLayoutFollows) {
  std::vector<glm::ivec2> seen;
  engine->onScreenResized.Connect([&](glm::ivec2 size) { seen.push_back(size); });
  const std::filesystem::path shot = std::filesystem::temp_directory_path() / "vesk-script-resize.png";
  EXPECT_EQ(Run("resize 720x1280\nscreenshot " + shot.string() + "\nquit\n"), 0) << err.str();
  EXPECT_EQ(engine->ScreenSize(), glm::ivec2(720, 1280));
  // One entry in the list means the resize signal fired once, with the final size.
  EXPECT_EQ(seen, (std::vector<glm::ivec2>{{720, 1280}}));
  SDL_Surface* image = IMG_Load(shot.string().c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(glm::ivec2(image->w, image->h), glm::ivec2(720, 1280)) << "screenshots at the new size";
  SDL_FreeSurface(image);
  std::filesystem::remove(shot);
}

TEST_F(Script, MarksCountTheFramesSinceTheLastMark) {
  EXPECT_EQ(Run("mark start\nframes 5\nmark five\nquit\n"), 0) << err.str();
  const std::string text = out.str();
  const std::size_t five = text.find("mark five monotonic=");
  ASSERT_NE(five, std::string::npos) << text;
  // Searching from the second mark skips the step count printed for the first one.
  const std::size_t steps = text.find(" steps=", five);
  ASSERT_NE(steps, std::string::npos) << text;
  // " steps=" is seven characters long, so adding 7 lands on the first digit; stoi stops at the
  // first character after the number.
  EXPECT_EQ(std::stoi(text.substr(steps + 7)), 6) << "the mark's own frame and the five after it";
  EXPECT_NE(text.find("longest_step_ms=", five), std::string::npos) << text;
}

TEST_F(Playout, MovesModeEndsWithTheGame) {
  // The game ends at 3 touches, which is 3 / 2 = 1 whole move, so the 5 asked for are never
  // reached. Ending early this way still counts as success.
  EXPECT_EQ(Run("playout 10 moves 5\n"), 0) << err.str();
  EXPECT_EQ(offered, 3);
}

TEST_F(Script, WaitGonePassesWhenTheTextGoes) {
  engine->Delay(0.5, [this] { status->SetText("done"); });
  EXPECT_EQ(Run("waitgone idle 5\nexpect done\n"), 0) << err.str();
}

TEST_F(Script, WaitGoneTakesAnObjectName) {
  // The object is not destroyed here, only made inactive, and that is enough to count as gone.
  engine->Delay(0.5, [this] { ok->object().SetActive(false); });
  EXPECT_EQ(Run("waitgone OkButton 5\nquit\n"), 0) << err.str();
}

TEST_F(Script, WaitGoneTimesOut) {
  EXPECT_EQ(Run("waitgone OkButton 0.2\n"), 1);
  EXPECT_NE(runner->failure().find("\"OkButton\" is still shown"), std::string::npos);
}

TEST_F(Script, AButtonThatRemovesItselfWhenClickedCountsAsPressed) {
  Button& leave = MakeButton(root(), "Leave", "Leave");
  leave.Place({0, 1}, {20, -120}, {300, 100});
  // The handler destroys the button that is being clicked, so the press has to succeed although
  // its target is disappearing. The label still showing "idle" proves that no other handler ran.
  leave.onClick.Connect([&leave] { leave.object().Destroy(); });
  EXPECT_EQ(Run("press Leave\nframes 2\nexpect idle\n"), 0) << err.str();
}

}  // namespace
