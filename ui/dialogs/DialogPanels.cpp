/*
 * Builds the object trees of the dialog layer in code: the dialog card, the spinner, and the
 * fading wrapper they appear in. MakeDialogController hands these builders to a PanelController
 * under the keys that SmartDialog triggers. BuildDialogPanel creates three button slots and wires
 * each to the SmartDialog on its root, which later fills or hides them. ButtonRow then lays out
 * whichever slots are active.
 */
#include "ui/dialogs/DialogPanels.h"

#include <algorithm>
#include <vector>

#include "engine/ui/Build.h"
#include "engine/ui/ShrinkToFit.h"
#include "engine/ui/UITweens.h"
#include "theme/ThemeSpriteColorBinding.h"
#include "ui/dialogs/FlatButton.h"
#include "ui/dialogs/SmartDialog.h"
#include "ui/dialogs/Spinner.h"
#include "ui/panels/PanelController.h"
#include "ui/panels/PanelParent.h"

namespace eui = engine::ui;

namespace {

// The dialog's shown buttons side by side, centred, in reading order.
class ButtonRow : public eui::Widget {
 public:
  // Three cells and two gaps fill the row exactly: 3 * 260 + 2 * 20 = 820, the width
  // BuildDialogPanel gives it.
  glm::vec2 cell{260, 96};  // the narrowest cell: three buttons in the row
  float widest = 380;        // one or two buttons share the row up to this width
  float spacing = 20;

  void ArrangeChildren() override {
    // Inactive children are skipped, so the slots SmartDialog hides leave no gap and the rest stay
    // centred.
    std::vector<eui::Widget*> shown;
    for (std::size_t i = 0; i < object().childCount(); ++i)
      if (object().child(i).activeSelf())
        if (eui::Widget* w = eui::WidgetOf(object().child(i))) shown.push_back(w);
    if (shown.empty()) return;
    // Children are kept in reading order, so a right-to-left canvas needs them placed from the
    // other end.
    if (canvas() && canvas()->IsRightToLeft()) std::reverse(shown.begin(), shown.end());
    // In the 820-wide row, two buttons could take 400 each and are held to 380, one is held to 380
    // too, and three get 260.
    const float n = static_cast<float>(shown.size());
    // Fewer buttons get wider cells, so longer captions keep their full size.
    const float width = std::clamp((localSize().x - (n - 1) * spacing) / n, cell.x, widest);
    // The centre of the leftmost cell, measured from the middle of the row. Two 380-wide cells
    // with a gap of 20 start at -390 + 190 = -200, and the next lands at 200.
    float x = -(n * width + (n - 1) * spacing) / 2 + width / 2;
    for (eui::Widget* w : shown) {
      // Anchoring and pivoting on the centre is what lets x be an offset from the middle of the
      // row.
      w->anchorMin = w->anchorMax = w->pivot = glm::vec2(0.5f);
      w->sizeDelta = {width, cell.y};
      w->SetAnchoredPosition({x, 0});
      x += width + spacing;
    }
  }
};

eui::Panel& Dim(engine::Object& parent) {
  eui::Panel& dim = eui::MakePanel(parent, "Dim");
  dim.Stretch();
  dim.color = engine::Color::Hex(0x000000, 150);
  dim.cornerRadius = 0;
  return dim;
}

FlatButton& MakeFlatButton(engine::Object& parent, const std::string& name, int index) {
  // Makes one slot with two looks: icon and title over a coloured background, or a greyed title
  // alone. SmartDialog::Config switches between them by activating one set and hiding the other.
  // Slot 0 gets the normal style, the others the action style.
  eui::Button& b = eui::MakeButton(parent, name, "", false, index == 0 ? eui::ButtonRole::Secondary : eui::ButtonRole::Primary);
  engine::Object& o = b.object();
  // The caption the builder made becomes the foreground's title.
  o.Find("Label")->Destroy();
  FlatButton& flat = o.AddComponent<FlatButton>();
  eui::Panel& bg = eui::MakePanel(o, "Background", eui::StyleColor::Accent);
  bg.Stretch();
  // The background covers the whole button, so it must let presses through to the button under it.
  bg.raycastTarget = false;
  bg.cornerRadius = b.style().cornerRadius;
  bg.object().AddComponent<ThemeSpriteColorBinding>(index == 0 ? ThemeSpriteColorBinding::Selection::NormalButtonColor
                                                                 : ThemeSpriteColorBinding::Selection::ActionButtonColor);
  eui::Widget& fg = eui::MakeContainer(o, "Foreground");
  fg.Stretch();
  fg.mirrorChildrenInRtl = true;  // the icon leads from the reading side, as on the other buttons
  eui::Image& icon = eui::MakeImage(fg.object(), "Icon", "confirm");
  // A starting size only: SmartDialog::Config sets the icon to its sprite's native size, which is
  // why the title leaves room for more than 44.
  icon.Place({0, 0.5f}, {0, 0.5f}, {24, 0}, {44, 44});
  eui::Label& title = eui::MakeLabel(fg.object(), "Title", "", false, b.style().bodySize);
  title.Stretch(100, 0, 24, 0);  // clear of a 64-wide icon at 24
  title.halign = eui::HAlign::Center;
  title.weight = eui::FontWeight::Bold;
  if (index != 0) title.color = b.style().textOnAccent;
  title.object().AddComponent<eui::ShrinkToFit>();  // captions of any language stay clear of the icon
  // A child of the button itself and not of the foreground, since it must show while the
  // foreground is hidden. It has no icon beside it, so both insets are 24.
  eui::Label& greyed = eui::MakeLabel(o, "DisabledTitle", "", false, b.style().bodySize);
  greyed.Stretch(24, 0, 24, 0);
  greyed.halign = eui::HAlign::Center;
  greyed.color = b.style().disabledText;
  greyed.object().AddComponent<eui::ShrinkToFit>();
  greyed.object().SetActive(false);
  b.role = eui::ButtonRole::Ghost;
  b.disabledColor = b.style().disabled;
  // These pointers are borrowed: they refer to children of the same button and go away with it.
  flat.foregroundContainer = &fg.object();
  flat.titleLabel = &title;
  flat.backgroundLabel = &greyed;
  flat.iconSprite = &icon;
  flat.backgroundSprite = &bg.object();
  return flat;
}

}  // namespace

