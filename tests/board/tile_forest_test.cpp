// Move trees from legal-move lists: one root per start square, shared prefixes as one
// branch, stopping squares on one line, and the squares crossed on the way.
#include <stdexcept>
#include <vector>

#include "BoardFixture.h"
#include "board/Tile.h"
#include "board/TileSprite.h"
#include "board/TileState.h"

using QXLogic::TileState;
using QXLogic::TileStateMethods;

namespace {

// A step with no captured square, so trees built from it carry no claims.
Move Plain(Block from, Block to) { return Move(from, {Step(to)}); }

Move Jumps(Block from, std::vector<std::pair<Block, Block>> steps) {
  std::vector<Step> s;
  for (auto [to, eats] : steps) s.emplace_back(to, eats);
  return Move(from, s);
}

// Keeps the set's own iteration order, so comparing the result with a list checks the order of the
// tiles as well as their squares.
std::vector<Block> Squares(const Tile::Set& set) {
  std::vector<Block> out;
  for (const Tile* t : set) out.push_back(t->block);
  return out;
}

struct StateCase {
  TileState state;
  bool interactable;
  const char* trigger;
};

}  // namespace

// A touch counts on the square that steps back and on the squares that can be reached next. Path
// and Pivot squares are shown but do not react.
TEST(TileStateMethodsTest, TouchableStatesAndTriggerNames) {
  const StateCase cases[] = {{TileState::Hidden, false, "initial"},
                             {TileState::Rollback, true, "rollback"},
                             {TileState::Path, false, "path"},
                             {TileState::Pivot, false, "pivot"},
                             {TileState::Next, true, "next"}};
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.trigger);
    EXPECT_EQ(TileStateMethods::Interactable(c.state), c.interactable);
    EXPECT_EQ(TileStateMethods::TriggerName(c.state), c.trigger);
  }
  try {
    // The cast makes a value that matches none of the listed states, which is the one way to reach
    // the throw.
    TileStateMethods::TriggerName(static_cast<TileState>(5));
    FAIL() << "no throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "can't reach here");
  }
}

// Level 0 groups by start square. The last move starts on {2, 2}, so both moves from there are cut
// out, although another move stands between them, and they keep their relative order.
TEST(TileRootTest, CommonBlockCutsTheGroupOfTheLastMoveInListOrder) {
  std::vector<Move> moves = {Plain({2, 0}, {3, 1}), Plain({2, 2}, {3, 1}), Plain({2, 0}, {3, 0}),
                             Plain({2, 2}, {3, 3})};
  std::vector<Move> group = TileRoot::CommonBlock(moves, 0);
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group[0], Plain({2, 2}, {3, 1}));
  EXPECT_EQ(group[1], Plain({2, 2}, {3, 3}));
  // The cut group is removed from the caller's list, so the next call works on what is left: the
  // two moves from {2, 0}.
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0], Plain({2, 0}, {3, 1}));
  // Level 1 groups by the first landing.
  std::vector<Move> byLanding = TileRoot::CommonBlock(moves, 1);
  ASSERT_EQ(byLanding.size(), 1u);
  // Of those two the last lands on {3, 0} and the other on {3, 1}, so the group holds a single
  // move.
  EXPECT_EQ(byLanding[0], Plain({2, 0}, {3, 0}));
}

class ForestTest : public boardtest::BoardFixture {};

TEST_F(ForestTest, PlainMovesMakeOneRootPerStartSquareAndEmptyTheList) {
  std::vector<Move> moves = {Plain({2, 0}, {3, 1}), Plain({2, 2}, {3, 1}), Plain({2, 2}, {3, 3})};
  // The list is passed by reference and used up. A caller that still needs its moves must keep a
  // copy.
  auto forest = TileRoot::CreateForest(moves, *scene.tiles);
  EXPECT_TRUE(moves.empty());
  ASSERT_EQ(forest.size(), 2u);
  EXPECT_EQ(forest[0]->block, Block(2, 2));  // the last move's group is cut first
  // Branches follow the same rule as roots, the last move first, so {3, 3} comes before {3, 1}.
  EXPECT_EQ(Squares(forest[0]->nextTiles), (std::vector<Block>{{3, 3}, {3, 1}}));
  EXPECT_EQ(forest[1]->block, Block(2, 0));
  for (const Tile* next : forest[0]->nextTiles) {
    EXPECT_TRUE(next->children.empty());
    EXPECT_TRUE(next->leafness());
    EXPECT_EQ(next->parent(), forest[0].get());
    EXPECT_EQ(next->sprite, scene.tiles->Get(next->block));
  }
  // A step to a neighbouring square crosses nothing, so there is nothing to fill.
  EXPECT_TRUE(forest[0]->fillerTiles.empty());
  // A root is where the piece already stands and no step leads to it, so step() must be tested
  // before it is used.
  EXPECT_FALSE(forest[0]->step().has_value());
  EXPECT_EQ(forest[0]->ToString(), "Tile: 2, 2");
}

