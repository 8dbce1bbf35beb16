/*
 * Shows the running game's chat and sends the player's lines. Consent and history live in the
 * ChatManager, reached through a source function, so the panel keeps no copy and a change of
 * consent ends in a redraw from there. Enabling the panel rebuilds the rows and subscribes to
 * ChatReceived; disabling it unsubscribes. Sending only triggers ChatPerformed, and a row appears
 * when the line comes back as a received record. BuildChatPanel makes the widgets and must set
 * rowTemplate and the pointers before it activates the root.
 */
#include "board/panels/ChatPanel.h"

#include <chrono>
#include <utility>

#include "app/events/UIEvents.h"
#include "board/panels/ChatMessageRow.h"
#include "board/panels/PanelLook.h"
#include "engine/analytics/Analytics.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "game/ChatManager.h"

using engine::Term;
namespace ui = engine::ui;

namespace {

// A static inside a function is created on first use, so the source can be set whatever the order
// of static initialisation. Until SetChatSource runs it is empty and Chat returns null.
std::function<ChatManager*()>& Source() {
  static std::function<ChatManager*()> source;
  return source;
}

// For "  hi  " first is 2 and the last non-blank is 3, so the length is 3 - 2 + 1 = 2. Text of
// blanks alone gives an empty string, which SendChatMessage drops.
std::string Trimmed(const std::string& s) {
  const char* blank = " \t\r\n\v\f";
  const std::size_t first = s.find_first_not_of(blank);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

}  // namespace

void ChatPanel::SetChatSource(std::function<ChatManager*()> source) { Source() = std::move(source); }

ChatManager* ChatPanel::Chat() { return Source() ? Source()() : nullptr; }

bool ChatPanel::ConsentGiven() {
  const ChatManager* chat = Chat();
  return chat && chat->ConsentGiven;
}

void ChatPanel::ConsentGiven(bool value) {
  if (ChatManager* chat = Chat()) chat->ConsentGiven = value;
}

bool ChatPanel::SortItems(const engine::Object& a, const engine::Object& b) {
  const ChatMessageRow* ra = a.GetComponent<ChatMessageRow>();
  const ChatMessageRow* rb = b.GetComponent<ChatMessageRow>();
  if (!ra || !rb) return false;
  // Stamps are optionals: an empty one compares lower than any time, so its row sorts last. Equal
  // stamps give false both ways, as a sort's ordering requires.
  return ra->Timestamp > rb->Timestamp;  // newest first
}

void ChatPanel::Awake() {
  if (!input)
    if (engine::Object* o = object().Find("Input/MessageInput")) input = o->GetComponent<ui::TextInput>();
  if (!table)
    if (engine::Object* o = object().Find("Messages/Content")) table = o->GetComponent<ui::Table>();
  if (table) {
    table->sorting = ui::Table::Sorting::Custom;
    table->sortBy = &ChatPanel::SortItems;
  }
}

void ChatPanel::OnEnable() {
  UpdateConsentButton();
  // Lines that came while the panel was disabled raised no call here, so the rows are made again
  // from the chat's records.
  Rebuild();
  UIEvents::Game::ChatReceived().Subscribe(this, &ChatPanel::OnChatReceived);
}

void ChatPanel::OnDisable() { UIEvents::Game::ChatReceived().Unsubscribe(this, &ChatPanel::OnChatReceived); }

int ChatPanel::RowAmount() const {
  return table ? static_cast<int>(table->object().liveChildCount()) : 0;
}

void ChatPanel::UpdateConsentButton() {
  if (ConsentButtonLabel)
    ConsentButtonLabel->SetTerm(std::string(ConsentGiven() ? Term("generic_term_block") : Term("generic_term_allow")));
}

// Old rows go first, even when chat is blocked, so blocking also empties the list. Without a game
// ConsentGiven is false, which shows the notice and no rows.
void ChatPanel::Rebuild() {
  if (table)
    for (std::size_t i = 0; i < table->object().childCount(); ++i) {
      engine::Object& row = table->object().child(i);
      row.SetActive(false);  // out of the layout now, gone at the end of the frame
      row.Destroy();
    }
  const bool allowed = ConsentGiven();
  if (ConsentLabel) ConsentLabel->SetActive(!allowed);
  if (!allowed || !table || !rowTemplate) return;
  if (const ChatManager* chat = Chat())
    for (const ChatRecord& record : chat->ChatRecords()) rowTemplate(table->object()).Config(record);
}

void ChatPanel::OnChatReceived(ChatRecord* record, bool overflow) {
  if (!record) return;
  if (!ConsentGiven()) {
    // The player's own line coming back means they chat: allow, and show the history.
    if (!record->IsRemote) UpdateConsent(true);
    // UpdateConsent has already rebuilt the rows from the chat's records, so adding one here could
    // show the line twice. A remote line stays out of view until consent is given.
    return;
  }
  if (!table || !rowTemplate) return;
  ChatMessageRow* row = nullptr;
  if (overflow) {
    // The oldest line's row takes the new one; the table then sorts it to the top.
    const std::vector<engine::Object*> ordered = table->Ordered();
    if (!ordered.empty()) row = ordered.back()->GetComponent<ChatMessageRow>();
  }
  // Also reached on overflow when the table is empty or its last object is no chat row.
  if (!row) row = &rowTemplate(table->object());
  row->Config(*record);
}

void ChatPanel::UpdateConsent(bool value) {
  if (value == ConsentGiven()) return;
  // Without a game this write is ignored; the button and the rebuild read the consent back instead
  // of using value, so they still show chat as blocked.
  ConsentGiven(value);
  UpdateConsentButton();
  Rebuild();
}

void ChatPanel::ToggleChatPermission() {
  engine::Analytics::CustomEvent("ToggleChatPermission");
  UpdateConsent(!ConsentGiven());
}

void ChatPanel::SendChatMessage() {
  const std::string text = Trimmed(input ? input->text() : std::string());
  if (text.empty()) return;
  engine::Analytics::CustomEvent("SendChat");
  QXNetwork::Chat chat;
  chat.Message = text;
  chat.Timestamp = QXNetwork::DateTime{std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now())};
  UIEvents::Game::ChatPerformed().Trigger(chat);
  if (input) input->SetText("", false);
  if (InputLabel) InputLabel->SetText("");
}

