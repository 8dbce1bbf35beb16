/*
 * Builds the menu's screens in code: each public function hangs a root widget with its cards or
 * controls under the given parent and returns the root's object. Small helpers give the parts a
 * common look and attach bindings, which fill labels, sprites and button states from account,
 * network, reward and theme data. A screen-wide component such as AccountPanel_Right is added
 * before its widgets, so that click handlers can capture it and its pointers can be filled as the
 * widgets appear. Positions are fixed numbers measured from a parent's corner or edge, so resizing
 * one part means checking its neighbours.
 */
#include "ui/account/AccountScreens.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "engine/ui/ShrinkToFit.h"
#include "engine/ui/UITweens.h"
#include "theme/ThemeSpriteColorBinding.h"
#include "ui/account/AccountPanel_Right.h"
#include "ui/account/EditInfoPanel.h"
#include "ui/account/MainMenu_Left.h"
#include "ui/account/SoundSlider.h"
#include "ui/account/SupportPanel.h"
#include "ui/account/ThemeButton.h"
#include "ui/bindings/AccountBinding.h"
#include "ui/bindings/AnalyticsBinding.h"
#include "ui/bindings/DialogBinding.h"
#include "ui/bindings/NetworkBinding.h"
#include "ui/bindings/ProgressBar.h"
#include "ui/bindings/RewardsBinding.h"
#include "ui/bindings/StaticBinding.h"
#include "ui/menu/ChangeLanguage_Button.h"
#include "ui/panels/Panel_InfoBar.h"
#include "ui/panels/SmartButton.h"

namespace eui = engine::ui;
using Sel = ThemeSpriteColorBinding::Selection;
using AS = AccountBinding::Selection;

