/*
 * Swaps the account screen between its three panels as the user changes, and carries out the
 * actions behind their buttons. While the screen is enabled, a user update leads to Refresh, which
 * reads the current user afresh. Registration and sign-in share one path: a one-time code is
 * requested with the user's token, and the browser opens at a link built from it. Disabling the
 * screen ends both the subscription and the pending request.
 */
#include "ui/account/AccountPanel_Right.h"

#include "app/AppManager.h"
#include "app/R.h"
#include "app/events/UIEvents.h"
#include "engine/Platform.h"
#include "engine/i18n/Localization.h"
#include "net/http/AuthOperation.h"
#include "net/state/NetworkState.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/SmartDialog.h"

namespace {

// Falls back to User::Ghost() while the application, its user manager or its user is absent, so
// callers need no null test.
const User& CurrentUser() {
  AppManager* app = AppManager::Published();
  return app && app->users && app->users->currentUser() ? *app->users->currentUser() : User::Ghost();
}

}  // namespace

// Defined here, where AuthOperation is complete: unique_ptr cannot delete a type that is only
// forward-declared, as in the header.
AccountPanel_Right::AccountPanel_Right() = default;
AccountPanel_Right::~AccountPanel_Right() = default;

void AccountPanel_Right::OnEnable() {
  UIEvents::User::OnUpdate().Subscribe(this, &AccountPanel_Right::Refresh);
  Refresh();
}

void AccountPanel_Right::OnDisable() {
  UIEvents::User::OnUpdate().Unsubscribe(this, &AccountPanel_Right::Refresh);
  portalCode_.reset();
}

void AccountPanel_Right::Refresh() {
  // Hiding all three first leaves no stale panel when a ghost becomes a guest. Pointers still null
  // during building are skipped.
  for (engine::Object* o : {GhostPanel, GuestPanel, RegisteredUserPanel})
    if (o) o->SetActive(false);
  const User& user = CurrentUser();
  engine::Object* shown = user.isGhost() ? GhostPanel : user.isGuest() ? GuestPanel : RegisteredUserPanel;
  if (shown) shown->SetActive(true);
}

void AccountPanel_Right::Register() { OpenPortal(false); }

void AccountPanel_Right::SignIn() { OpenPortal(true); }

void AccountPanel_Right::OpenPortal(bool signIn) {
  const User& user = CurrentUser();
  // A ghost has no token to ask with.
  if (!user.token()) return;
  engine::Localization* localization = engine::Localization::Current();
  const std::string language = localization ? localization->CurrentLanguage().code : engine::Localization::kFallbackCode;
  auto failed = [] {
    DialogMeta meta;
    meta.title = DialogMeta::Translate(engine::Term("generic_term_error"));
    meta.description = DialogMeta::Translate(engine::Term("account_message_portal_failed"));
    meta.buttons = {DialogMeta::Button::OK()};
    SmartDialog::Show(std::move(meta));
  };
  // Replacing the pointer drops an earlier request. The callbacks copy what they need and do not
  // touch the panel.
  portalCode_ = std::make_unique<AuthOperation>(
      [language, signIn, failed](const std::string& code) {
        // A successful answer without a code is reported like a failed request.
        if (code.empty()) return failed();
        engine::Platform::OpenURL(R::RegistrationURL(code, language, signIn));
      },
      [failed](const APIError&) { failed(); });
  portalCode_->PortalCode(*user.token());
}

void AccountPanel_Right::Logout() {
  DialogMeta meta;
  meta.title = DialogMeta::Translate(engine::Term("generic_term_logout"));
  meta.description = DialogMeta::Translate(engine::Term("account_message_logout"));
  DialogMeta::Button yes = DialogMeta::Button::Yes();
  yes.callback = [] {
    AppManager* app = AppManager::Published();
    if (app && app->users) app->users->Logout();
  };
  meta.buttons = {DialogMeta::Button::Cancel(), std::move(yes)};
  SmartDialog::Show(std::move(meta));
}

void AccountPanel_Right::Retry() {
  NetworkState::Base* state = networkState ? networkState() : CurrentNetworkState();
  if (auto* cooldown = dynamic_cast<NetworkState::RetryCooldown*>(state)) cooldown->Retry();
}
