// Rewarded and skippable video adverts: shows them through the advertising service and
// reports every finished one to the server until the server acknowledges it. The ids of
// unacknowledged adverts are stored, so a view is never lost, offline or across restarts.
#pragma once

#include <functional>
#include <string>

#include "net/sync/AdvertisingService.h"

class DataManager;
class NetworkManager;
class UserManager;

class VideoAdsManager final : public AdvertisingService::Listener {
 public:
  struct Zones {
    static constexpr const char* BasicRewardedAd = "rewardedVideo";
    static constexpr const char* BasicSkippableAd = "skippableVideo";
  };

  VideoAdsManager(AdvertisingService& service, NetworkManager& network, DataManager& data, UserManager& users,
                  bool debugBuild);
  ~VideoAdsManager() override;
  VideoAdsManager(const VideoAdsManager&) = delete;
  VideoAdsManager& operator=(const VideoAdsManager&) = delete;

  void Setup();

  bool canShowRewardedAd() const;
  bool canShowSkippableAd() const;
  // Calls `callback` at once when no skippable advert is ready, else after the advert.
  void ShowSkippableAdIfAvailable(std::function<void()> callback);
  void ShowRewardedAd();

  void StoreNewVideoAdId();
  // Reports every pending id when online; each "ok" clears its id.
  void ConsumePendingVideoAdIds();
  void ClearPendingVideoAdId(const std::string& uid);
  void ClearPendingVideoAdIds();

  void OnAdReady(const std::string& placement) override;
  void OnAdError(const std::string& message) override;
  void OnAdStart(const std::string& placement) override;
  void OnAdFinish(const std::string& placement, AdvertisingService::ShowResult result) override;

  // A new random (version 4) GUID in its usual text form.
  static std::string NewGuid();

 private:
  AdvertisingService& service_;
  NetworkManager& network_;
  DataManager& data_;
  UserManager& users_;
  bool debugBuild_;
  bool subscribed_ = false;
  std::function<void()> _onAdCompletedCallback;
};
