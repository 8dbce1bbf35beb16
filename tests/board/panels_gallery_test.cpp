#include <gtest/gtest.h>

#include "engine/ui/LayoutCheck.h"

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/panels/PanelsGallery.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"

namespace {

// The toolkit look of a theme asset, read the way the theme manager fills the canvas
// (this program does not link the theme layer).
engine::ui::Style StyleOf(const std::string& themeId) {
  engine::ui::Style st;
  if (themeId == "modern") return st;
  std::ifstream in(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "themes" / (themeId + ".json"));
  const nlohmann::json json = nlohmann::json::parse(in);
  auto color = [](const nlohmann::json& section, const char* key) {
    return engine::Color::Parse(section.at(key).get<std::string>()).value();
  };
  const auto& colors = json.at("colors");
  const auto& style = json.at("style");
  st.background = color(colors, "mainBackgroundColor");
  st.accent = color(colors, "actionButtonColor");
  st.danger = color(colors, "destructiveButtonColor");
  st.secondary = color(colors, "normalButtonColor");
  for (auto [key, field] : {std::pair{"surface", &st.surface}, {"surfaceRaised", &st.surfaceRaised},
                            {"border", &st.border}, {"text", &st.text}, {"textMuted", &st.textMuted},
                            {"textOnAccent", &st.textOnAccent}, {"disabled", &st.disabled},
                            {"disabledText", &st.disabledText}, {"shadow", &st.shadow}, {"focus", &st.focus}})
    *field = color(style, key);
  st.fontFamily = style.at("fontFamily").get<std::string>();
  st.cornerRadius = style.at("cornerRadius").get<float>();
  return st;
}

struct ShotCase {
  PanelsGalleryPage page;
  const char* name;
  const char* theme;
  const char* language;
  glm::ivec2 window{1920, 1080};
};

std::string ShotName(const ShotCase& c) {
  std::string name = std::string(c.name) + "_" + c.theme + "_" + c.language;
  if (c.window != glm::ivec2{1920, 1080}) name += "_" + std::to_string(c.window.x) + "x" + std::to_string(c.window.y);
  return name;
}

class PanelsGallery : public ::testing::TestWithParam<ShotCase> {};

// Every page builds, lays out and renders in each theme and language; the pictures are
// kept in the build folder for looking at.
TEST_P(PanelsGallery, RendersThePage) {
  const ShotCase& c = GetParam();
  engine::Localization loc;
  ASSERT_TRUE(loc.LoadDirectory(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "i18n").empty());
  ASSERT_TRUE(loc.SetCurrentLanguage(c.language));
  engine::Engine e(std::make_unique<engine::NullBackend>(c.window), std::make_unique<engine::ManualClock>());
  engine::Graphics graphics(e);
  BuildPanelsGallery(e, &loc, StyleOf(c.theme), c.page);
  for (int i = 0; i < 90; ++i) e.Step(1.0 / 60);
  const auto shot = std::filesystem::path(VESK_BINARY_DIR) / ("panels_" + ShotName(c) + ".png");
  std::string error;
  EXPECT_TRUE(graphics.Screenshot(shot, &error)) << error;
  EXPECT_GT(std::filesystem::file_size(shot), 10000u);
  // The panels fit the window; the flat stand-in of the board is not the board (the 3D
  // scene fits its own camera).
  for (engine::ui::Canvas* canvas : e.FindObjectsOfType<engine::ui::Canvas>()) {
    std::vector<std::string> faults = engine::ui::LayoutFaults(*canvas);
    std::erase_if(faults, [](const std::string& f) { return f.starts_with("PanelsGallery/BoardArea/"); });
    EXPECT_EQ(faults, std::vector<std::string>{}) << canvas->object().name();
  }
}

// Every page in both themes and both reading directions.
std::vector<ShotCase> AllShots() {
  std::vector<ShotCase> cases;
  for (auto [page, name] : {std::pair{PanelsGalleryPage::Sidepanel, "sidepanel"},
                            std::pair{PanelsGalleryPage::Confirmation, "confirmation"},
                            std::pair{PanelsGalleryPage::GameEnded, "ended"},
                            std::pair{PanelsGalleryPage::NetworkLost, "lost"}})
    for (const char* theme : {"modern", "classic"})
      for (const char* language : {"en", "ar"}) cases.push_back({page, name, theme, language});
  // The panel beside the board in the other window shapes of the desktop.
  for (glm::ivec2 window : {glm::ivec2{800, 600}, glm::ivec2{2560, 1440}, glm::ivec2{720, 1280}})
    for (const char* language : {"en", "ar"})
      for (auto [page, name] : {std::pair{PanelsGalleryPage::Sidepanel, "sidepanel"},
                                std::pair{PanelsGalleryPage::Confirmation, "confirmation"}})
        cases.push_back({page, name, "modern", language, window});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PanelsGallery, ::testing::ValuesIn(AllShots()),
    [](const auto& info) { return ShotName(info.param); });

}  // namespace
