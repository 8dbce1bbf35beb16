/*
 * Takes an advert from the request to show it through to the server's acknowledgement. OnAdFinish
 * gives a finished advert a new id in the stored list and sends that list; an acknowledgement
 * removes its id again. Network state changes trigger the same send, which is how ids stored
 * offline go out later. Setup must be called first, or neither advert results nor state changes
 * arrive here.
 */
#include "net/sync/VideoAdsManager.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "app/persistence/DataManager.h"
#include "net/state/NetworkManager.h"
#include "net/user/UserManager.h"

VideoAdsManager::VideoAdsManager(AdvertisingService& service, NetworkManager& network, DataManager& data,
                                 UserManager& users, bool debugBuild)
    : service_(service), network_(network), data_(data), users_(users), debugBuild_(debugBuild) {}

VideoAdsManager::~VideoAdsManager() {
  // Without Setup nothing was registered, and the service's listener may belong to someone else.
  if (!subscribed_) return;
  service_.SetListener(nullptr);
  UIEvents::Network::StateChanged().Unsubscribe(this, &VideoAdsManager::ConsumePendingVideoAdIds);
}

void VideoAdsManager::Setup() {
  if (debugBuild_) service_.SetDebugMode(true);
  service_.SetListener(this);
  UIEvents::Network::StateChanged().Subscribe(this, &VideoAdsManager::ConsumePendingVideoAdIds);
  subscribed_ = true;
}

bool VideoAdsManager::canShowRewardedAd() const { return service_.IsReady(Zones::BasicRewardedAd); }

bool VideoAdsManager::canShowSkippableAd() const { return service_.IsReady(Zones::BasicSkippableAd); }

void VideoAdsManager::ShowSkippableAdIfAvailable(std::function<void()> callback) {
  if (!canShowSkippableAd()) {
    if (callback) callback();
    return;
  }
  // Stored before Show, because a service may report the finish within that call, as the simulated
  // one does for a placement of zero length.
  _onAdCompletedCallback = std::move(callback);
  service_.Show(Zones::BasicSkippableAd, {});
}

void VideoAdsManager::ShowRewardedAd() {
  AdvertisingService::ShowOptions options;
  // A user without a uid is passed on as an empty gamerSid.
  options.gamerSid = users_.currentUser()->account.uid.value_or("");
  service_.Show(Zones::BasicRewardedAd, options);
}

void VideoAdsManager::OnAdReady(const std::string&) {}
void VideoAdsManager::OnAdError(const std::string&) {}
void VideoAdsManager::OnAdStart(const std::string&) {}

void VideoAdsManager::OnAdFinish(const std::string&, AdvertisingService::ShowResult result) {
  if (result == AdvertisingService::ShowResult::Finished) {
    // The id is stored before it is sent, so being offline or losing the reply leaves it pending.
    // The placement is not looked at: a skippable advert watched to its end is recorded too.
    StoreNewVideoAdId();
    ConsumePendingVideoAdIds();
  } else {
    G::Log().Warn(std::string("Video ad show result ") + ToString(result));
  }
  if (_onAdCompletedCallback) {
    // Moved out and cleared before the call, so the callback can start another advert and register
    // a new callback without losing it.
    std::function<void()> callback = std::move(_onAdCompletedCallback);
    _onAdCompletedCallback = nullptr;
    callback();
  }
}

std::string VideoAdsManager::NewGuid() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::uint64_t> any;
  std::uint64_t high = any(generator), low = any(generator);
  // The mask clears one hex digit and the OR sets it to 4: low bits 0xABCD become 0x4BCD, the
  // third group of the text.
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // RFC 4122 variant
  // 32 hex digits, 4 hyphens and the terminating null.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

void VideoAdsManager::StoreNewVideoAdId() {
  std::vector<std::string> ids = data_.pendingVideoAds();
  ids.push_back(NewGuid());
  data_.pendingVideoAds(ids);
}

void VideoAdsManager::ConsumePendingVideoAdIds() {
  NetworkState::Online* online = network_.online();
  if (!online) return;
  for (const std::string& id : data_.pendingVideoAds()) {
    // An id still waiting for its reply is sent again by the next call. The reply uses this
    // object, which must still exist then.
    online->globalChannel->WatchedVideoAd(id, [this, id](bool acknowledged) {
      if (acknowledged) ClearPendingVideoAdId(id);
    });
  }
}

void VideoAdsManager::ClearPendingVideoAdId(const std::string& uid) {
  std::vector<std::string> ids = data_.pendingVideoAds();
  const auto end = std::remove(ids.begin(), ids.end(), uid);
  // An id sent twice can be acknowledged twice; the second time it is already gone and nothing is
  // written.
  if (end == ids.end()) return;
  ids.erase(end, ids.end());
  data_.pendingVideoAds(ids);
}

void VideoAdsManager::ClearPendingVideoAdIds() { data_.pendingVideoAds({}); }
