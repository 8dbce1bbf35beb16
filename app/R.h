// Fixed settings. Host names, support address, web site and log collector come from the
// settings file (defaults: a local vesk-server on loopback) and --set overrides.
#pragma once

#include <map>
#include <string>

struct R {
  static constexpr int ClientVersion = 4;

  static std::string APIScheme();
  static std::string APIHostname();   // host[:port]
  static std::string APIURL();        // scheme://host/api/v1
  static std::string WSScheme();
  static std::string WSHostname();    // host[:port]
  static std::string WSURL();         // scheme://host/socket
  // The account portal opened with a one-time `code` (never the token), in `language`;
  // `signIn` opens its sign-in form instead of the default one.
  static std::string RegistrationURL(const std::string& code, const std::string& language, bool signIn = false);
  static std::string SupportEmail();
  static std::string WebsiteURL();
  static std::string LogHost();
  static int LogPort();
  static std::string URLOpener();  // program that opens links: xdg-open unless set
  static float ScreenAspectRatio();
  // Whether a skippable advert may play before a single-player game (off by default).
  static bool SkippableAds();

  // Loads `file` (may be empty: defaults only) then applies `overrides`
  // (keys: api_scheme, api_host, ws_scheme, ws_host, support_email, website_url, log_host, log_port,
  // skippable_ads: "true" or "false").
  // Unknown keys and unreadable files are reported as an error text; defaults stay.
  static std::string Configure(const std::string& file, const std::map<std::string, std::string>& overrides);
};