namespace AccountScreens {
namespace {

// Returns the widget with its own type, so a call can wrap a Make function and the result still
// serves as a Panel, Button or Label. No theme is named here, unlike in the previews of
// SettingsRight, which pass a theme id as well. Each call adds another binding, so a widget should
// go through it once.
template <class W>
W& Colour(W& widget, Sel selection) {
  widget.object().template AddComponent<ThemeSpriteColorBinding>(selection);
  return widget;
}

// With term set, the caption is a localization key such as generic_term_rating. Without it the
// caption is literal text, like the "/" between results or the empty string of a label that a
// binding fills later.
eui::Label& Text(engine::Object& parent, const std::string& name, const std::string& caption, bool term, float size,
                 eui::FontWeight weight = eui::FontWeight::Regular) {
  eui::Label& l = eui::MakeLabel(parent, name, caption, term, size);
  l.weight = weight;
  return l;
}

// Copies the colour from the label's style once. Unlike Colour, it leaves no binding behind, so
// nothing added here updates the colour afterwards.
eui::Label& Muted(eui::Label& l) {
  l.color = l.style().textMuted;
  return l;
}

// Anchor and pivot are both {0, 0}, so at is the distance from the parent's top left corner to the
// card's, with y growing downwards.
eui::Panel& Card(engine::Object& parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
  eui::Panel& card = eui::MakePanel(parent, name, eui::StyleColor::Surface);
  card.Place({0, 0}, {0, 0}, at, size);
  card.shadowBlur = 16;
  card.cornerRadius = 24;
  card.mirrorChildrenInRtl = true;  // in Arabic a card reads from the right, like the bar above
  return Colour(card, Sel::UserContextBackgroundColor);
}

// The default width ends at 30 + 560 = 590, which in a card 740 wide leaves room for a small icon
// at the right. Pass a smaller width when something wider shares the row.
eui::Label& CardHeading(engine::Object& card, const std::string& term, float y = 18, float width = 560) {
  eui::Label& l = Text(card, "Heading", term, true, 30, eui::FontWeight::Bold);
  l.Place({0, 0}, {0, 0}, {30, y}, {width, 48});
  return l;
}

// Reads the role once, so changing b.role later leaves the first colour binding in place. Ghost
// buttons get no binding. The switch has no default, which lets a compiler warn when a new role is
// not handled.
eui::Button& Styled(eui::Button& b) {
  switch (b.role) {
    case eui::ButtonRole::Primary: Colour(b, Sel::ActionButtonColor); break;
    case eui::ButtonRole::Danger: Colour(b, Sel::DestructiveButtonColor); break;
    case eui::ButtonRole::Secondary: Colour(b, Sel::NormalButtonColor); break;
    case eui::ButtonRole::Ghost: break;
  }
  return b;
}

// The caption is passed as a localization key and the role's colour is bound at once. A button
// with literal text, or one whose role changes later, has to be made with MakeButton instead.
eui::Button& Action(engine::Object& parent, const std::string& name, const std::string& term, eui::ButtonRole role,
                    const std::string& icon, glm::vec2 at, glm::vec2 size) {
  eui::Button& b = Styled(eui::MakeButton(parent, name, term, true, role, icon));
  b.Place({0, 0}, {0, 0}, at, size);
  return b;
}

// The panel is addressed to the MenuRight controller wherever the button itself sits, so the info
// bar's settings button uses this as well as the account cards do.
void ShowsPanel(eui::Button& b, PanelKey panel) {
  auto& smart = b.object().AddComponent<Tundrel::SmartButton>();
  smart.UseAs = Tundrel::SmartButton::Usage::ShowPanel;
  smart.PanelToShow = panel;
  smart.PanelId = PanelControllerKey::MenuRight;
}

// Sets up the tracking alone. What the button does is connected separately, so an event can be
// added or dropped without touching the action.
void Tracks(eui::Button& b, AnalyticsBinding::Events event) {
  auto& a = b.object().AddComponent<AnalyticsBinding>();
  a.Event = event;
  a.Trigger = AnalyticsBinding::Triggers::OnClick;
}

// A label showing one account value.
eui::Label& AccountValue(engine::Object& parent, const std::string& name, AS selection, float size,
                         eui::FontWeight weight = eui::FontWeight::Regular) {
  // Starts as empty literal text, so no term is looked up before the binding writes the value
  // through LabelText.
  eui::Label& l = Text(parent, name, "", false, size, weight);
  l.object().AddComponent<AccountBinding>(selection, BindingTargets::LabelText(l));
  return l;
}

// Centres the icon in its parent, so 92 inside a badge of 136 leaves 22 on each side. The sprite
// name is empty because the binding supplies the sprite.
eui::Image& RankIcon(engine::Object& parent, glm::vec2 size) {
  eui::Image& rank = eui::MakeImage(parent, "Rank", "");
  rank.Place({0.5f, 0.5f}, {0, 0}, size);
  rank.object().AddComponent<AccountBinding>(AS::Rank, BindingTargets::ImageSprite(rank));
  return rank;
}

// Rank badge, name, rating and place: the player's card.
eui::Panel& ProfileCard(engine::Object& parent, glm::vec2 at, glm::vec2 size) {
  eui::Panel& card = Card(parent, "ProfileCard", at, size);
  eui::Panel& badge = Colour(eui::MakePanel(card.object(), "RankBadge", eui::StyleColor::SurfaceRaised),
                             Sel::RankBackgroundColor);
  badge.Place({0, 0.5f}, {0, 0.5f}, {28, 0}, {136, 136});
  // Half of 136, which makes the square badge a circle.
  badge.cornerRadius = 68;
  RankIcon(badge.object(), {92, 92});
  // In a card 740 wide, w is 740 - 190 - 24 = 526. The badge ends at 28 + 136 = 164, so the text
  // starts 26 past it and stops 24 short of the card's edge.
  const float x = 190, w = size.x - x - 24;
  eui::Label& name = AccountValue(card.object(), "Username", AS::Username, 38, eui::FontWeight::Bold);
  name.Place({0, 0}, {0, 0}, {x, 26}, {w, 56});
  Muted(Text(card.object(), "RatingCaption", "generic_term_rating", true, 26)).Place({0, 0}, {0, 0}, {x, 96}, {w * 0.5f, 40});
  eui::Label& rating = AccountValue(card.object(), "Rating", AS::Rating, 30, eui::FontWeight::Bold);
  // Caption and value split the width in halves: at 740 the caption runs from 190 to 453 and the
  // value from 453 to 716. Right alignment puts the number on the same edge as the leaderboard
  // move below it.
  rating.Place({0, 0}, {0, 0}, {x + w * 0.5f, 96}, {w * 0.5f, 40});
  rating.halign = eui::HAlign::Right;
  Colour(rating, Sel::ActionButtonColor);
  eui::Label& position = AccountValue(card.object(), "Position", AS::Position, 26);
  position.Place({0, 0}, {0, 0}, {x, 142}, {w * 0.5f, 40});
  Muted(position);
  // The leaderboard move: arrow, places and their colour.
  eui::Image& delta = eui::MakeImage(card.object(), "DeltaIcon", "");
  // Placed back from the right edge x + w. In a card of 740 the arrow spans 586 to 618 and the
  // amount 626 to 716, while the place label ends at 453 and stays clear of both.
  delta.Place({0, 0}, {0, 0}, {x + w - 130, 146}, {32, 32});
  delta.object().AddComponent<AccountBinding>(AS::LeaderboardDeltaIcon, BindingTargets::ImageSprite(delta));
  eui::Label& amount = AccountValue(card.object(), "DeltaAmount", AS::LeaderboardDeltaAmount, 26, eui::FontWeight::Bold);
  amount.Place({0, 0}, {0, 0}, {x + w - 90, 142}, {90, 40});
  amount.halign = eui::HAlign::Right;
  // Two bindings share this label, one for its text and this one for its colour. It gets no Colour
  // call, because a theme binding would write the same colour.
  amount.object().AddComponent<AccountBinding>(AS::LeaderboardDeltaColor, BindingTargets::LabelColor(amount));
  return card;
}

// "Wins / losses" of one kind of game.
void StatRow(engine::Object& parent, const std::string& name, const std::string& caption, bool term, AS wins, AS loses,
             float y, float width) {
  eui::Panel& row = eui::MakePanel(parent, name, eui::StyleColor::SurfaceRaised);
  // width is the whole card's, not the row's: a card of 740 gives a row of 692 with a margin of 24
  // on each side.
  row.Place({0, 0}, {0, 0}, {24, y}, {width - 48, 58});
  row.cornerRadius = 14;
  row.mirrorChildrenInRtl = true;  // caption first, then wins / losses
  // The right inset keeps a long caption off the numbers. Wins begin 120 + 90 = 210 from the right
  // edge, so 220 leaves a gap of 10.
  Text(row.object(), "Caption", caption, term, 26).Stretch(20, 0, 220, 0);
  eui::Label& w = AccountValue(row.object(), "Wins", wins, 28, eui::FontWeight::Bold);
  // The numbers are measured from the row's right edge: wins cover 210 to 120, the slash 120 to 96
  // and losses 86 to 16. Wins are aligned towards the slash, which keeps its place however many
  // digits stand beside it.
  w.Place({1, 0.5f}, {1, 0.5f}, {-120, 0}, {90, 50});
  w.halign = eui::HAlign::Right;
  Colour(w, Sel::ActionButtonColor);
  eui::Label& slash = Muted(Text(row.object(), "Slash", "/", false, 28));
  slash.Place({1, 0.5f}, {1, 0.5f}, {-96, 0}, {24, 50});
  slash.halign = eui::HAlign::Center;
  eui::Label& l = AccountValue(row.object(), "Loses", loses, 28, eui::FontWeight::Bold);
  l.Place({1, 0.5f}, {1, 0.5f}, {-16, 0}, {70, 50});
  Colour(l, Sel::DestructiveButtonColor);
}

// Wrapped and aligned to the top, so a short translation begins at the same height as a long one.
// The box keeps the given size, so leave enough height for the longest translation before the next
// widget.
eui::Label& Message(engine::Object& parent, const std::string& term, glm::vec2 at, glm::vec2 size) {
  eui::Label& l = Text(parent, "Message", term, true, 28);
  l.Place({0, 0}, {0, 0}, at, size);
  l.wrap = true;
  l.valign = eui::VAlign::Top;
  return l;
}

}  // namespace

// The left column of the main menu: the player's card, the two leading players and the daily
// reward. The cards stand 30 apart, at 0 to 210, 240 to 490 and 520 to 820.
engine::Object& MainMenuLeft(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "MainMenuLeft");
  root.Stretch();
  // Added before the cards because the loop below stores label pointers in it and the claim
  // button's handler captures it.
  MainMenu_Left& panel = root.object().AddComponent<MainMenu_Left>();