// --- template

namespace {

ChatMessageRow& MakeRow(engine::Object& parent, const ChatPanelLook& look) {
  ui::Widget& body = ui::MakeContainer(parent, "ChatMessageRow");
  // A starting size only: whoever calls rowTemplate follows with Config, whose Fit sets the size,
  // bubble and text anew.
  body.sizeDelta = {540, 76};
  ui::Panel& bubble = ui::MakePanel(body.object(), "Bubble", ui::StyleColor::SurfaceRaised);
  bubble.cornerRadius = 22;
  bubble.raycastTarget = false;
  bubble.Stretch(0, 6, 0, 6);
  ui::Label& text = ui::MakeLabel(body.object(), "Text", "", false, 28);
  text.Stretch(24, 6, 24, 6);
  ChatMessageRow& row = body.object().AddComponent<ChatMessageRow>();
  row.label = &text;
  row.bubble = &bubble;
  // Both colours come from here, whatever the template held.
  row.LocalUserColor = engine::Color::Hex(0xFFFFFF);
  row.RemoteUserColor = look.remoteText;
  row.LocalBubbleColor = look.localBubble;
  row.RemoteBubbleColor = look.remoteBubble;
  return row;
}

}  // namespace

engine::Object& BuildChatPanel(engine::Object& parent, const ChatPanelLook& look) {
  ui::Panel& root = ui::MakePanel(parent, "ChatPanel", ui::StyleColor::Surface);
  root.Stretch();
  root.object().SetActive(false);  // the behaviour first runs once its parts are set
  root.cornerRadius = 0;
  root.mirrorChildrenInRtl = true;  // back and the switch change ends in Arabic, like the bubbles
  const ui::Style& style = root.style();

  // Top bar: back to the game panel, and the allow/block switch.
  ui::Button& back = ui::MakeButton(root.object(), "ChatBack", "", false, ui::ButtonRole::Ghost, "back");
  back.Place({0, 0}, {0, 0}, {20, 24}, {84, 84});
  back.object().Find("Icon")->GetComponent<ui::Image>()->rtlSprite = "back_rtl";
  back.onClick.Connect([] { UIEvents::Panels::Back().Trigger(PanelControllerKey::GameSidemenu); });
  ui::Image& chatIcon = ui::MakeImage(root.object(), "ChatIcon", "chat");
  chatIcon.Place({0.5f, 0}, {0.5f, 0}, {-70, 40}, {52, 52});
  chatIcon.color = style.textMuted;
  ui::Button& consent = ui::MakeButton(root.object(), "ChatConsent", std::string(Term("generic_term_allow")), true,
                                       ui::ButtonRole::Secondary);
  consent.Place({1, 0}, {1, 0}, {-24, 24}, {220, 84});
  consent.cornerRadius = 22;

  ChatPanel& panel = root.object().AddComponent<ChatPanel>();
  panel.ConsentButtonLabel = consent.label();
  // The handlers here capture the panel by reference; it is a component on the root above these
  // buttons, so it must stay there as long as they can be clicked.
  consent.onClick.Connect([&panel] { panel.ToggleChatPermission(); });

  // The list: newest at the top.
  ui::Panel& listCard = panellook::Card(root.object(), "MessagesCard");
  listCard.Stretch(24, 130, 24, 150);
  listCard.raycastTarget = false;
  engine::Object& scrollObject = root.object().CreateChild("Messages");
  ui::ScrollView& scroll = scrollObject.AddComponent<ui::ScrollView>();
  // Each inset is the card's plus 12 (24 + 12, 130 + 12, 150 + 12), which keeps the rows off the
  // card's border.
  scroll.Stretch(36, 142, 36, 162);
  ui::Table& table = scrollObject.CreateChild("Content").AddComponent<ui::Table>();
  table.columns = 1;
  table.padding = {0, 6};
  table.anchorMin = {0, 0};
  table.anchorMax = {1, 0};
  table.pivot = {0, 0};
  table.sizeDelta = {0, 0};
  table.mirrorInRtl = false;  // each row places its own bubble
  // look is captured by value because the parameter may refer to the default argument, a temporary
  // that is gone once the build returns.
  panel.rowTemplate = [look](engine::Object& parent) -> ChatMessageRow& { return MakeRow(parent, look); };

  ui::Label& notice = ui::MakeLabel(root.object(), "ConsentLabel", "chat_message_consent", true, style.bodySize);
  notice.color = style.textMuted;
  notice.halign = ui::HAlign::Center;
  notice.wrap = true;
  notice.Place({0.5f, 0.5f}, {0, -20}, {480, 200});
  panel.ConsentLabel = &notice.object();

  // Input and send.
  ui::Widget& bar = ui::MakeContainer(root.object(), "Input");
  panellook::RowFromBottom(bar, 30, 96, 24);
  bar.mirrorChildrenInRtl = true;  // send at the end the line is typed towards
  ui::TextInput& input = ui::MakeTextInput(bar.object(), "MessageInput", "chat_hint_type_message", true);
  // The 120 kept free at the end holds the send button, 104 wide, and a gap of 16.
  input.Stretch(0, 0, 120, 0);
  input.maxLength = 120;
  input.onSubmit.Connect([&panel](std::string) { panel.SendChatMessage(); });
  ui::Button& send = ui::MakeButton(bar.object(), "ChatSend", "", false, ui::ButtonRole::Primary, "play");
  send.Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {104, 96});
  send.cornerRadius = 24;
  send.onClick.Connect([&panel] { panel.SendChatMessage(); });

  // Found once at creation; the behaviour was added before its parts.
  panel.input = &input;
  panel.table = &table;
  table.sorting = ui::Table::Sorting::Custom;
  table.sortBy = &ChatPanel::SortItems;
  root.object().SetActive(true);
  return root.object();
}
