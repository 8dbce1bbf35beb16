#include "server/Settings.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace server {

QXNetwork::Configuration ServerSettings::DefaultServerConfiguration() {
  QXNetwork::Configuration c = QXNetwork::Configuration::DefaultConfiguration();
  c.videoAds.reward.coins    = 20;  // a third of a ranked game per watched advert
  return c;
}

namespace {

template <class T>
void ReadNumber(const Json& json, const char* name, T& out, long long lo, long long hi) {
  auto it = json.find(name);
  if (it == json.end()) return;
  if (!it->is_number_integer()) throw std::runtime_error(std::string(name) + ": expected an integer");
  long long v = it->get<long long>();
  if (v < lo || v > hi)
    throw std::runtime_error(std::string(name) + ": must be between " + std::to_string(lo) + " and " +
                             std::to_string(hi));
  out = static_cast<T>(v);
}

void ReadText(const Json& json, const char* name, std::string& out) {
  auto it = json.find(name);
  if (it == json.end()) return;
  if (!it->is_string()) throw std::runtime_error(std::string(name) + ": expected a text");
  out = it->get<std::string>();
}

// Members given in the file replace the defaults; the rest stay.
template <class R>
R Overlay(const Json& json, const char* name, const R& current) {
  auto it = json.find(name);
  if (it == json.end()) return current;
  if (!it->is_object()) throw std::runtime_error(std::string(name) + ": expected an object");
  Json merged = QXNetwork::ToJson(current);
  merged.merge_patch(*it);
  try {
    return QXNetwork::FromJson<R>(merged);
  } catch (const QXNetwork::RecordFormatError& e) {
    throw std::runtime_error(std::string(name) + ": " + e.what());
  }
}

const char* const kKnown[] = {"listen",           "port",
                              "db",               "tls_cert",
                              "tls_key",          "configuration",
                              "costs",            "starting_coins",
                              "starting_rating",  "min_client_version",
                              "leaderboard_size", "leaderboard_refresh_seconds",
                              "max_frame_bytes",  "max_http_body_bytes",
                              "max_channels_per_socket", "max_queued_frames",
                              "max_connections",  "http_timeout_seconds",
                              "ranked_time_limit_seconds", "disconnect_grace_seconds",
                              "match_join_seconds", "matchmaking_window", "matchmaking_growth",
                              "finished_game_keep_seconds", "max_chat_length", "bot_rating",
                              "bot_time_budget_ms", "bot_think_min_ms", "bot_think_max_ms",
                              "assets", "portal_code_seconds"};

}  // namespace

void ApplySettingsJson(const Json& json, ServerSettings& s) {
  if (!json.is_object()) throw std::runtime_error("settings must be a JSON object");
  for (const auto& [key, value] : json.items()) {
    bool known = false;
    for (const char* k : kKnown) known = known || key == k;
    if (!known) throw std::runtime_error("unknown setting \"" + key + "\"");
  }
  constexpr long long kInt = std::numeric_limits<int>::max();
  ReadText(json, "listen", s.listen);
  ReadNumber(json, "port", s.port, 0, 65535);
  ReadText(json, "db", s.dbPath);
  ReadText(json, "tls_cert", s.tlsCert);
  ReadText(json, "tls_key", s.tlsKey);
  ReadText(json, "assets", s.assetsDir);
  s.configuration = Overlay(json, "configuration", s.configuration);
  s.costs         = Overlay(json, "costs", s.costs);
  ReadNumber(json, "starting_coins", s.startingCoins, 0, kInt);
  ReadNumber(json, "starting_rating", s.startingRating, 0, kInt);
  ReadNumber(json, "min_client_version", s.minClientVersion, 0, kInt);
  ReadNumber(json, "leaderboard_size", s.leaderboardSize, 0, 1000);
  ReadNumber(json, "leaderboard_refresh_seconds", s.leaderboardRefreshS, 1, 86400);
  ReadNumber(json, "max_frame_bytes", s.maxFrameBytes, 1024, 16 << 20);
  ReadNumber(json, "max_http_body_bytes", s.maxHttpBodyBytes, 1024, 16 << 20);
  ReadNumber(json, "max_channels_per_socket", s.maxChannelsPerSocket, 1, 1000);
  ReadNumber(json, "max_queued_frames", s.maxQueuedFrames, 16, 1 << 20);
  ReadNumber(json, "max_connections", s.maxConnections, 1, 1 << 22);
  ReadNumber(json, "http_timeout_seconds", s.httpTimeoutS, 1, 3600);
  ReadNumber(json, "portal_code_seconds", s.portalCodeS, 1, 3600);
  ReadNumber(json, "ranked_time_limit_seconds", s.rankedTimeLimitS, 0, 3600);
  ReadNumber(json, "disconnect_grace_seconds", s.disconnectGraceS, 0, 3600);
  ReadNumber(json, "match_join_seconds", s.matchJoinS, 1, 3600);
  ReadNumber(json, "matchmaking_window", s.matchmakingWindow, 0, 10000);
  ReadNumber(json, "matchmaking_growth", s.matchmakingGrowth, 0, 10000);
  ReadNumber(json, "finished_game_keep_seconds", s.finishedGameKeepS, 1, 86400);
  ReadNumber(json, "max_chat_length", s.maxChatLength, 1, 4096);
  ReadNumber(json, "max_video_ads_per_day", s.maxVideoAdsPerDay, 0, 100000);
  ReadNumber(json, "bot_rating", s.botRating, 0, 10000);
  ReadNumber(json, "bot_time_budget_ms", s.botTimeBudgetMs, 1, 60000);
  ReadNumber(json, "bot_think_min_ms", s.botThinkMinMs, 0, 60000);
  ReadNumber(json, "bot_think_max_ms", s.botThinkMaxMs, 0, 60000);
  if (s.botThinkMaxMs < s.botThinkMinMs) throw std::runtime_error("bot_think_max_ms: must not be below bot_think_min_ms");
}

void LoadSettingsFile(const std::string& path, ServerSettings& settings) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read settings file " + path);
  std::stringstream text;
  text << in.rdbuf();
  Json json = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) throw std::runtime_error(path + ": not JSON");
  try {
    ApplySettingsJson(json, settings);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace server
