// The menu screens' world on fakes: the application with its user manager over an
// in-memory store, the dialog layer, the theme manager, and connection states that a
// test makes directly (the network manager is not needed to read a state).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/persistence/DataManager.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Preferences.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "net/state/NetworkState.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"
#include "theme/ThemeManager.h"
#include "ui/dialogs/DialogPanels.h"
#include "ui/dialogs/SmartDialog.h"
#include "ui/panels/PanelController.h"
#include "ui/panels/PanelParent.h"

namespace accounttest {

// Performs nothing: it records where a state wanted to go.
struct FakeContainer final : NetworkState::Container {
  // Handed out by reference to each state that asks, so a test can fill in further services before
  // or after making the state.
  NetworkState::Services services_;
  std::vector<std::string> transitions;  // names of the states asked for
  // Owns the requested states, so a test can inspect them after the transition; dropping them
  // would destroy them inside the call.
  std::vector<std::unique_ptr<NetworkState::Base>> kept;
  void Transition(NetworkState::Base&, std::unique_ptr<NetworkState::Base> dst) override {
    // The name is read before the pointer is moved away. A request without a destination is
    // recorded as an empty name, so both lists stay the same length.
    transitions.push_back(dst ? dst->Name() : "");
    kept.push_back(std::move(dst));
  }
  // A state goes on believing it is current even after it has asked for a transition.
  bool IsCurrent(const NetworkState::Base&) const override { return true; }
  const NetworkState::Services& services() const override { return services_; }
  // The argument is taken by value and dropped, so if it was the last owner the object dies at the
  // end of this call.
  void Retire(std::shared_ptr<void>) override {}
};

struct MenuTest : ::testing::Test {
  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  std::unique_ptr<engine::Engine> engine;
  engine::Localization localization;
  std::unique_ptr<ThemeManager> themes;
  engine::ui::Canvas* canvas = nullptr;
  PanelController* dialogs = nullptr;
  FakeContainer container;

  // The order matters: the user manager is built from the application's persistence and data and
  // set up by the launch hook, and the theme manager needs the data that exists only after
  // Instance(). The dialog controller comes last, since it is attached to the canvas.
  MenuTest() {
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
    localization.LoadDirectory(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "i18n");
    engine::Localization::SetCurrent(&localization);
    AppManager::Environment environment;
    environment.preferences = prefs.get();
    environment.constructUpperLayers = [](AppManager& app) {
      app.users = MakeOwned<UserManager>(*app.persistence, *app.data);
    };
    environment.launchUpperLayers = [](AppManager& app) { app.users->Setup(); };
    AppManager::Prepare(environment);
    AppManager::Instance();
    themes = std::make_unique<ThemeManager>(*G::App().data);
    themes->Setup();
    canvas = &engine::ui::MakeCanvas(*engine, "Canvas", &localization);
    dialogs = &MakeDialogController(canvas->object());
    container.services_.localization = &localization;
  }
  // Runs from user to used: the engine with its screens first, then the themes they read, then the
  // application whose data the themes refer to. The current localization is cleared because it
  // points at a member that is about to go.
  ~MenuTest() override {
    engine.reset();
    themes.reset();
    AppManager::Shutdown();
    engine::Localization::SetCurrent(nullptr);
  }

  static constexpr double kFrame = 1.0 / 60.0;
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine->Step(kFrame);
  }

  UserManager& users() { return *G::App().users; }
  DataManager& data() { return *G::App().data; }

  // A guest with a token; registered when `guest` is false.
  void SetUser(bool guest, const std::string& name = "Marta") {
    User user("token-1");
    user.account.guest = guest;
    user.account.username = name;
    user.account.uid = "u-1";
    users().SetUser(user);
  }

  // States keep a plain pointer to the fixture's container and must not outlive the fixture.
  NetworkState::Parameters Params() {
    NetworkState::Parameters p;
    p.container = &container;
    return p;
  }
  std::unique_ptr<NetworkState::Offline> Offline() { return std::make_unique<NetworkState::Offline>(Params()); }
  // The factory makes a fresh Offline from the parameters it is given.
  std::unique_ptr<NetworkState::RetryCooldown> Cooldown() {
    return std::make_unique<NetworkState::RetryCooldown>(
        Params(), "no route", [](const NetworkState::Parameters& p) { return std::make_unique<NetworkState::Offline>(p); });
  }
  std::unique_ptr<NetworkState::Online> Online() {
    return std::make_unique<NetworkState::Online>(Params(), nullptr, nullptr);
  }

  // Null both when no panel is open and when the top panel's behaviour is of another kind.
  SmartDialog* TopDialog() const {
    return dialogs->top() ? dynamic_cast<SmartDialog*>(dialogs->top()->behavior) : nullptr;
  }
  engine::Object& Root(const std::string& name) { return canvas->object().CreateChild(name); }
  // The first object of that name below `root`, depth first.
  static engine::Object* Deep(const engine::Object& root, const std::string& name) {
    for (std::size_t i = 0; i < root.childCount(); ++i) {
      engine::Object& c = root.child(i);
      if (c.name() == name) return &c;
      if (engine::Object* found = Deep(c, name)) return found;
    }
    return nullptr;
  }
};

}  // namespace accounttest
