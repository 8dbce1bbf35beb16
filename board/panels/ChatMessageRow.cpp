#include "board/panels/ChatMessageRow.h"

#include <algorithm>

#include "game/ChatManager.h"

namespace ui = engine::ui;

void ChatMessageRow::Awake() {
  if (!label) label = object().GetComponent<ui::Label>();
  if (!label)
    for (std::size_t i = 0; i < object().childCount() && !label; ++i)
      label = object().child(i).GetComponent<ui::Label>();
}

void ChatMessageRow::Config(const ChatRecord& record) {
  isRemote = record.IsRemote;
  Timestamp = record.Entry.Chat.Timestamp;
  const ui::HAlign align = isRemote ? RemoteUserAlignment : LocalUserAlignment;
  if (label) {
    // As typed: the label shapes Arabic (Arabic::Fix) when it draws.
    label->SetText(record.Entry.Chat.Message.value_or(""));
    label->color = isRemote ? RemoteUserColor : LocalUserColor;
    label->halign = align;
  }
  if (!bubble) return;
  bubble->color = isRemote ? RemoteBubbleColor : LocalBubbleColor;
  // The bubble hugs the text on the sender's side of the row.
  if (!label) return;
  // The list gives every row its width; before its first layout the template's width.
  const ui::Widget* list = object().parent() ? ui::WidgetOf(*object().parent()) : nullptr;
  const ui::Widget* row = ui::WidgetOf(object());
  const float rowWidth = list && list->localSize().x > 0 ? list->localSize().x : row ? row->sizeDelta.x : 600.0f;
  const float width = std::clamp(label->PreferredWidth() + 48.0f, 120.0f, rowWidth);
  const bool start = label->EffectiveAlign() == ui::HAlign::Left;
  bubble->anchorMin = {start ? 0.0f : 1.0f, 0.0f};
  bubble->anchorMax = {start ? 0.0f : 1.0f, 1.0f};
  bubble->pivot = {start ? 0.0f : 1.0f, 0.5f};
  bubble->sizeDelta = {width, 0};
  bubble->SetAnchoredPosition({0, 0});
  label->anchorMin = bubble->anchorMin;
  label->anchorMax = bubble->anchorMax;
  label->pivot = bubble->pivot;
  label->sizeDelta = {width - 48.0f, 0};
  label->SetAnchoredPosition({start ? 24.0f : -24.0f, 0});
}
