/*
 * Turns a list of moves into numbered rows and scrolls the current one into view. SetMoves
 * rebuilds everything on each call, keeping the text in rows_ and, if there is a content widget,
 * creating the cells as well. It only notes which row to scroll to; Update applies that over two
 * frames. Start fills the list from the running game unless SetMoves has already produced rows.
 */
#include "board/panels/MoveList.h"

#include "app/AppManager.h"
#include "engine/ui/Build.h"
#include "game/GameManager.h"
#include "engine/ui/Label.h"
#include "rules/Notation.h"

namespace ui = engine::ui;

namespace {

ui::Label& Cell(engine::Object& row, const std::string& name, const std::string& text, float x, float width,
                bool current) {
  // The highlight reaches 6 beyond the text on both sides. White's spans 90 to 292 and Black's
  // begins at 294, so neighbouring columns don't overlap.
  if (current) {
    ui::Panel& mark = ui::MakePanel(row, name + "Highlight", ui::StyleColor::Accent);
    mark.Place({0, 0.5f}, {0, 0.5f}, {x - 6, 0}, {width + 12, MoveList::RowHeight - 6});
    mark.cornerRadius = 10;
    mark.raycastTarget = false;
  }
  ui::Label& label = ui::MakeLabel(row, name, text, false, 26);
  label.Place({0, 0.5f}, {0, 0.5f}, {x, 0}, {width, MoveList::RowHeight});
  label.mirrorInRtl = false;  // notation reads left to right in every language
  if (current) {
    label.weight = ui::FontWeight::Bold;
    label.color = label.style().textOnAccent;
  }
  return label;
}

}  // namespace

// The argument current counts moves played, so 1 means the first move and 0 the starting position,
// where nothing is highlighted.
void MoveList::SetMoves(const std::vector<Move>& moves, bool blackFirst, std::size_t current) {
  rows_.clear();
  highlighted_.clear();
  if (content) {
    engine::Object& holder = content->object();
    // Going from the last child down keeps the remaining indexes valid while rows are removed.
    for (std::size_t i = holder.childCount(); i > 0; --i) {
      holder.child(i - 1).SetActive(false);
      holder.child(i - 1).Destroy();
    }
  }
  const std::size_t shift = blackFirst ? 1 : 0;
  // Rounds up to whole rows, counting the missing White move. Five moves give (5 + 0 + 1) / 2 = 3
  // rows; four moves with Black first give (4 + 1 + 1) / 2 = 3, the first reading "..." and
  // Black's move.
  const std::size_t count = (moves.size() + shift + 1) / 2;
  for (std::size_t r = 0; r < count; ++r) {
    std::string cells[2];
    bool lit[2] = {false, false};
    for (std::size_t side = 0; side < 2; ++side) {
      const std::size_t ply = r * 2 + side;  // counted with the missing White move
      if (ply < shift) {
        cells[side] = "...";
        continue;
      }
      const std::size_t index = ply - shift;
      if (index >= moves.size()) continue;
      cells[side] = Notation::Algebraic(moves[index]);
      lit[side] = index + 1 == current;
      if (lit[side]) {
        highlighted_ = cells[side];
        scrollToRow_ = static_cast<int>(r);
        scrollFrames_ = 0;
      }
    }
    const std::string number = std::to_string(r + 1) + ".";
    rows_.push_back(number + " " + cells[0] + (cells[1].empty() ? "" : " " + cells[1]));
    if (!content) continue;
    ui::Widget& row = ui::MakeContainer(content->object(), "Row " + number);
    row.Place({0, 0}, {0, 0}, {0, static_cast<float>(r) * RowHeight}, {0, RowHeight});
    row.anchorMax = {1, 0};
    Cell(row.object(), "Number", number, 12, 70, false).color = row.style().textMuted;
    Cell(row.object(), "White", cells[0], 96, 190, lit[0]);
    Cell(row.object(), "Black", cells[1], 300, 190, lit[1]);
  }
  if (content) content->sizeDelta.y = static_cast<float>(count) * RowHeight;
  if (current == 0) {
    scrollToRow_ = 0;
    scrollFrames_ = 0;
  }
}

void MoveList::Start() {
  AppManager* app = AppManager::Published();
  // Rows already present mean SetMoves was called earlier, and its choice of current move must not
  // be overwritten.
  if (!app || !app->game || !rows_.empty()) return;
  const GameManager& game = *app->game;
  SetMoves(game.shownMoves(), game.shownStart().turn() == eColor_Black, game.shownMoves().size());
}

void MoveList::Update() {
  if (scrollToRow_ < 0 || !scroll) return;
  // The current row at the bottom of the view when the list is longer than the view. Twice:
  // the first frame's offset is clamped to the content's size before the new rows' layout.
  const float viewHeight = scroll->rect().h;
  // Row 9 in a view 300 high gives 10 * 44 - 300 = 140. Row 2 gives 132 - 300, which is negative,
  // so the list stays at the top.
  const float want = (static_cast<float>(scrollToRow_) + 1) * RowHeight - viewHeight;
  scroll->SetOffset({0, want > 0 ? want : 0});
  if (++scrollFrames_ >= 2) {
    scrollToRow_ = -1;
    scrollFrames_ = 0;
  }
}

MoveList& BuildMoveList(engine::Object& parent) {
  ui::ScrollView& view = ui::MakeScrollView(parent, "MoveList");
  view.Stretch();
  MoveList& list = view.object().AddComponent<MoveList>();
  list.scroll = &view;
  list.content = view.content();  // the scroll view's own, which it moves
  return list;
}
