// The lobby screens against a scripted server: an application on the null backend, the
// menu's two stacks and the dialog layer, and a Phoenix socket over an in-process
// transport that the test answers frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "app/persistence/DataManager.h"
#include "engine/i18n/Localization.h"
#include "net/phoenix/DelayedTaskExecutor.h"
#include "net/phoenix/Message.h"
#include "net/phoenix/Socket.h"
#include "net/phoenix/Transport.h"
#include "ui/dialogs/DialogPanels.h"
#include "ui/dialogs/SmartDialog.h"
#include "ui/online/OnlineAccess.h"
#include "ui/panels/PanelController.h"
#include "ui/panels/PanelParent.h"

namespace onlinetest {

using Json = QXNetwork::Json;
using phoenix::Message;

// Stands in for the network. Connect just moves to Connecting; the test decides when the
// connection succeeds by calling Open. Frames from the client are decoded and kept in sent for
// later lookup, and text that does not decode is dropped.
class ServerTransport final : public phoenix::Transport {
 public:
  explicit ServerTransport(phoenix::ConnectionRequest request) : request_(std::move(request)) {}
  phoenix::TransportState State() const override { return state_; }
  void Connect() override { state_ = phoenix::TransportState::Connecting; }
  void Send(const std::string& text) override {
    if (auto m = phoenix::Decode(text)) sent.push_back(*m);
  }
  // Changes the state without calling back into the socket, so a close is not reported as an
  // event.
  void Close(std::optional<int>, const std::string&) override { state_ = phoenix::TransportState::Closed; }

  void Open() {
    // The state changes before the callback, so a client that checks it or sends from onOpen
    // already finds the transport open.
    state_ = phoenix::TransportState::Open;
    auto call = request_.onOpen;
    call(*this);
  }
  void Deliver(const Message& m) {
    // A local copy keeps the callable alive for the whole call, even if the handler destroys this
    // transport. The message is encoded first, so the client parses text as it would from a real
    // server.
    auto call = request_.onMessage;
    call(*this, phoenix::Encode(m));
  }
  std::vector<Message> sent;

 private:
  phoenix::ConnectionRequest request_;
  phoenix::TransportState state_ = phoenix::TransportState::Closed;
};

// The caller of Build owns the transport. latest is a plain pointer to the newest one, null before
// the first Build and replaced by each later one, as after a reconnect.
class ServerTransports final : public phoenix::TransportFactory {
 public:
  std::unique_ptr<phoenix::Transport> Build(phoenix::ConnectionRequest request) override {
    auto t = std::make_unique<ServerTransport>(std::move(request));
    latest = t.get();
    return t;
  }
  ServerTransport* latest = nullptr;
};

// A screen that only stands for the game-mode choice at the bottom of the stack.
inline engine::Object& PlainScreen(engine::Object& parent) { return uitest::ScreenPrefab(parent); }

inline Panel Entry(PanelKey key, Prefab prefab) {
  Panel p;
  p.Name = key;
  p.Prefab = std::move(prefab);
  return p;
}

// Starts with an open socket and the game-mode screen as the starting panel of the right stack. A
// test shows a screen, answers the frames it sent with Reply or Event, and then checks widgets,
// dialogs or started games.
struct OnlineTest : uitest::UiTest {
  engine::Localization localization;
  std::shared_ptr<ServerTransports> transports = std::make_shared<ServerTransports>();
  std::shared_ptr<phoenix::Socket> socket;
  // When a test clears this, screens are handed a null socket although the real one stays open.
  bool online = true;
  PanelController* right = nullptr;
  PanelController* left = nullptr;
  PanelController* dialogs = nullptr;
  struct Started {
    QXNetwork::Game game;
    eGameType type;
  };
  // Game starts are recorded here in order instead of launching anything.
  std::vector<Started> started;

  OnlineTest() {
    localization.LoadDirectory(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "i18n");
    localization.SetCurrentLanguage("en");
    engine::Localization::SetCurrent(&localization);
    canvas->localization = &localization;

    phoenix::Socket::Options options;
    options.endpoint = "ws://127.0.0.1:4000/socket";
    options.delayedExecutor = DelayedTaskExecutor::Make();
    options.transportFactory = transports;
    socket = phoenix::Socket::Make(options);
    socket->Connect();
    // latest is null until the socket has asked the factory for a transport, so this has to follow
    // Connect.
    transports->latest->Open();
    // Both hooks capture this and are stored statically, so they must be cleared before the
    // fixture goes away.
    OnlineAccess::SetSocketSource([this] { return online ? socket : nullptr; });
    OnlineAccess::SetGameStarter([this](const QXNetwork::Game& g, eGameType t) { started.push_back({g, t}); });

    engine::Object& rightArea = canvas->object().CreateChild("MenuRight");
    rightArea.AddComponent<engine::ui::Widget>().Stretch();
    right = &rightArea.AddComponent<PanelController>();
    right->ID = PanelControllerKey::MenuRight;
    right->blocksDuplicates = true;
    engine::Object& leftArea = canvas->object().CreateChild("MenuLeft");
    leftArea.AddComponent<engine::ui::Widget>().Stretch();
    left = &leftArea.AddComponent<PanelController>();
    right->SubPanelController = left;
    right->Panels.push_back(Entry(PanelKey::Panel_ChooseGameMode, PlainScreen));
    right->StartingPanel = PanelKey::Panel_ChooseGameMode;
    dialogs = &MakeDialogController(canvas->object());
    Frames(1);
  }
  // Order matters: the hooks go first so nothing reaches back into the fixture, then the engine
  // with its screens while the socket still exists, then the socket, and last the current
  // Localization.
  ~OnlineTest() override {
    OnlineAccess::SetSocketSource(nullptr);
    OnlineAccess::SetGameStarter(nullptr);
    engine.reset();
    socket.reset();
    engine::Localization::SetCurrent(nullptr);
  }

