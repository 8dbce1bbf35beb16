#pragma once
// A whole server minus the network: in-memory store, a clock the test moves, and sockets
// that collect what they would send.
#include "server/PhoenixSocket.h"
#include "server/Services.h"

#include "ManualScheduler.h"

#include <gtest/gtest.h>

namespace servertest {

using server::Json;

inline constexpr std::int64_t kT0 = 1'700'000'000;

struct Client {
  std::vector<Json>                      sent;
  std::unique_ptr<server::PhoenixSocket> socket;
  int                                    ref = 0;

  std::vector<Json> Take() {
    std::vector<Json> out;
    out.swap(sent);
    return out;
  }
  // Sends one frame and returns everything the server sent back.
  std::vector<Json> Send(const std::string& joinRef, const std::string& topic, const std::string& event,
                         Json payload = Json::object()) {
    socket->HandleText(Json::array({joinRef, std::to_string(++ref), topic, event, payload}).dump());
    return Take();
  }
  static const Json* Find(const std::vector<Json>& frames, const std::string& event) {
    for (const auto& f : frames)
      if (f[3] == event) return &f;
    return nullptr;
  }
};

class ServicesFixture : public ::testing::Test {
 protected:
  ServicesFixture() {
    server::ServerSettings s;
    s.dbPath = ":memory:";
    Build(s);
  }

  // Fixtures that need other settings build again before making clients.
  void Build(const server::ServerSettings& s) {
    services.reset();
    services = std::make_unique<server::Services>(s, scheduler, nullptr, [this] { return now; });
  }

  server::IssuedToken Guest() { return services->accounts.CreateGuest(); }

  std::unique_ptr<Client> Connect(server::AccountId id) {
    auto  c   = std::make_unique<Client>();
    auto* raw = c.get();
    c->socket = std::make_unique<server::PhoenixSocket>(services->registry, server::SocketIdentity{id},
                                                        server::SocketLimits{},
                                                        [raw](std::string t) { raw->sent.push_back(Json::parse(t)); });
    return c;
  }

  std::string ProfileUid(server::AccountId id) { return services->accounts.Profile(id)->uid.value(); }

  std::int64_t                      now = kT0;
  std::shared_ptr<ManualScheduler>  scheduler = std::make_shared<ManualScheduler>();
  std::unique_ptr<server::Services> services;
};

}  // namespace servertest