  ProfileCard(root.object(), {0, 0}, {740, 210});

  eui::Panel& leaders = Card(root.object(), "Leaders", {0, 240}, {740, 250});
  CardHeading(leaders.object(), "generic_term_leaderboards");
  eui::Image& trophy = eui::MakeImage(leaders.object(), "Trophy", "trophy");
  trophy.Place({1, 0}, {1, 0}, {-28, 16}, {52, 52});
  int place = 0;
  // One pass for each of the two rows, carrying the label's object name and the medal's colour.
  // place counts from 0 to compute the position and to choose which of the panel's pointers to
  // fill; the medal shows it plus one.
  for (auto [name, colour] : {std::tuple{"HighestPlayerName", Sel::ActionButtonColor},
                              std::tuple{"RunnerPlayerName", Sel::PrimaryDarkColor}}) {
    eui::Panel& row = eui::MakePanel(leaders.object(), std::string("Leader") + std::to_string(place + 1),
                                     eui::StyleColor::SurfaceRaised);
    // The rows start at 84 and 84 + 78 = 162. Each is 64 high, so they stand 14 apart and the
    // second ends at 226 in a card of 250.
    row.Place({0, 0}, {0, 0}, {24, 84.0f + 78.0f * static_cast<float>(place)}, {692, 64});
    row.cornerRadius = 16;
    row.mirrorChildrenInRtl = true;
    eui::Panel& medal = Colour(eui::MakePanel(row.object(), "Medal"), colour);
    medal.Place({0, 0.5f}, {0, 0.5f}, {12, 0}, {44, 44});
    medal.cornerRadius = 22;
    eui::Label& number = Text(medal.object(), "Place", std::to_string(place + 1), false, 26, eui::FontWeight::Bold);
    number.Stretch();
    number.halign = eui::HAlign::Center;
    number.color = engine::Color::Hex(0xFFFFFF);
    // Created empty and handed to the panel, which holds the pointer to write the name to. It
    // starts at 74, past the medal's end at 12 + 44 = 56.
    eui::Label& label = Text(row.object(), name, "", false, 30, eui::FontWeight::Bold);
    label.Stretch(74, 0, 20, 0);
    (place == 0 ? panel.HighestPlayerName : panel.RunnerPlayerName) = &label;
    // The dash lies over the same area as the name. The panel gets its whole object rather than
    // the label, so the dash can be switched on and off as one thing.
    eui::Label& empty = Text(row.object(), "EmptyMark", "—", false, 30, eui::FontWeight::Bold);
    empty.Stretch(74, 0, 20, 0);
    empty.alpha = 0.4f;
    (place == 0 ? panel.HighestEmptyMark : panel.RunnerEmptyMark) = &empty.object();
    ++place;
  }

  eui::Panel& reward = Card(root.object(), "DailyReward", {0, 520}, {740, 300});
  CardHeading(reward.object(), "rewards_heading_daily");
  eui::Image& coin = eui::MakeImage(reward.object(), "Coin", "coin");
  coin.Place({0, 0}, {0, 0}, {30, 86}, {64, 64});
  eui::Label& total = Text(reward.object(), "RewardTotal", "0", false, 52, eui::FontWeight::Bold);
  total.Place({0, 0}, {0, 0}, {108, 80}, {220, 76});
  total.object().AddComponent<RewardsBinding>(RewardsBinding::Selection::RewardTotal, BindingTargets::LabelText(total));
  eui::Label& timer = Muted(Text(reward.object(), "RewardTimer", "", false, 28));
  // Ends at 340 + 370 = 710, the same right edge as the progress bar and the claim button, which
  // both run from 30 for 680.
  timer.Place({0, 0}, {0, 0}, {340, 92}, {370, 52});
  timer.halign = eui::HAlign::Right;
  timer.object().AddComponent<RewardsBinding>(RewardsBinding::Selection::RewardTimerDescription,
                                              BindingTargets::LabelText(timer));
  // ProgressBar is a widget in its own right, so it is added to a bare child and placed directly,
  // without a Make helper.
  ProgressBar& progress = reward.object().CreateChild("RewardProgress").AddComponent<ProgressBar>();
  progress.Place({0, 0}, {0, 0}, {30, 172}, {680, 16});
  progress.object().AddComponent<RewardsBinding>(RewardsBinding::Selection::RewardTimerProgress,
                                                 BindingTargets::Progress(progress));
  eui::Button& claim = Action(reward.object(), "ClaimRewardButton", "generic_term_claim", eui::ButtonRole::Primary,
                              "", {30, 206}, {680, 74});
  // panel is a reference, so capturing it by reference binds to the component and not to this
  // function's local name. The handler can run after the function returns, as long as the
  // component on the root still exists.
  claim.onClick.Connect([&panel] { panel.ClaimRewardPressed(); });
  // Whether the button can be pressed and whether its badge is shown are two separate bindings,
  // each with its own selection. A change to one condition does not carry over to the other.
  claim.object().AddComponent<RewardsBinding>(RewardsBinding::Selection::RewardClaimButtonState,
                                              BindingTargets::Interactable(claim));
  Tracks(claim, AnalyticsBinding::Events::ClaimDailyReward);
  auto& press = claim.object().AddComponent<Button_Fix>();
  // The label alone is the target, so the button's body and the badge keep their place during a
  // press.
  press.Target = claim.label();
  press.Offset = 2;
  eui::Panel& badge = Colour(eui::MakePanel(claim.object(), "Badge"), Sel::DestructiveButtonColor);
  // The pivot is the badge's centre, 6 in from the button's right edge and 6 below its top. With a
  // half size of 13 the dot sticks out by 7 on both sides of the corner.
  badge.Place({1, 0}, {0.5f, 0.5f}, {-6, 6}, {26, 26});
  badge.cornerRadius = 13;
  // Lets a click on the dot reach the button under it.
  badge.raycastTarget = false;
  badge.object().AddComponent<RewardsBinding>(RewardsBinding::Selection::RewardClaimButtonBadge,
                                              BindingTargets::Active(badge.object()));
  return root.object();
}

