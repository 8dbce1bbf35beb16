/*
 * Checks the two JSON forms of a game state: the saved text made by Serialize and read by
 * Deserialize, and the server position held in GameState::Serialized. The saved text carries the
 * whole record with its masks joined in one string, while the server form has only board, status
 * and turn, with a field for each mask. Both are tested for exact output, for values at the edges
 * of their integer types and for malformed input, which must raise std::invalid_argument. Only
 * absent or empty saved text counts as having no game. The tests share nothing but constants and
 * small helpers, so they can run in any order.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "rules/GameState.h"

namespace {

// The value is 9223372036854775813. It does not fit a signed 64-bit integer, and a double would
// lose its low bits, so a reader that passes through either type fails the tests using it.
constexpr uint64_t kHigh = (uint64_t{1} << 63) | 5;  // above 2^63
constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max();

// Takes raw values without checking them, so tests can build records that no game would reach.
ZKGameState Record(ZKBoard board, ZKGameMode mode, eGameStatus status, int32_t turn, int32_t tie) {
  ZKGameState r{};
  r.board = board;
  r.mode = mode;
  r.status = status;
  r.turn = turn;
  r.tie = tie;
  return r;
}

// Uses EXPECT throughout so that one run reports all the fields that differ.
void ExpectSameRecord(const ZKGameState& a, const ZKGameState& b) {
  EXPECT_EQ(a.board.whitePieces, b.board.whitePieces);
  EXPECT_EQ(a.board.blackPieces, b.board.blackPieces);
  EXPECT_EQ(a.board.kingPieces, b.board.kingPieces);
  EXPECT_EQ(a.mode.gameType, b.mode.gameType);
  EXPECT_EQ(a.mode.color, b.mode.color);
  EXPECT_EQ(a.mode.timeLimit, b.mode.timeLimit);
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.turn, b.turn);
  EXPECT_EQ(a.tie, b.tie);
}

// The order differs from the sorted keys that nlohmann::json gives by default, which would put
// status ahead of tie and time_limit ahead of type. The text is compared whole, so a change of
// order or spacing fails here.
TEST(SavedGame, TextHasFixedKeyOrderAndPlainNumbers) {
  ZKGameState r = Record({0x55aa00ffULL, kHigh, 4}, {eGameType_Single2, eColor_Black, 30}, eGameStatus_Running, 12, 3);
  EXPECT_EQ(GameState::Serialize(r),
            R"({"board":"1437204735;9223372036854775813;4","mode":{"color":2,"type":3,"time_limit":30},"tie":3,"turn":12,"status":0})");
}

TEST(SavedGame, RoundTripKeepsEveryField) {
  // The second record holds the largest turn and time limit, a negative tie and masks that
  // overlap. It must still come back unchanged: reading checks the form and range of the fields,
  // not whether the board makes sense.
  const std::vector<ZKGameState> records = {
      Record({0xfff, 0xfff00000000000ULL, 0}, {eGameType_Single0, eColor_White, 0}, eGameStatus_Running, 0, 0),
      Record({kHigh, kAll, kHigh}, {eGameType_Single4, eColor_Black, 65535}, eGameStatus_Winner, 2147483647, -7),
      Record({0, 0, 0}, {eGameType_Local, eColor_Unknown, 1}, eGameStatus_Tie, 88, 1 << 20),
  };
  for (const ZKGameState& r : records) {
    std::string text = GameState::Serialize(r);
    SCOPED_TRACE(text);
    std::optional<ZKGameState> back = GameState::Deserialize(text);
    ASSERT_TRUE(back);
    ExpectSameRecord(*back, r);
  }
}

// No saved game is an ordinary outcome and gives an empty optional. Text that is present but
// broken throws instead, as MalformedTextsFail shows.
TEST(SavedGame, AbsentOrEmptyTextIsNoGame) {
  EXPECT_FALSE(GameState::Deserialize(std::nullopt));
  EXPECT_FALSE(GameState::Deserialize(""));
}

// A fourth mask is dropped, but an empty one is not tolerated: "1;2;3;" is among the malformed
// texts below.
TEST(SavedGame, ExtraBoardPartsAreIgnored) {
  auto r = GameState::Deserialize(R"({"board":"1;2;3;4","mode":{"color":1,"type":1,"time_limit":0},"tie":0,"turn":9,"status":0})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->board.whitePieces, 1u);
  EXPECT_EQ(r->board.blackPieces, 2u);
  EXPECT_EQ(r->board.kingPieces, 3u);
  EXPECT_EQ(r->turn, 9);
}

TEST(SavedGame, MalformedTextsFail) {
  const std::string mode = R"("mode":{"color":1,"type":3,"time_limit":0})";
  const std::string rest = R"("tie":0,"turn":4,"status":0)";
  // Joins three fragments into an object, so a case can replace one of them and keep the other two
  // valid. The failure then comes from the replaced part.
  auto with = [&](const std::string& board, const std::string& modeText, const std::string& restText) {
    return "{" + board + "," + modeText + "," + restText + "}";
  };
  const std::string goodBoard = R"("board":"1;2;3")";
  struct Case {
    const char* name;
    std::string text;
  };
  // The numeric cases sit just past their limits: 18446744073709551616 is 2^64, 2147483648 is one
  // above the largest int32, and 65536 is one above the largest 16-bit time limit. Sign, blank and
  // hex are forms that common number parsers accept, so the masks need a strict check for digits.
  const std::vector<Case> cases = {
      {"not JSON", "{"},
      {"plain word", "saved"},
      {"JSON null", "null"},
      {"JSON list", "[1,2,3]"},
      {"JSON text", R"("1;2;3")"},
      {"no board", "{" + mode + "," + rest + "}"},
      {"no mode", "{" + goodBoard + "," + rest + "}"},
      {"no tie", with(goodBoard, mode, R"("turn":4,"status":0)")},
      {"no turn", with(goodBoard, mode, R"("tie":0,"status":0)")},
      {"no status", with(goodBoard, mode, R"("tie":0,"turn":4)")},
      {"no color", with(goodBoard, R"("mode":{"type":3,"time_limit":0})", rest)},
      {"no type", with(goodBoard, R"("mode":{"color":1,"time_limit":0})", rest)},
      {"no time limit", with(goodBoard, R"("mode":{"color":1,"type":3})", rest)},
      {"mode not an object", with(goodBoard, R"("mode":3)", rest)},
      {"two masks", with(R"("board":"1;2")", mode, rest)},
      {"one mask", with(R"("board":"12")", mode, rest)},
      {"empty board", with(R"("board":"")", mode, rest)},
      {"empty part", with(R"("board":"1;;3")", mode, rest)},
      {"trailing separator", with(R"("board":"1;2;3;")", mode, rest)},
      {"letters", with(R"("board":"1;2;x")", mode, rest)},
      {"sign", with(R"("board":"-1;2;3")", mode, rest)},
      {"blank", with(R"("board":" 1;2;3")", mode, rest)},
      {"hex", with(R"("board":"0x1;2;3")", mode, rest)},
      {"above 64 bits", with(R"("board":"18446744073709551616;2;3")", mode, rest)},
      {"board as a number", with(R"("board":5)", mode, rest)},
      {"tie as text", with(goodBoard, mode, R"("tie":"0","turn":4,"status":0)")},
      {"turn as fraction", with(goodBoard, mode, R"("tie":0,"turn":4.5,"status":0)")},
      {"turn above 32 bits", with(goodBoard, mode, R"("tie":0,"turn":2147483648,"status":0)")},
      {"time limit above 16 bits", with(goodBoard, R"("mode":{"color":1,"type":3,"time_limit":65536})", rest)},
      {"negative time limit", with(goodBoard, R"("mode":{"color":1,"type":3,"time_limit":-1})", rest)},
      {"unknown colour", with(goodBoard, R"("mode":{"color":3,"type":3,"time_limit":0})", rest)},
      {"unknown game type", with(goodBoard, R"("mode":{"color":1,"type":6,"time_limit":0})", rest)},
      {"unknown status", with(goodBoard, mode, R"("tie":0,"turn":4,"status":3)")},
  };
  // Only std::invalid_argument passes. An exception of the JSON library's own that escaped from
  // Deserialize would fail the case, so it has to be translated there.
  for (const Case& c : cases) EXPECT_THROW(GameState::Deserialize(c.text), std::invalid_argument) << c.name << ": " << c.text;
}

// A mask may be a JSON number, a string of digits or null, which reads as zero. A missing mask is
// different and is refused in the next test.
TEST(ServerPosition, MaskFormsReadTheSame) {
  struct Case {
    const char* json;
    uint64_t expected;
  };
  for (const Case& c : std::vector<Case>{
           {"4095", 4095},
           {R"("4095")", 4095},
           {"null", 0},
           {"0", 0},
           {R"("0")", 0},
           {"9223372036854775813", kHigh},
           {R"("9223372036854775813")", kHigh},
           {"18446744073709551615", kAll},
           {R"("18446744073709551615")", kAll},
       }) {
    // The value is pasted in as source text and parsed, so large numbers take the same path
    // through the JSON parser as received ones. Using it for all three masks shows that they share
    // the rule.
    std::string text = std::string(R"({"status":0,"turn":3,"board":{"white_pieces":)") + c.json +
                       R"(,"black_pieces":)" + c.json + R"(,"king_pieces":)" + c.json + "}}";
    GameState::Serialized s = nlohmann::json::parse(text).get<GameState::Serialized>();
    EXPECT_EQ(s.board.whitePieces, c.expected) << c.json;
    EXPECT_EQ(s.board.blackPieces, c.expected) << c.json;
    EXPECT_EQ(s.board.kingPieces, c.expected) << c.json;
    EXPECT_EQ(s.turn, 3);
    EXPECT_EQ(s.status, 0);
  }
}

TEST(ServerPosition, MalformedPositionsFail) {
  const std::string masks = R"({"white_pieces":1,"black_pieces":2,"king_pieces":0})";
  // Some refusals are easy to lose in a rewrite: true is not taken as 1, an empty string is not
  // zero, 1.5 is not rounded, and status -50 or 3 is out of range.
  for (const std::string& text : std::vector<std::string>{
           "[]",
           R"({"turn":1,"board":)" + masks + "}",
           R"({"status":0,"board":)" + masks + "}",
           R"({"status":0,"turn":1})",
           R"({"status":0,"turn":1,"board":"1;2;3"})",
           R"({"status":"0","turn":1,"board":)" + masks + "}",
           R"({"status":-50,"turn":1,"board":)" + masks + "}",
           R"({"status":3,"turn":1,"board":)" + masks + "}",
           R"({"status":0,"turn":1,"board":{"white_pieces":1,"black_pieces":2}})",
           R"({"status":0,"turn":1,"board":{"white_pieces":-1,"black_pieces":2,"king_pieces":0}})",
           R"({"status":0,"turn":1,"board":{"white_pieces":1.5,"black_pieces":2,"king_pieces":0}})",
           R"({"status":0,"turn":1,"board":{"white_pieces":"12a","black_pieces":2,"king_pieces":0}})",
           R"({"status":0,"turn":1,"board":{"white_pieces":"","black_pieces":2,"king_pieces":0}})",
           R"({"status":0,"turn":1,"board":{"white_pieces":"18446744073709551616","black_pieces":2,"king_pieces":0}})",
           R"({"status":0,"turn":1,"board":{"white_pieces":true,"black_pieces":2,"king_pieces":0}})",
       }) {
    // The parser's exceptions do not derive from std::invalid_argument, so a typo in a sample
    // shows up as a failure instead of passing for a refusal.
    EXPECT_THROW(GameState::Serialized::FromJson(nlohmann::json::parse(text)), std::invalid_argument) << text;
  }
}

}  // namespace

namespace {

// Masks go out as strings because many JSON readers hold numbers as doubles, exact only up to
// 2^53. The tie of 9 and the mode are not part of this form, so neither appears in the expected
// text.
TEST(ServerPosition, WrittenWithMasksAsDigitStringsAndReadBack) {
  ZKGameState r{};
  r.board = {kAll, kHigh, 0};
  r.status = eGameStatus_Winner;
  r.turn = 77;
  r.tie = 9;
  GameState::Serialized s = GameState::Serialized::Of(r);
  nlohmann::json json = s;
  EXPECT_EQ(json.dump(),
            R"({"board":{"black_pieces":"9223372036854775813","king_pieces":"0","white_pieces":"18446744073709551615"},"status":1,"turn":77})");
  GameState::Serialized back = json.get<GameState::Serialized>();
  EXPECT_EQ(back.board.whitePieces, kAll);
  EXPECT_EQ(back.board.blackPieces, kHigh);
  EXPECT_EQ(back.board.kingPieces, 0u);
  EXPECT_EQ(back.status, eGameStatus_Winner);
  EXPECT_EQ(back.turn, 77);
}

}  // namespace