TEST_F(ForestTest, StoppingSquaresOnOneLineAreNextTilesNotFillers) {
  std::vector<Move> moves = {Plain({0, 0}, {1, 1}), Plain({0, 0}, {2, 2}), Plain({0, 0}, {3, 3})};
  auto forest = TileRoot::CreateForest(moves, *scene.tiles);
  ASSERT_EQ(forest.size(), 1u);
  const TileRoot& root = *forest[0];
  EXPECT_EQ(root.nextTiles.size(), 3u);
  // The way to {3, 3} crosses {1, 1} and {2, 2}, but the piece may stop on both. They are next
  // tiles already, and adding them as fillers would give them two roles.
  EXPECT_TRUE(root.fillerTiles.empty());
  const Tile* far = root.nextTiles.Find({3, 3});
  ASSERT_NE(far, nullptr);
  // The children are the squares crossed on the way to this tile, listed from the tile back
  // towards its parent.
  EXPECT_EQ(Squares(far->children), (std::vector<Block>{{2, 2}, {1, 1}}));
  for (const Tile* child : far->children) {
    EXPECT_EQ(child->parent(), far);
    // A child marks a square that is passed over, so it has no step, even when a next tile for the
    // same square has one.
    EXPECT_FALSE(child->step().has_value());
  }
}

TEST_F(ForestTest, CaptureWithSeveralLandingsFillsTheCrossedSquares) {
  // A king on a1 takes c3 and may land on d4 or e5.
  std::vector<Move> moves = {Jumps({0, 0}, {{{3, 3}, {2, 2}}}), Jumps({0, 0}, {{{4, 4}, {2, 2}}})};
  auto forest = TileRoot::CreateForest(moves, *scene.tiles);
  ASSERT_EQ(forest.size(), 1u);
  const TileRoot& root = *forest[0];
  EXPECT_EQ(Squares(root.nextTiles), (std::vector<Block>{{4, 4}, {3, 3}}));
  // Landing on {4, 4} crosses {3, 3}, {2, 2} and {1, 1}. The first is a landing itself, which
  // leaves two fillers, one of them the captured piece's square.
  EXPECT_EQ(Squares(root.fillerTiles), (std::vector<Block>{{2, 2}, {1, 1}}));
  EXPECT_EQ(root.nextTiles.Find({4, 4})->step()->eats, Block(2, 2));
}

TEST_F(ForestTest, SharedPrefixesBecomeOneBranchAndLeavesRebuildTheirMoves) {
  const Move left = Jumps({1, 1}, {{{3, 3}, {2, 2}}, {{5, 1}, {4, 2}}});
  const Move right = Jumps({1, 1}, {{{3, 3}, {2, 2}}, {{5, 5}, {4, 4}}, {{7, 3}, {6, 4}}});
  // The right branch is cut to two jumps here so that both moves have the same length. The full
  // three-jump move gets its own tree below.
  std::vector<Move> moves = {left, Jumps({1, 1}, {{{3, 3}, {2, 2}}, {{5, 5}, {4, 4}}})};
  auto forest = TileRoot::CreateForest(moves, *scene.tiles);
  ASSERT_EQ(forest.size(), 1u);
  const TileRoot& root = *forest[0];
  // Both moves begin with the same jump, so they share one tile and part after it.
  ASSERT_EQ(root.nextTiles.size(), 1u);
  const Tile* first = *root.nextTiles.begin();
  EXPECT_EQ(first->block, Block(3, 3));
  EXPECT_EQ(Squares(first->children), (std::vector<Block>{{2, 2}}));
  EXPECT_EQ(Squares(first->nextTiles), (std::vector<Block>{{5, 5}, {5, 1}}));
  EXPECT_EQ(Squares(first->fillerTiles), (std::vector<Block>{{4, 4}, {4, 2}}));
  const Tile* leaf = first->nextTiles.Find({5, 1});
  ASSERT_TRUE(leaf->leafness());
  // The leaf leads back through its parents to the whole move. The start square is passed
  // separately because the root has no step to read it from.
  EXPECT_EQ(Move(root.block, *leaf), left);

  std::vector<Move> three = {right};
  auto deep = TileRoot::CreateForest(three, *scene.tiles);
  const Tile* t = deep[0].get();
  while (!t->leafness()) t = *t->nextTiles.begin();
  EXPECT_EQ(Move(deep[0]->block, *t), right);
}

