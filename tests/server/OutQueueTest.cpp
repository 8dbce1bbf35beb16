#include "server/OutQueue.h"

#include <gtest/gtest.h>

namespace {

using server::Delivery;
using server::OutQueue;
using Outcome = OutQueue::Outcome;
constexpr Delivery A = Delivery::Always, R = Delivery::IfRoom;

std::string Bytes(std::size_t n) { return std::string(n, 'x'); }

TEST(OutQueue, ChatAndListsStopAtHalfTheBudgetAndGoFirst) {
  struct Step {
    std::size_t size;
    Delivery    delivery;
    Outcome     outcome;
    std::size_t bytesAfter;
  };
  // Budget 100 bytes: IfRoom frames fit up to 50, Always frames up to 100.
  const Step steps[] = {
      {500, R, Outcome::Queued, 500},  // an idle socket takes anything: a big list is still sent once
      {1, R, Outcome::Dropped, 500},
      {1, A, Outcome::Overflow, 500},  // its own game's frames do not fit behind it either
  };
  OutQueue big(100, 1000);
  for (const Step& s : steps) {
    EXPECT_EQ(big.Push(Bytes(s.size), s.delivery), s.outcome);
    EXPECT_EQ(big.bytes(), s.bytesAfter);
  }

  OutQueue q(100, 1000);
  const Step flood[] = {
      {10, A, Outcome::Queued, 10},   // being written
      {20, R, Outcome::Queued, 30},
      {20, R, Outcome::Queued, 50},
      {1, R, Outcome::Dropped, 50},   // chat past half the budget
      {40, A, Outcome::Queued, 90},   // a move still fits
      {30, A, Outcome::Queued, 80},   // and the next makes room by dropping the queued chat
      {30, A, Outcome::Overflow, 80}, // only game frames left: the reader is too slow for its own game
  };
  for (const Step& s : flood) {
    EXPECT_EQ(q.Push(Bytes(s.size), s.delivery), s.outcome) << s.size;
    EXPECT_EQ(q.bytes(), s.bytesAfter) << s.size;
  }
  EXPECT_EQ(q.dropped(), 3u);
  EXPECT_EQ(q.size(), 3u);
  EXPECT_EQ(q.front().size(), 10u) << "the frame being written is never dropped";
  q.Pop();
  EXPECT_EQ(q.bytes(), 70u);
  EXPECT_EQ(q.Push(Bytes(30), A), Outcome::Queued) << "room again once the reader catches up";
}

TEST(OutQueue, FrameCountIsBoundedToo) {
  OutQueue q(1 << 20, 4);
  EXPECT_EQ(q.Push("a", A), Outcome::Queued);
  EXPECT_EQ(q.Push("b", R), Outcome::Queued);
  EXPECT_EQ(q.Push("c", R), Outcome::Dropped);  // half of four frames
  EXPECT_EQ(q.Push("d", A), Outcome::Queued);
  EXPECT_EQ(q.Push("e", A), Outcome::Queued);
  EXPECT_EQ(q.Push("f", A), Outcome::Queued) << "dropping b made room";
  EXPECT_EQ(q.Push("g", A), Outcome::Overflow);
  q.Clear();
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.bytes(), 0u);
}

}  // namespace
