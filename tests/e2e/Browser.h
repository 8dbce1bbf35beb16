// A real browser for the tests: Chromium, headless, driven through ChromeDriver's
// WebDriver protocol on a loopback port. The programs come from VESK_CHROMIUM and
// VESK_CHROMEDRIVER, else from the PATH (scripts/install-deps installs Debian's).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/Harness.h"

namespace e2e {

class Browser {
 public:
  // Starts ChromeDriver and a browser with a fresh profile in `dir`. Throws with a message
  // naming what is missing when either program cannot be found or started.
  explicit Browser(const std::filesystem::path& dir);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  void Go(const std::string& url);
  // The first element matching the CSS selector: typed into (replacing what it held), or clicked.
  void Type(const std::string& selector, const std::string& text);
  void Click(const std::string& selector);
  // Clicks and waits until the page it leads to has loaded.
  bool Submit(const std::string& selector = "button[type=submit]", Millis timeout = 30s);
  // Runs a script in the page ("return ..."); its value.
  nlohmann::json Run(const std::string& script);
  // Waits for the page (after a click's navigation) until `script` returns true.
  bool WaitUntil(const std::string& script, Millis timeout = 30s);
  void Screenshot(const std::filesystem::path& png);

 private:
  nlohmann::json Command(const std::string& method, const std::string& path, const nlohmann::json& body);
  std::string Element(const std::string& selector);

  std::uint16_t port_ = 0;
  std::string session_;
  std::unique_ptr<Process> driver_;
};

}  // namespace e2e
