/*
 * Builds a fresh insufficient-coins dialog on each click and hands it to SmartDialog. MoreCoins
 * takes the ready-made description and gives its action to the button tagged with the video
 * advert's analytics event.
 */
#include "ui/bindings/DialogBinding.h"

#include <stdexcept>
#include <string>

#include "app/AppManager.h"
#include "net/sync/VideoAdsManager.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/SmartDialog.h"

DialogMeta DialogBinding::Meta() const {
  if (selection != Selection::MoreCoins)
    throw std::invalid_argument("DialogBinding: selection " + std::to_string(static_cast<int>(selection)) +
                                " is not a DialogBinding.Selection");
  return MoreCoins();
}

DialogMeta DialogBinding::MoreCoins() {
  AppManager* app = AppManager::Published();
  VideoAdsManager* ads = app ? app->videoAds.get() : nullptr;
  // Sampled once, while the dialog is built; no manager counts as no advert ready.
  DialogMeta meta = DialogMeta::InsufficientCoins(ads && ads->canShowRewardedAd());
  // The manager is looked up when the video button is pressed.
  for (DialogMeta::Button& button : meta.buttons)
    if (button.analyticsEvent == AnalyticsBinding::Events::MoreCoinsVideoAd)
      button.callback = [] {
        // Nothing is captured, so a press after the manager has gone does nothing.
        AppManager* a = AppManager::Published();
        if (a && a->videoAds) a->videoAds->ShowRewardedAd();
      };
  return meta;
}

void DialogBinding::OnClick() { SmartDialog::Show(Meta()); }
