/*
 * Starts a ChromeDriver process on a loopback port, opens one headless Chromium session through
 * it, and turns page actions into WebDriver HTTP requests. Nearly all requests go through Command,
 * which unwraps the reply's value or throws; the readiness poll and the session's deletion use
 * Http directly. Actions on elements first resolve a CSS selector to an element id, and waiting is
 * done by running a script in the page repeatedly. The session id obtained in the constructor is
 * part of every later path.
 */
#include "tests/e2e/Browser.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace e2e {
namespace fs = std::filesystem;

namespace {

// The program named by `setting`, else the first of `names` on the PATH.
fs::path Program(const char* setting, const std::vector<std::string>& names) {
  // An empty setting counts as unset. A set one is returned as it stands, without checking that
  // the file exists.
  if (const char* set = std::getenv(setting); set && *set) return set;
  std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  // Directories are the outer loop, so PATH order beats name order: chromium-browser in the first
  // directory wins over chromium in the second.
  for (std::string dir; std::getline(path, dir, ':');)
    for (const std::string& name : names)
      if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return fs::path(dir) / name;
  throw std::runtime_error("no " + names.front() + " found: set " + setting +
                           " or install Debian's chromium and chromium-driver (scripts/install-deps)");
}

// Binding with port 0 left in the address lets the kernel pick an unused port, which getsockname
// then reads back. The socket is closed so that ChromeDriver can bind the same number.
std::uint16_t FreePort() {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot find a free port");
  ::close(s);
  return ntohs(address.sin_port);
}

// Each character adds 6 bits and a byte leaves as soon as 8 are held. For "QQ==", Q is 16: two of
// them give 1040 in 12 bits, 1040 >> 4 is 65, "A", and the 4 spare bits are dropped.
std::string DecodeBase64(const std::string& text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+' ? 62 : c == '/' ? 63 : -1;
    // Skips padding and line breaks alike.
    if (v < 0) continue;
    value = (value << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((value >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace

Browser::Browser(const fs::path& dir) {
  fs::path chromium = Program("VESK_CHROMIUM", {"chromium", "chromium-browser", "google-chrome"});
  fs::path driver = Program("VESK_CHROMEDRIVER", {"chromedriver"});
  // Also creates `dir` itself, where the driver's output files go.
  fs::create_directories(dir / "profile");
  port_ = FreePort();
  driver_ = std::make_unique<Process>(
      std::vector<std::string>{driver.string(), "--port=" + std::to_string(port_)}, dir / "chromedriver.out",
      dir / "chromedriver.err");
  bool ready = Eventually(
      [this] {
        // Until the driver listens and answers with JSON, an attempt may throw: value() does so on
        // a discarded parse result. Every such failure just means "not yet" and the poll goes on
        // for up to 30 s.
        try {
          return nlohmann::json::parse(Http(port_, "GET", "/status").body, nullptr, false)
              .value("/value/ready"_json_pointer, false);
        } catch (const std::exception&) {
          return false;
        }
      },
      30s);
  if (!ready) throw std::runtime_error("chromedriver did not start: " + ReadFile(dir / "chromedriver.err"));

  // The closed network refuses Chromium's own connections; these keep it from trying.
  std::vector<std::string> args = {"--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                                   "--disable-component-update", "--disable-sync", "--disable-quic",
                                   "--window-size=900,1000", "--user-data-dir=" + (dir / "profile").string()};
  // Chromium will not start as root without it; it turns its own protection off.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  nlohmann::json options = {{"binary", chromium.string()}, {"args", args}};
  nlohmann::json created = Command(
      "POST", "/session", {{"capabilities", {{"alwaysMatch", {{"browserName", "chrome"}, {"goog:chromeOptions", options}}}}}});
  // A missing id becomes an empty string, which the next line turns into an error carrying the
  // whole reply.
  session_ = created.value("sessionId", "");
  if (session_.empty()) throw std::runtime_error("no browser session: " + created.dump());
}

// The session is deleted while the driver still runs, since the driver is what closes the browser.
// Exceptions are swallowed because one leaving a destructor would end the test program.
Browser::~Browser() {
  try {
    if (!session_.empty()) Http(port_, "DELETE", "/session/" + session_, "", 30);
  } catch (const std::exception&) {
  }
  if (driver_) driver_->Stop(SIGTERM);
}

// A null body is sent as no body at all, while an empty JSON object is sent as "{}", which is why
// Type and Click pass an object even with no parameters. The value returned may itself be null.
nlohmann::json Browser::Command(const std::string& method, const std::string& path, const nlohmann::json& body) {
  HttpResult r = Http(port_, method, path, body.is_null() ? "" : body.dump(), 60);
  nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
  if (r.status != 200 || j.is_discarded() || !j.contains("value"))
    throw std::runtime_error("webdriver " + method + " " + path + ": " + std::to_string(r.status) + " " + r.body.substr(0, 400));
  return j["value"];
}

std::string Browser::Element(const std::string& selector) {
  nlohmann::json found = Command("POST", "/session/" + session_ + "/element", {{"using", "css selector"}, {"value", selector}});
  // The reply is an object with a single entry whose key is a fixed WebDriver identifier, so the
  // first value is the element id whatever the key.
  for (const auto& [key, value] : found.items()) return value.get<std::string>();
  throw std::runtime_error("no element " + selector);
}

void Browser::Go(const std::string& url) { Command("POST", "/session/" + session_ + "/url", {{"url", url}}); }

void Browser::Type(const std::string& selector, const std::string& text) {
  const std::string element = "/session/" + session_ + "/element/" + Element(selector);
  // Sending keys appends to the field's content, hence the clear first.
  Command("POST", element + "/clear", nlohmann::json::object());
  Command("POST", element + "/value", {{"text", text}});
}

void Browser::Click(const std::string& selector) {
  Command("POST", "/session/" + session_ + "/element/" + Element(selector) + "/click", nlohmann::json::object());
}

bool Browser::Submit(const std::string& selector, Millis timeout) {
  // A mark on the old page's window: gone once the next page is there.
  Run("window.vesk_left_behind = true; return true");
  Click(selector);
  // Both conditions are needed: the old page is already 'complete' before it unloads, and the new
  // one lacks the mark before it has finished loading.
  return WaitUntil("return window.vesk_left_behind === undefined && document.readyState === 'complete'", timeout);
}

nlohmann::json Browser::Run(const std::string& script) {
  return Command("POST", "/session/" + session_ + "/execute/sync", {{"script", script}, {"args", nlohmann::json::array()}});
}

bool Browser::WaitUntil(const std::string& script, Millis timeout) {
  return Eventually(
      [&] {
        try {
          // Compares with the JSON boolean, so a script returning 1 or a non-empty string keeps
          // waiting.
          return Run(script) == true;
        } catch (const std::exception&) {
          return false;  // the page is changing under the script
        }
      },
      timeout);
}

void Browser::Screenshot(const fs::path& png) {
  // WebDriver delivers the PNG as base64 text inside the JSON reply.
  std::string image = DecodeBase64(Command("GET", "/session/" + session_ + "/screenshot", nullptr).get<std::string>());
  fs::create_directories(png.parent_path());
  std::ofstream(png, std::ios::binary) << image;
}

}  // namespace e2e
