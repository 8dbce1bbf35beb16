/*
 * Builds a scene for trying out the menu screens and dialogs with made-up data. The scene is a
 * themed canvas holding the real menu frame, with the account panels listed in its two columns,
 * and a column of sample buttons. Some buttons swap the current player through SamplePlayer, which
 * writes to the app's user and data managers; the others open dialogs through SmartDialog.
 * Registering the scene only stores the builder under its name.
 */
#include "ui/gallery/PanelGallery.h"

#include <chrono>
#include <string>

#include "app/AppManager.h"
#include "app/persistence/DataManager.h"
#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "engine/ui/UITweens.h"
#include "theme/ThemeCanvasStyle.h"
#include "theme/ThemeManager.h"
#include "theme/ThemeSpriteColorBinding.h"
#include "theme/ThemeSpriteSourceBinding.h"
#include "net/records/LeaderboardData.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"
#include "ui/account/AccountScreens.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/DialogPanels.h"
#include "ui/dialogs/SmartDialog.h"
#include "ui/menu/MenuFrame.h"
#include "ui/menu/MenuPanels.h"
#include "ui/panels/NavigationBar.h"
#include "ui/panels/PanelController.h"
#include "ui/panels/SmartButton.h"

namespace eui = engine::ui;
using Sel = ThemeSpriteColorBinding::Selection;
using engine::Term;

namespace {

// Binds a widget's colour to the theme and returns the widget, so a call can wrap the expression
// that makes it.
template <class W>
W& Colour(W& widget, Sel selection) {
  widget.object().template AddComponent<ThemeSpriteColorBinding>(selection);
  return widget;
}


// Sample players for the screens: a ghost, a guest and a registered player with a
// rating, coins, results and a leaderboard around them.
void SamplePlayer(const char* kind) {
  AppManager* app = AppManager::Published();
  // Without a published app, or before its users and data exist, nothing is changed and the
  // screens keep what they had.
  if (!app || !app->users || !app->data) return;
  const std::string k = kind;
  // A ghost stays as User::Ghost() makes it; the account, rating, coins and results below are for
  // the other two kinds only.
  User user = k == "ghost" ? User::Ghost() : User("gallery-token");
  if (k != "ghost") {
    user.account.uid = "a41f9c";
    // The name follows the reading direction of the current language, so right-to-left layouts are
    // tried with matching text.
    user.account.username = engine::Localization::Current() && engine::Localization::Current()->IsRightToLeft()
                                ? "مارتا أوكافور"
                                : "Marta Okafor";
    user.account.guest = k == "guest";
    // Only the registered player has a linked account, so UIHelper::GetAuthIcon gives the mail
    // icon here and the help icon for the guest.
    if (k == "registered") user.account.auth.email = "marta@example.org";
    user.profile.rating = 1450;
    // Large enough to be shortened: GetFormattedCoins gives "12.3k" when truncating.
    user.profile.coins = 12345;
    user.profile.onlineStats.ranked = {42, 17};
    user.profile.onlineStats.practice = {18, 9};
    user.profile.onlineStats.room = {7, 4};
    user.profile.offlineStats.level0 = {12, 1};
    user.profile.offlineStats.level1 = {9, 3};
    user.profile.offlineStats.level2 = {6, 5};
    user.profile.offlineStats.level3 = {2, 6};
    user.profile.offlineStats.level4 = {1, 8};
    // The guest waits for the next stack, the registered player can claim.
    const auto now = std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
    // Counted back from the present, so the wait looks the same whenever the gallery is opened:
    // 2.5 hours ago for the guest, 10 hours for the registered player.
    user.profile.dailyRewardTimestamp = QXNetwork::DateTime{now - (k == "guest" ? std::chrono::minutes(150)
                                                                                : std::chrono::minutes(600))};
  }
  app->users->SetUser(user);
  QXNetwork::LeaderboardData board;
  board.global.entries = {{"Kasia Nowak", 3480, 0, 1}, {"Oumar Diallo", 3310, -1, 2}, {"Marta Okafor", 1450, -3, 118}};
  // A ghost has an empty entry of its own. The others repeat the third row of the global list,
  // with the same rating of 1450 as the profile above; change these together.
  board.user.global = k == "ghost" ? QXNetwork::LeaderboardEntry{} : QXNetwork::LeaderboardEntry{"Marta Okafor", 1450, -3, 118};
  app->data->leaderboards(board);
}

}  // namespace