  void Show(PanelKey key, PanelShownCallback callback = nullptr) {
    UIEvents::Panels::Show().Trigger(key, std::move(callback), PanelControllerKey::MenuRight);
    Frames(2);
  }

  ServerTransport& wire() { return *transports->latest; }
  // The last frame the client sent with this event (on this topic).
  std::optional<Message> Sent(const std::string& topic, const std::string& event) const {
    // Searches from the newest frame backwards, and just in the latest transport: frames sent
    // before a reconnect are not found.
    const auto& sent = transports->latest->sent;
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->topic == topic && it->event == event) return *it;
    return std::nullopt;
  }
  int Count(const std::string& topic, const std::string& event) const {
    const auto& sent = transports->latest->sent;
    return static_cast<int>(
        std::count_if(sent.begin(), sent.end(), [&](const Message& m) { return m.topic == topic && m.event == event; }));
  }
  // Answers the client's last `event` push on `topic`.
  void Reply(const std::string& topic, const std::string& event, const std::string& status, Json response = Json::object()) {
    std::optional<Message> to = Sent(topic, event);
    ASSERT_TRUE(to) << "no " << event << " on " << topic;
    // The reply repeats the join reference and reference of the push, which is how a Phoenix
    // client matches it to the waiting request.
    wire().Deliver(Message{to->joinRef, to->ref, topic, "phx_reply", Json{{"status", status}, {"response", response}}});
    Frames(1);
  }
  void Joined(const std::string& topic) { Reply(topic, "phx_join", "ok"); }
  // A refusal is an ordinary reply to the join with status "error" and the code in its response.
  void JoinRefused(const std::string& topic, int code) {
    Reply(topic, "phx_join", "error", Json{{"code", code}, {"reason", "refused"}});
  }
  void Event(const std::string& topic, const std::string& event, Json payload) {
    // A server event answers no request, so it has no reference of its own. It carries the join
    // reference of the latest join on the topic, or none if the topic was not joined.
    std::optional<Message> join = Sent(topic, "phx_join");
    wire().Deliver(Message{join ? join->joinRef : std::nullopt, std::nullopt, topic, event, std::move(payload)});
    Frames(1);
  }

  template <class B>
  B* Top(PanelController* c) const {
    // Null when the stack is empty or its top panel has a different behavior.
    return c->top() ? dynamic_cast<B*>(c->top()->behavior) : nullptr;
  }
  template <class B>
  B* Find() const {
    auto found = engine->FindObjectsOfType<B>(false);
    return found.empty() ? nullptr : found.front();
  }
  // The shown widget of this type whose object has `name`, or null.
  template <class W = engine::ui::Button>
  W* Named(const std::string& name) const {
    for (W* w : engine->FindObjectsOfType<W>(false))
      if (w->object().name() == name && w->object().activeInHierarchy() && !w->object().IsDestroyed()) return w;
    return nullptr;
  }
  // Presses the shown button `name` as a finger would; false when there is none or it is disabled.
  bool Press(const std::string& name) {
    engine::ui::Button* b = Named(name);
    // A disabled button is refused here, so a test cannot trigger an action the player could not
    // reach.
    if (!b || !b->IsInteractable()) return false;
    const bool pressed = b->Press();
    Frames(2);
    return pressed;
  }
  bool Shown(const std::string& name) const {
    // Looks through widgets of every kind, not just buttons as Named does by default, so labels
    // and containers can be checked too.
    for (engine::ui::Widget* w : engine->FindObjectsOfType<engine::ui::Widget>(false))
      if (w->object().name() == name && w->object().activeInHierarchy() && !w->object().IsDestroyed()) return true;
    return false;
  }
  // The message of the dialog on top, or absent.
  std::optional<std::string> DialogMessage() const {
    SmartDialog* d = Top<SmartDialog>(dialogs);
    if (!d) return std::nullopt;
    // An empty string means a dialog without a description, which stays distinct from no dialog at
    // all.
    return d->meta.description.value_or("");
  }
  std::string Text(std::string_view term) const { return localization.Get(term); }
};

inline Json RoomJson(const std::string& id, const std::string& name, std::optional<std::string> password = std::nullopt) {
  Json room{{"id", id}, {"name", name}, {"color", "white"}, {"rating", 1500}, {"time_limit", 30}};
  // The key is present even without a password, holding null, so an open room differs from a
  // locked one by value and not by a missing field.
  room["password"] = password ? Json(*password) : Json(nullptr);
  return room;
}

// The players are fixed, so a test can expect Ana as white and Bo as black whichever id and name
// it passes.
inline Json GameJson(const std::string& id, const std::string& name) {
  return Json{{"id", id},
              {"name", name},
              {"time_limit", 60},
              {"white_player", {{"uid", "w"}, {"username", "Ana"}, {"rating", 1400}}},
              {"black_player", {{"uid", "b"}, {"username", "Bo"}, {"rating", 1600}}}};
}

}  // namespace onlinetest
