// Base of the persistent scene objects that exist once (TaskRunner, EngineCallbacksManager,
// ...): Instance() finds the one in the scene or makes it on an object that survives scene
// loads. Once the object is destroyed (shutdown), Instance() gives null for the rest of
// that engine's run.
#pragma once

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "app/G.h"
#include "app/log/Logger.h"
#include "engine/Engine.h"

template <class T>
class Singleton : public engine::Component {
 public:
  ~Singleton() override {
    if (_instance == this) _instance = nullptr;
    applicationIsQuitting = true;
  }

  static T* Instance() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    std::lock_guard guard(_lock);
    if (_engineRun != e->runId()) {
      // A new engine is a new run of the application.
      _engineRun = e->runId();
      _instance = nullptr;
      applicationIsQuitting = false;
    }
    if (applicationIsQuitting) {
      G::Log().Debug("[Singleton] Instance '" + TypeName() +
                     "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    if (!_instance) {
      auto found = e->FindObjectsOfType<T>(true);
      if (!found.empty()) {
        _instance = found.front();
        if (found.size() > 1)
          G::Log().Error(
              "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
              "scene might fix it.");
      } else {
        engine::Object& object = e->CreateObject("(singleton) " + TypeName());
        e->MarkPersistent(object);
        _instance = &object.template AddComponent<T>();
      }
    }
    return _instance;
  }

  // Does nothing; calling it through Instance() makes sure the object exists.
  void Nop() {}

  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
  }

 private:
  static inline T* _instance = nullptr;
  static inline std::recursive_mutex _lock;  // Awake of T may ask for Instance() again
  static inline bool applicationIsQuitting = false;
  static inline std::uint64_t _engineRun = 0;
};
