// The versus overlay: who is shown where, in which colours, and how long it holds the game.
#include "BoardFixture.h"
#include "board/ForegroundCanvas.h"
#include "engine/text/Arabic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameContext.h"
#include "game/Players.h"
#include "net/user/User.h"

namespace {

class VersusTest : public boardtest::BoardFixture {
 protected:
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
  EXPECT_NE(fg().bottomNameLabel->text, "سلام");
  EXPECT_EQ(fg().bottomRankImage->sprite, "rank_3");
  EXPECT_TRUE(fg().topRankImage->object().activeSelf());
}

TEST_F(VersusTest, ShownForThreeSecondsThenClosedOverOneMore) {
  ASSERT_NE(fg().panel, nullptr);
  EXPECT_FALSE(fg().panel->activeSelf());
  fg().ShowVSPanel(true);
  EXPECT_TRUE(fg().panel->activeSelf());
  EXPECT_TRUE(fg().animator().GetBool("show"));
  fg().ShowVSPanel(true);  // a second call while shown does nothing
  Wait(2.9);
  EXPECT_TRUE(fg().animator().GetBool("show"));
  Wait(0.2);
  EXPECT_FALSE(fg().animator().GetBool("show"));
  EXPECT_TRUE(fg().panel->activeSelf());
  EXPECT_TRUE(SceneTweens::IsAnyTweening());
  Wait(0.95);
  EXPECT_FALSE(fg().panel->activeSelf());
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
}

TEST_F(VersusTest, ShownAgainFromThePanelWithoutHoldingTheGame) {
  fg().ShowVSPanel(false);
  EXPECT_TRUE(fg().panel->activeSelf());
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
}
