/*
 * Builds the menu screens as object trees under a given parent, placed by fixed coordinates.
 * Buttons that open another screen carry a SmartButton aimed at the right-hand stack. On the
 * single-player screen each choice is a toggle with a small component beside it; turning the
 * toggle on calls that component's OnClick, which reports the choice as a UI event to
 * SingleplayerPanel. Singleplayer returns a factory rather than a screen, so each screen it builds
 * has its own panel and goes through the same `bind`.
 */
#include "ui/menu/MenuPanels.h"

#include <string>
#include <utility>

#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "engine/ui/Toggle.h"
#include "theme/ThemeSpriteColorBinding.h"
#include "ui/menu/ChangeLanguage_Button.h"
#include "ui/menu/SingleplayerPanel.h"
#include "ui/panels/SmartButton.h"

namespace eui = engine::ui;
using Sel = ThemeSpriteColorBinding::Selection;

namespace MenuPanels {
namespace {

// Ties the button's colour to the theme: Primary takes ActionButtonColor, any other role
// NormalButtonColor. It returns the same button so that it can wrap a MakeButton call.
eui::Button& Styled(eui::Button& b, eui::ButtonRole role) {
  b.object().AddComponent<ThemeSpriteColorBinding>(role == eui::ButtonRole::Primary ? Sel::ActionButtonColor
                                                                                   : Sel::NormalButtonColor);
  return b;
}

// The role goes to both MakeButton and Styled, which keeps the button's look and its theme colour
// in step. The click needs no handler here, as the SmartButton holds the panel and the stack to
// show it in.
eui::Button& ShowButton(engine::Object& parent, const std::string& name, const std::string& term, PanelKey panel,
                        const std::string& icon, glm::vec2 at, eui::ButtonRole role) {
  eui::Button& b = Styled(eui::MakeButton(parent, name, term, true, role, icon), role);
  b.Place({0, 0}, {0, 0}, at, {560, 92});
  auto& smart = b.object().AddComponent<Tundrel::SmartButton>();
  smart.UseAs = Tundrel::SmartButton::Usage::ShowPanel;
  smart.PanelToShow = panel;
  smart.PanelId = PanelControllerKey::MenuRight;
  return b;
}

// A caption above a row of choices.
void Section(engine::Object& parent, const std::string& term, float y) {
  eui::Label& l = eui::MakeLabel(parent, "Section", term, true, 28);
  l.weight = eui::FontWeight::Bold;
  l.alpha = 0.7f;
  l.Place({0, 0}, {0, 0}, {40, y}, {700, 44});
}

// One tab of a choice row: shows the current value and reports when it is chosen.
template <class C, class Setup>
eui::Toggle& Choice(eui::ToggleGroup& group, const std::string& name, const std::string& caption, bool term,
                    glm::vec2 at, glm::vec2 size, bool on, Setup setup) {
  eui::Toggle& t = eui::MakeToggle(group.object(), name, caption, term, eui::Toggle::Look::Tab);
  t.Place({0, 0}, {0, 0}, at, size);
  // The first value is set before the handler below is connected, so setting it does not report a
  // choice.
  t.SetIsOn(on, false);
  t.SetGroup(&group);
  C& c = t.object().AddComponent<C>();
  setup(c);
  // A change within the group turns one tab off and another on; only the one turned on reports.
  // The captured component sits on the toggle's own object, so the reference lasts as long as the
  // toggle.
  t.onValueChanged.Connect([&c](bool isOn) {
    if (isOn) c.OnClick();
  });
  return t;
}

// The ToggleGroup sits on the row itself, and Choice makes its tabs as children of that object, so
// their positions count from the row's corner.
eui::ToggleGroup& ChoiceRow(engine::Object& parent, const std::string& name, float y, float height) {
  eui::Widget& row = eui::MakeContainer(parent, name);
  row.Place({0, 0}, {0, 0}, {0, y}, {780, height});
  row.mirrorChildrenInRtl = true;  // the first choice where the reader starts
  return row.object().AddComponent<eui::ToggleGroup>();
}

}  // namespace

engine::Object& MainMenu(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "MainMenu");
  root.Stretch();
  root.mirrorChildrenInRtl = true;
  ShowButton(root.object(), "PlayButton", "generic_term_play", PanelKey::Panel_ChooseGameMode, "play", {60, 30},
             eui::ButtonRole::Primary);
  return root.object();
}

engine::Object& ChooseGameMode(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "ChooseGameMode");
  root.Stretch();
  root.mirrorChildrenInRtl = true;
  ShowButton(root.object(), "SingleplayerButton", "generic_term_singleplayer", PanelKey::Panel_Singleplayer, "play",
             {60, 60}, eui::ButtonRole::Primary);
  // 172 is the first button's 60 plus its height of 92 and a gap of 20.
  ShowButton(root.object(), "OnlineButton", "generic_term_online", PanelKey::Panel_Online, "online", {60, 172},
             eui::ButtonRole::Primary);
  return root.object();
}