void BuildPanelGallery(engine::Engine& engine) {
  eui::Canvas& canvas = eui::MakeCanvas(engine, "PanelGalleryCanvas", engine::Localization::Current());
  canvas.object().AddComponent<ThemeCanvasStyle>();
  engine::Object& root = canvas.object();
  // Made before everything else on the canvas, so the rest lies over it.
  eui::Panel& background = Colour(eui::MakePanel(root, "Background", eui::StyleColor::Background), Sel::MainBackgroundColor);
  background.Stretch();
  background.cornerRadius = 0;

  MenuFrame frame = BuildMenuFrame(root, [](engine::Object& top) { AccountScreens::InfoBar(top); });
  // Both columns list the same four keys, each with its own builder. Keep the lists in step, so
  // that a screen has its two halves.
  frame.right.Panels = {Panel::Of(PanelKey::Panel_Main, MenuPanels::MainMenu, false),
                        Panel::Of(PanelKey::Panel_Account, AccountScreens::AccountRight, true),
                        Panel::Of(PanelKey::Panel_EditInfo, AccountScreens::EditInfoRight, true),
                        Panel::Of(PanelKey::Panel_Settings, AccountScreens::SettingsRight, true)};
  frame.left.Panels = {Panel::Of(PanelKey::Panel_Main, AccountScreens::MainMenuLeft, false),
                       Panel::Of(PanelKey::Panel_Account, AccountScreens::AccountLeft, false),
                       Panel::Of(PanelKey::Panel_EditInfo, AccountScreens::EditInfoLeft, false),
                       Panel::Of(PanelKey::Panel_Settings, AccountScreens::SettingsLeft, false)};

  // Right column: the sample players and each kind of dialog.
  struct Kind {
    // The name becomes the button object's name, the term is a localization key for its caption,
    // and the icon is already in the sheet's spelling, such as "auth_guest".
    const char* name;
    const char* term;
    const char* icon;
    eui::ButtonRole role;
    std::function<void()> show;
  };
  // The actions capture nothing, so they hold no reference to this function's locals when clicked
  // later. InsufficientCoins appears twice, to show its video button both greyed and enabled.
  const Kind kinds[] = {
      {"AsGhost", "account_heading_ghost", "network_warn", eui::ButtonRole::Secondary, [] { SamplePlayer("ghost"); }},
      {"AsGuest", "account_heading_guest", "auth_guest", eui::ButtonRole::Secondary, [] { SamplePlayer("guest"); }},
      {"AsRegistered", "account_heading_registered", "auth_email", eui::ButtonRole::Secondary,
       [] { SamplePlayer("registered"); }},
      {"ShowInfo", "generic_term_ok", "confirm", eui::ButtonRole::Secondary,
       [] { SmartDialog::Show(DialogMeta::Info(DialogMeta::Translate(Term("rewards_claim_title")),
                                               DialogMeta::Translate(Term("matchmaking_message_found")))); }},
      {"ShowError", "generic_term_error", "close", eui::ButtonRole::Danger,
       [] { SmartDialog::Show(DialogMeta::Error(DialogMeta::Translate(Term("channel_error_timeout")))); }},
      {"ShowNoInternet", "generic_term_offline", "network_error", eui::ButtonRole::Secondary,
       [] { SmartDialog::Show(DialogMeta::NoInternet()); }},
      {"ShowCoins", "generic_term_coins", "coin", eui::ButtonRole::Secondary,
       [] { SmartDialog::Show(DialogMeta::InsufficientCoins(false)); }},
      {"ShowCoinsVideo", "generic_term_video_ad", "video", eui::ButtonRole::Secondary,
       [] { SmartDialog::Show(DialogMeta::InsufficientCoins(true)); }},
      {"ShowSpinner", "generic_term_connecting", "time_inf", eui::ButtonRole::Secondary,
       [] { SmartDialog::ShowLoading(); }},
  };
  // A column at the window's right edge below the top row (two bars tall in a portrait
  // window), under the dialog layer.
  eui::Column& samples = root.CreateChild("Samples").AddComponent<eui::Column>();
  // Hangs from the top right corner, 30 in and 300 down. The height is 0 because fitContent lets
  // the column grow with its buttons.
  samples.Place({1, 0}, {1, 0}, {-30, 300}, {240, 0});
  samples.spacing = 10;
  samples.fitContent = true;
  // Taking the dialog layer's place among the children moves that layer after the column. Left as
  // the last child, the column would lie over open dialogs.
  samples.object().SetSiblingIndex(frame.dialogs.object().SiblingIndex());
  for (const Kind& k : kinds) {
    eui::Button& b = eui::MakeButton(samples.object(), k.name, k.term, true, k.role, k.icon);
    b.preferredSize = {240, 72};
    // The label may be absent, so it is tested before its size is changed.
    if (eui::Label* l = b.label()) l->fontSize = 20;
    // Only these two roles get a theme colour; a sample with any other role would keep the style
    // it was built with.
    if (k.role == eui::ButtonRole::Danger) Colour(b, Sel::DestructiveButtonColor);
    if (k.role == eui::ButtonRole::Secondary) Colour(b, Sel::NormalButtonColor);
    b.onClick.Connect(k.show);
  }

  // Gives the screens a player with data from the start, before any sample button is pressed.
  SamplePlayer("guest");
}

void RegisterPanelGallery(engine::Engine& engine) { engine.RegisterScene("PanelGallery", BuildPanelGallery); }
