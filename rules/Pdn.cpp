/*
 * Writes a game record as PDN text and reads one back, replaying its moves through the rules. Read
 * runs a one-use Reader: tags are collected first, the first move or result token makes Begin turn
 * them into a start position, each move is then matched against the legal moves of the running
 * state, and Finish settles the result. Fen and FromFen translate positions, and Write uses Fen to
 * decide whether a FEN tag is needed. The reader tracks its line as it goes, so errors can name
 * it.
 */
#include "rules/Pdn.h"

#include <cctype>
#include <charconv>
#include <map>

#include "rules/Notation.h"

// With a repeated name the first one wins, the same entry that SetTag overwrites.
std::string GameRecord::Tag(std::string_view name) const {
  for (const auto& [key, value] : tags)
    if (key == name) return value;
  return {};
}

void GameRecord::SetTag(std::string_view name, std::string value) {
  for (auto& [key, old] : tags)
    if (key == name) {
      old = std::move(value);
      return;
    }
  tags.emplace_back(std::string(name), std::move(value));
}

GameState GameRecord::Final() const {
  GameState state = start;
  for (const Move& move : moves) state = state.Apply(move);
  return state;
}

std::vector<GameState> GameRecord::Positions() const {
  std::vector<GameState> positions{start};
  for (const Move& move : moves) positions.push_back(positions.back().Apply(move));
  return positions;
}

PdnError::PdnError(int l, const std::string& message)
    : std::runtime_error("line " + std::to_string(l) + ": " + message), line(l) {}

