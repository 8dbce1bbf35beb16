// The engine: scene objects, named scenes built by code, the frame step, game and real
// time, tasks, and the application notifications (pause/resume, quit).
//
// One frame (Step): pending scene load -> clocks -> input -> Start/Update -> tween hook
// -> due tasks -> end-of-frame tasks -> deferred destroys -> render hook -> present (when
// the hook drew a new picture).
//
// Run() idles with a window: after a frame that drew nothing new, while no tween runs, it
// blocks on input until the next timed task, at most kIdleWait; frames then cost nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Object.h"
#include "engine/Signal.h"
#include "engine/Tasks.h"

namespace engine {

// What Run did since the last TakeFrameStats().
struct FrameStats {
  std::uint64_t steps = 0;
  std::uint64_t drawn = 0;   // steps that presented a new picture
  double longestStep = 0;    // seconds of work in one step
};

struct Time {
  double gameTime = 0;          // scaled, stops while paused
  double realTime = 0;          // wall time since the engine started stepping
  float deltaTime = 0;          // game time of the last frame
  float unscaledDeltaTime = 0;  // real time of the last frame
  std::uint64_t frameCount = 0;
};

class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;

  explicit Engine(std::unique_ptr<Backend> backend, std::unique_ptr<Clock> clock = nullptr);
  // Destroys every object, persistent ones too, running their OnDisable/OnDestroy.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (the last one made and not yet destroyed), or null.
  static Engine* Current();
  // Distinguishes successive engines in one process (tests make many).
  std::uint64_t runId() const { return runId_; }

  // --- objects
  Object& CreateObject(std::string name);
  // The object's root survives scene loads.
  void MarkPersistent(Object& object);
  std::size_t rootCount() const { return roots_.size(); }
  Object& root(std::size_t index) const { return *roots_.at(index); }
  // The first root object of that name, or a '/'-separated path from it.
  Object* Find(std::string_view path) const;

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (Component* c : components_) {
      if (!c || c->tornDown_ || c->object_->IsDestroyed()) continue;
      if (!includeInactive && !c->object_->activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    }
    return found;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  // --- scenes
  void RegisterScene(std::string name, SceneBuilder builder);
  // Loads at the next frame boundary; false (and a console error) for an unknown name.
  bool LoadScene(const std::string& name);
  const std::string& sceneName() const { return scene_; }
  const std::string& pendingScene() const { return pendingScene_; }

  // --- frames
  void Step(double realDelta);
  // Steps at the target frame rate until Quit(), a window close, or `maxFrames` frames
  // (0: no limit); then raises onApplicationQuit once. Returns the frames run.
  static constexpr double kIdleWait = 0.1;  // seconds; bounds how late polled work is seen
  std::uint64_t Run(std::uint64_t maxFrames = 0);
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  const Time& time() const { return time_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  float timeScale() const { return timeScale_; }
  // Stops game time (delayed tasks wait); real time and repeating tasks go on.
  void SetGamePaused(bool paused) { gamePaused_ = paused; }
  bool gamePaused() const { return gamePaused_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }

  // --- tasks (owner: a component or other object whose tasks end with it)
  TaskHandle Delay(double gameSeconds, std::function<void()> action, const void* owner = nullptr);
  // Calls every `realSeconds` of real time, the first call after one interval; an
  // interval <= 0 means at the end of every frame.
  TaskHandle Repeat(double realSeconds, std::function<void()> action, const void* owner = nullptr);
  TaskHandle AtEndOfFrame(std::function<void()> action, const void* owner = nullptr);
  void CancelTasks(const void* owner) { tasks_.CancelOwnedBy(owner); }
  std::size_t pendingTaskCount() const { return tasks_.PendingCount(); }

  // --- hooks for the presentation layer
  // `busy`: whether tweens run or wait to start (the loop then does not idle).
  void SetTweenHook(std::function<void(float gameDelta)> hook, std::function<bool()> busy = nullptr) {
    tweenHook_ = std::move(hook);
    tweensBusy_ = std::move(busy);
  }
  // Draws the frame; returns false when it is the same picture as the last one shown.
  void SetRenderHook(std::function<bool()> hook) { renderHook_ = std::move(hook); }
  // Whether the last Step presented a frame.
  bool lastFrameDrawn() const { return lastFrameDrawn_; }
  FrameStats TakeFrameStats() { return std::exchange(frameStats_, {}); }
  // The next frame follows at the frame rate even if this one changed nothing (work that
  // polls once a frame, e.g. a script pressing a button).
  void RequestFrame() { frameRequested_ = true; }
  // Ends an idle wait early; any thread may call it (a worker whose result is ready).
  static void WakeFromAnyThread();

  // --- application notifications
  Signal<bool> onApplicationPause;  // true: paused, false: resumed
  Signal<> onApplicationQuit;
  // The screen's new size in pixels, raised at the start of the first frame that sees it.
  Signal<glm::ivec2> onScreenResized;
  void NotifyPause(bool paused);

  Backend& backend() const { return *backend_; }
  glm::ivec2 ScreenSize() const { return backend_->ScreenSize(); }

 private:
  friend class Object;
  friend class Component;

  void Register(Component& component);
  void Sync(Component& component);
  void SyncTree(Object& object);
  void Schedule(Object& object);
  void FlushDestroyed();
  void TearDown(Object& object);
  void Unregister(Object& object);
  void ApplySceneLoad();
  void Compact();
  template <class F>
  void Guard(const char* what, const Object* where, F&& call);

  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Clock> clock_;
  std::uint64_t runId_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> components_;  // creation order; null where freed
  std::vector<Object*> pendingDestroy_;
  std::map<std::string, SceneBuilder> scenes_;
  std::string scene_;
  std::string pendingScene_;
  TaskScheduler tasks_;
  Time time_;
  float timeScale_ = 1.0f;
  bool gamePaused_ = false;
  int targetFrameRate_ = 60;
  bool quitRequested_ = false;
  bool shuttingDown_ = false;
  std::function<void(float)> tweenHook_;
  std::function<bool()> tweensBusy_;
  std::function<bool()> renderHook_;
  bool lastFrameDrawn_ = false;
  glm::ivec2 lastScreenSize_{0, 0};
  FrameStats frameStats_;
  bool frameRequested_ = false;
};

}  // namespace engine
