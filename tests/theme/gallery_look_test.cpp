/*
 * Checks that the widget gallery takes on a theme completely and stays readable in it. Theme files
 * are read straight from the source tree; the contrast tests use only their style colours, while
 * the others build the whole gallery scene on a null backend, step it past its entrance fade and
 * look up widgets and board pieces by path. The same construction serves every theme and language,
 * so a left-to-right and a right-to-left run can be held side by side and compared. The last test
 * drives the gallery by script and leaves a picture in the build directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Build.h"
#include "engine/ui/Gallery.h"
#include "theme/Theme.h"
#include "theme/ThemeGalleryLook.h"

namespace {

using engine::Color;
namespace eui = engine::ui;

// A file that can't be opened gives an empty text, which goes to FromJson like any other; the path
// itself is not checked here.
Theme Load(const std::string& id) {
  std::ifstream in(std::string(VESK_SOURCE_DIR) + "/assets/themes/" + id + ".json");
  std::ostringstream s;
  s << in.rdbuf();
  return Theme::FromJson(s.str());
}

// Relative luminance and contrast ratio as WCAG 2 defines them.
double Luminance(Color c) {
  // Undoes the sRGB curve for one channel, since the weights below apply to linear light. Alpha
  // plays no part: a translucent colour is measured as if it were opaque.
  auto channel = [](std::uint8_t v) {
    double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
// Ordering the two luminances makes the result independent of which colour is the text. Black and
// white give (1 + 0.05) / (0 + 0.05) = 21, equal colours give 1.
double Contrast(Color a, Color b) {
  double x = Luminance(a), y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

class Legibility : public ::testing::TestWithParam<const char*> {};

// Every caption the toolkit draws on a theme's fills reads clearly: body text 4.5:1, muted
// text 3:1, the bold button captions on the saturated action colours 2.5:1 (the modern
// theme's white on teal).
TEST_P(Legibility, TextReadsOnEveryFill) {
  const eui::Style s = Load(GetParam()).style;
  struct Pair {
    const char* what;
    Color text, fill;
    double least;
  };
  // A new text and fill combination in the toolkit needs its own row here to be checked. The
  // disabled caption has the loosest limit, 1.5:1.
  const Pair pairs[] = {{"text on surface", s.text, s.surface, 4.5},
                        {"text on raised surface", s.text, s.surfaceRaised, 4.5},
                        {"muted text on surface", s.textMuted, s.surface, 3.0},
                        {"caption on a normal button", s.text, s.secondary, 4.5},
                        {"caption on an action button", s.textOnAccent, s.accent, 2.5},
                        {"caption on a destructive button", s.textOnAccent, s.danger, 2.5},
                        {"disabled caption", s.disabledText, s.disabled, 1.5}};
  // EXPECT rather than ASSERT, so one run lists each pair that falls short in this theme.
  for (const Pair& p : pairs) EXPECT_GE(Contrast(p.text, p.fill), p.least) << GetParam() << ": " << p.what;
}

INSTANTIATE_TEST_SUITE_P(Themes, Legibility, ::testing::Values("modern", "classic"));

// The widget gallery as the screenshot tool builds it, in a theme and a language.
struct GalleryRun {
  // Declared before the engine and so destroyed after it, because the gallery is given a pointer
  // to this object. The graphics, built on the engine, go first.
  engine::Localization loc;
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<engine::Graphics> graphics;
  eui::Canvas* canvas = nullptr;

  // A constructor can't use ASSERT, so a failed step here is recorded and the rest still runs.
  // Canvas stays null when the scene has no GalleryCanvas; a test should check it before the first
  // Get.
  GalleryRun(const Theme& theme, const char* lang) {
    EXPECT_TRUE(loc.LoadDirectory(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "i18n").empty());
    EXPECT_TRUE(loc.SetCurrentLanguage(lang));
    e = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>(glm::ivec2(1920, 1080)),
                                         std::make_unique<engine::ManualClock>());
    graphics = std::make_unique<engine::Graphics>(*e);
    eui::RegisterGallery(*e, &loc, ThemeGalleryLook(theme));
    e->LoadScene("Gallery");
    // 40 steps of 1/60 s are about 0.67 s.
    for (int i = 0; i < 40; ++i) e->Step(1.0 / 60);  // past the entrance fade
    engine::Object* root = e->Find("GalleryCanvas");
    canvas = root ? root->GetComponent<eui::Canvas>() : nullptr;
  }
  // Path is relative to the canvas, with slashes between names. A missing object and a missing
  // component both give null, and most callers dereference the result directly, so a renamed
  // widget has to be renamed in these tests too.
  template <class T>
  T* Get(const char* path) const {
    engine::Object* o = canvas->object().Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Board pieces are not under the canvas, so they are looked up from the scene. Both the board
  // and the path must exist.
  Color MeshColor(const std::string& path) const {
    engine::Object* o = e->Find("Board")->Find(path);
    return o->GetComponent<engine::MeshRenderer>()->color;
  }
};

struct LookCase {
  const char* theme;
  const char* lang;
};

class GalleryLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(GalleryLook, ShowsTheThemeThroughout) {
  const Theme theme = Load(GetParam().theme);
  GalleryRun run(theme, GetParam().lang);
  ASSERT_NE(run.canvas, nullptr);
  const eui::Style& st = run.canvas->style();
  EXPECT_EQ(st.surface, theme.style.surface);
  EXPECT_EQ(st.accent, theme.actionButtonColor.ToColor());
  EXPECT_EQ(run.Get<eui::Label>("IconsCard/Title")->term, theme.nameTerm);
  EXPECT_EQ(run.Get<eui::Image>("TopBar/Logo/Top")->sprite, theme.homeLogoTopPiece);
  EXPECT_EQ(run.Get<eui::Image>("TopBar/Logo/Bottom")->sprite, theme.homeLogoBotPiece);

  // Two neighbouring squares are enough to tell whether light and dark were swapped.
  EXPECT_EQ(run.MeshColor("Square_0_0"), theme.gameBoardPrefab.darkSquare.ToColor());
  EXPECT_EQ(run.MeshColor("Square_0_1"), theme.gameBoardPrefab.lightSquare.ToColor());
  // The theme's piece shape decides which child objects to expect, so the same checks serve both
  // themes: with discs the king has a Stack and a Crown, otherwise neither.
  const bool discs = theme.gamePiecePrefab.shape == PieceLook::Shape::Disc;
  engine::Object* whiteKing = run.e->Find("Board")->Find("Piece_5");
  ASSERT_NE(whiteKing, nullptr);
  EXPECT_EQ(whiteKing->Find("Stack") != nullptr, discs) << "a classic king is two discs";
  EXPECT_EQ(whiteKing->Find("Crown") != nullptr, discs);
  engine::Object* man = run.e->Find("Board")->Find("Piece_0");
  EXPECT_EQ(man->Find(discs ? "Disc" : "Top") != nullptr, true);
  // A man is never stacked, whatever the shape; this keeps the king's second disc from showing up
  // on ordinary pieces.
  EXPECT_EQ(man->Find("Stack"), nullptr);

  // Light glyphs take the text colour of the surface they sit on; coloured sprites keep theirs.
  EXPECT_EQ(run.Get<eui::Image>("TopBar/BackButton/Icon")->color, st.text);
  EXPECT_EQ(run.Get<eui::Image>("ButtonsCard/SettingsMenuButton/Icon")->color, st.text);
  // Color{} is what an image holds when nothing has tinted it, so this also proves that the
  // tinting skipped this icon.
  EXPECT_EQ(run.Get<eui::Image>("ButtonsCard/SurrenderButton/Icon")->color, Color{}) << "on a coloured button";
  EXPECT_EQ(run.Get<eui::Image>("IconsCard/Icons/undo")->color, st.text);
  EXPECT_EQ(run.Get<eui::Image>("IconsCard/Icons/coin")->color, Color{});

  // The chosen tab's caption reads on the accent fill, the others on the raised surface.
  EXPECT_EQ(run.Get<eui::Label>("TogglesCard/Levels/Level1/Label")->color, st.textOnAccent);
  // Level1 is the tab chosen at the start. The script test below presses Level0 and expects the
  // two caption colours to trade places.
  EXPECT_EQ(run.Get<eui::Label>("TogglesCard/Levels/Level0/Label")->color, st.text);
}

// The name function yields suffixes such as modern_en; GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, GalleryLook,
                         ::testing::Values(LookCase{"modern", "en"}, LookCase{"modern", "ar"},
                                           LookCase{"classic", "en"}, LookCase{"classic", "ar"}),
                         [](const auto& info) { return std::string(info.param.theme) + "_" + info.param.lang; });

// Right to left the screen is the mirror image of the left-to-right one.
TEST(GalleryMirror, ArabicMirrorsTheLayout) {
  const Theme theme = Load("classic");
  // Each run owns its Localization, so both languages can be live at once.
  GalleryRun en(theme, "en"), ar(theme, "ar");
  const float width = en.canvas->size().x;
  for (const char* path : {"TopBar/BackButton", "TopBar/Coins", "ButtonsCard", "LeaderboardCard",
                           "TogglesCard/VolumeValue", "TogglesCard/Levels/Level0", "InputsCard/SendButton",
                           "LeaderboardCard/Scroll/Rows/Row_Ilya/Rating", "TopBar/Logo/Top"}) {
    const engine::RectF l = en.Get<eui::Widget>(path)->rect(), r = ar.Get<eui::Widget>(path)->rect();
    // The left edge of the mirrored box is the old right edge measured from the other side: on a
    // canvas 1000 wide, a box at x 100 with width 200 lands at 1000 - 100 - 200 = 700. Nested
    // widgets obey the same formula only because their rects are in canvas coordinates.
    EXPECT_NEAR(r.x, width - l.x - l.w, 0.5f) << path;
    EXPECT_NEAR(r.y, l.y, 0.5f) << path;
    EXPECT_NEAR(r.w, l.w, 0.5f) << path;
  }
  EXPECT_EQ(en.Get<eui::Image>("TopBar/BackButton/Icon")->sprite, "back");
  EXPECT_EQ(ar.Get<eui::Image>("TopBar/BackButton/Icon")->sprite, "back_rtl") << "back points the way the reader came";
  const auto* camEn = en.e->Find("GalleryCamera")->GetComponent<engine::Camera>();
  const auto* camAr = ar.e->Find("GalleryCamera")->GetComponent<engine::Camera>();
  // The viewport is in fractions of the screen, x being the left edge and z the width: 0.6 and 0.3
  // become 1 - 0.6 - 0.3 = 0.1.
  EXPECT_NEAR(camAr->viewport.x, 1 - camEn->viewport.x - camEn->viewport.z, 1e-5f) << "the board moves across too";
}

// The screenshot command's run: the script drives the themed gallery and writes the picture.
TEST(GalleryScript, ScreenshotInTheClassicThemeInArabic) {
  GalleryRun run(Load("classic"), "ar");
  engine::Object& runnerObject = run.e->CreateObject("Runner");
  auto& runner = runnerObject.AddComponent<engine::ScriptRunner>();
  std::ostringstream out, err;
  runner.out = &out;
  runner.err = &err;
  auto shot = std::filesystem::path(VESK_BINARY_DIR) / "gallery_classic_ar.png";
  // A picture left by an earlier run would otherwise satisfy the exists check below.
  std::filesystem::remove(shot);
  // The expected caption is fetched from the run's own localization, so the script looks for the
  // Arabic text and not for the term.
  ASSERT_TRUE(runner.Load("press Level0\nframes 20\nexpect " + run.loc.Get("theme_name_classic") +
                          "\nscreenshot " + shot.string() + "\n"));
  run.e->Run(200);
  EXPECT_EQ(runner.exitCode(), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_EQ(run.Get<eui::Label>("TogglesCard/Levels/Level0/Label")->color, run.canvas->style().textOnAccent)
      << "the caption follows the choice";
  EXPECT_EQ(run.Get<eui::Label>("TogglesCard/Levels/Level1/Label")->color, run.canvas->style().text);
}

}  // namespace
