/*
 * Puts together the canvas over the board. BuildGameCanvas takes ownership of the running game,
 * gives the panel builders a plain pointer to it and registers those builders with the side menu's
 * controller. The side panel gets its rank icons, turn clock and move list filled in when it is
 * built. Small adapter components forward timer, dialog and music calls to the toolkit and the
 * audio manager.
 */
#include "scenes/GameSceneParts.h"
#include "scenes/ScreenHooks.h"

#include <memory>
#include <utility>

#include "app/AppManager.h"
#include "board/panels/GameEndedPanel.h"
#include "game/GameManager.h"
#include "scenes/ReviewScene.h"
#include "board/panels/GameSidepanel.h"
#include "board/panels/MoveList.h"
#include "board/panels/NetworkLostPanel.h"
#include "board/panels/RematchPanel.h"
#include "board/panels/RunningGame.h"
#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "engine/ui/Label.h"
#include "theme/AudioManager.h"
#include "theme/ThemeCanvasStyle.h"
#include "ui/bindings/ProgressBar.h"
#include "ui/bindings/Timer.h"
#include "ui/bindings/UIHelper.h"
#include "ui/bindings/DialogBinding.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/DialogPanels.h"
#include "ui/dialogs/SmartDialog.h"
#include "ui/panels/PanelController.h"

namespace ui = engine::ui;

// Without a countdown the call is dropped and `action` does not run.
void TurnTimerAdapter::StartTimer(double seconds, std::function<void()> action, int totalDuration) {
  if (countdown) countdown->StartTimer(seconds, std::move(action), totalDuration);
}

void GameSceneDialogs::ShowError(const std::string& message, std::function<void()> callback) {
  SmartDialog::Show(DialogMeta::Error(message, std::move(callback)));
}

namespace {

// The panels keep a pointer to the game they act on; it lives as long as the canvas.
class RunningGameHolder : public engine::Component {
 public:
  explicit RunningGameHolder(std::unique_ptr<IRunningGame> game) : game_(std::move(game)) {}
  IRunningGame* game() const { return game_.get(); }

 private:
  std::unique_ptr<IRunningGame> game_;
};

// The toolkit countdown in the clock's place of the side panel template.
void AttachTurnClock(engine::Object& panelRoot, GameSidepanel& panel) {
  // The parts of the clock are optional: without "Timer" the panel's timer is left as it was, and
  // without "TimeLabel" or "Bar" the countdown is left without that display.
  engine::Object* clock = panelRoot.Find("Timer");
  if (!clock) return;
  auto& countdown = clock->AddComponent<Tundrel::Timer>();
  if (engine::Object* label = clock->Find("TimeLabel")) countdown.TimeLabel = label->GetComponent<ui::Label>();
  countdown.Template = "{m}:{s}";
  countdown.Infinity = "\xE2\x88\x9E";  // no limit
  countdown.InfinityFontSize = 60;
  if (engine::Object* bar = clock->Find("Bar")) {
    // The bar's fill is drawn by the countdown's progress bar from now on.
    if (engine::Object* fill = bar->Find("Fill")) fill->SetActive(false);
    ProgressBar& progress = bar->CreateChild("Progress").AddComponent<ProgressBar>();
    progress.Stretch();
    progress.raycastTarget = false;
    countdown.TimerBar = &progress;
  }
  // The adapter sits on the same object as the countdown it points to, so the two go together, and
  // the panel sees no more than an ITurnTimer.
  auto& adapter = clock->AddComponent<TurnTimerAdapter>();
  adapter.countdown = &countdown;
  panel.timer = &adapter;
}


}  // namespace

void GameSceneDialogs::ShowInsufficientCoins() { SmartDialog::Show(DialogBinding::MoreCoins()); }

void GameSceneMusic::PlayGameEndedMusic(QXNetwork::GameResult::Status status) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGameEndedMusic(status);
}

engine::Object& BuildSceneSidepanel(engine::Object& parent, IRunningGame* game) {
  engine::Object& root = BuildGameSidepanel(parent, game);
  if (auto* panel = root.GetComponent<GameSidepanel>()) {
    panel->rankIcon = [](int rating) { return UIHelper::GetRank(rating).value_or(""); };
    AttachTurnClock(root, *panel);
  }
  if (engine::Object* slot = root.Find("MoveListSlot")) BuildMoveList(*slot);
  return root;
}

void BuildGameCanvas(engine::Engine& engine, std::unique_ptr<IRunningGame> running) {
  ui::Canvas& canvas = ui::MakeCanvas(engine, "GameCanvas", engine::Localization::Current());
  canvas.object().AddComponent<ThemeCanvasStyle>();
  engine::Object& root = canvas.object();
  // The holder component takes the unique_ptr, and `game` is a plain pointer into it. The panel
  // builders below capture that pointer, so they must not run after the canvas is destroyed.
  IRunningGame* game = root.AddComponent<RunningGameHolder>(std::move(running)).game();

  // The end panel waits hidden over the board; the side menu sits right of it.
  engine::Object& ended = BuildGameEndedPanel(root);
  if (auto* panel = ended.GetComponent<GameEndedPanel>())
    panel->reviewAction = [] {
      // The manager is looked up at the press, so a press with no game or no finished record does
      // nothing.
      AppManager* app = AppManager::Published();
      if (app && app->game && app->game->finishedRecord()) OpenReview({app->game->finishedRecord(), std::nullopt});
    };
  ui::Widget& side = ui::MakeContainer(root, "GameSidemenu");
  // With a zero sizeDelta the anchors alone set the rectangle: on a canvas 1920 units wide it
  // begins near 1330 and is about 590 wide, at full height.
  side.anchorMin = {0.6927f, 0};
  side.anchorMax = {1, 1};
  side.sizeDelta = {0, 0};
  PanelController& menu = side.object().AddComponent<PanelController>();
  menu.ID = PanelControllerKey::GameSidemenu;
  menu.ParentPrefab = BuildFadingParent;
  menu.Panels = {
      Panel::Of(PanelKey::Panel_Game, [game](engine::Object& parent) -> engine::Object& {
        return BuildSceneSidepanel(parent, game);
      }),
      Panel::Of(PanelKey::Panel_Rematch, [game](engine::Object& parent) -> engine::Object& {
        return BuildRematchPanel(parent, game);
      }),
      Panel::Of(PanelKey::Panel_NetworkLost, [game](engine::Object& parent) -> engine::Object& {
        return BuildNetworkLostPanel(parent, game);
      }),
  };
  // Runs after Panels is filled, because it looks for the Panel_Game entry to wrap with the chat
  // button and then appends the chat panel. Assigning Panels after this call would lose both.
  AddOnlineGameScreens(menu.Panels, game);

  MakeDialogController(root);
  root.AddComponent<GameSceneDialogs>();
  root.AddComponent<GameSceneMusic>();
}
