/*
 * Adds the online screens to the menu and the chat to the running game's side menu. The menu part
 * registers screens by key and installs the function that turns a network game into a scene
 * change. The game part wraps the side panel's builder so that its online group gets a chat
 * button, whose press triggers the show event for the chat panel registered alongside.
 */
#include "scenes/ScreenHooks.h"

#include <utility>

#include "app/AppManager.h"
#include "app/G.h"
#include "board/panels/ChatPanel.h"
#include "board/panels/GameSidepanel.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "game/GameContext.h"
#include "game/GameManager.h"
#include "theme/ThemeManager.h"
#include "ui/online/OnlineAccess.h"
#include "ui/online/OnlinePanel.h"
#include "ui/online/OnlineTemplates.h"

namespace eui = engine::ui;

namespace {

// The chat's colours from the current theme; the board layer does not read themes.
ChatPanelLook ChatLook() {
  ChatPanelLook look;
  const ThemeManager* themes = ThemeManager::Current();
  // The default colours are returned while there is no ThemeManager or it has no themes, so
  // currentTheme() is not asked for one that does not exist.
  if (!themes || themes->themes().empty()) return look;
  const Theme& theme = themes->currentTheme();
  look.remoteText = theme.primaryLightColor.ToColor();
  look.remoteBubble = theme.primaryDarkColor.ToColor();
  look.localBubble = theme.actionButtonColor.ToColor();
  return look;
}

// The side panel's online group gets a chat button above its two.
Prefab WithChatButton(Prefab sidepanel) {
  // The returned builder owns the original one, runs it first and then edits its result; a panel
  // without the online group is passed through unchanged.
  return [sidepanel = std::move(sidepanel)](engine::Object& parent) -> engine::Object& {
    engine::Object& root = sidepanel(parent);
    engine::Object* online = root.Find("Buttons/OnlineButtons");
    if (!online) return root;
    eui::Button& chat = eui::MakeButton(*online, "ChatButton", std::string(engine::Term("chat_button_open")), true,
                                        eui::ButtonRole::Secondary, "chat");
    chat.object().SetSiblingIndex(0);  // above draw and surrender in the group's column
    chat.preferredSize = {0, 104};
    chat.minSize = {0, 72};
    chat.cornerRadius = 24;
    if (eui::Label* caption = chat.label()) caption->weight = eui::FontWeight::Bold;
    chat.onClick.Connect([] {
      UIEvents::Panels::Show().Trigger(PanelKey::Panel_Chat, nullptr, PanelControllerKey::GameSidemenu);
    });
    // One of the online buttons: shown only in online games, with draw and surrender.
    if (auto* panel = root.GetComponent<GameSidepanel>()) {
      panel->OnlineButtons.push_back(&chat.object());
      chat.object().SetActive(false);
    }
    return root;
  };
}

}  // namespace

void AddOnlineScreens(MenuScreens& screens) {
  OnlineAccess::SetGameStarter([](const QXNetwork::Game& game, eGameType type) {
    G::App().TransitionToGameScene(GameContext(game, type));
  });
  using namespace OnlineTemplates;
  // Online and matchmaking have a right screen only here. The other five keys come as a right and
  // left pair, and both halves must use the same key to be shown together.
  screens.right.push_back(Panel::Of(kPanelOnline, Online, true));
  screens.right.push_back(Panel::Of(PanelKey::Panel_Matchmaking, Matchmaking, true));
  screens.right.push_back(Panel::Of(PanelKey::Panel_Rooms, RoomDetails, true));
  screens.left.push_back(Panel::Of(PanelKey::Panel_Rooms, RoomList, true));
  screens.right.push_back(Panel::Of(PanelKey::Panel_CreateRoom, CreateRoomOptions, true));
  screens.left.push_back(Panel::Of(PanelKey::Panel_CreateRoom, CreateRoom, true));
  screens.right.push_back(Panel::Of(PanelKey::Panel_CreatingRoom, CreatingRoomWait, true));
  screens.left.push_back(Panel::Of(PanelKey::Panel_CreatingRoom, CreatingRoom, true));
  screens.right.push_back(Panel::Of(PanelKey::Panel_Games, GameDetails, true));
  screens.left.push_back(Panel::Of(PanelKey::Panel_Games, GameList, true));
  screens.right.push_back(Panel::Of(PanelKey::Panel_Leaders, LeaderboardOwn, true));
  screens.left.push_back(Panel::Of(PanelKey::Panel_Leaders, Leaderboard, true));
}

void AddOnlineGameScreens(std::vector<Panel>& sidemenu, IRunningGame*) {
  // The chat belongs to the GameManager, so the pointer is looked up at each request and is null
  // when no game exists.
  ChatPanel::SetChatSource([]() -> ChatManager* {
    AppManager* app = AppManager::Published();
    return app && app->game ? &app->game->chat : nullptr;
  });
  // The builder is moved out, wrapped and put back, so calling this twice on one list would add
  // two chat buttons.
  for (Panel& panel : sidemenu)
    if (panel.Name == PanelKey::Panel_Game && panel.Prefab) panel.Prefab = WithChatButton(std::move(panel.Prefab));
  Panel chat;
  chat.Name = PanelKey::Panel_Chat;
  // The look is computed at each build, so a panel built after a theme change gets the new
  // colours.
  chat.Prefab = [](engine::Object& parent) -> engine::Object& { return BuildChatPanel(parent, ChatLook()); };
  sidemenu.push_back(std::move(chat));
}
