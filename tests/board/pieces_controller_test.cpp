// The piece layer: placing a board, bookkeeping of moves done and taken back, and the
// animations that hold the game while they run.
#include <stdexcept>
#include <vector>

#include "BoardFixture.h"
#include "app/events/UIEvents.h"
#include "board/PieceSpritePainter.h"
#include "board/Tile.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/render/MeshRenderer.h"

using boardtest::Placed;

namespace {

// Each pair is the landing square, then the square captured on the way to it. The order of the
// pairs is the order of the jumps.
Move Jumps(Block from, std::vector<std::pair<Block, Block>> steps) {
  std::vector<Step> s;
  for (auto [to, eats] : steps) s.emplace_back(to, eats);
  return Move(from, s);
}

// A white man on b2 takes d4... three jumps: c3, e5, e7 (landing d4, f6, d8).
const Move kTriple = Jumps({1, 1}, {{{3, 3}, {2, 2}}, {{5, 5}, {4, 4}}, {{7, 3}, {6, 4}}});

// Records piece events from its construction to its destruction, so where a test declares it
// decides what is counted: after Settle, the set-up's own events are left out. The handlers hold
// this object's address, so it must stay where it was built.
struct Events {
  std::vector<int> counts;
  std::vector<Block> died, revived;
  std::vector<std::pair<Block, Block>> jumped;
  // The vectors are declared above the tokens, so they already exist when the first handler can
  // run. The colour is dropped and just the change is kept: 1 for a piece that appears, -1 for one
  // that dies.
  QXEvent<int, eColor>::Token a = UIEvents::Game::PieceCountChanged().Subscribe(
      [this](int d, eColor) { counts.push_back(d); });
  QXEvent<Block>::Token b = UIEvents::Game::PieceDied().Subscribe([this](Block x) { died.push_back(x); });
  QXEvent<Block>::Token c = UIEvents::Game::PieceRevived().Subscribe([this](Block x) { revived.push_back(x); });
  QXEvent<Block, Block>::Token d =
      UIEvents::Game::PieceJumped().Subscribe([this](Block f, Block t) { jumped.emplace_back(f, t); });
  // The events are reached through static functions and outlast the test. A handler left
  // subscribed would push into vectors that no longer exist.
  ~Events() {
    UIEvents::Game::PieceCountChanged().Unsubscribe(a);
    UIEvents::Game::PieceDied().Unsubscribe(b);
    UIEvents::Game::PieceRevived().Unsubscribe(c);
    UIEvents::Game::PieceJumped().Unsubscribe(d);
  }
};

// Loads a board of five pieces for each test. The squares of kTriple's three captures are
// occupied, the last one by a king, and the man on {0, 7} stands apart for plain moves.
class PiecesTest : public boardtest::BoardFixture {
 protected:
  // Loading starts the appear animations without waiting for them, which is why tests that need a
  // quiet board call Settle first.
  PiecesTest() {
    pieces = Pieces();
    pieces->LoadBoard(start);
  }
  // Kept after loading because Undo takes the starting position as its second source of pieces,
  // for captures the controller has no record of.
  const std::array<ZKPiece, 64> start = boardtest::Position({{{1, 1}, eColor_White},
                                                             {{2, 2}, eColor_Black},
                                                             {{4, 4}, eColor_Black},
                                                             {{6, 4}, eColor_Black, ePieceType_King},
                                                             {{0, 7}, eColor_White}});
  std::unique_ptr<QXLogic::PiecesController> pieces;
};

}  // namespace

