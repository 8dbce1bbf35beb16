// The menu's own screens in both reading directions.
#include <gtest/gtest.h>

#include <string>

#include "AccountFixture.h"
#include "engine/ui/Build.h"
#include "ui/menu/MenuPanels.h"
#include "ui/menu/SingleplayerPanel.h"

namespace {

namespace eui = engine::ui;

struct MenuPanelsTest : accounttest::MenuTest {
  engine::Object* area = nullptr;
  MenuPanelsTest() {
    eui::Widget& w = eui::MakeContainer(canvas->object(), "MenuRight");
    w.Place({0, 0}, {0, 0}, {850, 190}, {780, 860});
    area = &w.object();
  }
  float Left(engine::Object& root, const std::string& path) {
    engine::Object* o = root.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? eui::WidgetOf(*o)->rect().x : 0.0f;
  }
  float RightGap(engine::Object& root, const std::string& path) {
    const engine::RectF r = eui::WidgetOf(*root.Find(path))->rect(), a = eui::WidgetOf(*area)->rect();
    return a.x + a.w - (r.x + r.w);
  }
};

// In Arabic every row of choices starts on the right: one player before two, the
// beginner before the expert, white before black, and play before continue.
TEST_F(MenuPanelsTest, SingleplayerChoicesStartFromTheReadingSide) {
  // With a saved game, so Continue shows beside Play.
  engine::Object& root =
      MenuPanels::Singleplayer([](SingleplayerPanel& p) { p.hasSavedGame = [] { return true; }; })(*area);
  const std::pair<const char*, const char*> pairs[] = {
      {"Modes/ModeSingle", "Modes/ModeLocal"},
      {"SingleplayerContainer/Levels/Difficulty0", "SingleplayerContainer/Levels/Difficulty4"},
      {"SingleplayerContainer/Colors/ColorWhite", "SingleplayerContainer/Colors/ColorBlack"},
      {"StartButton", "LoadButton"},
  };
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    const bool rtl = std::string(language) == "ar";
    ASSERT_TRUE(localization.SetCurrentLanguage(language));
    Frames(2);
    for (auto [first, second] : pairs) EXPECT_EQ(Left(root, first) > Left(root, second), rtl) << first;
    EXPECT_FLOAT_EQ(rtl ? RightGap(root, "Modes/ModeSingle") : Left(root, "Modes/ModeSingle") - 850, 40);
  }
}

// The menu's big buttons keep their margin from the side the reader starts at.
TEST_F(MenuPanelsTest, MenuButtonsKeepTheirMarginFromTheReadingSide) {
  struct Case {
    engine::Object& (*build)(engine::Object&);
    const char* button;
    float margin;
  };
  for (const Case& c : {Case{MenuPanels::MainMenu, "PlayButton", 60}, Case{MenuPanels::ChooseGameMode, "OnlineButton", 60}}) {
    engine::Object& root = c.build(*area);
    for (const char* language : {"en", "ar", "en"}) {
      SCOPED_TRACE(std::string(c.button) + " " + language);
      ASSERT_TRUE(localization.SetCurrentLanguage(language));
      Frames(2);
      const float margin = std::string(language) == "ar" ? RightGap(root, c.button) : Left(root, c.button) - 850;
      EXPECT_FLOAT_EQ(margin, c.margin);
    }
    root.SetActive(false);
  }
}

}  // namespace
