/*
 * Builds the menu scene from a loader, a themed canvas, a navigation bar, two panel stacks and the
 * dialog layer, and also the splash's language choice. The right stack has the left one as its
 * sub-controller. A press on the single-player screen goes through the operations bound here into
 * StartGame, which hands a GameContext to the application, directly or by way of the advert
 * manager.
 */
#include "scenes/MenuScene.h"

#include <optional>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/log/Logger.h"
#include "app/MenuSceneLoader.h"
#include "app/SplashSceneLoader.h"
#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "engine/ui/UITweens.h"
#include "game/GameContext.h"
#include "game/GameData.h"
#include "net/sync/VideoAdsManager.h"
#include "scenes/ReviewScene.h"
#include "scenes/ScreenHooks.h"
#include "theme/ThemeCanvasStyle.h"
#include "theme/ThemeSpriteColorBinding.h"
#include "ui/dialogs/DialogPanels.h"
#include "ui/menu/MenuPanels.h"
#include "ui/menu/SingleplayerPanel.h"
#include "ui/panels/NavigationBar.h"
#include "ui/panels/PanelController.h"
#include "ui/panels/SmartButton.h"

namespace eui = engine::ui;
using Sel = ThemeSpriteColorBinding::Selection;

namespace {

// A skippable advert first when one is ready.
void StartGame(const GameContext& context) {
  AppManager& app = G::App();
  if (app.videoAds) {
    // The context is captured by copy because the advert may finish after this function has
    // returned; the application is looked up again at that point.
    app.videoAds->ShowSkippableAdIfAvailable([context] { G::App().TransitionToGameScene(context); });
  } else {
    app.TransitionToGameScene(context);
  }
}


eui::Canvas& ThemedCanvas(engine::Engine& e, const char* name) {
  eui::Canvas& canvas = eui::MakeCanvas(e, name, engine::Localization::Current());
  canvas.object().AddComponent<ThemeCanvasStyle>();
  eui::Panel& background = eui::MakePanel(canvas.object(), "Background", eui::StyleColor::Background);
  background.object().AddComponent<ThemeSpriteColorBinding>(Sel::MainBackgroundColor);
  background.Stretch();
  background.cornerRadius = 0;
  return canvas;
}

}  // namespace

void BindSingleplayer(SingleplayerPanel& panel) {
  panel.hasSavedGame = [] { return GameData::HasSavedGame(); };
  panel.processSavedGame = [] { GameData::ProcessSavedGame(); };
  panel.startNewGame = [](const ZKGameMode& mode) { StartGame(GameContext(mode)); };
  panel.openPastGames = [] { OpenReview({}); };
  // True means that a game start was requested. False covers no save, an empty result from Load
  // and a save that throws while loading.
  panel.continueSavedGame = [] {
    if (!GameData::HasSavedGame()) return false;
    std::optional<GameContext> context;
    try {
      context = GameData::Load();
    } catch (const std::exception& e) {
      // Unreadable: dropped, so the button goes instead of failing on every press.
      G::Log().Warn(std::string("Saved game cannot be continued: ") + e.what());
      GameData::DeleteSavedGame();
    }
    if (!context) return false;
    StartGame(*context);
    return true;
  };
}

void BuildMenuScene(engine::Engine& e) {
  e.CreateObject("MenuSceneLoader").AddComponent<MenuSceneLoader>();
  eui::Canvas& canvas = ThemedCanvas(e, "MenuCanvas");
  engine::Object& root = canvas.object();
  // The bar is built for the MenuRight key, so the controller below must carry the same ID.
  NavigationBar& bar = BuildNavigationBar(root, PanelControllerKey::MenuRight);

  eui::Widget& area = eui::MakeContainer(root, "MenuRight");
  area.Place({0, 0}, {0, 0}, {850, 190}, {780, 860});
  PanelController& menu = area.object().AddComponent<PanelController>();
  menu.ID = PanelControllerKey::MenuRight;
  menu.blocksDuplicates = true;
  menu.NavigationBar = &bar;
  menu.ParentPrefab = BuildFadingParent;
  menu.StartingPanel = PanelKey::Panel_Main;
  // The three base screens are assigned first. AddAccountScreens and AddOnlineScreens append to
  // this list later, and an assignment after them would discard their entries.
  menu.Panels = {Panel::Of(PanelKey::Panel_Main, MenuPanels::MainMenu, false),
                 Panel::Of(PanelKey::Panel_ChooseGameMode, MenuPanels::ChooseGameMode, true),
                 Panel::Of(PanelKey::Panel_Singleplayer, MenuPanels::Singleplayer(BindSingleplayer), true)};

  // The left stack shows the companion screen of the right one's key, when it has one.
  eui::Widget& leftArea = eui::MakeContainer(root, "MenuLeft");
  leftArea.Place({0, 0}, {0, 0}, {60, 190}, {760, 860});
  PanelController& left = leftArea.object().AddComponent<PanelController>();
  left.ParentPrefab = BuildFadingParent;
  menu.SubPanelController = &left;

  // Both helpers push into the two controllers' own Panels lists through this struct, and the
  // canvas root serves as the top bar object.
  MenuScreens screens{menu.Panels, left.Panels, root};
  AddAccountScreens(screens);
  AddOnlineScreens(screens);

  PanelController& dialogs = MakeDialogController(root);
  eui::Panel& shade = eui::MakePanel(dialogs.object(), "Backdrop");
  shade.Stretch();
  shade.cornerRadius = 0;
  shade.raycastTarget = false;
  shade.color = engine::Color::Hex(0x000000, 60);
  // Starts transparent to match the tween's starting value; the dialog controller is given the
  // tween, which fades the shade over 0.2 seconds.
  shade.alpha = 0;
  auto& shadeFade = shade.object().AddComponent<eui::TweenAlpha>(0.0f, 1.0f);
  shadeFade.value.duration = 0.2f;
  dialogs.Backdrop = &shadeFade;
}

void BuildSplashLanguages(engine::Engine& e, SplashSceneLoader& loader) {
  eui::Canvas& canvas = ThemedCanvas(e, "SplashCanvas");
  eui::Widget& languages = eui::MakeContainer(canvas.object(), "LanguageSelectionParent");
  languages.Stretch();
  // The callback holds a reference to the loader, so the loader must live as long as these
  // buttons.
  MenuPanels::LanguageButtons(languages.object(), [&loader] { loader.LanguageSelected(); });
  // Hidden at first; showing it is left to the loader, which is given the object below.
  languages.object().SetActive(false);
  loader.LanguageSelectionParent = &languages.object();
}
