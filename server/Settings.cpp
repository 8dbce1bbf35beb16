/*
 * Turns a JSON object into checked server settings, driven by one table that ties a file name to
 * its reader, its printed default and its help text. LoadSettingsFile parses the text and passes
 * it to ApplySettingsJson, which refuses unknown names, runs the table's readers over the settings
 * and then compares the two bot pauses. SettingsHelp walks the same table, so the help and the
 * accepted names can't drift apart. Errors travel as std::runtime_error and gain the setting's
 * name, then the file's path, on the way out.
 */
#include "server/Settings.h"

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace server {

QXNetwork::Configuration ServerSettings::DefaultServerConfiguration() {
  QXNetwork::Configuration c = QXNetwork::Configuration::DefaultConfiguration();
  c.videoAds.reward.coins    = 20;  // a third of a ranked game per watched advert
  return c;
}

namespace {

// An absent name leaves out untouched, so the default survives. The range is tested in long long
// before the cast, so lo and hi must themselves fit T or the cast could change the value.
template <class T>
void ReadNumber(const Json& json, const char* name, T& out, long long lo, long long hi) {
  auto it = json.find(name);
  if (it == json.end()) return;
  // A number written with a fraction, even 30.0, is parsed as floating point and refused here.
  if (!it->is_number_integer()) throw std::runtime_error(std::string(name) + ": expected an integer");
  long long v = it->get<long long>();
  if (v < lo || v > hi)
    throw std::runtime_error(std::string(name) + ": must be between " + std::to_string(lo) + " and " +
                             std::to_string(hi));
  out = static_cast<T>(v);
}

// An empty text is accepted and replaces the default; only a missing name keeps it.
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
  // The current record is turned into JSON, patched and read back, so FromJson checks the merged
  // whole. Patching {"a":1,"b":{"c":2,"d":3}} with {"b":{"c":5}} gives {"a":1,"b":{"c":5,"d":3}}.
  // Nested objects merge member by member, arrays are replaced entirely, and a null removes its
  // member before FromJson sees the result.
  Json merged = QXNetwork::ToJson(current);
  merged.merge_patch(*it);
  try {
    return QXNetwork::FromJson<R>(merged);
  } catch (const QXNetwork::RecordFormatError& e) {
    // Rethrown as a runtime_error that names the setting, the type LoadSettingsFile catches to add
    // the path.
    throw std::runtime_error(std::string(name) + ": " + e.what());
  }
}

// Every setting of the file, in the order `--help` lists them.
struct Entry {
  // Also the key looked up in the file, so renaming it breaks existing settings files.
  const char*                                      name;
  const char*                                      help;
  // Gets the whole settings object and finds its own member there, so it can be run whether or not
  // the file gives that name.
  std::function<void(const Json&, ServerSettings&)> read;
  std::function<std::string(const ServerSettings&)> shown;
};

// The member pointer lets one template serve int, std::uint16_t and std::size_t fields. The
// closures keep the name as a bare pointer, which is sound for the string literals passed in, but
// a temporary's c_str() would dangle.
template <class T>
Entry Number(const char* name, T ServerSettings::*member, long long lo, long long hi, const char* help) {
  return {name, help, [=](const Json& j, ServerSettings& s) { ReadNumber(j, name, s.*member, lo, hi); },
          [=](const ServerSettings& s) { return std::to_string(s.*member); }};
}

// Quotes surround the shown default so that an empty text is still visible in the help.
Entry Text(const char* name, std::string ServerSettings::*member, const char* help) {
  return {name, help, [=](const Json& j, ServerSettings& s) { ReadText(j, name, s.*member); },
          [=](const ServerSettings& s) { return "\"" + s.*member + "\""; }};
}

// The default appears in the help only as {...}, since a whole record would not fit the one line a
// setting gets.
template <class R>
Entry Record(const char* name, R ServerSettings::*member, const char* help) {
  return {name, help, [=](const Json& j, ServerSettings& s) { s.*member = Overlay(j, name, s.*member); },
          [](const ServerSettings&) { return std::string("{...}"); }};
}

// Built on the first call and shared afterwards. A new ServerSettings field can be set from the
// file only once it has a row here; until then ApplySettingsJson refuses its name as unknown. Row
// order is both the help order and the order in which values are read.
const std::vector<Entry>& Entries() {
  // Upper bound for int settings with no tighter limit, so a value that passes the range check
  // also fits the field.
  constexpr long long             kInt = std::numeric_limits<int>::max();
  using S                               = ServerSettings;
  static const std::vector<Entry> entries{
      Text("listen", &S::listen, "address to listen on"),
      Number("port", &S::port, 0, 65535, "port to listen on (0: any free port)"),
      Text("db", &S::dbPath, "SQLite database file"),
      Text("tls_cert", &S::tlsCert, "certificate chain (PEM) for TLS"),
      Text("tls_key", &S::tlsKey, "private key (PEM) for TLS"),
      Text("assets", &S::assetsDir, "the game's assets folder, for the portal's texts (empty: found as the game finds it)"),
      Record("configuration", &S::configuration, "game configuration sent to clients (members replace defaults)"),
      Record("costs", &S::costs, "coin costs sent to clients (members replace defaults)"),
      Number("starting_coins", &S::startingCoins, 0, kInt, "coins of a new account"),
      Number("starting_rating", &S::startingRating, 0, kInt, "rating of a new account"),
      Number("min_client_version", &S::minClientVersion, 0, kInt, "oldest client version served"),
      Number("leaderboard_size", &S::leaderboardSize, 0, 1000, "places on the leaderboard"),
      Number("leaderboard_refresh_seconds", &S::leaderboardRefreshS, 1, 86400, "leaderboard changes pushed at least this often"),
      Number("leaderboard_min_rated_games", &S::leaderboardMinRatedGames, 0, kInt, "rated games an account needs to be on the leaderboard"),
      Number("rated_pair_interval_seconds", &S::ratedPairIntervalS, 0, 366 * 86400, "two accounts' repeated games in this time change no rating (0: every game counts)"),
      Number("ranked_time_limit_seconds", &S::rankedTimeLimitS, 0, 3600, "seconds per turn in matchmaking games"),
      Number("inactive_turn_seconds", &S::inactiveTurnS, 1, 7 * 86400, "in games without a time limit, a player who does not move this long loses"),
      Number("disconnect_grace_seconds", &S::disconnectGraceS, 0, 3600, "a player gone longer than this loses"),
      Number("match_join_seconds", &S::matchJoinS, 1, 3600, "both sides of a match found must join within this"),
      Number("matchmaking_window", &S::matchmakingWindow, 0, 10000, "rating distance paired at once"),
      Number("matchmaking_growth", &S::matchmakingGrowth, 0, 10000, "added to the distance per second of waiting"),
      Number("finished_game_keep_seconds", &S::finishedGameKeepS, 1, 86400, "a finished game waits this long for a rematch"),
      Number("max_chat_length", &S::maxChatLength, 1, 4096, "characters in a chat line"),
      Number("chat_burst", &S::chatBurst, 1, 1000, "chat lines a player may send at once"),
      Number("chat_lines_per_minute", &S::chatLinesPerMinute, 1, 6000, "chat lines a player earns back each minute"),
      Number("room_password_tries", &S::roomPasswordTries, 1, 1000, "wrong room passwords a player may try at once"),
      Number("room_password_cooldown_seconds", &S::roomPasswordCooldownS, 1, 86400, "then one more try each this often"),
      Number("max_offline_games_per_hour", &S::maxOfflineGamesPerHour, 1, 1 << 20, "offline games credited per hour between reports; more are cut down and logged"),
      Number("max_video_ads_per_day", &S::maxVideoAdsPerDay, 0, 100000, "adverts credited per account in any 24 hours"),
      Number("bot_rating", &S::botRating, 0, 10000, "the server bot's rating"),
      Number("bot_time_budget_ms", &S::botTimeBudgetMs, 1, 60000, "the bot's search budget per move"),
      Number("bot_think_min_ms", &S::botThinkMinMs, 0, 60000, "the bot never answers faster than this"),
      Number("bot_think_max_ms", &S::botThinkMaxMs, 0, 60000, "nor slower than this"),
      Number("max_frame_bytes", &S::maxFrameBytes, 1024, 16 << 20, "largest WebSocket message read"),
      Number("max_http_body_bytes", &S::maxHttpBodyBytes, 1024, 16 << 20, "largest HTTP request body read"),
      Number("max_channels_per_socket", &S::maxChannelsPerSocket, 1, 1000, "topics one WebSocket may join"),
      Number("max_queued_frames", &S::maxQueuedFrames, 16, 1 << 20, "frames waiting for a slow reader before it is closed"),
      Number("max_queued_bytes", &S::maxQueuedBytes, 16 << 10, 1 << 30, "bytes waiting for a slow reader; chat and lists are dropped past half"),
      Number("max_connections", &S::maxConnections, 1, 1 << 22, "open connections in all, TLS handshakes included"),
      Number("max_connections_per_address", &S::maxConnectionsPerAddress, 1, 1 << 22, "open connections of one address"),
      Number("max_sockets_per_account", &S::maxSocketsPerAccount, 1, 1 << 22, "open WebSockets of one account"),
      Number("http_timeout_seconds", &S::httpTimeoutS, 1, 3600, "time to send a whole HTTP request or TLS handshake"),
      Number("portal_code_seconds", &S::portalCodeS, 1, 3600, "the game's one-time link to the account portal opens it this long"),
      Number("socket_join_seconds", &S::socketJoinS, 1, 3600, "a WebSocket that joins no topic in this time is closed"),
      Number("token_recheck_seconds", &S::tokenRecheckS, 1, 86400, "an open WebSocket whose token was revoked is closed within this"),
      Number("socket_idle_seconds", &S::socketIdleS, 1, 86400, "a WebSocket that sends nothing in this time is closed"),
      Number("guests_per_address_per_hour", &S::guestsPerAddressPerHour, 1, 1 << 20, "guest accounts one address may create"),
      Number("max_pending_password_hashes", &S::maxPendingHashes, 1, 100000, "portal passwords waiting to be hashed or checked (registrations, sign-ins, changes); more are told to come back"),
      Number("registrations_per_address_per_hour", &S::registrationsPerAddressPerHour, 1, 1 << 20, "registrations one address may try (forms refused by the cheap checks not counted)"),
  };
  return entries;
}

}  // namespace

