// The versus overlay: who is shown where, in which colours, and how long it holds the game.
#include <string>
#include <utility>

#include "BoardFixture.h"
#include "board/ForegroundCanvas.h"
#include "engine/i18n/Localization.h"
#include "engine/text/Arabic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameContext.h"
#include "game/Players.h"
#include "net/user/User.h"

namespace {

// Each test drives the overlay in the fixture's scene directly: it builds players, hands them to
// Config, shows the panel and reads the widgets back. Holding the game is observed through
// SceneTweens::IsAnyTweening, which the tests expect to be true only while a holding overlay is
// up.
class VersusTest : public boardtest::BoardFixture {
 protected:
  // The rating of 1500 sits exactly on the threshold the rank test uses, so that test also covers
  // the equal case. Only the local player's name and colour vary.
  Players Make(eColor localColor, const std::string& name) {
    User user;
    user.account.username = name;
    user.profile.rating = 1500;
    return Players(GameContext(ZKGameMode{eGameType_Local, localColor, 0}), GameUI{}, user);
  }
  ForegroundCanvas& fg() { return *scene.versus; }
};

}  // namespace

TEST_F(VersusTest, TheOpponentIsOnTopInTheColourOfTheirSide) {
  struct Case {
    eColor local;
    bool topIsWhite;
  };
  // With White local, topIsWhite is false, so the top image must be black and the bottom one
  // white; with Black local the two swap. Running both cases rules out a fixed colour per half.
  for (Case c : {Case{eColor_White, false}, Case{eColor_Black, true}}) {
    Players players = Make(c.local, "Alice");
    fg().Config(players);
    EXPECT_EQ(fg().bottomNameLabel->text, "Alice");
    EXPECT_EQ(fg().topImage->color, c.topIsWhite ? fg().whiteTeamBackgroundColor : fg().blackTeamBackgroundColor);
    EXPECT_EQ(fg().bottomImage->color, c.topIsWhite ? fg().blackTeamBackgroundColor : fg().whiteTeamBackgroundColor);
  }
  EXPECT_EQ(fg().whiteTeamBackgroundColor.a, engine::Color{}.Faded(0.7f).a);
}

TEST_F(VersusTest, ArabicNamesAreShapedAndRanksComeFromTheRating) {
  fg().rankIcon = [](int rating) { return rating >= 1500 ? std::string("rank_3") : std::string("rank_1"); };
  Players players = Make(eColor_White, "سلام");
  fg().Config(players);
  EXPECT_EQ(fg().bottomNameLabel->text, engine::Arabic::Fix("سلام"));
  // Without this check the line above would also pass if Fix returned its input unchanged.
  EXPECT_NE(fg().bottomNameLabel->text, "سلام");
  EXPECT_EQ(fg().bottomRankImage->sprite, "rank_3");
  EXPECT_TRUE(fg().topRankImage->object().activeSelf());
}

TEST_F(VersusTest, HoldsTheGameWhileShownThenClosesBehindIt) {
  ASSERT_NE(fg().panel, nullptr);
  EXPECT_FALSE(fg().panel->activeSelf());
  fg().ShowVSPanel(true);
  EXPECT_TRUE(fg().panel->activeSelf());
  EXPECT_TRUE(fg().animator().GetBool("show"));
  fg().ShowVSPanel(true);  // a second call while shown does nothing
  // Stops 0.1 s short of the end of the show time; the 0.2 s wait further down lands 0.1 s past
  // it, so the two checks bracket the moment the close begins.
  Wait(fg().showDuration - 0.1);
  EXPECT_TRUE(fg().animator().GetBool("show"));
  EXPECT_TRUE(SceneTweens::IsAnyTweening());
  Wait(0.2);
  EXPECT_FALSE(fg().animator().GetBool("show"));
  EXPECT_TRUE(fg().panel->activeSelf()) << "still closing";
  EXPECT_FALSE(SceneTweens::IsAnyTweening()) << "the game goes on while it closes";
  // The close began about 0.1 s ago, so waiting its full duration ends safely after the panel is
  // switched off.
  Wait(fg().closeDuration);
  EXPECT_FALSE(fg().panel->activeSelf());
  EXPECT_LE(fg().showDuration + fg().closeDuration, 1.0) << "the whole intro stays within 1.5 s";
}

TEST_F(VersusTest, AClickAnywhereOnItClosesItAndReleasesTheGame) {
  fg().ShowVSPanel(true);
  Frames(2);
  engine::Object* skip = fg().panel->Find("SkipArea");
  ASSERT_NE(skip, nullptr);
  auto* area = skip->GetComponent<engine::ui::Widget>();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->HandlesPointer());
  // Calls the handler directly, without sending a pointer event through the canvas, which is why
  // HandlesPointer is checked separately. No frame passes before the next checks: the panel must
  // be gone at once, with no closing animation.
  area->OnClick({});
  EXPECT_FALSE(fg().panel->activeSelf());
  EXPECT_FALSE(fg().animator().GetBool("show"));
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
  // The cancelled close does not come back later, and the overlay can be shown again.
  Wait(1.0);
  EXPECT_FALSE(fg().panel->activeSelf());
  fg().ShowVSPanel(false);
  EXPECT_TRUE(fg().panel->activeSelf());
}

TEST_F(VersusTest, ShownAgainFromThePanelWithoutHoldingTheGame) {
  fg().ShowVSPanel(false);
  EXPECT_TRUE(fg().panel->activeSelf());
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
}

// In Arabic each half reads from the right: the rank icon right of the middle, the name
// to its left and aligned against it.
TEST_F(VersusTest, HalvesReadFromTheRightInArabic) {
  engine::Localization loc;
  loc.AddLanguage({"en", "English", "English", false}, {});
  loc.AddLanguage({"ar", "Arabic", "العربية", true}, {});
  engine::ui::Canvas* canvas = fg().object().GetComponent<engine::ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  canvas->localization = &loc;
  fg().rankIcon = [](int) { return std::string("rank_2"); };
  Players players = Make(eColor_White, "Alice");
  fg().Config(players);
  fg().ShowVSPanel(true);
  // English comes back at the end to prove that the mirroring is undone, not merely applied. The
  // language changes while the overlay is already shown, and two frames pass so the layout can
  // follow.
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    const bool rtl = std::string(language) == "ar";
    ASSERT_TRUE(loc.SetCurrentLanguage(language));
    Frames(2);
    for (auto [rank, name] : {std::pair{fg().topRankImage, fg().topNameLabel}, std::pair{fg().bottomRankImage, fg().bottomNameLabel}}) {
      const float middle = canvas->size().x / 2;
      ASSERT_TRUE(rank->object().activeInHierarchy());
      EXPECT_EQ(rank->rect().x > middle, rtl);
      // Compares the name's horizontal centre with the rank icon's left edge: left of it in
      // Arabic, not left of it in English.
      EXPECT_EQ(name->rect().x + name->rect().w / 2 < rank->rect().x, rtl);
      EXPECT_EQ(name->EffectiveAlign(), rtl ? engine::ui::HAlign::Right : engine::ui::HAlign::Left);
    }
  }
  // The localization is local to this test while the canvas belongs to the fixture's scene, so the
  // pointer is cleared before it would dangle.
  canvas->localization = nullptr;
}