TEST_F(PiecesTest, TheBoardFillsColumnByColumnToOneSound) {
  Events events;
  auto backend = std::make_unique<engine::NullAudioBackend>();
  // The raw pointer is taken before ownership moves into the player, and is used later to read the
  // voices that were started.
  engine::NullAudioBackend* audio = backend.get();
  engine::AudioPlayer player(std::move(backend));
  pieces->LoadBoard(boardtest::Position({{{0, 0}, eColor_White}, {{7, 7}, eColor_Black}, {{2, 3}, eColor_Black}}));
  PieceSpriteAnimation* first = pieces->GetPiece({0, 0});
  PieceSpriteAnimation* last = pieces->GetPiece({7, 7});
  // The bookkeeping runs ahead of the animation: all three pieces are in livePieces at once, while
  // alive() turns true for each after its own delay.
  EXPECT_EQ(pieces->livePieces.size(), 3u);
  EXPECT_TRUE(SceneTweens::IsAnyTweening());
  // The checks fall at about 0.03, 0.07 and 0.27 s. The first piece appears between the first two
  // and the last piece between the last two, which shows that the delay grows across the board.
  Wait(0.03);
  EXPECT_FALSE(first->alive());
  Wait(0.04);
  EXPECT_TRUE(first->alive());
  EXPECT_FALSE(last->alive());
  Wait(0.2);
  EXPECT_TRUE(last->alive());
  ASSERT_EQ(audio->voices().size(), 1u) << "one sound for the whole set-up";
  EXPECT_EQ(audio->voices()[0].clipName, "revive");
  // The fixture's own load of five pieces had not been settled when this board replaced it. Three
  // entries, not eight, mean that its pending appearances were dropped.
  EXPECT_EQ(events.counts, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(events.revived, (std::vector<Block>{{0, 0}, {2, 3}, {7, 7}}));
  // The appear animation holds the game until it has played after the last delay.
  EXPECT_TRUE(SceneTweens::IsAnyTweening());
  Wait(PieceSpriteAnimation::ClipLength("CubeSpwn"));
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
  EXPECT_EQ(first->color, eColor_White);
  EXPECT_EQ(first->object().name(), "PieceSprite");
}

TEST_F(PiecesTest, UndoingACaptureMadeBeforeTheBoardWasLoadedBringsThePiecesBack) {
  // A continued game: the board shows the position after the capture, no taken pieces.
  pieces->LoadBoard(boardtest::Position({{{7, 3}, eColor_White}, {{0, 7}, eColor_White}}));
  Settle();
  // No capture was recorded on this board, so each victim has to be made from the starting
  // position. The man on {7, 3} is the mover and goes back to {1, 1}.
  MoveContext undone = pieces->Undo(kTriple, start);
  ASSERT_EQ(undone.claims.size(), 3u);
  for (Block square : {Block(2, 2), Block(4, 4), Block(6, 4)}) {
    PieceSpriteAnimation* back = pieces->GetPiece(square);
    EXPECT_EQ(back->color, eColor_Black) << square.ToString();
    // The rank must come back along with the colour: {6, 4} held a king in the starting position,
    // the other two squares held men.
    EXPECT_EQ(back->king(), square == Block(6, 4)) << square.ToString();
  }
  EXPECT_EQ(pieces->GetPiece({1, 1}), undone.movingPiece);
}

TEST_F(PiecesTest, ApplyAndUndoKeepTheBookkeepingInStepOrder) {
  Settle();
  PieceSpriteAnimation* mover = pieces->GetPiece({1, 1});
  // Fetched before Apply, because afterwards GetPiece throws for these squares.
  std::vector<PieceSpriteAnimation*> victims = {pieces->GetPiece({2, 2}), pieces->GetPiece({4, 4}),
                                                pieces->GetPiece({6, 4})};
  MoveContext done = pieces->Apply(kTriple);
  EXPECT_EQ(done.move, kTriple);
  EXPECT_EQ(done.movingPiece, mover);
  EXPECT_EQ(done.claims, victims);
  // Apply changes the square at once, without any animation. Moving the piece on screen is left to
  // AnimateMove.
  EXPECT_EQ(mover->block, Block(7, 3));
  EXPECT_EQ(pieces->GetPiece({7, 3}), mover);
  EXPECT_THROW(pieces->GetPiece({2, 2}), std::out_of_range);
  // Dead pieces are kept in a list for each square, with the latest capture at the back.
  EXPECT_EQ(pieces->deadPieces.at({4, 4}).back(), victims[1]);

  MoveContext undone = pieces->Undo(kTriple, start);
  EXPECT_EQ(undone.movingPiece, mover);
  // Undo also returns the claims in the order of the forward move, not reversed. Turning the order
  // round is the job of the backward animation.
  EXPECT_EQ(undone.claims, victims);
  EXPECT_EQ(pieces->GetPiece({1, 1}), mover);
  EXPECT_EQ(pieces->GetPiece({6, 4}), victims[2]);
  // The square keeps its entry with an empty list once its piece is back. If the entry were
  // erased, at() would throw here.
  EXPECT_TRUE(pieces->deadPieces.at({6, 4}).empty());

  const Move plain({0, 7}, {Step({1, 6})});
  MoveContext quiet = pieces->Apply(plain);
  EXPECT_TRUE(quiet.claims.empty());
  // There is no piece on {3, 0}, so the lookup of the mover throws.
  EXPECT_THROW(pieces->Apply(Move({3, 0}, {Step({4, 1})})), std::out_of_range);
}

TEST_F(PiecesTest, OneSquareCapturedTwiceComesBackLatestFirst) {
  Settle();
  PieceSpriteAnimation* firstVictim = pieces->GetPiece({2, 2});
  // The dead list of {2, 2} grows and shrinks as a stack: first; then first, second; Revive takes
  // second; Claim puts it back; two more calls to Revive take second and then first.
  pieces->Claim({2, 2});
  pieces->Spawn({2, 2}, {eColor_Black, ePieceType_Reg});
  const std::array<ZKPiece, 64> none{};  // nothing to bring back from
  PieceSpriteAnimation* secondVictim = pieces->Claim({2, 2});
  EXPECT_EQ(pieces->Revive({2, 2}, none), secondVictim);
  pieces->Claim({2, 2});
  EXPECT_EQ(pieces->deadPieces.at({2, 2}).size(), 2u);
  pieces->Revive({2, 2}, none);
  EXPECT_EQ(pieces->Revive({2, 2}, none), firstVictim);
  // The list is empty by now and the fallback position holds no piece either, so there is nothing
  // left to return.
  EXPECT_THROW(pieces->Revive({2, 2}, none), std::out_of_range);
}

TEST_F(PiecesTest, AThreeCaptureMoveHopsThreeTimesAndHoldsTheGameToTheEnd) {
  Settle();
  Events events;
  MoveContext context = pieces->Apply(kTriple);
  pieces->AnimateMove(context, false);
  const float p = PieceSpriteAnimation::ClipLength("CubePrejump");
  const float hop = p + PieceSpriteAnimation::kJumpDuration;
  // The hops run one after another, each a prejump clip followed by the flight. The last victim
  // starts dying at the third landing, so its death clip comes on top of the three hops.
  const double end = 3 * hop + PieceSpriteAnimation::ClipLength("CubeDeath");
  // Later waits are worked out from this moment, so a wait that runs slightly long does not shift
  // the checks after it.
  const double t0 = Now();
  // Half-way through the first hop the piece is high in the air.
  Wait(p + PieceSpriteAnimation::kJumpDuration / 2.01 - 0.01);
  EXPECT_GT(context.movingPiece->object().localPosition.y, 1.5f);
  // Just past the first landing: the first victim has died, and the piece is on the ground in the
  // prejump of its second hop.
  Wait(t0 + hop + 0.02 - Now());
  EXPECT_EQ(events.died, (std::vector<Block>{{2, 2}}));
  EXPECT_FLOAT_EQ(context.movingPiece->object().localPosition.y, 0.0f);
  // All deaths have been announced by now, yet the last death clip is still playing and must go on
  // holding the game.
  Wait(t0 + end - 0.05 - Now());
  EXPECT_TRUE(SceneTweens::IsAnyTweening());
  EXPECT_EQ(events.counts, (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(events.died, (std::vector<Block>{{2, 2}, {4, 4}, {6, 4}}));
  EXPECT_EQ(events.jumped, (std::vector<std::pair<Block, Block>>{{{1, 1}, {3, 3}}, {{3, 3}, {5, 5}}, {{5, 5}, {7, 3}}}));
  Wait(0.1);
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
  // The second coordinate of a block becomes x and the first becomes z, so {7, 3} lies at x = 3, z
  // = 7.
  EXPECT_FLOAT_EQ(context.movingPiece->object().localPosition.x, 3.0f);
  EXPECT_FLOAT_EQ(context.movingPiece->object().localPosition.z, 7.0f);
  for (PieceSpriteAnimation* victim : context.claims) {
    EXPECT_FALSE(victim->alive());
    EXPECT_FALSE(victim->collider()->collider);  // a dead piece cannot be touched
  }
}

TEST_F(PiecesTest, UndoHopsBackAndTheLastCaptureRevivesAtTheFirstLanding) {
  Settle();
  MoveContext context = pieces->Apply(kTriple);
  pieces->AnimateMove(context, false);
  Settle();
  // Declared after the forward move has settled, so its deaths and jumps are not in the lists.
  Events events;
  MoveContext back = pieces->Undo(kTriple, start);
  // The flag plays the move backwards: the hops run from {7, 3} to {1, 1} and the claims are used
  // from the last to the first.
  pieces->AnimateMove(back, true);
  const float hop = PieceSpriteAnimation::ClipLength("CubePrejump") + PieceSpriteAnimation::kJumpDuration;
  Wait(hop + 0.05);
  // The first hop back goes from {7, 3} to {5, 5}, over {6, 4}, so that capture returns first
  // while the other two wait for their own landings.
  EXPECT_EQ(events.revived, (std::vector<Block>{{6, 4}}));
  Settle();
  EXPECT_EQ(events.revived, (std::vector<Block>{{6, 4}, {4, 4}, {2, 2}}));
  EXPECT_EQ(events.jumped, (std::vector<std::pair<Block, Block>>{{{7, 3}, {5, 5}}, {{5, 5}, {3, 3}}, {{3, 3}, {1, 1}}}));
  EXPECT_EQ(events.counts, (std::vector<int>{1, 1, 1}));
  EXPECT_FLOAT_EQ(back.movingPiece->object().localPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(back.movingPiece->object().localPosition.z, 1.0f);
}

TEST_F(PiecesTest, APlainMoveKillsNothing) {
  Settle();
  Events events;
  MoveContext context = pieces->Apply(Move({0, 7}, {Step({1, 6})}));
  pieces->AnimateMove(context, false);
  Settle();
  EXPECT_TRUE(events.died.empty());
  EXPECT_EQ(events.jumped.size(), 1u);
}

TEST_F(PiecesTest, PromoteHoldsTheGameAndDemoteIsImmediate) {
  Settle();
  PieceSpriteAnimation* man = pieces->GetPiece({1, 1});
  EXPECT_FALSE(man->king());
  EXPECT_TRUE(pieces->GetPiece({6, 4})->king());
  // king() changes at once, but the promotion clip holds the game until it ends. The two waits
  // check 0.05 s on either side of that end.
  pieces->Promote({1, 1});
  EXPECT_TRUE(man->king());
  Wait(PieceSpriteAnimation::ClipLength("CubePromotion") - 0.05);
  EXPECT_TRUE(SceneTweens::IsAnyTweening());
  Wait(0.1);
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
  EXPECT_TRUE(man->model().kingMarks.front()->activeSelf());
  pieces->Demote(man);
  EXPECT_FALSE(man->king());
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
  // Demote starts no tween, but the crown marks follow on the next frame, not within the call.
  Frames(1);
  EXPECT_FALSE(man->model().kingMarks.front()->activeSelf());
}

TEST_F(PiecesTest, ResetPutsThePieceBackAtOnceAndDropsItsCallback) {
  Settle();
  PieceSpriteAnimation* man = pieces->GetPiece({0, 7});
  bool called = false;
  man->callback = [&] { called = true; };
  man->Jump({0, 7}, {1, 6}, nullptr, false);
  Wait(0.3);
  // Called while the jump is pending. The piece must return to its square, {0, 7}, which is x = 7,
  // z = 0, and the stored callback must not fire later.
  man->Reset();
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
  EXPECT_EQ(man->object().localPosition, glm::vec3(7, 0, 0));
  Settle();
  EXPECT_FALSE(called);
}

TEST_F(PiecesTest, DyingTwiceOrRevivingTwiceCountsOnce) {
  Settle();
  Events events;
  PieceSpriteAnimation* victim = pieces->GetPiece({2, 2});
  // No time passes between these four calls, so the second of each pair meets a change that is
  // already under way. Counting it again would put the piece totals out of step with the board.
  victim->Die(1.0f);
  victim->Die(1.0f);
  victim->Revive(0.0);
  victim->Revive(0.0);
  Settle();
  EXPECT_EQ(events.counts, (std::vector<int>{-1, 1}));
  // The piece is already alive, so this call must add no third entry.
  victim->Revive(0.0);
  Settle();
  EXPECT_EQ(events.counts.size(), 2u);
}

TEST_F(PiecesTest, TreesHangOnTheirPiecesWithTheirClaims) {
  Settle();
  // The tree is hung on the piece that stands on the move's start square. Pieces with no move in
  // the list get a null pointer.
  pieces->AssignAvailableMoves(std::vector<Move>{kTriple});
  PieceSpriteAnimation* mover = pieces->GetPiece({1, 1});
  ASSERT_NE(mover->availableMoves, nullptr);
  EXPECT_EQ(pieces->GetPiece({0, 7})->availableMoves, nullptr);
  const Tile* first = *mover->availableMoves->nextTiles.begin();
  // Each tile points to the piece it captures, found on the square its step eats: {2, 2} on the
  // first landing and {4, 4} on the second.
  EXPECT_EQ(first->claim, pieces->GetPiece({2, 2}));
  EXPECT_EQ((*first->nextTiles.begin())->claim, pieces->GetPiece({4, 4}));
  // A new turn drops the old trees.
  pieces->AssignAvailableMoves(std::vector<Move>{});
  EXPECT_EQ(mover->availableMoves, nullptr);
}

TEST_F(PiecesTest, TouchesAndAlerts) {
  Settle();
  std::vector<PieceSpriteAnimation*> selected;
  auto t = UIEvents::Game::PieceSelected().Subscribe([&](PieceSpriteAnimation* p) { selected.push_back(p); });
  PieceSpriteAnimation* black = pieces->GetPiece({2, 2});
  // A press is announced whatever the piece's colour, and even when it has no moves. Deciding what
  // to do with it is left to the subscribers.
  black->OnPress();
  EXPECT_EQ(selected, std::vector<PieceSpriteAnimation*>{black});
  UIEvents::Game::PieceSelected().Unsubscribe(t);

  pieces->AssignAvailableMoves(std::vector<Move>{kTriple});
  UIEvents::Game::PieceWithoutMovesSelected().Trigger();
  Frames(1);
  // The alert shows on pieces that hold a move tree. The black piece has none and stays idle.
  EXPECT_EQ(pieces->GetPiece({1, 1})->animator().CurrentState(), "Alert");
  EXPECT_EQ(black->animator().CurrentState(), "Idle");
}

TEST_F(PiecesTest, PaintersGiveEachColourItsMaterials) {
  Settle();
  const GameLook look = GameLook::Modern();
  auto* modern = dynamic_cast<PieceSpritePainter_Modern*>(pieces->GetPiece({1, 1})->painter());
  ASSERT_NE(modern, nullptr);
  // The order matters, since each entry is one material slot. A white man in the modern look has
  // black then white on its body, and painting it black swaps the two.
  EXPECT_EQ(PieceSpritePainter::Materials(modern->Body), (std::vector<engine::Color>{look.black, look.white}));
  EXPECT_EQ(PieceSpritePainter::Materials(modern->Top_Square), std::vector<engine::Color>{look.black});
  modern->Paint(eColor_Black);
  EXPECT_EQ(PieceSpritePainter::Materials(modern->Body), (std::vector<engine::Color>{look.white, look.black}));
  EXPECT_EQ(PieceSpritePainter::Materials(modern->Top_King), std::vector<engine::Color>{look.white});

  engine::Object& holder = engine->CreateObject("Classic");
  const GameLook classic = GameLook::Classic();
  PieceModel model = PieceModel::Create(holder, classic);
  auto* painter = dynamic_cast<PieceSpritePainter_Classic*>(model.painter);
  ASSERT_NE(painter, nullptr);
  painter->Paint(eColor_White);
  // The classic look uses the opposite order: a white piece has white in its first body slot.
  EXPECT_EQ(PieceSpritePainter::Materials(painter->Body), (std::vector<engine::Color>{classic.white, classic.black}));
}

TEST_F(PiecesTest, TheFactoryMakesOnlyWhatIsRegistered) {
  // A type that was not registered yields a null pointer, not an exception, so callers have to
  // check the result.
  EXPECT_EQ(scene.sprites->Create<engine::MeshRenderer>(), nullptr);
  PieceSpriteAnimation* made = scene.sprites->Create<PieceSpriteAnimation>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->object().parent(), &scene.sprites->object());
  EXPECT_FALSE(made->alive());  // a new piece starts not alive
}
