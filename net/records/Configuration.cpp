/*
 * Provides the built-in settings and forwards each settings record, nested ones included, to the
 * shared codec for JSON and text.
 */
#include "net/records/Configuration.h"

#include "net/records/RecordCodec.h"

namespace QXNetwork {

const Configuration& Configuration::DefaultConfiguration() {
  // The lambda fills the object once, on first use, so the shared result can be const.
  static const Configuration defaults = [] {
    Configuration c;
    // Keep these ascending, as the field requires.
    c.rankings = {400, 1200, 2000, 3300};
    c.matchmakingDisableBotDuration = 10;
    c.gameChatHistoryCount = 20;
    c.videoAds.reward.coins = 0;
    c.dailyReward.stackValue.coins = 10;
    // With 10 coins a stack, a full reward is 6 * 10 = 60 coins, reached after 6 * 14400 s = 24
    // hours.
    c.dailyReward.maxStacks = 6;
    c.dailyReward.interval = 14400;  // 4 hours
    return c;
  }();
  return defaults;
}

Json ToJson(const Reward& record) { return codec::Write(record); }
void FromJson(const Json& json, Reward& record) { codec::Read(json, record); }
std::string ToString(const Reward& record) { return codec::Text(record); }
Json ToJson(const Configuration::VideoAds& record) { return codec::Write(record); }
void FromJson(const Json& json, Configuration::VideoAds& record) { codec::Read(json, record); }
std::string ToString(const Configuration::VideoAds& record) { return codec::Text(record); }
Json ToJson(const Configuration::DailyReward& record) { return codec::Write(record); }
void FromJson(const Json& json, Configuration::DailyReward& record) { codec::Read(json, record); }
std::string ToString(const Configuration::DailyReward& record) { return codec::Text(record); }
Json ToJson(const Configuration& record) { return codec::Write(record); }
void FromJson(const Json& json, Configuration& record) { codec::Read(json, record); }
std::string ToString(const Configuration& record) { return codec::Text(record); }

}  // namespace QXNetwork
