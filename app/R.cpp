/*
 * Holds the process's settings in one mutex-guarded value and builds the service URLs from them.
 * Configure fills a fresh copy from the file and then from the overrides, sending each pair
 * through the same checks in Apply, and publishes it only when all have passed. The getters copy
 * the settings out under the lock, so callers keep no reference into shared state.
 */
#include "app/R.h"

#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace {

struct Settings {
  std::string apiScheme = "http";
  std::string apiHost = "127.0.0.1:4000";
  std::string wsScheme = "ws";
  std::string wsHost = "127.0.0.1:4000";
  std::string supportEmail = "support@vesk.localhost";
  std::string websiteUrl = "http://127.0.0.1:4000";
  std::string logHost = "127.0.0.1";
  int logPort = 5514;
  bool skippableAds = false;
  std::string urlOpener = "xdg-open";  // the program given each link to open
};

std::mutex lock;
Settings current;

Settings Read() {
  std::lock_guard guard(lock);
  return current;
}

bool ValidHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host)
    if (std::isspace(c) || std::iscntrl(c) || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\') return false;
  return true;
}

// Applies one setting to `s`; returns an error text, empty when it was taken.
std::string Apply(Settings& s, const std::string& key, const std::string& value) {
  // This helper and the next assign the field only after the check, so a refused value changes
  // nothing in `s`.
  auto host = [&](std::string& field) -> std::string {
    if (!ValidHost(value)) return "invalid host for " + key + ": \"" + value + "\"";
    field = value;
    return {};
  };
  auto scheme = [&](std::string& field, const char* plain, const char* secure) -> std::string {
    if (value != plain && value != secure) return key + " must be \"" + plain + "\" or \"" + secure + "\"";
    field = value;
    return {};
  };
  if (key == "api_scheme") return scheme(s.apiScheme, "http", "https");
  if (key == "ws_scheme") return scheme(s.wsScheme, "ws", "wss");
  if (key == "api_host") return host(s.apiHost);
  if (key == "ws_host") return host(s.wsHost);
  if (key == "log_host") return host(s.logHost);
  if (key == "support_email") {
    if (value.find('@') == std::string::npos) return "invalid support_email: \"" + value + "\"";
    s.supportEmail = value;
    return {};
  }
  if (key == "website_url") {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
      return "website_url must start with http:// or https://";
    s.websiteUrl = value;
    return {};
  }
  if (key == "skippable_ads") {
    if (value != "true" && value != "false") return "skippable_ads must be \"true\" or \"false\"";
    s.skippableAds = value == "true";
    return {};
  }
  if (key == "url_opener") {
    // A leading '-' would make the text look like an option instead of a program.
    if (value.empty() || value.front() == '-') return "invalid url_opener: \"" + value + "\"";
    s.urlOpener = value;
    return {};
  }
  if (key == "log_port") {
    std::size_t used = 0;
    int port = 0;
    try {
      // std::stoi stops at the first character it cannot use and reports how many it took: "80x"
      // gives 80 with `used` at 2 of 3, which the length comparison below refuses.
      port = std::stoi(value, &used);
    } catch (const std::exception&) {
      // Zero makes the length comparison fail for text that is not a number or overflows int.
      // Empty text would still match 0 to 0, hence its separate test.
      used = 0;
    }
    if (used != value.size() || value.empty() || port < 1 || port > 65535) return "invalid log_port: \"" + value + "\"";
    s.logPort = port;
    return {};
  }
  return "unknown setting \"" + key + "\"";
}

// Keeps letters, digits and "-_.~" and writes every other byte as '%' and two hex digits: '/' is
// 0x2F and becomes "%2F". Multi-byte characters are escaped byte by byte.
std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because std::isalnum needs a non-negative value and the shift below must give an
  // index from 0 to 15.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string R::APIScheme() { return Read().apiScheme; }
std::string R::APIHostname() { return Read().apiHost; }
std::string R::APIURL() { return APIScheme() + "://" + APIHostname() + "/api/v1"; }
std::string R::WSScheme() { return Read().wsScheme; }
std::string R::WSHostname() { return Read().wsHost; }
std::string R::WSURL() { return WSScheme() + "://" + WSHostname() + "/socket"; }

// Both parameters are escaped, so an '&' or '=' inside them cannot start another query field.
std::string R::RegistrationURL(const std::string& code, const std::string& language, bool signIn) {
  return APIScheme() + "://" + APIHostname() + "/portal?code=" + PercentEncode(code) + "&lang=" +
         PercentEncode(language) + (signIn ? "&view=signin" : "");
}

std::string R::SupportEmail() { return Read().supportEmail; }
std::string R::WebsiteURL() { return Read().websiteUrl; }
std::string R::LogHost() { return Read().logHost; }
int R::LogPort() { return Read().logPort; }
bool R::SkippableAds() { return Read().skippableAds; }
std::string R::URLOpener() { return Read().urlOpener; }

float R::ScreenAspectRatio() {
  engine::Engine* e = engine::Engine::Current();
  // Without an engine the ratio is that of 16:9. The next test gives the same ratio for an empty
  // screen and avoids dividing by zero.
  glm::ivec2 size = e ? e->ScreenSize() : glm::ivec2(16, 9);
  if (size.x <= 0 || size.y <= 0) return 16.0f / 9.0f;
  return static_cast<float>(size.x) / static_cast<float>(size.y);
}

std::string R::Configure(const std::string& file, const std::map<std::string, std::string>& overrides) {
  // Taken all or nothing: a bad file or override leaves the defaults in place.
  Settings next;
  if (!file.empty()) {
    std::ifstream in(file);
    if (!in) return "cannot read settings file " + file;
    // The last argument turns exceptions off: malformed text yields a discarded value, tested
    // next.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return "settings file " + file + " is not a JSON object";
    for (const auto& [key, value] : json.items()) {
      // Typed values become text so that the file and --set share one parser: 5514 and "5514" both
      // set log_port.
      std::string text;
      if (value.is_string())
        text = value.get<std::string>();
      else if (key == "log_port" && value.is_number_integer())
        text = std::to_string(value.get<long long>());
      else if (key == "skippable_ads" && value.is_boolean())
        text = value.get<bool>() ? "true" : "false";
      else
        return "setting \"" + key + "\" in " + file + " must be a string" + std::string(key == "skippable_ads" ? " or a boolean" : "");
      if (std::string error = Apply(next, key, text); !error.empty()) return error + " (in " + file + ")";
    }
  }
  // Applied after the file, so an override wins over the same key there.
  for (const auto& [key, value] : overrides)
    if (std::string error = Apply(next, key, value); !error.empty()) return error;
  // Locked only for the assignment, so reading the file never holds up the getters.
  std::lock_guard guard(lock);
  current = next;
  return {};
}
