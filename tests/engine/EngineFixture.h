// Shared by the engine tests: an engine on the null backend and a component that records
// its lifecycle calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/NullBackend.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

  std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onDestroy;

 protected:
  void Awake() override { Note("Awake", onAwake); }
  void OnEnable() override { Note("OnEnable", onEnable); }
  void OnDisable() override { Note("OnDisable", nullptr); }
  void Start() override { Note("Start", onStart); }
  void Update() override { Note("Update", onUpdate); }
  void OnDestroy() override { Note("OnDestroy", onDestroy); }

 private:
  void Note(const char* what, const std::function<void(Recorder&)>& then) {
    journal_.push_back(tag_ + "." + what);
    if (then) then(*this);
  }
  Journal& journal_;
  std::string tag_;
};

struct EngineTest {
  Journal journal;  // declared first: outlives the engine, whose shutdown still records
  engine::NullBackend* backend;
  std::unique_ptr<engine::Engine> engine;
  EngineTest() {
    auto b = std::make_unique<engine::NullBackend>();
    backend = b.get();
    engine = std::make_unique<engine::Engine>(std::move(b));
  }
};

}  // namespace enginetest
