/*
 * Drives the chat panel with a real ChatManager and reads the result back from the rows in its
 * table. Incoming lines are added to the manager, as if the server had sent them, and a frame is
 * run before the rows are checked. Whether they show depends on the manager's consent flag, which
 * tests change through the panel's toggle, by receiving an own line, or directly followed by
 * hiding and showing the panel. Outgoing lines take another path: the panel raises an event and
 * leaves the history alone until the line comes back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/events/UIEvents.h"
#include "board/panels/ChatMessageRow.h"
#include "board/panels/ChatPanel.h"
#include "game/ChatManager.h"
#include "panels_fixture.h"

namespace {

using panelstest::PanelsTest;
namespace ui = engine::ui;

QXNetwork::Player Person(const char* uid, const char* name) {
  QXNetwork::Player p;
  p.uid = uid;
  p.username = name;
  p.rating = 1500;
  return p;
}

// Members are built in declaration order, and the chat manager's initializer uses the opponent and
// the limit, so those two must stay above it.
struct ChatPanelTest : ::testing::Test, PanelsTest {
  QXNetwork::Player me = Person("me", "Me");
  QXNetwork::Player them = Person("them", "Them");
  int limit = 20;
  std::unique_ptr<ChatManager> chat = std::make_unique<ChatManager>(them, [this] { return limit; });
  ChatPanel* panel = nullptr;
  int second = 0;

  ChatPanelTest() {
    // The source is installed before the panel is built, so the panel can find its chat from the
    // start. It hands out a plain pointer; the fixture keeps ownership.
    ChatPanel::SetChatSource([this] { return chat.get(); });
    // As wide as the game screen's side area, where the chat is shown.
    ui::Widget& area = ui::MakeContainer(PanelsTest::root(), "SideArea");
    // Both horizontal anchors are 1, which pins the area to the right edge, while the vertical
    // ones run from 0 to 1, so it takes the full height. Only the width of 590 is fixed.
    area.anchorMin = {1, 0};
    area.anchorMax = {1, 1};
    area.pivot = {1, 0.5f};
    area.sizeDelta = {590, 0};
    area.SetAnchoredPosition({0, 0});
    engine::Object& root = BuildChatPanel(area.object());
    panel = root.GetComponent<ChatPanel>();
    Frame(2);
  }
  // Clears the source while the chat manager still exists. Members are destroyed after this body
  // and the PanelsTest base after them, so nothing in that teardown can ask for a chat that is
  // gone.
  ~ChatPanelTest() override { ChatPanel::SetChatSource(nullptr); }

  // A line from `who`, each one second after the last.
  void Receive(const QXNetwork::Player& who, const std::string& text) {
    QXNetwork::ChatEntry entry;
    entry.Chat.Message = text;
    // The counter is raised before use, so three lines carry seconds 1, 2 and 3. No two share a
    // timestamp, which keeps their order unambiguous.
    entry.Chat.Timestamp =
        QXNetwork::DateTime{std::chrono::sys_days{std::chrono::January / 2 / 2026} + std::chrono::seconds(++second)};
    entry.Player = who;
    chat->Add(entry);
    Frame();
  }
  // Rows come in display order, newest first: index 0 is the last line received.
  std::vector<ChatMessageRow*> Rows() const {
    std::vector<ChatMessageRow*> rows;
    for (engine::Object* o : panel->table->Ordered()) rows.push_back(o->GetComponent<ChatMessageRow>());
    return rows;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (ChatMessageRow* r : Rows()) out.push_back(r->label->text);
    return out;
  }
  bool ConsentNotice() const { return panel->ConsentLabel->activeSelf(); }
};

// A remote line that arrives while chat is blocked goes into the history without getting a row.
// Allowing chat builds the row from that history, so nothing has to be received again.
TEST_F(ChatPanelTest, RemoteLinesWaitWhileBlockedAndShowOnceAllowed) {
  EXPECT_TRUE(ConsentNotice());
  // The button names what a press will do, not the current state: it offers to allow while chat is
  // blocked, and to block once it is allowed.
  EXPECT_EQ(panel->ConsentButtonLabel->term, "generic_term_allow");
  Receive(them, "hello");
  EXPECT_EQ(panel->RowAmount(), 0);

  panel->ToggleChatPermission();
  Frame();
  EXPECT_TRUE(chat->ConsentGiven);
  EXPECT_FALSE(ConsentNotice());
  EXPECT_EQ(panel->ConsentButtonLabel->term, "generic_term_block");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"hello"}));

  // Blocking again clears the rows and keeps the history.
  panel->ToggleChatPermission();
  Frame();
  EXPECT_EQ(panel->RowAmount(), 0);
  EXPECT_TRUE(ConsentNotice());
  EXPECT_EQ(chat->ChatRecords().size(), 1u);
  EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"ToggleChatPermission", "ToggleChatPermission"}));
}

// An own line counts as consent. The two remote lines held back until then appear together with
// it, so one arrival takes the table from no rows to three.
TEST_F(ChatPanelTest, OwnLineComingBackAllowsChatAndShowsTheWholeHistory) {
  Receive(them, "one");
  Receive(them, "two");
  Receive(me, "mine");
  EXPECT_TRUE(chat->ConsentGiven);
  EXPECT_FALSE(ConsentNotice());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"mine", "two", "one"}));
}

TEST_F(ChatPanelTest, NewestFirstWithSenderColoursAndSides) {
  // The flag is set directly and not through the toggle, so the panel is hidden and shown to make
  // it rebuild.
  chat->ConsentGiven = true;
  panel->object().SetActive(false);
  panel->object().SetActive(true);  // shown again: rebuilt with chat allowed
  Receive(them, "first");
  Receive(me, "second");
  Frame();
  std::vector<ChatMessageRow*> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->label->text, "second");
  EXPECT_FALSE(rows[0]->isRemote);
  EXPECT_EQ(rows[0]->label->color, engine::Color::Hex(0xFFFFFF));
  EXPECT_EQ(rows[0]->label->halign, rows[0]->LocalUserAlignment);
  EXPECT_TRUE(rows[1]->isRemote);
  EXPECT_EQ(rows[1]->label->color, rows[1]->RemoteUserColor);
  EXPECT_EQ(rows[1]->label->halign, rows[1]->RemoteUserAlignment);
  // Without this check, the two alignment checks above would also pass if both senders were given
  // the same side.
  EXPECT_NE(rows[0]->LocalUserAlignment, rows[0]->RemoteUserAlignment);
}

// With a limit of 20, m0 to m19 fill the table. Two more lines push out m0 and m1, leaving m2 to
// m21 in the same 20 row objects.
TEST_F(ChatPanelTest, AFullHistoryReusesTheOldestRowSoTheTableNeverOutgrowsTheLimit) {
  chat->ConsentGiven = true;
  panel->object().SetActive(false);
  panel->object().SetActive(true);
  for (int i = 0; i < limit; ++i) Receive(them, "m" + std::to_string(i));
  const std::vector<ChatMessageRow*> before = Rows();
  ASSERT_EQ(before.size(), 20u);
  // Reuse changes the order of the rows, so they are compared as a set of pointers, which checks
  // identity alone.
  const std::set<ChatMessageRow*> objects(before.begin(), before.end());

  Receive(me, "m20");
  Receive(them, "m21");
  std::vector<ChatMessageRow*> after = Rows();
  ASSERT_EQ(after.size(), 20u);
  EXPECT_EQ(std::set<ChatMessageRow*>(after.begin(), after.end()), objects);  // same rows, reused
  EXPECT_EQ(after.front()->label->text, "m21");
  EXPECT_EQ(after[1]->label->text, "m20");
  EXPECT_EQ(after.back()->label->text, "m2");  // m0 and m1 dropped
  EXPECT_EQ(chat->ChatRecords().size(), 20u);
}

// The manager records lines whether or not the panel is active. The hidden panel adds no row and
// catches up from the history when it is shown.
TEST_F(ChatPanelTest, LinesArrivingWhileHiddenShowWhenThePanelIsShownAgain) {
  chat->ConsentGiven = true;
  panel->object().SetActive(false);
  Receive(them, "while away");
  EXPECT_EQ(panel->RowAmount(), 0);
  panel->object().SetActive(true);
  Frame();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"while away"}));
}

TEST_F(ChatPanelTest, SendingTrimsTheLineRaisesItAndClearsTheInput) {
  std::vector<QXNetwork::Chat> sent;
  const auto token = UIEvents::Game::ChatPerformed().Subscribe([&](QXNetwork::Chat c) { sent.push_back(c); });
  panel->input->SetText("   \t ");
  panel->SendChatMessage();
  // A line of nothing but spaces and tabs is empty once trimmed, so no event is raised for it.
  EXPECT_TRUE(sent.empty());
  panel->input->SetText("  good game  ");
  panel->SendChatMessage();
  // Unsubscribed before the ASSERT, which returns from the test on failure and would leave a
  // listener holding a reference to the destroyed vector.
  UIEvents::Game::ChatPerformed().Unsubscribe(token);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Message, "good game");
  EXPECT_TRUE(sent[0].Timestamp.has_value());
  EXPECT_EQ(panel->input->text(), "");
  // Nothing is listed until the server sends the line back.
  EXPECT_EQ(chat->ChatRecords().size(), 0u);
  // Two sends were tried but one is logged, so the blank attempt leaves no analytics event either.
  EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"SendChat"}));
}

TEST_F(ChatPanelTest, LinesKeepTheTypedTextForTheLabelToShape) {
  chat->ConsentGiven = true;
  panel->object().SetActive(false);
  panel->object().SetActive(true);
  Receive(them, "gg 2 sure");
  Receive(them, "سلام friend");
  std::vector<ChatMessageRow*> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]->label->text, "gg 2 sure");
  // The label shapes Arabic when it draws; shaping it here as well would do it twice.
  EXPECT_EQ(rows[0]->label->text, "سلام friend");
}

TEST_F(ChatPanelTest, RowsSpanTheListAndLongLinesWrapInsideTheirBubbles) {
  // The own line comes first because it allows chat, so the opponent's line after it gets a row.
  // In the list below, index 0 is the long line, 1 is "short too" and 2 is "short".
  Receive(me, "short");
  Receive(them, "short too");
  const std::string longLine =
      "a rather long line of chat that cannot fit on one line of the side panel, so it has to wrap";
  Receive(me, longLine);
  Frame(3);
  const ui::Widget* list = ui::WidgetOf(*panel->object().Find("Messages"));
  ASSERT_NE(list, nullptr);
  const engine::RectF view = list->rect();
  std::vector<ChatMessageRow*> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  // Containment is checked in two steps, bubble within list and text within bubble. The half unit
  // of slack on the outer step absorbs rounding.
  for (ChatMessageRow* row : rows) {
    const engine::RectF bubble = row->bubble->rect();
    EXPECT_GE(bubble.x, view.x - 0.5f) << row->label->text;
    EXPECT_LE(bubble.x + bubble.w, view.x + view.w + 0.5f) << row->label->text;
    const engine::RectF text = row->label->rect();
    EXPECT_GE(text.x, bubble.x) << row->label->text;
    EXPECT_LE(text.x + text.w, bubble.x + bubble.w) << row->label->text;
  }
  // Own lines end at the list's right edge, the opponent's start at its left.
  EXPECT_NEAR(rows[2]->bubble->rect().x + rows[2]->bubble->rect().w, view.x + view.w, 1.0f);
  EXPECT_NEAR(rows[1]->bubble->rect().x, view.x, 1.0f);
  // The long line wraps within its label, in a taller row.
  ChatMessageRow* wrapped = rows[0];
  ASSERT_EQ(wrapped->label->text, longLine);
  EXPECT_TRUE(wrapped->label->wrap);
  // Lays the text out again with the label's own family, weight and effective size, at the label's
  // width, to learn how many lines it needs.
  const ui::FontSpec spec{wrapped->label->style().fontFamily, wrapped->label->weight,
                          static_cast<int>(wrapped->label->EffectiveFontSize())};
  const std::vector<ui::TextLine> lines = ui::Text::Layout(spec, longLine, wrapped->label->sizeDelta.x);
  EXPECT_GT(lines.size(), 1u);
  for (const ui::TextLine& line : lines) EXPECT_LE(line.width, wrapped->label->sizeDelta.x) << line.text;
  const ui::Widget* tall = ui::WidgetOf(wrapped->object());
  const ui::Widget* single = ui::WidgetOf(rows[2]->object());
  // Every line after the first must add at least one line height: a text of three lines needs a
  // row at least two line heights taller than the single-line row.
  EXPECT_GE(tall->sizeDelta.y, single->sizeDelta.y + static_cast<float>(lines.size() - 1) * ui::Text::LineHeight(spec));
}

// In Arabic the top bar and the input row mirror like the bubbles: back on the right
// pointing right, the allow/block switch on the left, send to the left of the input.
TEST_F(ChatPanelTest, HeaderAndInputRowReadFromTheRightInArabic) {
  // Looks the widget up on each call, because the rectangles move when the language changes.
  auto rect = [&](const char* path) { return ui::WidgetOf(*panel->object().Find(path))->rect(); };
  const ui::Image* backIcon = panel->object().Find("ChatBack/Icon")->GetComponent<ui::Image>();
  // English comes round again at the end to show that the mirroring is undone as well as applied.
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    const bool rtl = std::string(language) == "ar";
    ASSERT_TRUE(localization.SetCurrentLanguage(language));
    Frame(2);
    const engine::RectF root = ui::WidgetOf(panel->object())->rect(), back = rect("ChatBack"), consent = rect("ChatConsent");
    const engine::RectF input = rect("Input/MessageInput"), send = rect("Input/ChatSend");
    EXPECT_EQ(back.x > consent.x, rtl);
    // The margin of 20 is measured from the edge the back button sits at: the right edge in
    // Arabic, the left one in English.
    EXPECT_FLOAT_EQ(rtl ? root.x + root.w - (back.x + back.w) : back.x - root.x, 20) << "same margin from its edge";
    EXPECT_EQ(backIcon->DrawnSprite(), rtl ? "back_rtl" : "back");
    EXPECT_EQ(send.x < input.x, rtl);
    // Whichever of the two stands on the left must end before the other begins: send before input
    // in Arabic, input before send in English.
    EXPECT_LE(rtl ? send.x + send.w : input.x + input.w, rtl ? input.x : send.x) << "input and send do not overlap";
  }
}

}  // namespace