Prefab Singleplayer(std::function<void(SingleplayerPanel&)> bind) {
  return [bind = std::move(bind)](engine::Object& parent) -> engine::Object& {
    eui::Widget& root = eui::MakeContainer(parent, "Singleplayer");
    root.Stretch();
    root.mirrorChildrenInRtl = true;  // play before continue, from the reading side
    SingleplayerPanel& panel = root.object().AddComponent<SingleplayerPanel>();

    Section(root.object(), "singleplayer_heading_mode", 0);
    eui::ToggleGroup& modes = ChoiceRow(root.object(), "Modes", 50, 88);
    // The level and colour choices share this container so that SelectGameMode can hide both at
    // once when two people play. It ends at 170 + 330 = 500, above the buttons at 560.
    eui::Widget& bots = eui::MakeContainer(root.object(), "SingleplayerContainer");
    bots.Place({0, 0}, {0, 0}, {0, 170}, {780, 330});
    int i = 0;
    for (auto [name, term, type] : {std::tuple{"ModeSingle", "generic_term_singleplayer", eGameType_Single},
                                    std::tuple{"ModeLocal", "generic_term_two_players", eGameType_Local}}) {
      // The first tab starts at 40 and the second at 400; with a width of 340 that leaves a gap of
      // 20. The tab matching the panel's own default starts on, so screen and panel agree before
      // any click. Capturing by reference is enough here because Choice runs the setup at once.
      Choice<SelectGameMode>(modes, name, term, true, {40.0f + 360.0f * static_cast<float>(i), 0}, {340, 88},
                             type == panel.gameType, [&, type](SelectGameMode& m) {
                               m.GameType = type;
                               m.SingleplayerContainer = &bots.object();
                             });
      ++i;
    }
    Section(bots.object(), "singleplayer_heading_level", 0);
    eui::ToggleGroup& levels = ChoiceRow(bots.object(), "Levels", 50, 88);
    // Five tabs have to fit the row: each is 133 wide at a step of 141, so level 4 starts at 604
    // and ends at 737. The captions get a smaller font for that width, which relies on MakeToggle
    // giving the tab a child named "Label".
    for (int level = 0; level < 5; ++level)
      Choice<SelectDifficulty>(levels, "Difficulty" + std::to_string(level), "singleplayer_level_" + std::to_string(level),
                               true, {40.0f + 141.0f * static_cast<float>(level), 0}, {133, 88},
                               level == panel.difficulty, [level](SelectDifficulty& d) { d.Difficulty = level; })
          .object()
          .Find("Label")
          ->GetComponent<eui::Label>()
          ->fontSize = 24;
    Section(bots.object(), "singleplayer_heading_color", 170);
    eui::ToggleGroup& colors = ChoiceRow(bots.object(), "Colors", 220, 88);
    i = 0;
    for (auto [name, term, c] : {std::tuple{"ColorWhite", "generic_term_white", eColor_White},
                                 std::tuple{"ColorBlack", "generic_term_black", eColor_Black}}) {
      Choice<SelectPieceColor>(colors, name, term, true, {40.0f + 360.0f * static_cast<float>(i), 0}, {340, 88},
                               c == panel.color, [c](SelectPieceColor& p) { p.Color = c; });
      ++i;
    }

    eui::Button& start = Styled(eui::MakeButton(root.object(), "StartButton", "generic_term_play", true,
                                                eui::ButtonRole::Primary, "play"),
                                eui::ButtonRole::Primary);
    start.Place({0, 0}, {0, 0}, {40, 560}, {340, 92});
    // The panel is a component of the root, which is the button's parent, so the captured
    // reference holds while the button exists.
    start.onClick.Connect([&panel] { panel.OnStartPressed(); });
    eui::Button& load = Styled(eui::MakeButton(root.object(), "LoadButton", "generic_term_continue", true,
                                               eui::ButtonRole::Secondary),
                               eui::ButtonRole::Secondary);
    load.Place({0, 0}, {0, 0}, {400, 560}, {340, 92});
    load.onClick.Connect([&panel] { panel.OnLoadPreviousGamePressed(); });
    panel.LoadButton = &load.object();
    eui::Button& games = Styled(eui::MakeButton(root.object(), "PastGamesButton", "singleplayer_button_games", true,
                                                eui::ButtonRole::Secondary),
                                eui::ButtonRole::Secondary);
    games.Place({0, 0}, {0, 0}, {40, 672}, {700, 84});
    // The function is looked up at the click, not when the screen is built, so it may be bound
    // later; until then the button does nothing.
    games.onClick.Connect([&panel] {
      if (panel.openPastGames) panel.openPastGames();
    });
    // Binding comes before the refresh because RefreshLoadButton asks hasSavedGame. The other way
    // round, Continue would be hidden even when a saved game exists, until the next refresh.
    if (bind) bind(panel);
    panel.RefreshLoadButton();
    return root.object();
  };
}

void LanguageButtons(engine::Object& parent, const std::function<void()>& afterChoice) {
  const engine::Localization* l = engine::Localization::Current();
  int i = 0;
  for (const char* language : {"English", "Arabic", "Spanish", "Portuguese", "Russian"}) {
    const engine::Language* found = l ? l->FindLanguage(language) : nullptr;
    // Each language is shown under its own native name. The English name stands in when there is
    // no localization service, the language is not found or its native name is empty.
    const std::string caption = found && !found->nativeName.empty() ? found->nativeName : language;
    eui::Button& b = Styled(eui::MakeButton(parent, std::string("Language_") + language, caption, false,
                                            eui::ButtonRole::Secondary),
                            eui::ButtonRole::Secondary);
    // The buttons are centred across the parent and step down by 110, so the first is at 300 and
    // the fifth at 740.
    b.Place({0.5f, 0}, {0.5f, 0}, {0, 300.0f + 110.0f * static_cast<float>(i)}, {480, 92});
    ChangeLanguage_Button& c = b.object().AddComponent<ChangeLanguage_Button>();
    c.Language = language;
    // `afterChoice` is captured by copy, since the caller's function may be gone by the time of
    // the click.
    b.onClick.Connect([&c, afterChoice] {
      c.OnClick();
      if (afterChoice) afterChoice();
    });
    ++i;
  }
}

}  // namespace MenuPanels
