// The account screen: one of three variants for a ghost (no server account yet), a guest
// and a registered player; registration, sign-in and password change in the browser,
// logout and a retry of the connection.
#pragma once

#include <memory>

#include "ui/bindings/NetworkBinding.h"
#include "ui/panels/PanelBehavior.h"

class AuthOperation;

class AccountPanel_Right : public PanelBehavior {
 public:
  engine::Object* GhostPanel = nullptr;
  engine::Object* GuestPanel = nullptr;
  engine::Object* RegisteredUserPanel = nullptr;
  NetworkStateSource networkState;  // empty: the application's

  AccountPanel_Right();
  ~AccountPanel_Right() override;

  void Refresh();
  // Opens the account portal in the browser, with a one-time code asked for with the
  // current user's token: its registration page (its password page for a registered
  // player), or its sign-in page.
  void Register();
  void SignIn();
  // Asks first; the confirmation logs out.
  void Logout();
  // Goes on at once when the connection waits to retry; otherwise nothing.
  void Retry();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OpenPortal(bool signIn);

  std::unique_ptr<AuthOperation> portalCode_;  // the request in flight, cancelled with the screen
};
