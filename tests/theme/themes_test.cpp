/*
 * Checks the path of a theme from its JSON text to the colours and sprites on screen. The manager
 * reads each theme through the fixture's loader, which prefers a text placed in the overrides, so
 * a test can alter an asset before Setup reads it. The current theme id is kept in the stored
 * settings, and a switch is announced as an event that visible bindings and the canvas style react
 * to. Bindings on hidden objects miss the event and catch up when shown.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ThemeFixture.h"
#include "app/events/UIEvents.h"
#include "app/persistence/PersistenceManager.h"
#include "engine/ui/Sprites.h"
#include "theme/ThemeCanvasStyle.h"
#include "theme/ThemeSpriteColorBinding.h"
#include "theme/ThemeSpriteSourceBinding.h"

namespace {

using Selection = ThemeSpriteColorBinding::Selection;
using engine::Color;

// Returns the raw text, so that a test can edit it and hand it back through the overrides.
std::string Asset(const char* file) {
  std::ifstream in(std::string(VESK_SOURCE_DIR) + "/assets/themes/" + file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Setup is left to each test, since some need to arrange stored settings or overrides before it,
// or to look at the state it starts from.
struct Themes : themetest::ThemeTest {};

TEST_F(Themes, AssetsHoldTheTwoLooks) {
  themes->Setup();
  const Theme& modern = themes->Get("modern");
  const Theme& classic = themes->Get("classic");
  EXPECT_EQ(modern.actionButtonColor.ToColor(), Color::Hex(0x1FB5A8));
  EXPECT_EQ(modern.destructiveButtonColor.ToColor(), Color::Hex(0xE5645A));
  EXPECT_EQ(modern.mainBackgroundColor.ToColor(), Color::Hex(0x1E2430));
  EXPECT_EQ(modern.gamePiecePrefab.shape, PieceLook::Shape::RoundedCube);
  EXPECT_EQ(modern.gamePiecePrefab.white.ToColor(), Color::Hex(0xF2EFE6));
  EXPECT_EQ(modern.gamePiecePrefab.black.ToColor(), Color::Hex(0x2B2E35));
  EXPECT_EQ(classic.gamePiecePrefab.shape, PieceLook::Shape::Disc);
  EXPECT_EQ(classic.gameBoardPrefab.darkSquare.ToColor(), Color::Hex(0x6B4A2B));
  EXPECT_EQ(classic.gameBoardPrefab.lightSquare.ToColor(), Color::Hex(0xC89B63));
  EXPECT_EQ(classic.style.accent, classic.actionButtonColor.ToColor()) << "the toolkit's roles follow the theme";
  // Sprite names in a theme are plain strings, so a misspelt one would show up only on screen;
  // here each is looked up in the default sheet.
  for (const Theme* t : {&modern, &classic})
    for (const std::string* s : {&t->homeLogoTopPiece, &t->homeLogoBotPiece, &t->menuPieceColorDarkIcon,
                                 &t->menuPieceColorLightIcon, &t->gameSideMenuDarkIcon, &t->gameSideMenuLightIcon})
      EXPECT_TRUE(engine::ui::SpriteSheet::Default().Has(*s)) << t->id << ": " << *s;
}

TEST_F(Themes, FirstLaunchMakesModernCurrentAndStoresIt) {
  int changes = 0;
  // Subscribed before Setup, because the announcement under test is made during it.
  auto token = UIEvents::Themes::ThemeChanged().Subscribe([&] { ++changes; });
  EXPECT_FALSE(prefs->HasKey(G::App().persistence->PersistenceKey(Settings::PersistenceKey)));
  themes->Setup();
  // The handler refers to a local variable, so it must be gone before the test returns.
  UIEvents::Themes::ThemeChanged().Unsubscribe(token);
  EXPECT_EQ(themes->currentThemeId(), "modern");
  EXPECT_EQ(StoredSettings().themeId, "modern");
  EXPECT_EQ(changes, 1);
}

TEST_F(Themes, StoredThemeIsRestoredAndOtherSettingsKept) {
  Settings s = StoredSettings();
  s.themeId = "classic";
  s.musicVolume = 0.2f;
  G::App().data->settings(s);
  themes->Setup();
  EXPECT_EQ(themes->currentThemeId(), "classic");
  // Switching writes the new id into the stored settings and has to leave the other fields alone,
  // as the 0.2 volume shows.
  themes->currentThemeId("modern");
  EXPECT_EQ(StoredSettings().themeId, "modern");
  EXPECT_FLOAT_EQ(StoredSettings().musicVolume, 0.2f);
}

TEST_F(Themes, UnknownIdIsAnInvalidArgumentNamingIt) {
  themes->Setup();
  try {
    themes->Get("neon");
    // Reached only when Get returns normally; without it a lookup that accepts the id would pass
    // unnoticed.
    FAIL();
  } catch (const std::invalid_argument& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Cannot find theme with id"), std::string::npos);
    EXPECT_NE(what.find("themeId"), std::string::npos);
    EXPECT_NE(what.find("neon"), std::string::npos);
  }
  EXPECT_THROW(themes->currentThemeId("neon"), std::invalid_argument);
  // The refused switch must leave the previous theme current.
  EXPECT_EQ(themes->currentThemeId(), "modern");
}

TEST_F(Themes, MalformedAssetIsLeftOutAndALaterIdReplacesAnEarlier) {
  std::string broken = Asset("classic.json");
  // 9 is the length of the quoted colour: two quotes, the hash and six digits. If the asset stops
  // containing this colour, find returns npos and replace throws out_of_range, so the test fails
  // instead of checking an unbroken text.
  broken.replace(broken.find("\"#2F6B3A\""), 9, "\"green\"");
  overrides["UI/ClassicTheme"] = broken;
  themes->Setup();
  // One bad asset costs only its own theme: Setup doesn't throw and modern is still there. Parsing
  // the same text directly does throw, as the next line shows.
  EXPECT_EQ(themes->themes().size(), 1u);
  EXPECT_THROW(Theme::FromJson(broken), std::invalid_argument);
  try {
    Theme::FromJson(broken);
  } catch (const std::invalid_argument& e) {
    // The message carries the path of the field inside the JSON, which is what someone editing a
    // theme needs to find the mistake.
    EXPECT_NE(std::string(e.what()).find("colors.actionButtonColor"), std::string::npos) << e.what();
  }

  std::string second = Asset("classic.json");
  second.replace(second.find("\"classic\""), 9, "\"modern\"");
  overrides["UI/ClassicTheme"] = second;
  // A second Setup reads the assets again and replaces the earlier list. Both texts now carry the
  // id modern, so one entry remains, and its disc shape shows that it came from the classic text.
  themes->Setup();
  ASSERT_EQ(themes->themes().size(), 1u);
  EXPECT_EQ(themes->Get("modern").gamePiecePrefab.shape, PieceLook::Shape::Disc);
}

TEST(DisabledColour, MovesAFifthTowardsGreyWithAlphaSevenTenths) {
  // Each channel moves by a fifth of its distance to 0.5: 1 becomes 1 - 0.2 * 0.5 = 0.9, 0 becomes
  // 0.1, 0.25 becomes 0.25 + 0.05 = 0.3. Grey stays put. Alpha is set to 0.7 and not scaled, as
  // the second row shows by raising 0.2 to 0.7.
  const std::pair<ThemeColor, ThemeColor> table[] = {
      {{1, 0, 0, 1}, {0.9f, 0.1f, 0.1f, 0.7f}},
      {{0.5f, 0.5f, 0.5f, 0.2f}, {0.5f, 0.5f, 0.5f, 0.7f}},
      {{0, 1, 0.25f, 1}, {0.1f, 0.9f, 0.3f, 0.7f}},
  };
  for (auto [in, out] : table) {
    ThemeColor d = ThemeSpriteColorBinding::DisabledColor(in);
    EXPECT_NEAR(d.r, out.r, 1e-6);
    EXPECT_NEAR(d.g, out.g, 1e-6);
    EXPECT_NEAR(d.b, out.b, 1e-6);
    EXPECT_NEAR(d.a, out.a, 1e-6);
  }
}

// A modern theme whose action colour is pure red, half transparent.
struct Bindings : Themes {
  // The override has to be in place before Setup reads the asset. The last two hex digits are
  // alpha: 80 is 128 of 255. The other colours remain those of the modern theme.
  Bindings() {
    std::string modern = Asset("modern.json");
    modern.replace(modern.find("\"#1FB5A8\""), 9, "\"#FF000080\"");
    overrides["UI/ModernTheme"] = modern;
    themes->Setup();
  }
  // The object is hidden before the binding is added, so nothing is applied until the test shows
  // it. That leaves time to set the selection, an override or the element's own colour first.
  template <class W>
  W& Bound(const std::string& name, Selection selection) {
    engine::Object& o = canvas->object().CreateChild(name);
    W& w = o.AddComponent<W>();
    o.SetActive(false);
    o.AddComponent<ThemeSpriteColorBinding>().selection = selection;
    return w;
  }
};

TEST_F(Bindings, EachKindOfElementTakesTheColourItsWay) {
  auto& panel = Bound<engine::ui::Panel>("Panel", Selection::ActionButtonColor);
  panel.color = Color{10, 10, 10, 200};
  auto& sprite = Bound<engine::ui::Image>("Sprite", Selection::ActionButtonColor);
  auto& label = Bound<engine::ui::Label>("Label", Selection::ActionButtonColor);
  label.color = Color{0, 0, 0, 90};
  auto& button = Bound<engine::ui::Button>("Button", Selection::ActionButtonColor);
  // Showing the objects is what applies the theme; no frame has to be stepped in between.
  for (const char* n : {"Panel", "Sprite", "Label", "Button"}) canvas->object().Find(n)->SetActive(true);

  EXPECT_EQ(*panel.color, (Color{255, 0, 0, 200})) << "a UI image keeps its own alpha";
  EXPECT_EQ(sprite.color, (Color{255, 0, 0, 128})) << "a sprite takes the theme's alpha";
  EXPECT_EQ(*label.color, (Color{255, 0, 0, 90})) << "a label keeps its own alpha";
  EXPECT_EQ(*button.normalColor, (Color{255, 0, 0, 128}));
  // Hover and press don't change the shade: the theme gives one colour for all the enabled states.
  EXPECT_EQ(*button.hoverColor, *button.normalColor);
  EXPECT_EQ(*button.pressedColor, *button.normalColor);
  // The disabled colour comes from DisabledColor, so its alpha is 0.7 and not the theme's half.
  EXPECT_EQ(*button.disabledColor, (ThemeColor{0.9f, 0.1f, 0.1f, 0.7f}.ToColor()));
  button.interactable = false;
  EXPECT_EQ(button.StateColor(button.state()), *button.disabledColor);
}

TEST_F(Bindings, SwitchingThemeRecoloursVisibleElementsAndLaterOnesOnShow) {
  auto& visible = Bound<engine::ui::Image>("Visible", Selection::MainBackgroundColor);
  visible.object().SetActive(true);
  auto& later = Bound<engine::ui::Image>("Later", Selection::MainBackgroundColor);
  auto& fixed = Bound<engine::ui::Image>("Fixed", Selection::MainBackgroundColor);
  // Set while the object is still hidden, so the first colouring already uses it.
  fixed.object().GetComponent<ThemeSpriteColorBinding>()->themeOverride = "modern";
  fixed.object().SetActive(true);
  const Color modern = themes->Get("modern").mainBackgroundColor.ToColor();
  const Color classic = themes->Get("classic").mainBackgroundColor.ToColor();
  EXPECT_EQ(visible.color, modern);

  themes->currentThemeId("classic");
  EXPECT_EQ(StoredSettings().themeId, "classic");
  EXPECT_EQ(visible.color, classic) << "at once";
  EXPECT_EQ(fixed.color, modern) << "an override keeps its own theme";
  EXPECT_EQ(later.color, Color{}) << "hidden elements wait";
  later.object().SetActive(true);
  EXPECT_EQ(later.color, classic);

  visible.object().SetActive(false);
  themes->currentThemeId("modern");
  // The element keeps the colour it had when it was hidden; like the one above, it would be
  // brought up to date on its next show.
  EXPECT_EQ(visible.color, classic) << "a hidden element no longer listens";
}

TEST_F(Bindings, ConfigurationErrorsAreReported) {
  engine::Object& bare = canvas->object().CreateChild("Row").CreateChild("Bare");
  auto& nothing = bare.AddComponent<ThemeSpriteColorBinding>();
  bare.SetActive(false);
  try {
    // Called directly so that the exception arrives here. The message ends with the object's path
    // from the root, each name followed by a slash.
    nothing.UpdateBinding();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "can't find component! Canvas/Row/Bare/");
  }
  auto& image = Bound<engine::ui::Image>("Odd", Selection::MainBackgroundColor);
  // A number outside the selections. This is an invalid_argument, whereas a missing element is a
  // runtime_error, so callers can tell the two apart.
  image.object().GetComponent<ThemeSpriteColorBinding>()->selection = static_cast<Selection>(9);
  EXPECT_THROW(image.object().GetComponent<ThemeSpriteColorBinding>()->UpdateBinding(), std::invalid_argument);
}

TEST_F(Bindings, SpriteSourceTakesTheThemeSpriteAtItsNaturalSize) {
  engine::Object& o = canvas->object().CreateChild("Turn");
  auto& image = o.AddComponent<engine::ui::Image>();
  // A size unlike the sprite's own, so the check below proves that the binding resized the image.
  image.sizeDelta = {10, 10};
  o.SetActive(false);
  auto& binding = o.AddComponent<ThemeSpriteSourceBinding>();
  binding.selection = ThemeSpriteSourceBinding::Selection::GameTurnDarkPieceSprite;
  o.SetActive(true);
  EXPECT_EQ(image.sprite, themes->currentTheme().gameSideMenuDarkIcon);
  EXPECT_EQ(image.sizeDelta, engine::ui::SpriteSheet::Default().NaturalSize(image.sprite));
  binding.selection = static_cast<ThemeSpriteSourceBinding::Selection>(4);
  EXPECT_THROW(binding.UpdateBinding(), std::invalid_argument);

  engine::Object& plain = canvas->object().CreateChild("Plain");
  plain.SetActive(false);
  auto& orphan = plain.AddComponent<ThemeSpriteSourceBinding>();
  // Unlike the colour binding, this one reports a missing image as invalid_argument.
  EXPECT_THROW(orphan.UpdateBinding(), std::invalid_argument);
}

TEST_F(Bindings, CanvasStyleFollowsTheTheme) {
  canvas->object().AddComponent<ThemeCanvasStyle>();
  // Adding the component to a visible canvas is enough to apply the current theme; later switches
  // arrive through the event.
  EXPECT_EQ(canvas->style().background, themes->Get("modern").style.background);
  themes->currentThemeId("classic");
  EXPECT_EQ(canvas->style().surface, themes->Get("classic").style.surface);
  EXPECT_EQ(canvas->style().fontFamily, themes->Get("classic").style.fontFamily);
}

}  // namespace
