/*
 * Builds ready-made dialog descriptions as plain values, without showing anything; SmartDialog
 * turns them into a screen. Error and NoInternet are Info with translated texts, and the buttons
 * come from the small Button factories. Texts are translated when the value is made, so one kept
 * across a language change keeps its old wording.
 */
#include "ui/dialogs/DialogMeta.h"

#include "engine/i18n/Localization.h"
#include "net/state/NetworkState.h"

using engine::Term;

std::string DialogMeta::Translate(std::string_view key) {
  const engine::Localization* l = engine::Localization::Current();
  return l ? l->Get(key) : std::string(key);
}

DialogMeta::Button DialogMeta::Button::OK() {
  Button b;
  b.title = Translate(Term("generic_term_ok"));
  // A name in the game's spelling, which SmartDialog::Config resolves against the sheet when the
  // dialog is filled.
  b.icon = "confirm-icon";
  return b;
}

DialogMeta::Button DialogMeta::Button::Yes() {
  Button b;
  b.title = Translate(Term("generic_term_yes"));
  b.icon = "confirm-icon";
  return b;
}

DialogMeta::Button DialogMeta::Button::Cancel() {
  Button b;
  b.title = Translate(Term("generic_term_cancel"));
  b.icon = "exit-icon";
  return b;
}

DialogMeta DialogMeta::Info(std::string title, std::string message, std::function<void()> callback) {
  DialogMeta m;
  m.title = std::move(title);
  m.description = std::move(message);
  Button ok = Button::OK();
  // An empty callback is allowed: the button then only closes the dialog.
  ok.callback = std::move(callback);
  m.buttons.push_back(std::move(ok));
  return m;
}

DialogMeta DialogMeta::Error(std::string reason, std::function<void()> callback) {
  return Info(Translate(Term("generic_term_error")), std::move(reason), std::move(callback));
}

DialogMeta DialogMeta::NoInternet(std::function<void()> callback) {
  return Info(Translate(Term("dialog_title_no_internet")), Translate(Term("dialog_message_no_internet")),
              std::move(callback));
}

DialogMeta DialogMeta::NetworkStatus(const NetworkState::Base* state) {
  DialogMeta m;
  m.title = Translate(Term("dialog_title_network_status"));
  // Without a state the description stays unset, and the dialog shows an empty text there.
  if (state) m.description = state->description();
  m.buttons.push_back(Button::OK());
  return m;
}

DialogMeta DialogMeta::InsufficientCoins(bool canShowRewardedAd) {
  DialogMeta m;
  m.title = Translate(Term("dialog_title_insufficient_coins"));
  // Order matters: the first button takes the normal colour and the later ones the action colour
  // in the dialog panel.
  m.buttons.push_back(Button::Cancel());
  Button video;
  video.title = Translate(canShowRewardedAd ? Term("generic_term_video_ad") : Term("generic_term_video_ads_unavailable"));
  video.icon = "video-Icon";
  // The button leaves here without a callback. A caller that wants the video to play must set one
  // on buttons[1] before showing the dialog.
  video.disabled = !canShowRewardedAd;
  video.analyticsEvent = AnalyticsBinding::Events::MoreCoinsVideoAd;
  m.buttons.push_back(std::move(video));
  return m;
}
