// Ids of watched video adverts that the server has not yet acknowledged.
#pragma once

#include <string>
#include <vector>

#include "net/records/Json.h"

struct PendingVideoAds {
  std::vector<std::string> ids;

  static constexpr const char* CacheKey = "pending-video-ad-ids";
  static const PendingVideoAds& Empty();

  bool operator==(const PendingVideoAds&) const = default;
};

QXNetwork::Json ToJson(const PendingVideoAds& record);
void FromJson(const QXNetwork::Json& json, PendingVideoAds& record);
std::string ToString(const PendingVideoAds& record);
