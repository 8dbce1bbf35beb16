// A running vesk-server for one test, clients made on demand, and everything kept and
// printed when the test fails.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/Harness.h"

namespace e2e {

class OnlineFixture : public ::testing::Test {
 protected:
  // Server settings of this test (the defaults unless a test overrides them).
  virtual nlohmann::json ServerSettings() const { return nlohmann::json::object(); }

  void SetUp() override {
    server_ = std::make_unique<ServerInstance>(dir_.path(), ServerSettings());
    server_->Start();
  }

  void TearDown() override {
    if (HasFailure()) {
      dir_.keep = true;
      std::string report = "kept " + dir_.path().string() + "\n" + server_->Log();
      for (auto& c : clients_) report += c->Diagnostics();
      std::cerr << report;
    }
    clients_.clear();
    server_.reset();
  }

  // `dataDir`: an earlier client's data directory, to start that installation again.
  ClientInstance& StartClient(const std::string& script, const std::filesystem::path& dataDir = {},
                              const std::vector<std::string>& extraArgs = {}) {
    std::filesystem::path dir = dir_.path() / ("client-" + std::to_string(clients_.size() + 1));
    std::filesystem::create_directories(dir);
    clients_.push_back(std::make_unique<ClientInstance>(dir, *server_, script, dataDir, extraArgs));
    return *clients_.back();
  }

  ServerInstance& server() { return *server_; }

  TempDir dir_{"vesk-e2e"};
  std::unique_ptr<ServerInstance> server_;
  std::vector<std::unique_ptr<ClientInstance>> clients_;
};

// Keeps the client running for the harness to watch; the harness stops it when it has seen
// enough. The client connects from its start, whatever screen it shows (on a first launch,
// the language choice).
inline const char* const kIdle = "wait 50\n";

inline constexpr Millis kConnectTimeout = 30s;

inline nlohmann::json::json_pointer Ptr(const char* at) { return nlohmann::json::json_pointer(at); }

inline std::string Text(const nlohmann::json& j, const nlohmann::json::json_pointer& at) {
  return j.contains(at) && j[at].is_string() ? j[at].get<std::string>() : std::string();
}

// What the client stored of its user ("active-user").
struct StoredUser {
  std::string token, username, profileUid;
  std::optional<int> coins;
  int rating = 0;  // 0 until the server's profile arrives: it never sends 0
};

inline std::optional<StoredUser> UserOf(const ClientInstance& client) {
  std::optional<nlohmann::json> j = client.Stored("active-user");
  if (!j) return std::nullopt;
  StoredUser u;
  u.token = Text(*j, Ptr("/token"));
  u.username = Text(*j, Ptr("/account/username"));
  u.profileUid = Text(*j, Ptr("/profile/uid"));
  if (j->contains(Ptr("/profile/coins")) && (*j)[Ptr("/profile/coins")].is_number_integer())
    u.coins = (*j)[Ptr("/profile/coins")].get<int>();
  if (j->contains(Ptr("/profile/rating")) && (*j)[Ptr("/profile/rating")].is_number_integer())
    u.rating = (*j)[Ptr("/profile/rating")].get<int>();
  return u;
}

// Waits until the stored user has a token, a name and the server's profile (account and
// profile come after the join; the profile id alone arrives earlier, with default coins).
inline std::optional<StoredUser> ProfileArrives(const ClientInstance& client, Millis timeout = 10s) {
  std::optional<StoredUser> user;
  Eventually(
      [&] {
        user = UserOf(client);
        return user && !user->token.empty() && !user->username.empty() && !user->profileUid.empty() && user->rating > 0;
      },
      timeout);
  return user;
}

// From the main menu to the online menu.
inline const std::string kMenuToOnline =
    "press PlayButton\n"
    "waitfor OnlineButton 20\n"
    "wait 0.5\n"
    "press OnlineButton\n"
    "waitfor RankedButton 20\n"
    "wait 0.5\n";

// Language chosen, online for a moment (the global channel brings the account), then Play →
// Online: the online menu is showing.
inline const std::string kToOnlineMenu =
    "waitfor Language_English 20\n"
    "wait 1\n"
    "press Language_English\n"
    "waitfor Icon [sprite=network_ok] 30\n"
    "waitfor PlayButton 20\n"
    "wait 1\n" + kMenuToOnline;

// The result title the end panel shows in a `dump`, or "" when there is none.
inline std::string ResultOf(const std::string& screen) {
  std::size_t panel = screen.find("GameEndedPanel");
  if (panel == std::string::npos) return "";
  for (const char* text : {"Victory", "Defeat", "Draw"})
    if (screen.find("ResultLabel [text=\"" + std::string(text) + "\"", panel) != std::string::npos) return text;
  return "";
}
}  // namespace e2e