// The right side of the account screen. The cards for ghost, guest and registered player are all
// built up front in the same place, and AccountPanel_Right chooses which one is active, so a
// change of user needs no rebuilding.
engine::Object& AccountRight(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "Account");
  root.Stretch();
  AccountPanel_Right& panel = root.object().AddComponent<AccountPanel_Right>();
  ProfileCard(root.object(), {20, 10}, {740, 210});

  // Coins with the way to get more.
  eui::Panel& coins = Card(root.object(), "CoinsCard", {20, 244}, {740, 100});
  eui::MakeImage(coins.object(), "Coin", "coin").Place({0, 0.5f}, {0, 0.5f}, {30, 0}, {56, 56});
  eui::Label& amount = AccountValue(coins.object(), "Coins", AS::Coins, 36, eui::FontWeight::Bold);
  amount.Place({0, 0.5f}, {0, 0.5f}, {104, 0}, {260, 60});
  eui::Button& more = Action(coins.object(), "MoreCoinsButton", "generic_term_video_ad", eui::ButtonRole::Secondary,
                             "video", {380, 16}, {336, 68});
  // Used with its default settings. Its OnClick is not connected by AddComponent here, so the next
  // line passes the click on.
  auto& dialog = more.object().AddComponent<DialogBinding>();
  more.onClick.Connect([&dialog] { dialog.OnClick(); });

  // Shared by the three state cards, which can overlap because one is shown at a time. The coins
  // card ends at 244 + 100 = 344, and a gap of 24 gives 368.
  const glm::vec2 at{20, 368}, size{740, 380};
  // Ghost: no server account yet; the connection state says why, retry when it waits.
  eui::Panel& ghost = Card(root.object(), "GhostPanel", at, size);
  CardHeading(ghost.object(), "account_heading_ghost");
  Message(ghost.object(), "account_message_ghost", {30, 76}, {680, 120});
  eui::Label& status = Muted(Text(ghost.object(), "Status", "", false, 26));
  status.Place({0, 0}, {0, 0}, {84, 210}, {626, 48});
  // The message and the indicator beside it are separate bindings on the network state, so neither
  // has to be updated by the panel.
  status.object().AddComponent<NetworkBinding>(NetworkBinding::Selection::StatusMessage, BindingTargets::LabelText(status));
  eui::Image& indicator = eui::MakeImage(ghost.object(), "Indicator", "");
  indicator.Place({0, 0}, {0, 0}, {30, 214}, {40, 40});
  indicator.object().AddComponent<NetworkBinding>(NetworkBinding::Selection::Indicator, BindingTargets::ImageSprite(indicator));
  // Fades between full opacity and 0.35, 0.8 seconds each way, and reverses at the ends instead of
  // jumping back.
  auto& blink = indicator.object().AddComponent<eui::TweenAlpha>(1.0f, 0.35f);
  blink.value.duration = 0.8f;
  blink.value.style = engine::UITween::Style::PingPong;
  // Switched off before the binding below is attached. In the other order this line could undo a
  // state the binding had already applied.
  blink.value.SetEnabled(false);
  indicator.object().AddComponent<NetworkBinding>(NetworkBinding::Selection::AlphaTween, BindingTargets::TweenEnabled(blink));
  eui::Button& retry = Action(ghost.object(), "RetryButton", "generic_term_retry", eui::ButtonRole::Primary, "undo",
                              {30, 284}, {320, 76});
  // Retry acts while the connection is in its retry cooldown. A click that arrives after that
  // state has ended does nothing, even if the button is still visible at that moment.
  retry.onClick.Connect([&panel] { panel.Retry(); });
  retry.object().AddComponent<NetworkBinding>(NetworkBinding::Selection::GhostRetryButton,
                                              BindingTargets::Active(retry.object()));
  panel.GhostPanel = &ghost.object();

  // Guest: a server account that is not registered yet.
  eui::Panel& guest = Card(root.object(), "GuestPanel", at, size);
  CardHeading(guest.object(), "account_heading_guest");
  Message(guest.object(), "account_message_guest", {30, 76}, {680, 120});
  eui::Button& reg = Action(guest.object(), "RegisterButton", "generic_term_register", eui::ButtonRole::Primary,
                            "auth_email", {30, 208}, {330, 76});
  reg.onClick.Connect([&panel] { panel.Register(); });
  Tracks(reg, AnalyticsBinding::Events::AccountRegister);
  // Registration and sign-in are bound to the same selection because both start by requesting a
  // portal code. Give both the same condition if it changes, or one button could be pressed while
  // the other is blocked.
  reg.object().AddComponent<NetworkBinding>(NetworkBinding::Selection::GuestRegisterButton,
                                            BindingTargets::Interactable(reg));
  eui::Button& signIn = Action(guest.object(), "SignInButton", "generic_term_sign_in", eui::ButtonRole::Secondary,
                               "users", {380, 208}, {330, 76});
  signIn.onClick.Connect([&panel] { panel.SignIn(); });
  signIn.object().AddComponent<NetworkBinding>(NetworkBinding::Selection::GuestRegisterButton,
                                               BindingTargets::Interactable(signIn));
  eui::Button& edit = Action(guest.object(), "EditInfoButton", "account_button_edit_info", eui::ButtonRole::Secondary,
                             "settings", {30, 298}, {330, 64});
  // Needs no onClick handler: the SmartButton added here carries the panel to show.
  ShowsPanel(edit, PanelKey::Panel_EditInfo);
  Tracks(edit, AnalyticsBinding::Events::AccountEditInfo);
  // Action returns the button, so the handler is connected without naming it. Logging out is not
  // tied to the network binding used above, and the click first leads to a question in a dialog.
  Action(guest.object(), "LogoutButton", "generic_term_logout", eui::ButtonRole::Danger, "exit", {380, 298}, {330, 64})
      .onClick.Connect([&panel] { panel.Logout(); });
  panel.GuestPanel = &guest.object();

  // Registered: the linked sign-in and the same edit and logout.
  eui::Panel& registered = Card(root.object(), "RegisteredUserPanel", at, size);
  CardHeading(registered.object(), "account_heading_registered");
  eui::Image& auth = eui::MakeImage(registered.object(), "AuthIcon", "");
  auth.Place({0, 0}, {0, 0}, {30, 90}, {56, 56});
  auth.object().AddComponent<AccountBinding>(AS::ConnectedAccountIcon, BindingTargets::ImageSprite(auth));
  eui::Label& linked = AccountValue(registered.object(), "AuthLabel", AS::ConnectedAccountLabel, 30);
  linked.Place({0, 0}, {0, 0}, {104, 90}, {600, 56});
  eui::Button& edit2 = Action(registered.object(), "EditInfoButton", "account_button_edit_info",
                              eui::ButtonRole::Secondary, "settings", {30, 200}, {330, 76});
  ShowsPanel(edit2, PanelKey::Panel_EditInfo);
  Tracks(edit2, AnalyticsBinding::Events::AccountEditInfo);
  // The portal's page for a registered player: its password, or signing in to another account.
  eui::Button& password = Action(registered.object(), "PasswordButton", "portal_button_change_password",
                                 eui::ButtonRole::Secondary, "lock", {380, 200}, {330, 76});
  // Uses the same call as the guest's registration, with signIn false. The button differs in its
  // caption and icon, not in what is requested, so a change to Register affects both cards.
  password.onClick.Connect([&panel] { panel.Register(); });
  password.object().AddComponent<NetworkBinding>(NetworkBinding::Selection::GuestRegisterButton,
                                                 BindingTargets::Interactable(password));
  Action(registered.object(), "LogoutButton", "generic_term_logout", eui::ButtonRole::Danger, "exit", {30, 296},
         {680, 64})
      .onClick.Connect([&panel] { panel.Logout(); });
  panel.RegisteredUserPanel = &registered.object();
  // Called after all three pointers are set. Refresh skips null pointers, so an earlier call would
  // have left cards built later visible on top of each other.
  panel.Refresh();
  return root.object();
}

