// The in-game chat: the recent messages newest first, the input and send control, and the
// allow/block switch. Chat starts blocked in every game: the opponent's lines are kept
// but not shown until the player allows chat or sends a line of their own.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextInput.h"
#include "ui/panels/PanelBehavior.h"

class ChatManager;
class ChatMessageRow;
class ChatRecord;

class ChatPanel : public PanelBehavior {
 public:
  // Builds one row under the table; set by the template.
  std::function<ChatMessageRow&(engine::Object& parent)> rowTemplate;
  engine::ui::Label* InputLabel = nullptr;  // optional: a label mirroring the typed text
  engine::Object* ConsentLabel = nullptr;   // the notice shown while chat is blocked
  engine::ui::Label* ConsentButtonLabel = nullptr;
  engine::ui::TextInput* input = nullptr;  // found among the children once at creation
  engine::ui::Table* table = nullptr;      // found among the children once at creation

  // The running game's chat, set by the game scene (null between games).
  static void SetChatSource(std::function<ChatManager*()> source);
  static ChatManager* Chat();
  // The running game's consent; false (and writes ignored) without a game.
  static bool ConsentGiven();
  static void ConsentGiven(bool value);

  void SendChatMessage();
  void ToggleChatPermission();
  // The table's custom order: rows by their message's time stamp, newest first.
  static bool SortItems(const engine::Object& a, const engine::Object& b);
  // Rows in the table now (rows being destroyed excluded).
  int RowAmount() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateConsent(bool value);
  void UpdateConsentButton();
  void Rebuild();
  void OnChatReceived(ChatRecord* record, bool overflow);
};

struct ChatPanelLook {
  engine::Color remoteText = engine::Color::Hex(0xF2EFE6);  // the theme's light colour
  engine::Color remoteBubble = engine::Color::Hex(0x2B2E35);
  engine::Color localBubble = engine::Color::Hex(0x1FB5A8);
};

// Builds the chat panel's template under `parent` and returns its root, which holds the
// ChatPanel.
engine::Object& BuildChatPanel(engine::Object& parent, const ChatPanelLook& look = {});
