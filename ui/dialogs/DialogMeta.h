// What a dialog shows: a title, a description and up to three buttons, each closing the
// dialog and then running its action.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/bindings/AnalyticsBinding.h"

namespace NetworkState {
class Base;
}

struct DialogMeta {
  struct Button {
    std::string title;  // already translated
    std::string icon;   // sprite name ("confirm-icon")
    bool disabled = false;
    std::function<void()> callback;
    AnalyticsBinding::Events analyticsEvent = AnalyticsBinding::Events::None;

    // Made anew on each call, in the language current then.
    static Button OK();
    static Button Yes();
    static Button Cancel();
  };

  std::string title;
  std::optional<std::string> description;
  std::vector<Button> buttons;

  static DialogMeta Info(std::string title, std::string message, std::function<void()> callback = nullptr);
  static DialogMeta Error(std::string reason, std::function<void()> callback = nullptr);
  static DialogMeta NoInternet(std::function<void()> callback = nullptr);
  // The connection state's description (none without a state).
  static DialogMeta NetworkStatus(const NetworkState::Base* state);
  // Cancel, then the video button: greyed, and titled as unavailable, when no rewarded
  // video can be shown now.
  static DialogMeta InsufficientCoins(bool canShowRewardedAd);

  // The current language's text of a term (the key itself without a localization service).
  static std::string Translate(std::string_view key);
};