// The player's results in two cards, online games at 0 to 300 and games against bots at 320 to
// 790. There is no panel component: the numbers come from the bindings that StatRow attaches.
engine::Object& AccountLeft(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "AccountStats");
  root.Stretch();
  const float width = 740;
  eui::Panel& online = Card(root.object(), "OnlineStats", {0, 0}, {width, 300});
  // Narrower than the default because the legend shares this line. The heading ends at 30 + 380 =
  // 410 and the legend begins at 740 - 30 - 280 = 430; with 560 they would overlap.
  CardHeading(online.object(), "account_heading_online_stats", 18, 380);
  eui::Label& legend = Muted(Text(online.object(), "Legend", "account_label_wins_losses", true, 22));
  legend.Place({1, 0}, {1, 0}, {-30, 26}, {280, 36});
  legend.halign = eui::HAlign::Right;
  // Rows are 58 high and start 70 apart, which leaves 12 between them. The last one ends at 220 +
  // 58 = 278 in a card of 300.
  StatRow(online.object(), "Ranked", "generic_term_ranked", true, AS::RankedWins, AS::RankedLoses, 80, width);
  StatRow(online.object(), "Practice", "generic_term_practice", true, AS::PracticeWins, AS::PracticeLoses, 150, width);
  StatRow(online.object(), "Room", "generic_term_rooms", true, AS::RoomWins, AS::RoomLoses, 220, width);

  eui::Panel& bots = Card(root.object(), "BotStats", {0, 320}, {width, 470});
  CardHeading(bots.object(), "account_heading_bot_stats");
  // Indexed by level, wins first and losses second. A swapped pair would still compile, since both
  // are the same enum type. A sixth level needs a row here, a higher loop bound and a taller card.
  const AS pairs[5][2] = {{AS::Level0Wins, AS::Level0Loses},
                          {AS::Level1Wins, AS::Level1Loses},
                          {AS::Level2Wins, AS::Level2Loses},
                          {AS::Level3Wins, AS::Level3Loses},
                          {AS::Level4Wins, AS::Level4Loses}};
  // The level number makes both the object's name and the localization key, so level 3 is
  // captioned by singleplayer_level_3. Its row starts at 80 + 76 * 3 = 308; the last, at 384, ends
  // at 442 in a card of 470.
  for (int level = 0; level < 5; ++level)
    StatRow(bots.object(), "Level" + std::to_string(level), "singleplayer_level_" + std::to_string(level), true,
            pairs[level][0], pairs[level][1], 80.0f + 76.0f * static_cast<float>(level), width);
  return root.object();
}

// The name field with its hint and error line. The button that saves the name is built by
// EditInfoRight under another root with a component of its own, so neither function holds a
// pointer to the other's widgets.
engine::Object& EditInfoLeft(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "EditInfoLeft");
  root.Stretch();
  EditInfoPanel_Left& panel = root.object().AddComponent<EditInfoPanel_Left>();
  eui::Panel& card = Card(root.object(), "NameCard", {0, 0}, {740, 330});
  CardHeading(card.object(), "account_label_username");
  Muted(Message(card.object(), "account_hint_username", {30, 74}, {680, 80}));
  eui::TextInput& input = eui::MakeTextInput(card.object(), "UsernameInput", "account_label_username", true);
  input.Place({0, 0}, {0, 0}, {30, 164}, {680, 80});
  input.maxLength = 24;
  // Empty until there is something to report. Its space from 258 to 306 is reserved in the card,
  // so nothing has to move when text appears.
  eui::Label& error = Text(card.object(), "ErrorLabel", "", false, 26);
  error.Place({0, 0}, {0, 0}, {30, 258}, {680, 48});
  Colour(error, Sel::DestructiveButtonColor);
  // The component gets its widgets through these pointers, not by name, so renaming the objects
  // does not break it but leaving out an assignment does.
  panel.usernameInput = &input;
  panel.errorLabel = &error;
  return root.object();
}