TEST_F(ForestTest, TilesOfOneSquareShareItsSpriteAndItsState) {
  std::vector<Move> moves = {Jumps({0, 0}, {{{3, 3}, {2, 2}}}), Jumps({0, 0}, {{{4, 4}, {2, 2}}})};
  auto forest = TileRoot::CreateForest(moves, *scene.tiles);
  Tile* next = forest[0]->nextTiles.Find({3, 3});
  // This tile is {3, 3} as a square crossed on the way to {4, 4}; the one above is {3, 3} as a
  // landing.
  Tile* childOfFar = forest[0]->nextTiles.Find({4, 4})->children.Find({3, 3});
  ASSERT_NE(next, childOfFar);
  // Tiles compare by square, not by identity. The hash agrees with that: {3, 3} gives 3 * 8 + 3 =
  // 27.
  EXPECT_EQ(*next, *childOfFar);
  EXPECT_EQ(std::hash<Tile>()(*next), 27u);
  next->SetState(TileState::Path, 0);
  // The state belongs to the shared sprite, so a change made through one tile shows through the
  // other. The sprite remembers the tile that set it last.
  EXPECT_EQ(childOfFar->state(), TileState::Path);
  EXPECT_EQ(scene.tiles->Get({3, 3})->tile, next);
}

TEST_F(ForestTest, PivotCascadesInAWaveByDistance) {
  // A king on a1 that may stop on b2, c3 or d4: Next squares light up 0.2 s apart.
  std::vector<Move> moves = {Plain({0, 0}, {1, 1}), Plain({0, 0}, {2, 2}), Plain({0, 0}, {3, 3})};
  auto forest = TileRoot::CreateForest(moves, *scene.tiles);
  auto fired = [&](Block b) { return scene.tiles->Get(b)->triggersFired(); };
  const double t0 = Now();
  // One call on the root sets the whole neighbourhood. The states change at once, while the
  // animator triggers wait according to distance.
  forest[0]->SetState(TileState::Pivot, 0);
  EXPECT_EQ(forest[0]->state(), TileState::Pivot);
  EXPECT_EQ(forest[0]->nextTiles.Find({3, 3})->state(), TileState::Next);
  struct Wave {
    Block block;
    double firesAt;  // seconds after the change
  };
  // Each square is checked 0.02 s before and after its time. For {2, 2}, two steps away, that is
  // 0.39 s with no trigger yet and 0.43 s with exactly one.
  const Wave waves[] = {{{0, 0}, 0.01}, {{1, 1}, 0.21}, {{2, 2}, 0.41}, {{3, 3}, 0.61}};
  for (const Wave& w : waves) {
    SCOPED_TRACE(w.block.ToString());
    Wait(t0 + w.firesAt - 0.02 - Now());
    EXPECT_EQ(fired(w.block), 0);
    Wait(0.04);
    EXPECT_EQ(fired(w.block), 1);
  }
  Frames(1);
  EXPECT_EQ(scene.tiles->Get({2, 2})->animator().CurrentState(), "Next");
  EXPECT_EQ(scene.tiles->Get({0, 0})->animator().CurrentState(), "Pivot");
}

TEST_F(ForestTest, ANewStateCancelsTheTriggerStillWaiting) {
  TileSprite* sprite = scene.tiles->Get({4, 4});
  // The last argument is the distance in the wave. At 5 the trigger is still waiting when Path
  // arrives 0.1 s later with no delay.
  sprite->UpdateState(TileState::Next, nullptr, 5);
  Wait(0.1);
  sprite->UpdateState(TileState::Path, nullptr, 0);
  Wait(0.6);
  EXPECT_EQ(sprite->triggersFired(), 1);
  EXPECT_EQ(sprite->animator().CurrentState(), "Path");
  // Showing the state it shows again does not cascade, and hiding goes back to the start.
  sprite->CleanUp();
  Wait(0.1);
  EXPECT_EQ(sprite->animator().CurrentState(), "Hidden");
  // The sprite lets go of its tile, so it does not keep pointing into a tree that may be dropped.
  EXPECT_EQ(sprite->tile, nullptr);
}

TEST_F(ForestTest, DestroyedSpriteIgnoresStateChanges) {
  TileSprite* sprite = scene.tiles->Get({0, 2});
  sprite->object().Destroy();
  sprite->UpdateState(TileState::Next, nullptr, 0);
  // On a live sprite the state changes within the call, before any trigger fires, so Hidden here
  // means the whole call was ignored.
  EXPECT_EQ(sprite->state, TileState::Hidden);
}
