/*
 * Drives the dialogs on a live panel stack: a DialogMeta describes title, message and buttons,
 * SmartDialog::Show puts it on the stack, and the tests read labels, icons, visibility and
 * geometry from the panel on top. Presses go through the button's own component, so closing,
 * callbacks and analytics run in their real order. The fixture shares a Localization and an
 * analytics file with the code under test through static setters, which its destructor resets.
 * Further cases check the prepared DialogMeta values directly, without showing them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/analytics/Analytics.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Sprites.h"
#include "theme/ThemeManager.h"
#include "app/persistence/DataManager.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/DialogPanels.h"
#include "ui/dialogs/FlatButton.h"
#include "ui/dialogs/SmartDialog.h"
#include "ui/panels/PanelController.h"
#include "ui/panels/PanelParent.h"

namespace {

// The base class is constructed before these members, which matters because themes reads
// G::App().data in its initialiser.
struct Dialogs : uitest::UiTest {
  engine::Localization localization;
  ThemeManager themes{*G::App().data};
  PanelController* dialogs = nullptr;
  // The process id in the name keeps test processes running at the same time out of each other's
  // file.
  std::filesystem::path analytics = std::filesystem::temp_directory_path() / ("vesk-dialogs-" + std::to_string(::getpid()) + ".jsonl");

  Dialogs() {
    localization.LoadDirectory(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "i18n");
    engine::Localization::SetCurrent(&localization);
    canvas->localization = &localization;
    themes.Setup();
    dialogs = &MakeDialogController(canvas->object());
    // Tests in one process share this path, so a leftover file is removed before reporting is
    // pointed at it; otherwise old lines would be counted.
    std::filesystem::remove(analytics);
    engine::Analytics::SetFile(analytics);
  }
  // The setters are static and outlive the fixture. The current Localization must be cleared here
  // because the member it points to is destroyed right after this body.
  ~Dialogs() override {
    engine::Analytics::SetFile({});
    std::filesystem::remove(analytics);
    engine::Localization::SetCurrent(nullptr);
  }

  // Null both for an empty stack and for a top panel whose behavior is not a SmartDialog, so tests
  // that go on to use the result assert on it or know what they have just shown.
  SmartDialog* Top() const {
    return dialogs->top() ? dynamic_cast<SmartDialog*>(dialogs->top()->behavior) : nullptr;
  }
  static bool Shown(const engine::Object& o) { return o.activeInHierarchy(); }
  static void Press(FlatButton* b) { b->object().GetComponent<engine::ui::Button>()->Press(); }
  // Reads the file afresh on each call. If it does not exist the stream fails to open and the
  // result is simply empty, which is what "nothing reported" looks like.
  std::vector<std::string> AnalyticsLines() const {
    std::vector<std::string> lines;
    std::ifstream in(analytics);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// A dialog owns three button objects whatever its meta holds. Unused ones are hidden rather than
// removed, so the size stays 3 while one is visible.
TEST_F(Dialogs, InfoWithoutCallbackShowsOneOkButtonThatOnlyCloses) {
  SmartDialog::Show(DialogMeta::Info("Title", "Message"));
  SmartDialog* d = Top();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Title->text, "Title");
  EXPECT_EQ(d->Description->text, "Message");
  ASSERT_EQ(d->Buttons.size(), 3u);
  EXPECT_TRUE(Shown(d->Buttons[0]->object()));
  EXPECT_EQ(d->Buttons[0]->titleLabel->text, "OK");
  EXPECT_FALSE(Shown(d->Buttons[1]->object()));
  EXPECT_FALSE(Shown(d->Buttons[2]->object()));
  Press(d->Buttons[0]);
  EXPECT_TRUE(dialogs->panelStack().empty());
}

TEST_F(Dialogs, ButtonsKeepTheirOrderAndTheThirdHidesWhenUnused) {
  std::vector<std::string> ran;
  DialogMeta m;
  m.title = "Log out?";
  // The position in the meta decides the object: the first entry lands in Buttons[0], the second
  // in Buttons[1], and Buttons[2] is left over.
  m.buttons.push_back(DialogMeta::Button::Cancel());
  DialogMeta::Button yes = DialogMeta::Button::Yes();
  yes.callback = [&] { ran.push_back("yes"); };
  m.buttons.push_back(yes);
  SmartDialog::Show(m);
  SmartDialog* d = Top();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Buttons[0]->titleLabel->text, "Cancel");
  EXPECT_EQ(d->Buttons[1]->titleLabel->text, "Yes");
  EXPECT_EQ(d->Buttons[0]->iconSprite->sprite, "exit");
  EXPECT_EQ(d->Buttons[1]->iconSprite->sprite, "confirm");
  EXPECT_FALSE(Shown(d->Buttons[2]->object()));
  EXPECT_EQ(d->Description->text, "") << "no description";
  Press(d->Buttons[1]);
  EXPECT_EQ(ran, std::vector<std::string>{"yes"});
}

// A button's icon leads from the reading side: left of the title in English, right of it
// in Arabic, with the title keeping to the button.
TEST_F(Dialogs, ButtonIconLeadsFromTheReadingSide) {
  SmartDialog::Show(DialogMeta::Info("Title", "Message"));
  FlatButton* ok = Top()->Buttons[0];
  // Ending on English again shows that the mirroring is undone on the same button, not just
  // applied once.
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    const bool rtl = std::string(language) == "ar";
    ASSERT_TRUE(localization.SetCurrentLanguage(language));
    Frames(2);
    const engine::RectF button = engine::ui::WidgetOf(ok->object())->rect();
    const engine::RectF icon = ok->iconSprite->rect(), title = ok->titleLabel->rect();
    EXPECT_EQ(icon.x > title.x, rtl);
    // The gap is measured from the edge where reading starts. In Arabic, a button at x 100 with
    // width 300 and an icon at 346 with width 30 gives 400 - 376 = 24.
    EXPECT_FLOAT_EQ(rtl ? button.x + button.w - (icon.x + icon.w) : icon.x - button.x, 24);
    EXPECT_GE(title.x, button.x);
    EXPECT_LE(title.x + title.w, button.x + button.w);
  }
}

// Captions stay within their buttons and clear of the icons, however many buttons the
// dialog has and however long the caption, and the buttons stay apart inside the card.
TEST_F(Dialogs, CaptionsFitBesideTheirIconsAndButtonsStayApart) {
  const std::vector<std::vector<std::string>> rows = {
      {"Watch a video"},
      {"Cancel", "Watch a video"},
      {"Cancel", "Watch a video and earn coins"},
      {"Cancel", "Watch a video", "Buy"},
  };
  for (const char* language : {"en", "ar"}) {
    ASSERT_TRUE(localization.SetCurrentLanguage(language));
    for (const auto& captions : rows) {
      SCOPED_TRACE(std::string(language) + ", " + std::to_string(captions.size()) + " buttons, " + captions.back());
      DialogMeta m;
      m.title = "Not enough coins";
      for (const std::string& c : captions) {
        DialogMeta::Button b = DialogMeta::Button::OK();
        // The caption alone is replaced, so the icon of the standard OK button stays and there is
        // something for the text to collide with.
        b.title = c;
        m.buttons.push_back(b);
      }
      // The dialog is shown once and then reconfigured for the later rows. The change from English
      // to Arabic therefore also takes it from three buttons back to one.
      if (!Top()) SmartDialog::Show(m);
      SmartDialog* d = Top();
      ASSERT_NE(d, nullptr);
      d->Config(m);
      Frames(3);
      const engine::RectF card = engine::ui::WidgetOf(*d->object().Find("Card"))->rect();
      // Lower than any real position, so the first button of a row passes the overlap check.
      float previousRight = -1e9f;
      for (std::size_t i = 0; i < captions.size(); ++i) {
        FlatButton* b = d->Buttons[i];
        const engine::RectF button = engine::ui::WidgetOf(b->object())->rect();
        const engine::RectF icon = b->iconSprite->rect();
        engine::ui::Label& title = *b->titleLabel;
        const engine::RectF box = title.rect();
        // Both widths are in the label's local units; half a unit is allowed for rounding.
        EXPECT_LE(title.PreferredWidth(), title.localSize().x + 0.5f) << "the caption runs past its label";
        // The text is centred in its label: its drawn extent, in screen units.
        const float drawn = title.PreferredWidth() * box.w / title.localSize().x;
        // With a box at x 100 and 200 wide, a preferred width of 120 in a local width of 160 is
        // drawn 150 wide, so the text spans 125 to 275.
        const float left = box.x + (box.w - drawn) / 2, right = left + drawn;
        EXPECT_TRUE(right <= icon.x || left >= icon.x + icon.w) << "the caption covers the icon";
        EXPECT_GE(button.x, card.x);
        EXPECT_LE(button.x + button.w, card.x + card.w);
        // In Arabic the first button is the rightmost. Negating its right edge makes positions
        // rise in button order again: buttons 200 wide at 500 and then 250 become -700 and -450,
        // and -450 lies past the previous end of -500.
        const float x = language == std::string("ar") ? -(button.x + button.w) : button.x;
        EXPECT_GT(x, previousRight) << "buttons overlap";
        previousRight = x + button.w;
      }
    }
  }
}

TEST_F(Dialogs, ClosingComesBeforeTheActionSoANewDialogStacksAbove) {
  std::vector<std::size_t> stackDuringAction;
  // The action records the stack size before it shows its own dialog. If closing came afterwards,
  // the size would be 1 and the close could take the new dialog instead of the old one.
  SmartDialog::Show(DialogMeta::Error("boom", [&] {
    stackDuringAction.push_back(dialogs->panelStack().size());
    SmartDialog::Show(DialogMeta::Info("Next", "again"));
  }));
  PanelParent* first = dialogs->top();
  Press(Top()->Buttons[0]);
  EXPECT_EQ(stackDuringAction, std::vector<std::size_t>{0}) << "the dialog was closed before its action ran";
  ASSERT_EQ(dialogs->panelStack().size(), 1u);
  EXPECT_NE(dialogs->top(), first);
  // No frame has run since the press, so the first panel can still be examined: it has left the
  // stack and is marked for removal.
  EXPECT_TRUE(first->removing());
  EXPECT_EQ(Top()->Title->text, "Next");
}

TEST_F(Dialogs, ButtonUnderASpinnerClosesTheSpinnerAndStillActs) {
  int ran = 0;
  SmartDialog::Show(DialogMeta::Info("Title", "Message", [&] { ++ran; }));
  SmartDialog* d = Top();
  SmartDialog::ShowLoading();
  ASSERT_EQ(dialogs->topKey(), PanelKey::Panel_Spinner);
  // Calls the handler directly because the spinner covers the dialog. The click takes the spinner
  // off the stack, runs the callback once and leaves the dialog itself open, unlike a press on an
  // uncovered dialog.
  d->OnButtonClick0();
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(dialogs->panelStack().size(), 1u);
  EXPECT_EQ(dialogs->topKey(), PanelKey::Panel_Dialog);
}

TEST_F(Dialogs, DismissRemovesTheSpinnerOnly) {
  SmartDialog::Show(DialogMeta::NoInternet());
  SmartDialog::ShowLoading();
  SmartDialog::Dismiss();
  ASSERT_EQ(dialogs->panelStack().size(), 1u);
  EXPECT_EQ(dialogs->topKey(), PanelKey::Panel_Dialog);
  EXPECT_EQ(Top()->Title->text, "No internet");
  EXPECT_TRUE(Top()->enabled()) << "uncovered, the dialog listens again";
}

// Terms are looked up while the meta is being built. A meta made before a language switch keeps
// its old text, so it should be built when it is about to be shown.
TEST_F(Dialogs, StandardButtonsTakeTheLanguageCurrentWhenBuilt) {
  DialogMeta english = DialogMeta::Error("x");
  ASSERT_TRUE(localization.SetCurrentLanguage("ar"));
  DialogMeta arabic = DialogMeta::Error("x");
  EXPECT_EQ(english.buttons.at(0).title, "OK");
  EXPECT_EQ(arabic.buttons.at(0).title, localization.GetIn("ar", "generic_term_ok"));
  // Guards against the Arabic lookup returning the English text, which the comparison with GetIn
  // alone would not notice.
  EXPECT_NE(arabic.buttons.at(0).title, english.buttons.at(0).title);
  EXPECT_EQ(arabic.title, localization.GetIn("ar", "generic_term_error"));
}

TEST_F(Dialogs, InsufficientCoinsGreysTheVideoButtonWhenNoVideoIsReady) {
  struct Case {
    bool ready;
    const char* title;
  };
  for (Case c : {Case{false, "generic_term_video_ads_unavailable"}, Case{true, "generic_term_video_ad"}}) {
    DialogMeta m = DialogMeta::InsufficientCoins(c.ready);
    EXPECT_EQ(m.title, localization.Get("dialog_title_insufficient_coins"));
    EXPECT_FALSE(m.description.has_value());
    ASSERT_EQ(m.buttons.size(), 2u);
    EXPECT_EQ(m.buttons[0].title, localization.Get("generic_term_cancel"));
    EXPECT_EQ(m.buttons[1].title, localization.Get(c.title));
    EXPECT_EQ(m.buttons[1].icon, "video-Icon");
    EXPECT_EQ(m.buttons[1].disabled, !c.ready);
    EXPECT_EQ(m.buttons[1].analyticsEvent, AnalyticsBinding::Events::MoreCoinsVideoAd);

    SmartDialog::Show(m);
    FlatButton* video = Top()->Buttons[1];
    // A disabled button swaps its looks: foreground and background sprite are hidden and the
    // background label takes their place. That label carries the title in both states, even while
    // hidden.
    EXPECT_EQ(Shown(*video->foregroundContainer), c.ready);
    EXPECT_EQ(Shown(*video->backgroundSprite), c.ready);
    EXPECT_EQ(Shown(video->backgroundLabel->object()), !c.ready);
    EXPECT_EQ(video->backgroundLabel->text, localization.Get(c.title));
    SmartDialog::Dismiss();
  }
}

TEST_F(Dialogs, ButtonPressReportsItsAnalyticsEvent) {
  SmartDialog::Show(DialogMeta::InsufficientCoins(true));
  Press(Top()->Buttons[0]);  // Cancel reports nothing
  EXPECT_TRUE(AnalyticsLines().empty());
  SmartDialog::Show(DialogMeta::InsufficientCoins(true));
  Press(Top()->Buttons[1]);
  auto lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 1u);
  // Matches just the event field, so other fields may be added to the line without breaking the
  // test.
  EXPECT_NE(lines[0].find("\"event\":\"MoreCoinsVideoAd\""), std::string::npos) << lines[0];
}

TEST_F(Dialogs, ReusedButtonObjectsShowAgainForLongerDialogs) {
  SmartDialog* d = Top();
  EXPECT_EQ(d, nullptr);
  SmartDialog::Show(DialogMeta::Info("a", "b"));
  d = Top();
  DialogMeta three;
  three.title = "three";
  // Info left the second and third objects hidden, so Config has to activate them again. The
  // fourth entry is beyond the three objects and is dropped.
  three.buttons = {DialogMeta::Button::Cancel(), DialogMeta::Button::OK(), DialogMeta::Button::Yes(),
                   DialogMeta::Button::OK()};
  d->Config(three);
  for (FlatButton* b : d->Buttons) EXPECT_TRUE(Shown(b->object()));
  EXPECT_EQ(d->Buttons[2]->titleLabel->text, "Yes") << "a fourth meta button has no object";
}

TEST_F(Dialogs, NetworkStatusWithoutAStateHasNoDescription) {
  // A null state is accepted: the dialog still gets a title and one button, and the description
  // stays absent rather than empty.
  DialogMeta m = DialogMeta::NetworkStatus(nullptr);
  EXPECT_EQ(m.title, "Network status");
  EXPECT_FALSE(m.description.has_value());
  ASSERT_EQ(m.buttons.size(), 1u);
  EXPECT_FALSE(m.buttons[0].callback);
}

}  // namespace