// The save half of name editing. It begins with the same profile card as the account screen, at
// the same place and size, and the save card follows after a gap of 24.
engine::Object& EditInfoRight(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "EditInfoRight");
  root.Stretch();
  EditInfoPanel_Right& panel = root.object().AddComponent<EditInfoPanel_Right>();
  ProfileCard(root.object(), {20, 10}, {740, 210});
  eui::Panel& card = Card(root.object(), "SaveCard", {20, 244}, {740, 210});
  Muted(Message(card.object(), "account_message_save_name", {30, 26}, {680, 70}));
  eui::Button& save = Action(card.object(), "SaveButton", "generic_term_save", eui::ButtonRole::Primary, "confirm",
                             {30, 110}, {680, 76});
  save.onClick.Connect([&panel] { panel.SaveChangesPressed(); });
  // The panel holds the button's object, while the click goes the other way, through the handler
  // that captures the panel.
  panel.saveButton = &save.object();
  return root.object();
}

// The theme choice above the sound levels. The theme card ends at 10 + 380 = 390, and the sound
// card starts 24 below it.
engine::Object& SettingsRight(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "SettingsRight");
  root.Stretch();
  eui::Panel& card = Card(root.object(), "ThemeCard", {20, 10}, {740, 380});
  CardHeading(card.object(), "generic_term_theme");
  int i = 0;
  // Object name, theme id and caption key travel together, so one tuple describes a whole theme
  // button. The position allows two side by side, 30 to 360 and 380 to 710; a third would fall
  // outside the card.
  for (auto [name, id, term] : {std::tuple{"ThemeModern", "modern", "theme_name_modern"},
                                std::tuple{"ThemeClassic", "classic", "theme_name_classic"}}) {
    const std::string themeId = id;
    // Made without Styled, whose colour for the Primary role would compete with the background
    // binding added below.
    eui::Button& b = eui::MakeButton(card.object(), name, "", false, eui::ButtonRole::Primary);
    b.Place({0, 0}, {0, 0}, {30.0f + 350.0f * static_cast<float>(i), 84}, {330, 270});
    b.cornerRadius = 20;
    // The theme id ties this colour to the theme being offered. Every coloured part of the preview
    // must pass it, or that part would be bound like the rest of the menu.
    b.object().AddComponent<ThemeSpriteColorBinding>(Sel::MainBackgroundColor, themeId);
    // Everything inside moves with the press.
    eui::Widget& content = eui::MakeContainer(b.object(), "Content");
    // Covers the whole button, so the positions inside it are the same as if the parts were direct
    // children.
    content.Stretch();
    // Two sample strips of the theme: the bar at 22 to 54 and the card at 70 to 132. Both are 286
    // wide, which leaves 22 on each side of the 330 button.
    for (auto [part, selection, y] : {std::tuple{"Bar", Sel::NavbarBackgroundColor, 22.0f},
                                      std::tuple{"Card", Sel::UserContextBackgroundColor, 70.0f}}) {
      eui::Panel& p = eui::MakePanel(content.object(), part);
      // part is a plain character pointer, so wrapping "Bar" in std::string compares the text.
      // Comparing two pointers would depend on where the literals are stored.
      p.Place({0, 0}, {0, 0}, {22, y}, {286, part == std::string("Bar") ? 32.0f : 62.0f});
      p.cornerRadius = 10;
      // The sample parts lie over the button and would otherwise catch the press meant for it.
      p.raycastTarget = false;
      p.object().AddComponent<ThemeSpriteColorBinding>(selection, themeId);
    }
    eui::Panel& accent = eui::MakePanel(content.object(), "Accent");
    accent.Place({0, 0}, {0, 0}, {22, 146}, {140, 22});
    accent.cornerRadius = 11;
    accent.raycastTarget = false;
    accent.object().AddComponent<ThemeSpriteColorBinding>(Sel::ActionButtonColor, themeId);
    // Stands beside the accent strip on the same line: the accent ends at 22 + 140 = 162 and this
    // one starts at 172.
    eui::Panel& danger = eui::MakePanel(content.object(), "Destructive");
    danger.Place({0, 0}, {0, 0}, {172, 146}, {60, 22});
    danger.cornerRadius = 11;
    danger.raycastTarget = false;
    danger.object().AddComponent<ThemeSpriteColorBinding>(Sel::DestructiveButtonColor, themeId);
    eui::Label& title = Text(content.object(), "Name", term, true, 30, eui::FontWeight::Bold);
    title.Place({0, 0}, {0, 0}, {22, 182}, {286, 42});
    title.object().AddComponent<ThemeSpriteColorBinding>(Sel::PrimaryLightColor, themeId);
    eui::Label& description = Text(content.object(), "Description", "generic_term_available", true, 24);
    description.Place({0, 0}, {0, 0}, {22, 224}, {286, 34});
    description.object().AddComponent<ThemeSpriteColorBinding>(Sel::PrimaryLightColor, themeId);
    ThemeButton& theme = b.object().AddComponent<ThemeButton>();
    theme.descriptionLabel = &description;
    // Needs descriptionLabel to be set first, so the description built with generic_term_available
    // is brought up to date before the first click.
    theme.Refresh();
    b.onClick.Connect([&theme] { theme.OnClick(); });
    auto& press = b.object().AddComponent<Button_Fix>();
    // The target is the container and not a single label, so the samples and both texts shift
    // together by 2 while the button's own background stays.
    press.Target = &content;
    press.Offset = 2;
    ++i;
  }

  eui::Panel& sound = Card(root.object(), "SoundCard", {20, 414}, {740, 230});
  CardHeading(sound.object(), "settings_heading_audio");
  int row = 0;
  // Each slider carries its kind, which lets one component class serve both music and effects. The
  // object name also serves for the caption, so the first row gets MusicSliderCaption.
  for (auto [name, term, kind] : {std::tuple{"MusicSlider", "generic_term_music", SoundSlider::Kind::Music},
                                  std::tuple{"SoundSlider", "generic_term_sound", SoundSlider::Kind::Sfx}}) {
    // row is used and then raised, giving 80 for music and 150 for sound.
    const float y = 80.0f + 70.0f * static_cast<float>(row++);
    Text(sound.object(), std::string(name) + "Caption", term, true, 28).Place({0, 0}, {0, 0}, {30, y}, {290, 56});
    eui::Slider& slider = eui::MakeSlider(sound.object(), name);
    // The caption is 56 high and the slider 44, so an offset of 6 centres the slider on its
    // caption.
    slider.Place({0, 0}, {0, 0}, {330, y + 6}, {380, 44});
    SoundSlider& s = slider.object().AddComponent<SoundSlider>();
    s.kind = kind;
    // The click sample goes to the effects slider alone; the music slider keeps the component's
    // default.
    if (kind == SoundSlider::Kind::Sfx) s.clickClip = engine::SoundId::ButtonClick;
  }
  return root.object();
}

