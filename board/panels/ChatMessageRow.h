// One line of the chat list: the message in the sender's colour and alignment, and its
// time stamp, by which the list orders its rows (newest first).
#pragma once

#include <optional>

#include "engine/render/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "net/records/DateTime.h"

class ChatRecord;

class ChatMessageRow : public engine::Component {
 public:
  engine::ui::HAlign LocalUserAlignment = engine::ui::HAlign::Right;
  engine::ui::HAlign RemoteUserAlignment = engine::ui::HAlign::Left;
  // Opaque white for the player's own lines; the theme's light colour for the opponent's
  // (the template that makes the row sets it).
  engine::Color LocalUserColor = engine::Color::Hex(0xFFFFFF);
  engine::Color RemoteUserColor = engine::Color::Hex(0xFFFFFF);
  // Optional bubble behind the text, coloured per sender so both colours read on any theme.
  engine::ui::Panel* bubble = nullptr;
  engine::Color LocalBubbleColor = engine::Color::Hex(0x1FB5A8);
  engine::Color RemoteBubbleColor = engine::Color::Hex(0x2B2E35);
  engine::ui::Label* label = nullptr;
  std::optional<QXNetwork::DateTime> Timestamp;
  bool isRemote = false;

  void Config(const ChatRecord& record);

 protected:
  void Awake() override;
  // Fits the row again when the list's width changes (it is known once laid out).
  void Update() override;

 private:
  // The row spans the list; the bubble hugs the text on the sender's side, and a line too
  // long for the row wraps onto more lines, the row growing with them.
  void Fit();
  float fittedWidth_ = -1;
};