// Names are checked before anything is written, so an unknown one leaves s as it was. A bad value
// is found only while reading, when earlier rows are already stored, so after a throw s may be
// partly updated.
void ApplySettingsJson(const Json& json, ServerSettings& s) {
  if (!json.is_object()) throw std::runtime_error("settings must be a JSON object");
  for (const auto& [key, value] : json.items()) {
    bool known = false;
    // Without this check a misspelt name would be ignored and its default would quietly stay in
    // force.
    for (const Entry& e : Entries()) known = known || key == e.name;
    if (!known) throw std::runtime_error("unknown setting \"" + key + "\"");
  }
  for (const Entry& e : Entries()) e.read(json, s);
  // Compared only after all rows are read, because either bound may come from the file or from the
  // defaults. A file giving just bot_think_max_ms as 500 fails here against the default minimum of
  // 700; equal bounds pass and make the pause fixed.
  if (s.botThinkMaxMs < s.botThinkMinMs) throw std::runtime_error("bot_think_max_ms: must not be below bot_think_min_ms");
}

// Defaults come from a freshly built ServerSettings, not from loaded values. The port row becomes
// "  port (4000): port to listen on (0: any free port)".
std::string SettingsHelp() {
  const ServerSettings defaults;
  std::string          out;
  for (const Entry& e : Entries()) out += "  " + std::string(e.name) + " (" + e.shown(defaults) + "): " + e.help + "\n";
  return out;
}

// Members the file doesn't name keep the value settings already holds, which need not be the
// default.
void LoadSettingsFile(const std::string& path, ServerSettings& settings) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read settings file " + path);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, malformed text, an empty file included, yields a discarded value, tested
  // on the next line.
  Json json = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) throw std::runtime_error(path + ": not JSON");
  try {
    ApplySettingsJson(json, settings);
  } catch (const std::runtime_error& e) {
    // A port of 70000 in conf.json ends up as "conf.json: port: must be between 0 and 65535".
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace server