// Language choice and support links. The language card ends at 370 and the support card starts 24
// below it.
engine::Object& SettingsLeft(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "SettingsLeft");
  root.Stretch();
  eui::Panel& card = Card(root.object(), "LanguageCard", {0, 0}, {740, 370});
  CardHeading(card.object(), "generic_term_language");
  // The current language's button is the highlighted one.
  auto buttons = std::make_shared<std::vector<std::pair<eui::Button*, std::string>>>();
  // Sets every button's role from the current language, so the previous one is cleared without
  // being remembered. The handlers keep copies of this function, and the shared pointer lets all
  // copies see one list, including buttons added after a copy was made. With no localization
  // loaded, every button becomes Secondary.
  auto highlight = [buttons] {
    const engine::Localization* current = engine::Localization::Current();
    for (auto& [b, name] : *buttons)
      b->role = current && current->CurrentLanguageName() == name ? eui::ButtonRole::Primary
                                                                   : eui::ButtonRole::Secondary;
  };
  // May be null. The buttons are still built then, captioned with the names in the list below.
  const engine::Localization* l = engine::Localization::Current();
  int i = 0;
  for (const char* language : {"English", "Arabic", "Spanish", "Portuguese", "Russian"}) {
    const engine::Language* found = l ? l->FindLanguage(language) : nullptr;
    // Prefers the language's name for itself, so players can find their own language whatever the
    // menu is set to. An unknown language or an empty native name falls back to the name in the
    // list.
    const std::string caption = found && !found->nativeName.empty() ? found->nativeName : language;
    // Made without Styled on purpose of the role: Styled would bind the colour of the role at
    // creation, while highlight switches the role later.
    eui::Button& b = eui::MakeButton(card.object(), std::string("Language_") + language, caption, false,
                                     eui::ButtonRole::Secondary);
    // Fills three columns and then a new row. For the fifth button i is 4, so column 1 and row 1
    // give x = 262 and y = 180.
    b.Place({0, 0}, {0, 0}, {30.0f + 232.0f * static_cast<float>(i % 3), 84.0f + 96.0f * static_cast<float>(i / 3)},
            {212, 80});
    // Stores the name that highlight compares with CurrentLanguageName, not the caption, which may
    // be in another script.
    buttons->emplace_back(&b, found ? found->name : std::string(language));
    ChangeLanguage_Button& c = b.object().AddComponent<ChangeLanguage_Button>();
    c.Language = language;
    // highlight reads the current language, so it must come after the change or it would mark the
    // old one. It is captured by value because the local copy is gone when the click arrives.
    b.onClick.Connect([&c, highlight] {
      c.OnClick();
      highlight();
    });
    ++i;
  }
  // Marks the starting language. It has to follow the loop, since the list is empty before it.
  highlight();
  Muted(Message(card.object(), "settings_hint_language", {30, 280}, {680, 70}));

  eui::Panel& support = Card(root.object(), "SupportCard", {0, 394}, {740, 270});
  CardHeading(support.object(), "generic_term_support");
  // Sits on the support card itself rather than on the screen's root, because the two buttons
  // below are all that use it.
  SupportPanel& panel = support.object().AddComponent<SupportPanel>();
  Action(support.object(), "EmailButton", "settings_button_email", eui::ButtonRole::Secondary, "auth_email", {30, 84},
         {330, 80})
      .onClick.Connect([&panel] { panel.EmailButtonPressed(); });
  Action(support.object(), "WebsiteButton", "settings_button_website", eui::ButtonRole::Secondary, "users",
         {380, 84}, {330, 80})
      .onClick.Connect([&panel] { panel.WebsiteButtonPressed(); });
  eui::Label& version = Muted(Text(support.object(), "Version", "", false, 24));
  version.Place({0, 0}, {0, 0}, {30, 196}, {680, 40});
  auto& binding = version.object().AddComponent<StaticBinding>();
  // The target must be set before UpdateBinding, which is called once here to fill the empty label
  // while the screen is built. The label is captured by reference and belongs to the same object
  // as the binding.
  binding.target = [&version](const std::string& v) { version.SetText("Vesk " + v); };
  binding.UpdateBinding();
  return root.object();
}

