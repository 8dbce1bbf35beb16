/*
 * Runs the two halves of the user-name form, which share no pointer and talk only through events.
 * The right half raises SaveChanges; the left half answers by sending the name over the global
 * channel. It raises ChangesPending with true before the request and with false on the reply, and
 * the right half hides its button in between. An error in the reply ends up in the left half's
 * error line.
 */
#include "ui/account/EditInfoPanel.h"

#include <map>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "net/global/GlobalChannel.h"
#include "net/state/NetworkState.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/SmartDialog.h"

using engine::Term;

// Codes without a text of their own fall to the default and show the unknown-error term, so a new
// code still gives a readable line.
std::string EditInfoPanel_Left::ErrorTerm(ChannelError::Code code) {
  switch (code) {
    case ChannelError::Code::BackendDomain: return std::string(Term("channel_error_backend_domain"));
    case ChannelError::Code::Timeout: return std::string(Term("channel_error_timeout"));
    case ChannelError::Code::Global_InvalidUsername: return std::string(Term("channel_error_global_invalid_username"));
    default: return std::string(Term("generic_message_unknown_error"));
  }
}

void EditInfoPanel_Left::Start() {
  if (errorLabel) errorLabel->object().SetActive(false);
  AppManager* app = AppManager::Published();
  const User& user = app && app->users && app->users->currentUser() ? *app->users->currentUser() : User::Ghost();
  if (usernameInput) usernameInput->SetText(user.account.username.value_or(""), false);
}

void EditInfoPanel_Left::OnEnable() {
  UIEvents::EditInfo::SaveChanges().Subscribe(this, &EditInfoPanel_Left::OnSaveChanges);
}

void EditInfoPanel_Left::OnDisable() {
  UIEvents::EditInfo::SaveChanges().Unsubscribe(this, &EditInfoPanel_Left::OnSaveChanges);
}

// The shared cell outlives this call, so it is emptied here: a callback that still locks it reads
// null instead of a dead panel.
void EditInfoPanel_Left::OnDestroy() { *self_ = nullptr; }

void EditInfoPanel_Left::OnSaveChanges() {
  NetworkState::Base* state = networkState ? networkState() : CurrentNetworkState();
  auto* online = dynamic_cast<NetworkState::Online*>(state);
  // This check comes before ChangesPending is raised, so an offline attempt leaves the save button
  // where it was.
  if (!online || !online->globalChannel) {
    SmartDialog::Show(DialogMeta::NoInternet());
    return;
  }
  if (errorLabel) errorLabel->object().SetActive(false);
  UIEvents::EditInfo::ChangesPending().Trigger(true);
  const std::string name = usernameInput ? usernameInput->text() : std::string();
  // The callback holds a weak reference rather than `this`, because the reply can come after the
  // screen is gone.
  std::weak_ptr<EditInfoPanel_Left*> self = self_;
  online->globalChannel->ProfileUpdate({{"username", name}}, [self](const std::optional<ChannelError>& error) {
    // Raised before the check that the panel lives: the right half must get its button back even
    // when there is no left half to show the result.
    UIEvents::EditInfo::ChangesPending().Trigger(false);
    std::shared_ptr<EditInfoPanel_Left*> alive = self.lock();
    if (!alive || !*alive) return;
    (*alive)->OnReply(error);
  });
}

// Success needs no work here, since OnSaveChanges already hid the line left by an earlier failure.
void EditInfoPanel_Left::OnReply(const std::optional<ChannelError>& error) {
  if (!error || !errorLabel) return;
  errorLabel->SetTerm(ErrorTerm(error->code));
  errorLabel->object().SetActive(true);
}

void EditInfoPanel_Right::OnEnable() {
  UIEvents::EditInfo::ChangesPending().Subscribe(this, &EditInfoPanel_Right::OnChangesPending);
}

void EditInfoPanel_Right::OnDisable() {
  UIEvents::EditInfo::ChangesPending().Unsubscribe(this, &EditInfoPanel_Right::OnChangesPending);
}

void EditInfoPanel_Right::SaveChangesPressed() { UIEvents::EditInfo::SaveChanges().Trigger(); }

void EditInfoPanel_Right::OnChangesPending(bool pending) {
  if (saveButton) saveButton->SetActive(!pending);
}