engine::Object& BuildDialogPanel(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "Dialog");
  root.Stretch();
  root.raycastTarget = true;  // the dialog is modal
  Dim(root.object());
  SmartDialog& dialog = root.object().AddComponent<SmartDialog>();

  eui::Panel& card = eui::MakePanel(root.object(), "Card");
  // The parts stack inside the 470 height: title from 40 to 100, description from 116 to 296,
  // buttons from 334 to 430. The 820-wide row leaves 40 on each side of the card. A change to one
  // block has to fit the others.
  card.Place({0.5f, 0.5f}, {0, 0}, {900, 470});
  card.shadowBlur = 30;
  card.cornerRadius = 28;
  card.object().AddComponent<ThemeSpriteColorBinding>(ThemeSpriteColorBinding::Selection::UserContextBackgroundColor);
  eui::Label& title = eui::MakeLabel(card.object(), "Title", "", false, card.style().headingSize);
  title.Place({0.5f, 0}, {0.5f, 0}, {0, 40}, {800, 60});
  title.halign = eui::HAlign::Center;
  title.weight = eui::FontWeight::Bold;
  eui::Label& description = eui::MakeLabel(card.object(), "Description", "", false, card.style().bodySize);
  description.Place({0.5f, 0}, {0.5f, 0}, {0, 116}, {800, 180});
  description.halign = eui::HAlign::Center;
  description.valign = eui::VAlign::Top;
  description.wrap = true;
  description.color = card.style().textMuted;

  ButtonRow& row = card.object().CreateChild("Buttons").AddComponent<ButtonRow>();
  row.Place({0.5f, 1}, {0.5f, 1}, {0, -40}, {820, 96});
  dialog.Title = &title;
  dialog.Description = &description;
  // Slot i shows meta.buttons[i], so the slots must be pushed in this order. A fourth would also
  // need its own handler in SmartDialog.
  for (int i = 0; i < 3; ++i) {
    FlatButton& b = MakeFlatButton(row.object(), "Button" + std::to_string(i), i);
    dialog.Buttons.push_back(&b);
    auto* button = b.object().GetComponent<eui::Button>();
    // The index is copied because the loop variable is gone by the time of a click. The dialog can
    // be held by reference since it sits on the root above this button.
    button->onClick.Connect([&dialog, i] {
      if (i == 0) dialog.OnButtonClick0();
      if (i == 1) dialog.OnButtonClick1();
      if (i == 2) dialog.OnButtonClick2();
    });
  }
  return root.object();
}

engine::Object& BuildSpinnerPanel(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "Spinner");
  root.Stretch();
  // Takes the presses over the whole screen, so nothing below can be used while waiting.
  root.raycastTarget = true;
  Dim(root.object());
  eui::Panel& puck = eui::MakePanel(root.object(), "Puck", eui::StyleColor::Surface);
  puck.Place({0.5f, 0.5f}, {0, 0}, {200, 200});
  // Half of the 200 side, which turns the square panel into a circle.
  puck.cornerRadius = 100;
  puck.shadowBlur = 24;
  puck.object().CreateChild("Dots").AddComponent<Spinner>().Place({0.5f, 0.5f}, {0, 0}, {150, 150});
  return root.object();
}

engine::Object& BuildFadingParent(engine::Object& parent) {
  engine::Object& o = parent.CreateChild("PanelParent");
  o.AddComponent<eui::Widget>().Stretch();
  PanelParent& wrapper = o.AddComponent<PanelParent>();
  auto& fade = o.AddComponent<eui::TweenAlpha>(0.0f, 1.0f);
  fade.value.duration = 0.2f;
  fade.value.ease = engine::Ease::OutQuad;
  // Starts the wrapper fully transparent, so the panel does not flash up before its fade begins.
  fade.value.SetFactor(0.0f);
  auto& cover = o.AddComponent<eui::TweenAlpha>(1.0f, 0.0f);
  cover.value.duration = 0.15f;
  // The two transitions have separate tweens: the main one fades from clear to opaque in 0.2
  // seconds, the sub one from opaque to clear in 0.15.
  wrapper.mainTransitionTweens = {&fade};
  wrapper.subTransitionTweens = {&cover};
  wrapper.transitionInClip = engine::SoundId::TransitionIn;
  wrapper.transitionOutClip = engine::SoundId::TransitionOut;
  return o;
}

PanelController& MakeDialogController(engine::Object& canvasRoot) {
  eui::Widget& layer = eui::MakeContainer(canvasRoot, "Dialogs");
  layer.Stretch();
  PanelController& c = layer.object().AddComponent<PanelController>();
  // SmartDialog sends its show and back events with this key, so the layer must answer to it.
  c.ID = PanelControllerKey::Dialogs;
  c.ParentPrefab = BuildFadingParent;
  Panel dialog;
  dialog.Name = PanelKey::Panel_Dialog;
  dialog.Prefab = BuildDialogPanel;
  Panel spinner;
  spinner.Name = PanelKey::Panel_Spinner;
  spinner.Prefab = BuildSpinnerPanel;
  // The names must stay those that SmartDialog::Show and ShowLoading ask for. The builders are
  // only listed here, not run.
  c.Panels = {dialog, spinner};
  return c;
}