// Lays four controls in a strip 570 wide, measured from its left edge: account 6 to 242, coins 248
// to 448, network 452 to 508 and settings 510 to 566. Widening one means moving those after it.
// Panel_InfoBar handles the account and network presses; coins and settings use components of
// their own.
engine::Object& InfoBar(engine::Object& canvas) {
  eui::Panel& bar = Colour(eui::MakePanel(canvas, "InfoBar", eui::StyleColor::Surface), Sel::NavbarBackgroundColor);
  bar.Place({0, 0}, {0, 0}, {20, 60}, {570, 96});
  // Sets both sizes, so a layout that honours them does not squeeze the bar below the width the
  // parts were placed for.
  bar.preferredSize = bar.minSize = {570, 96};  // its parts are placed for that width
  bar.cornerRadius = 24;
  // The bar keeps its place above the left column, as the columns and the navigation bar
  // keep theirs; in Arabic its parts read from the right: account, coins, network, settings.
  bar.mirrorChildrenInRtl = true;
  Panel_InfoBar& info = bar.object().AddComponent<Panel_InfoBar>();
  // Given as a function, so the state is looked up whenever the panel asks instead of being fixed
  // while the bar is built.
  info.networkState = [] { return CurrentNetworkState(); };

  eui::Button& account = eui::MakeButton(bar.object(), "AccountButton", "", false, eui::ButtonRole::Ghost, "");
  account.Place({0, 0.5f}, {0, 0.5f}, {6, 0}, {236, 80});
  account.mirrorChildrenInRtl = true;  // the rank first, then the name
  account.onClick.Connect([&info] { info.AccountPressed(); });
  Tracks(account, AnalyticsBinding::Events::AccountView);
  eui::Image& rank = eui::MakeImage(account.object(), "RankIcon", "");
  rank.Place({0, 0.5f}, {0, 0.5f}, {6, 0}, {48, 48});
  rank.object().AddComponent<AccountBinding>(AS::Rank, BindingTargets::ImageSprite(rank));
  eui::Label& name = AccountValue(account.object(), "Username", AS::Username, 26, eui::FontWeight::Bold);
  // Starts at 60, past the rank icon's end at 6 + 48 = 54, and takes the rest of the button up to
  // 4 from its edge.
  name.Stretch(60, 0, 4, 0);
  name.fontSize = 24;
  eui::Panel& alert = Colour(eui::MakePanel(account.object(), "Alert"), Sel::DestructiveButtonColor);
  // Centred at {50, 18}, so the dot covers the upper right corner of the rank icon, whose right
  // edge is at 54.
  alert.Place({0, 0}, {0.5f, 0.5f}, {50, 18}, {20, 20});
  alert.cornerRadius = 11;
  alert.raycastTarget = false;
  // The component gets the dot's object and not the button's, so the alert can be hidden without
  // hiding the account button.
  account.object().AddComponent<MainMenuAccountButton>().alertObject = &alert.object();

  eui::Panel& coins = Colour(eui::MakePanel(bar.object(), "Coins", eui::StyleColor::SurfaceRaised), Sel::RankBackgroundColor);
  // Wide enough for "12.3k" at the full size; longer amounts shrink to fit.
  coins.Place({0, 0.5f}, {0, 0.5f}, {248, 0}, {200, 60});
  coins.cornerRadius = 32;
  coins.raycastTarget = false;
  coins.mirrorChildrenInRtl = true;  // coin, amount, then the way to more
  eui::MakeImage(coins.object(), "Icon", "coin").Place({0, 0.5f}, {0, 0.5f}, {6, 0}, {44, 44});
  eui::Label& amount = Text(coins.object(), "Amount", "", false, 28, eui::FontWeight::Bold);
  // The insets clear the coin, which ends at 50, and the button, which begins at 148. Of the 200
  // they leave 94 for the amount.
  amount.Stretch(52, 0, 54, 0);
  amount.halign = eui::HAlign::Center;
  // The amount is centred between nearly equal insets, so it keeps the middle while the coin and
  // the button change sides.
  amount.mirrorInRtl = false;
  eui::ShrinkToFit& fit = amount.object().AddComponent<eui::ShrinkToFit>();
  // Wraps the usual text target to add a step after each new value. The text has to be written
  // first, because Fit measures what the label holds at that moment.
  amount.object().AddComponent<AccountBinding>(AS::Coins, [&amount, &fit](const BindingValue& v) {
    BindingTargets::LabelText(amount)(v);
    fit.Fit();  // at once, so a longer amount is never drawn over the "+"
  });
  eui::Button& more = Styled(eui::MakeButton(coins.object(), "MoreCoinsButton", "+", false, eui::ButtonRole::Primary));
  more.Place({1, 0.5f}, {1, 0.5f}, {-6, 0}, {46, 46});
  more.cornerRadius = 23;
  // label() returns a pointer, so the larger, bolder "+" is applied when there is a label to
  // change.
  if (eui::Label* plus = more.label()) {
    plus->fontSize = 34;
    plus->weight = eui::FontWeight::Bold;
  }
  Tracks(more, AnalyticsBinding::Events::InfoBarMoreCoins);
  auto& dialog = more.object().AddComponent<DialogBinding>();
  more.onClick.Connect([&dialog] { dialog.OnClick(); });

  eui::Button& network = eui::MakeButton(bar.object(), "NetworkButton", "", false, eui::ButtonRole::Ghost, "network_warn");
  network.Place({0, 0.5f}, {0, 0.5f}, {452, 0}, {56, 76});
  // Both results are used without a test, so the button must have a child named Icon with an Image
  // on it. Leaving out the icon name above or renaming that child would break this line. The
  // network binding then replaces the starting sprite.
  eui::Image& indicator = *network.object().Find("Icon")->GetComponent<eui::Image>();
  indicator.Place({0.5f, 0.5f}, {0, 0}, {42, 42});
  indicator.object().AddComponent<NetworkBinding>(NetworkBinding::Selection::Indicator, BindingTargets::ImageSprite(indicator));
  // The same blink as in the ghost card, on a tween of its own. Keep the two alike if the timing
  // changes.
  auto& blink = indicator.object().AddComponent<eui::TweenAlpha>(1.0f, 0.35f);
  blink.value.duration = 0.8f;
  blink.value.style = engine::UITween::Style::PingPong;
  blink.value.SetEnabled(false);
  indicator.object().AddComponent<NetworkBinding>(NetworkBinding::Selection::AlphaTween, BindingTargets::TweenEnabled(blink));
  network.onClick.Connect([&info] { info.NetworkPressed(); });

  eui::Button& settings = eui::MakeButton(bar.object(), "SettingsButton", "", false, eui::ButtonRole::Ghost, "settings");
  settings.Place({0, 0.5f}, {0, 0.5f}, {510, 0}, {56, 76});
  // Reaches the icon the same way as for the network button, to enlarge it and centre it, since
  // the button has no caption beside it.
  eui::Image& gear = *settings.object().Find("Icon")->GetComponent<eui::Image>();
  gear.Place({0.5f, 0.5f}, {0, 0}, {42, 42});
  gear.tintRole = eui::StyleColor::Text;  // a light glyph: it vanished on classic's light bar
  // Opens the settings through its SmartButton, so unlike the account and network buttons it has
  // no handler in Panel_InfoBar.
  ShowsPanel(settings, PanelKey::Panel_Settings);
  return bar.object();
}

}  // namespace AccountScreens
