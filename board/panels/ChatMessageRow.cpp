/*
 * Fills one chat row from a record and sizes it to its text. Config stores the time stamp and the
 * sender's side, writes text and colours, then calls Fit, which measures the wrapped text and from
 * that sets the row's height and the bubble's width and side. Update repeats Fit when the parent
 * list's width differs from the last one fitted.
 */
#include "board/panels/ChatMessageRow.h"

#include <algorithm>
#include <cmath>

#include "game/ChatManager.h"

namespace ui = engine::ui;

void ChatMessageRow::Awake() {
  if (!label) label = object().GetComponent<ui::Label>();
  if (!label)
    for (std::size_t i = 0; i < object().childCount() && !label; ++i)
      label = object().child(i).GetComponent<ui::Label>();
}

namespace {

constexpr float kTextInset = 24;  // between the bubble's sides and the text
constexpr float kOneLine = 76;    // a row of one line; each more line adds its height

const ui::Widget* ListOf(const engine::Object& row) {
  return row.parent() ? ui::WidgetOf(*row.parent()) : nullptr;
}

}  // namespace

void ChatMessageRow::Config(const ChatRecord& record) {
  isRemote = record.IsRemote;
  Timestamp = record.Entry.Chat.Timestamp;
  if (label) {
    // As typed: the label shapes Arabic (Arabic::Fix) when it draws.
    label->SetText(record.Entry.Chat.Message.value_or(""));
    label->color = isRemote ? RemoteUserColor : LocalUserColor;
    label->halign = isRemote ? RemoteUserAlignment : LocalUserAlignment;
  }
  if (bubble) bubble->color = isRemote ? RemoteBubbleColor : LocalBubbleColor;
  Fit();
}

void ChatMessageRow::Update() {
  const ui::Widget* list = ListOf(object());
  // fittedWidth_ starts at -1, so the list's first positive width triggers a fit; Fit then stores
  // that width, which ends the repeats.
  if (list && list->localSize().x > 0 && list->localSize().x != fittedWidth_) Fit();
}

void ChatMessageRow::Fit() {
  ui::Widget* row = ui::WidgetOf(object());
  if (!row) return;
  if (const ui::Widget* list = ListOf(object()); list && list->localSize().x > 0) {
    row->sizeDelta.x = list->localSize().x;
    fittedWidth_ = list->localSize().x;
  }
  if (!bubble || !label) return;
  const float rowWidth = row->sizeDelta.x;
  const float textRoom = std::max(rowWidth - 2 * kTextInset, 1.0f);
  // A little slack: the label wraps again at the drawn pixel size.
  const float textWidth = std::min(label->PreferredWidth() + 4.0f, textRoom);
  const ui::FontSpec spec{label->style().fontFamily, label->weight,
                          static_cast<int>(std::lround(label->EffectiveFontSize()))};
  // At least one line counts, so an empty message still gets a row of 76; three lines give 76 plus
  // two line heights.
  const std::size_t lines = std::max<std::size_t>(1, ui::Text::Layout(spec, label->DisplayText(), textWidth).size());
  label->wrap = true;
  row->sizeDelta.y = kOneLine + static_cast<float>(lines - 1) * ui::Text::LineHeight(spec);

  // In a row 540 wide the text has 492: a text preferring 1000 wraps at 492 and its bubble fills
  // 540, while one preferring 30 gets 34 + 48 = 82, raised to 120.
  const float width = std::clamp(textWidth + 2 * kTextInset, 120.0f, rowWidth);
  const bool start = label->EffectiveAlign() == ui::HAlign::Left;
  bubble->anchorMin = {start ? 0.0f : 1.0f, 0.0f};
  bubble->anchorMax = {start ? 0.0f : 1.0f, 1.0f};
  bubble->pivot = {start ? 0.0f : 1.0f, 0.5f};
  bubble->sizeDelta = {width, 0};
  bubble->SetAnchoredPosition({0, 0});
  label->anchorMin = bubble->anchorMin;
  label->anchorMax = bubble->anchorMax;
  label->pivot = bubble->pivot;
  label->sizeDelta = {width - 2 * kTextInset, 0};
  label->SetAnchoredPosition({start ? kTextInset : -kTextInset, 0});
}
