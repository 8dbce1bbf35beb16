// Online and watched games on our Phoenix client over an in-process transport: the test
// plays the server, answering joins and sending the channel's events, on top of the game
// scene stand-ins.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameFixture.h"
#include "game/ChatManager.h"
#include "game/OnlineViews.h"
#include "net/state/Connections.h"
#include "tests/net/state_fixture.h"

namespace gametest {

// Puts the test in the server's seat. The constructor opens a Phoenix socket over fake transports,
// fills the view services and describes a game g7 with the current user as White and p2 as Black.
// A test builds its view or manager from these, answers the joins with AcceptJoin or RefuseJoin,
// pushes channel messages with Event and reads what came out with Events and Last. The socket,
// chat and clock services read the fixture's members when called, so a test can change chat or now
// midway.
class OnlineTest : public GameTest {
 protected:
  OnlineTest() {
    socket = NetworkState::MakeSocketFactory(transports)("ws://127.0.0.1:4000/socket", "tok");
    socket->Connect();
    transports->Latest()->Open();
    services.socket = [this] { return socket; };
    services.chat = [this]() -> ChatManager* { return chat; };
    services.localize = [](std::string_view term) { return "L:" + std::string(term); };
    services.now = [this] { return now; };

    game.id = "g7";
    game.name = "Friendly";
    game.timeLimit = 30;
    game.whitePlayer.uid = G::App().users->currentUser()->profile.uid;
    game.whitePlayer.username = "Me";
    game.whitePlayer.rating = 1500;
    game.blackPlayer.uid = "p2";
    game.blackPlayer.username = "Zed";
    game.blackPlayer.rating = 1400;
  }

  // The game goes before the socket it plays on.
  ~OnlineTest() override {
    // The manager is held by the base fixture, which would destroy it only after the socket and
    // services here are gone, so it is released by hand. It is null in a test that started no
    // game.
    if (manager) manager->CleanUp();
    manager.reset();
  }

  nettest::FakeTransport& Server() { return *transports->Latest(); }
  void Event(const std::string& topic, const std::string& event, QXNetwork::Json payload = QXNetwork::Json::object()) {
    Server().ServerEvent(topic, event, std::move(payload));
  }
  // The newest join on the topic is dereferenced unchecked, so the client must have sent one
  // before this is called.
  void AcceptJoin(const std::string& topic) { Server().Reply(*Server().Last("phx_join", topic), "ok"); }
  void RefuseJoin(const std::string& topic, int code) {
    Server().Reply(*Server().Last("phx_join", topic), "error", QXNetwork::Json{{"code", code}});
  }

  // The queue as text, from entry `from` on.
  static std::vector<std::string> Events(const GameEventQueue& queue, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < queue.size(); ++i) out.push_back(queue.at(i).ToString());
    return out;
  }
  template <class E>
  static const E* Last(const GameEventQueue& queue) {
    // Testing before decrementing lets the unsigned index run from size - 1 down to 0 and skips an
    // empty queue.
    for (std::size_t i = queue.size(); i-- > 0;)
      if (auto* e = dynamic_cast<const E*>(&queue.at(i))) return e;
    return nullptr;
  }

  static QXNetwork::Json Wire(const GameState& state) {
    return QXNetwork::ToOrdered(GameState::Serialized::Of(state.state()).ToJson());
  }
  static QXNetwork::Json Wire(uint64_t white, uint64_t black, uint64_t kings, int turn) {
    GameState::Serialized s;
    s.turn = turn;
    s.board = {white, black, kings};
    return QXNetwork::ToOrdered(s.ToJson());
  }
  // Play({5, 12}) gives {"move": {"blocks": [5, 12]}}.
  static QXNetwork::Json Play(const std::vector<int>& blocks) { return QXNetwork::Json{{"move", {{"blocks", blocks}}}}; }

  std::shared_ptr<nettest::FakeTransports> transports = std::make_shared<nettest::FakeTransports>();
  std::shared_ptr<phoenix::Socket> socket;
  OnlineViewServices services;
  ChatManager* chat = nullptr;
  QXNetwork::DateTime now = *QXNetwork::DateTime::Parse("2026-12-23T13:00:00Z");
  QXNetwork::Game game;
};

}  // namespace gametest
