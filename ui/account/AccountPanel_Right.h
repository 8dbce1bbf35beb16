// The account screen: one of three variants for a ghost (no server account yet), a guest
// and a registered player; registration in the browser, logout and a retry of the
// connection.
#pragma once

#include "ui/bindings/NetworkBinding.h"
#include "ui/panels/PanelBehavior.h"

class AccountPanel_Right : public PanelBehavior {
 public:
  engine::Object* GhostPanel = nullptr;
  engine::Object* GuestPanel = nullptr;
  engine::Object* RegisteredUserPanel = nullptr;
  NetworkStateSource networkState;  // empty: the application's

  void Refresh();
  // Opens the registration page of the current user's token in the browser.
  void Register();
  // Asks first; the confirmation logs out.
  void Logout();
  // Goes on at once when the connection waits to retry; otherwise nothing.
  void Retry();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
