/*
 * Shows dialogs through panel events and fills the dialog panel from a DialogMeta. Show sends the
 * event with a callback, and Config runs once the panel is there. The meta is then kept, because a
 * later press looks up its action in it by slot index.
 */
#include "ui/dialogs/SmartDialog.h"

#include "app/events/UIEvents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/bindings/UIHelper.h"
#include "ui/dialogs/FlatButton.h"

void SmartDialog::Show(DialogMeta meta) {
  // Shared ownership keeps the meta alive for the callback, which may run after this function has
  // returned, and keeps the callback cheap to copy.
  auto shared = std::make_shared<DialogMeta>(std::move(meta));
  UIEvents::Panels::Show().Trigger(
      PanelKey::Panel_Dialog,
      [shared](PanelBehavior* shown, PanelBehavior*) {
        // The cast leaves any other kind of panel alone.
        if (auto* dialog = dynamic_cast<SmartDialog*>(shown)) dialog->Config(*shared);
      },
      PanelControllerKey::Dialogs);
}

void SmartDialog::ShowLoading() {
  UIEvents::Panels::Show().Trigger(PanelKey::Panel_Spinner, nullptr, PanelControllerKey::Dialogs);
}

void SmartDialog::Dismiss() { UIEvents::Panels::Back().Trigger(PanelControllerKey::Dialogs); }

void SmartDialog::Config(DialogMeta m) {
  meta = std::move(m);
  if (Title) Title->SetText(meta.title);
  if (Description) Description->SetText(meta.description.value_or(""));
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    FlatButton* button = Buttons[i];
    if (!button) continue;
    // Slots beyond the given buttons are hidden, and buttons beyond the slots are not shown.
    if (i >= meta.buttons.size()) {
      button->object().SetActive(false);
      continue;
    }
    const DialogMeta::Button& b = meta.buttons[i];
    if (button->titleLabel) button->titleLabel->SetText(b.title);
    if (button->backgroundLabel) button->backgroundLabel->SetText(b.title);
    if (button->iconSprite) {
      std::optional<std::string> sprite = UIHelper::GetSpriteFromSpriteSheet(b.icon);
      if (sprite) {
        button->iconSprite->sprite = *sprite;
        button->iconSprite->SetNativeSize();
      }
      // An icon missing from the sheet is hidden, so no earlier picture stays beside the new
      // title.
      button->iconSprite->object().SetActive(sprite.has_value());
    }
    button->Track(b.analyticsEvent);
    if (button->foregroundContainer) button->foregroundContainer->SetActive(!b.disabled);
    if (button->backgroundSprite) button->backgroundSprite->SetActive(!b.disabled);
    if (button->backgroundLabel) button->backgroundLabel->object().SetActive(b.disabled);
    // Set again each time, since an earlier Config may have hidden this slot.
    button->object().SetActive(true);
  }
}

void SmartDialog::Dismiss(std::size_t index) {
  // Copied first: closing may start this dialog's removal, and the action may show another.
  std::function<void()> action = index < meta.buttons.size() ? meta.buttons[index].callback : nullptr;
  // An index past the last button still closes the dialog, just without an action.
  Dismiss();
  if (action) action();
}
