/*
 * Sends the account press as an event to the right-hand menu controller and opens a dialog for the
 * network press.
 */
#include "ui/panels/Panel_InfoBar.h"

#include "app/events/UIEvents.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/SmartDialog.h"

void Panel_InfoBar::AccountPressed() {
  UIEvents::Panels::Show().Trigger(PanelKey::Panel_Account, nullptr, PanelControllerKey::MenuRight);
}

void Panel_InfoBar::NetworkPressed() {
  // Calling an empty std::function throws, so an unset source is passed on as null.
  SmartDialog::Show(DialogMeta::NetworkStatus(networkState ? networkState() : nullptr));
}