namespace Pdn {

std::string ResultOf(const GameState& state) {
  switch (state.status()) {
    case eGameStatus_Tie: return "1/2-1/2";
    // The side to move in a won position is the loser, so White to move means Black won.
    case eGameStatus_Winner: return state.turn() == eColor_White ? "0-1" : "1-0";
    default: return "*";
  }
}

std::string Fen(const GameState& state) {
  const std::array<ZKPiece, 64> board = state.board();
  std::string sides[2];
  for (int n = 1; n <= 32; ++n) {
    // Dereferenced without a test because n stays within 1..32, where FromPdnSquare has a value.
    const Block square = *Notation::FromPdnSquare(n);
    const ZKPiece& piece = board[static_cast<std::size_t>(square.index())];
    if (piece.color != eColor_White && piece.color != eColor_Black) continue;
    std::string& list = sides[piece.color == eColor_White ? 0 : 1];
    if (!list.empty()) list += ',';
    if (piece.type == ePieceType_King) list += 'K';
    list += std::to_string(n);
  }
  return std::string(state.turn() == eColor_Black ? "B" : "W") + ":W" + sides[0] + ":B" + sides[1];
}

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<int> Number(std::string_view s) {
  int n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The number has to use up the whole text: "21x" stops early and gives none.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

// One side's list: "21,22,K30" or ranges "21-32"; false when it does not read.
bool ReadPieces(std::string_view list, uint64_t& men, uint64_t& kings) {
  while (!list.empty()) {
    const std::size_t cut = list.find(',');
    std::string_view item = Trim(list.substr(0, cut));
    list = cut == std::string_view::npos ? std::string_view{} : list.substr(cut + 1);
    // Empty items are skipped, so a bare "W" reads as a side without pieces.
    if (item.empty()) continue;
    const bool king = item.front() == 'K' || item.front() == 'k';
    if (king) item.remove_prefix(1);
    const std::size_t dash = item.find('-');
    std::optional<int> from = Number(item.substr(0, dash));
    std::optional<int> to = dash == std::string_view::npos ? from : Number(item.substr(dash + 1));
    // With from <= to, testing the lower end of one and the upper end of the other bounds both.
    // "K21-24" passes and makes four kings.
    if (!from || !to || *from < 1 || *to > 32 || *from > *to) return false;
    for (int n = *from; n <= *to; ++n) {
      const uint64_t bit = uint64_t{1} << Notation::FromPdnSquare(n)->index();
      // A king is set in both masks; men holds all of the side's pieces.
      men |= bit;
      if (king) kings |= bit;
    }
  }
  return true;
}

}  // namespace

std::optional<GameState> FromFen(std::string_view fen, const ZKGameMode& mode) {
  fen = Trim(fen);
  if (!fen.empty() && fen.back() == '.') fen.remove_suffix(1);  // some writers end it with a dot
  if (fen.size() < 2 || fen[1] != ':') return std::nullopt;
  const char side = static_cast<char>(std::toupper(static_cast<unsigned char>(fen[0])));
  if (side != 'W' && side != 'B') return std::nullopt;
  ZKGameState record{};
  record.mode = mode;
  record.status = eGameStatus_Running;
  record.turn = side == 'W' ? 0 : 1;
  // Both colours share one king mask, since the side masks already tell whose king it is.
  uint64_t kings = 0;
  std::string_view rest = fen.substr(2);
  int lists = 0;
  while (!rest.empty()) {
    const std::size_t cut = rest.find(':');
    std::string_view part = Trim(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    // An empty part, as in "W::B1", refuses the FEN; part.front() below needs at least one
    // character.
    if (part.empty()) return std::nullopt;
    const char who = static_cast<char>(std::toupper(static_cast<unsigned char>(part.front())));
    uint64_t* men = who == 'W' ? &record.board.whitePieces : who == 'B' ? &record.board.blackPieces : nullptr;
    if (!men || !ReadPieces(part.substr(1), *men, kings)) return std::nullopt;
    ++lists;
  }
  if (lists != 2 || (record.board.whitePieces & record.board.blackPieces) != 0) return std::nullopt;
  record.board.kingPieces = kings;
  return GameState(record);
}

std::string Write(const GameRecord& record) {
  std::string out;
  auto tag = [&out](std::string_view name, std::string_view value) {
    out += '[';
    out += name;
    out += " \"";
    for (char c : value) {
      // ReadTag undoes this escaping, so quotes and backslashes survive a round trip.
      if (c == '"' || c == '\\') out += '\\';
      // A line break would end the tag: tags are one line each.
      out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    out += "\"]\n";
  };
  const GameState opening(record.start.mode());
  // Comparing FEN text looks at the side to move, the squares and the kings, and ignores anything
  // else the states hold.
  const bool fromOpening = Fen(record.start) == Fen(opening);
  // These three are left out here and written below from current values, so an old tag cannot
  // contradict the record.
  for (const auto& [name, value] : record.tags)
    if (name != "Result" && name != "GameType" && name != "FEN") tag(name, value);
  tag("Result", record.result);
  tag("GameType", "26");
  if (!fromOpening) tag("FEN", Fen(record.start));
  out += '\n';

  std::string line;
  auto word = [&](const std::string& w) {
    // Breaks before a word that would push the line past 79 characters, counting the joining
    // space.
    if (!line.empty() && line.size() + 1 + w.size() > 79) {
      out += line + '\n';
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += w;
  };
  int number = 1;
  bool black = record.start.turn() == eColor_Black;
  // A game that Black opens starts "1...", then Black's move, then "2.": the number rises after
  // each Black move.
  if (black && !record.moves.empty()) word("1...");
  for (const Move& move : record.moves) {
    if (!black) word(std::to_string(number) + ".");
    word(Notation::Pdn(move));
    if (black) ++number;
    black = !black;
  }
  word(record.result);
  out += line + '\n';
  return out;
}

namespace {

// Reads one game front to back. The viewed text must stay valid while Run works, and the cursor
// and tagLine_ carry state, so a Reader serves for one Run.
class Reader {
 public:
  Reader(std::string_view text, const ZKGameMode& mode) : text_(text), mode_(mode) {}

  GameRecord Run() {
    std::vector<std::pair<std::string, std::string>> tags;
    std::optional<GameRecord> record;
    std::optional<GameState> state;
    bool anything = false;
    while (SkipBlanks()) {
      const char c = text_[pos_];
      if (c == '[') {
        if (record) break;  // the next game's tags
        tags.push_back(ReadTag());
        anything = true;
        continue;
      }
      if (c == '{') {
        SkipUntil('}', "comment \"{\" never closed");
        continue;
      }
      if (c == '(') {
        SkipVariation();
        continue;
      }
      if (c == ';' || (c == '%' && AtLineStart())) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      // The record waits for the first move or result token, because the start position depends on
      // the tags before it.
      if (!record) record = Begin(tags, state);
      anything = true;
      const int at = line_;
      std::string token = Token();
      // Tested before Move because "1-0" has the look of a plain move and would fail there on
      // square 0.
      if (IsResult(token)) {
        record->result = token == "2-0" ? "1-0" : token == "0-2" ? "0-1" : token == "1-1" ? "1/2-1/2" : token;
        return Finish(std::move(*record), at);
      }
      if (Move(token, *record, *state, at)) continue;
    }
    // Comments alone do not count as a game, but tags alone do: they give a record without moves.
    if (!anything) throw PdnError(line_, "no game in the text");
    if (!record) record = Begin(tags, state);
    // Without a result token the Result tag's is the one checked.
    auto tag = tagLine_.find("Result");
    return Finish(std::move(*record), tag != tagLine_.end() ? tag->second : line_);
  }

 private:
  GameRecord Begin(std::vector<std::pair<std::string, std::string>>& tags, std::optional<GameState>& state) {
    std::optional<GameState> start;
    for (const auto& [name, value] : tags) {
      if (name == "GameType") {
        const std::string_view type = Trim(value);
        // "26" and "26,W" pass, "260" does not.
        if (type.substr(0, 2) != "26" || (type.size() > 2 && type[2] != ','))
          throw PdnError(tagLine_.at(name), "GameType \"" + value + "\" is not Brazilian draughts (26)");
      } else if (name == "FEN") {
        start = FromFen(value, mode_);
        if (!start) throw PdnError(tagLine_.at(name), "FEN \"" + value + "\" is not a position");
      }
    }
    GameRecord record(start ? *start : GameState(mode_));
    // Result is held back so that a result token can replace it and Finish adds it once, after the
    // others.
    for (auto& [name, value] : tags)
      if (name != "Result") record.tags.emplace_back(name, value);
    for (const auto& [name, value] : tags)
      if (name == "Result") record.result = value;
    state = record.start;
    return record;
  }

  GameRecord Finish(GameRecord record, int at) {
    // An empty or blank result counts as "*".
    const std::string result = Trim(record.result).empty() ? "*" : std::string(Trim(record.result));
    if (!IsResult(result)) throw PdnError(at, "result \"" + result + "\" is not one of 1-0, 0-1, 1/2-1/2, *");
    record.result = result;
    record.SetTag("Result", record.result);
    return record;
  }

  // A move number ("12.", "12..."), a move, or a NAG; true when it was one of them.
  bool Move(const std::string& token, GameRecord& record, GameState& state, int at) {
    std::string_view t = token;
    // front() is allowed because Token never returns an empty string.
    if (t.front() == '$') return true;
    while (!t.empty() && (t.back() == '!' || t.back() == '?' || t.back() == '*' || t.back() == '+')) t.remove_suffix(1);
    const std::size_t dot = t.find('.');
    // "12.22-18" loses its number and goes on as "22-18". The number's value is not compared with
    // the moves read so far.
    if (dot != std::string_view::npos) {
      if (!Number(t.substr(0, dot))) throw PdnError(at, "\"" + token + "\" is not a move number");
      t.remove_prefix(dot);
      while (!t.empty() && t.front() == '.') t.remove_prefix(1);
      if (t.empty()) return true;  // the number alone
    }
    std::optional<Notation::PdnMoveText> parsed = Notation::ParsePdn(t);
    if (!parsed) throw PdnError(at, "\"" + token + "\" is not a move");
    if (state.status() != eGameStatus_Running) throw PdnError(at, "move \"" + token + "\" after the game is over");
    // The :: is needed because the member function Move hides the type of that name.
    std::vector<::Move> found = Notation::Matching(*parsed, state.AvailableMoveList());
    if (found.empty()) throw PdnError(at, "move \"" + token + "\" is not legal here");
    if (found.size() > 1) throw PdnError(at, "move \"" + token + "\" could be several moves; give every square");
    if (record.moves.size() >= kMaxMoves) throw PdnError(at, "more moves than any game has");
    // State and move list advance together, so the next token is matched against the position
    // after this move.
    state = state.Apply(found.front());
    record.moves.push_back(found.front());
    return true;
  }

  static bool IsResult(std::string_view t) {
    return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*" || t == "2-0" || t == "0-2" || t == "1-1";
  }

  bool AtLineStart() const { return pos_ == 0 || text_[pos_ - 1] == '\n'; }

  // Past spaces and line breaks; false at the end.
  bool SkipBlanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) Advance();
    return pos_ < text_.size();
  }

  // A loop that can cross a line break has to step with this, or later errors name the wrong line.
  void Advance() {
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }

  void SkipUntil(char close, const char* unclosed) {
    // The opening line is kept, since by the end of the text line_ may be far past the unclosed
    // mark.
    const int from = line_;
    while (pos_ < text_.size() && text_[pos_] != close) Advance();
    if (pos_ >= text_.size()) throw PdnError(from, unclosed);
    ++pos_;
  }

  void SkipVariation() {
    const int from = line_;
    int depth = 0;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // Comments are skipped whole, so a bracket inside one does not change the depth.
      if (c == '{') {
        SkipUntil('}', "comment \"{\" never closed");
        continue;
      }
      Advance();
      if (c == '(') ++depth;
      // In "(a (b) c)" the depth runs 1, 2, 1, 0, and only the last bracket returns.
      if (c == ')' && --depth == 0) return;
    }
    throw PdnError(from, "variation \"(\" never closed");
  }

  std::string Token() {
    const std::size_t from = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // Besides blanks, these characters open something Run handles itself, so "22-18{good}" ends
      // the token at the brace.
      if (std::isspace(static_cast<unsigned char>(c)) || c == '{' || c == '(' || c == '[' || c == ';') break;
      ++pos_;
    }
    if (pos_ == from) throw PdnError(line_, std::string("unexpected \"") + text_[pos_] + "\"");
    return std::string(text_.substr(from, pos_ - from));
  }

  std::pair<std::string, std::string> ReadTag() {
    const int at = line_;
    ++pos_;  // '['
    std::string name;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
      name += text_[pos_++];
    if (name.empty()) throw PdnError(at, "tag without a name");
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] != '"') throw PdnError(at, "tag " + name + " has no quoted value");
    ++pos_;
    std::string value;
    while (true) {
      // A line break ends the search, so a missing quote is reported on its own tag instead of
      // swallowing the text after it.
      if (pos_ >= text_.size() || text_[pos_] == '\n') throw PdnError(at, "tag " + name + ": value never closed");
      char c = text_[pos_++];
      if (c == '"') break;
      // A backslash makes the next character literal, so an escaped quote does not close the
      // value.
      if (c == '\\' && pos_ < text_.size() && text_[pos_] != '\n') c = text_[pos_++];
      value += c;
    }
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] != ']') throw PdnError(at, "tag " + name + " is not closed by \"]\"");
    ++pos_;
    // Begin and Finish look up this line when a value turns out wrong; a repeated name keeps the
    // last.
    tagLine_[name] = at;
    return {name, value};
  }

  static constexpr std::size_t kMaxMoves = 4000;
  std::string_view text_;
  ZKGameMode mode_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::map<std::string, int> tagLine_;
};

}  // namespace

GameRecord Read(std::string_view text, const ZKGameMode& mode) { return Reader(text, mode).Run(); }

}  // namespace Pdn
