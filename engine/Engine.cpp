/*
 * Runs the main loop and the life of objects and components. Run repeats Step, which applies a
 * requested scene, advances time, takes input, updates components, tweens and tasks, frees what
 * was destroyed, and then draws. Sync turns changes of the active and enabled flags into Awake,
 * OnEnable and OnDisable calls. Destruction is delayed: objects are queued by Schedule and freed
 * in FlushDestroyed, so plain pointers to them hold during the updates. Callbacks go through
 * Guard, which logs exceptions.
 */
#include "engine/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/Console.h"
#include "rules/Assert.h"

namespace engine {
namespace {

Engine* current = nullptr;
std::uint64_t lastRunId = 0;

std::string PathOf(const Object* object) { return object ? object->Path() : "engine"; }

}  // namespace

template <class F>
void Engine::Guard(const char* what, const Object* where, F&& call) {
  // A component's failure is logged with where it happened and the frame goes on; a broken
  // invariant (a throwing assert handler, as in tests) is not to be survived.
  try {
    call();
  } catch (const vesk::AssertionFailure& e) {
    Console::Emit(e.what(), "at " + PathOf(where) + " (" + what + ")", LogType::Exception);
    throw;
  } catch (const std::exception& e) {
    Console::Emit(e.what(), "at " + PathOf(where) + " (" + what + ")", LogType::Exception);
  } catch (...) {
    Console::Emit("unknown exception", "at " + PathOf(where) + " (" + what + ")", LogType::Exception);
  }
}

// A null clock means real time. Task actions are wrapped in Guard, so one that throws is logged
// and does not stop the frame.
Engine::Engine(std::unique_ptr<Backend> backend, std::unique_ptr<Clock> clock)
    : backend_(std::move(backend)),
      clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()),
      runId_(++lastRunId),
      tasks_([this](const TaskScheduler::Action& action) { Guard("task", nullptr, action); }) {
  current = this;
}

Engine::~Engine() {
  shuttingDown_ = true;
  tasks_.CancelAll();
  // Callbacks may make new objects while the old ones go; those get no lifecycle calls.
  for (int round = 0; round < 8 && !roots_.empty(); ++round) {
    std::vector<Object*> all;
    for (auto& r : roots_) all.push_back(r.get());
    for (Object* r : all) r->Destroy();
    FlushDestroyed();
  }
  // The rounds are limited in case callbacks keep making objects; what is left after eight is
  // freed here without teardown.
  roots_.clear();
  // A later engine may have taken over as the current one and must stay so.
  if (current == this) current = nullptr;
}

Engine* Engine::Current() { return current; }

Object& Engine::CreateObject(std::string name) {
  roots_.push_back(std::unique_ptr<Object>(new Object(*this, nullptr, std::move(name))));
  return *roots_.back();
}

void Engine::MarkPersistent(Object& object) {
  // Scene loading looks only at the flag of root objects, so marking a child keeps its whole tree.
  Object* o = &object;
  while (o->parent_) o = o->parent_;
  o->persistent_ = true;
}

Object* Engine::Find(std::string_view path) const {
  // "A/B/C" looks for a root "A" and passes "B/C" on to it. Root names may repeat: when one root
  // lacks the rest, the next of that name is tried.
  std::size_t cut = path.find('/');
  std::string_view head = path.substr(0, cut);
  for (const auto& r : roots_) {
    if (r->name() != head || r->destroying_) continue;
    if (cut == std::string_view::npos) return r.get();
    if (Object* found = r->Find(path.substr(cut + 1))) return found;
  }
  return nullptr;
}

// --- lifecycle

void Engine::Register(Component& component) {
  // Lets Unregister clear the entry without a search.
  component.slot_ = components_.size();
  components_.push_back(&component);
  if (!shuttingDown_) Sync(component);
}

void Engine::Sync(Component& c) {
  if (c.tornDown_ || shuttingDown_) return;
  Object& o = *c.object_;
  if (!c.awoken_ && o.activeInHierarchy() && !o.IsDestroyed()) {
    // Set before the call, as live_ is below, so that a Sync started from inside the callback does
    // not call it again.
    c.awoken_ = true;
    Guard("Awake", &o, [&] { c.Awake(); });
  }
  if (c.tornDown_) return;
  // Re-read: Awake may have disabled the component or deactivated its object.
  bool shouldLive = c.awoken_ && c.enabled_ && o.activeInHierarchy() && !o.IsDestroyed();
  if (shouldLive && !c.live_) {
    c.live_ = true;
    Guard("OnEnable", &o, [&] { c.OnEnable(); });
  } else if (!shouldLive && c.live_) {
    c.live_ = false;
    Guard("OnDisable", &o, [&] { c.OnDisable(); });
  }
}

namespace {

void PreOrder(Object& o, std::vector<Object*>& out) {
  out.push_back(&o);
  for (std::size_t i = 0; i < o.childCount(); ++i) PreOrder(o.child(i), out);
}

}  // namespace

void Engine::SyncTree(Object& object) {
  // Objects and components are listed first because the callbacks may add or remove some during
  // the walk.
  std::vector<Object*> objects;
  PreOrder(object, objects);
  std::vector<Component*> list;
  for (Object* o : objects)
    for (auto& c : o->components_) list.push_back(c.get());
  // Pointers stay valid: nothing is freed before the end of the frame.
  for (Component* c : list) Sync(*c);
}

void Engine::Schedule(Object& object) { pendingDestroy_.push_back(&object); }

void Engine::TearDown(Object& object) {
  std::vector<Object*> objects;
  PreOrder(object, objects);
  std::reverse(objects.begin(), objects.end());  // children before their parent
  std::vector<Component*> list;
  for (Object* o : objects)
    for (auto it = o->components_.rbegin(); it != o->components_.rend(); ++it) list.push_back(it->get());
  // Disables the whole tree before the first OnDestroy, so no OnDestroy runs beside a component
  // that is still live. Within an object, components go in reverse order of adding.
  for (Component* c : list)
    if (c->live_ && !c->tornDown_) {
      c->live_ = false;
      Guard("OnDisable", c->object_, [&] { c->OnDisable(); });
    }
  for (Component* c : list) {
    if (c->tornDown_) continue;
    c->tornDown_ = true;
    // Drops the component's pending tasks, which would otherwise run after it is freed.
    tasks_.CancelOwnedBy(c);
    // A component that never had its Awake gets no OnDestroy either.
    if (c->awoken_) Guard("OnDestroy", c->object_, [&] { c->OnDestroy(); });
  }
}

void Engine::Unregister(Object& object) {
  std::vector<Object*> objects;
  PreOrder(object, objects);
  for (Object* o : objects)
    for (auto& c : o->components_) {
      // Cleared rather than erased, so the slots of the other components stay right; Compact
      // closes the gaps later.
      if (c->slot_ < components_.size() && components_[c->slot_] == c.get()) components_[c->slot_] = nullptr;
      // Also covers components added by callbacks during teardown, which TearDown's list did not
      // include.
      c->tornDown_ = true;
    }
}

void Engine::FlushDestroyed() {
  // Repeats because OnDisable and OnDestroy may destroy further objects.
  while (!pendingDestroy_.empty()) {
    std::vector<Object*> batch;
    batch.swap(pendingDestroy_);
    // An object below another destroyed one goes with that parent.
    std::vector<Object*> tops;
    for (Object* o : batch) {
      bool underDestroyed = false;
      for (Object* p = o->parent_; p; p = p->parent_)
        if (p->destroying_) underDestroyed = true;
      if (!underDestroyed) tops.push_back(o);
    }
    // All are torn down before the first is freed, so the callbacks of one can still reach
    // another.
    for (Object* o : tops) TearDown(*o);
    for (Object* o : tops) {
      // Teardown of one may have scheduled others, but never freed any of `tops`.
      Unregister(*o);
      auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
      auto it = std::find_if(siblings.begin(), siblings.end(), [o](const auto& p) { return p.get() == o; });
      if (it != siblings.end()) siblings.erase(it);
    }
  }
}

void Engine::Compact() {
  std::size_t live = 0;
  for (Component* c : components_)
    if (c) ++live;
  // Rebuilds only when at least half the entries are empty: of 100, 60 live ones are left alone
  // and 50 are packed.
  if (live * 2 > components_.size()) return;
  std::vector<Component*> kept;
  kept.reserve(live);
  for (Component* c : components_)
    if (c) {
      c->slot_ = kept.size();
      kept.push_back(c);
    }
  components_.swap(kept);
}

// --- scenes

void Engine::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Engine::LoadScene(const std::string& name) {
  if (!scenes_.count(name)) {
    Console::Emit("Scene '" + name + "' is not registered", "", LogType::Error);
    return false;
  }
  // Only noted here and applied at the start of the next Step, so the caller's objects survive the
  // current frame. A later request replaces an earlier one.
  pendingScene_ = name;
  return true;
}

void Engine::ApplySceneLoad() {
  std::string name = std::move(pendingScene_);
  // Cleared before building, so the builder can itself request another scene.
  pendingScene_.clear();
  std::vector<Object*> old;
  for (auto& r : roots_)
    if (!r->persistent_) old.push_back(r.get());
  for (Object* o : old) o->Destroy();
  // The old scene is gone before the new one is built, so Find cannot return its objects.
  FlushDestroyed();
  scene_ = name;
  // A copy, so registering the scene again from inside the builder does not destroy the function
  // being run.
  SceneBuilder builder = scenes_.at(name);
  Guard("scene builder", nullptr, [&] { builder(*this); });
}

// --- frames

void Engine::Step(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  if (!pendingScene_.empty()) ApplySceneLoad();

  // With a real step of 0.02 and a time scale of 0.5, game time moves by 0.01; while paused it
  // stands still and real time goes on.
  double gameDelta = gamePaused_ ? 0.0 : realDelta * timeScale_;
  time_.unscaledDeltaTime = static_cast<float>(realDelta);
  time_.deltaTime = static_cast<float>(gameDelta);
  time_.realTime += realDelta;
  time_.gameTime += gameDelta;

  backend_->PollEvents(*this);
  if (glm::ivec2 size = backend_->ScreenSize(); size != lastScreenSize_) {
    // The first size seen is the starting size, not a resize.
    const bool first = lastScreenSize_ == glm::ivec2(0, 0);
    lastScreenSize_ = size;
    if (!first) Guard("OnScreenResized", nullptr, [&] { onScreenResized.Emit(size); });
  }

  // Components added by these callbacks are not in the copy and get their Start next frame. Those
  // destroyed stay allocated until FlushDestroyed.
  std::vector<Component*> snapshot = components_;
  for (Component* c : snapshot)
    if (c && !c->started_ && c->IsActiveAndEnabled()) {
      c->started_ = true;
      Guard("Start", c->object_, [&] { c->Start(); });
    }
  // A separate pass, so every Start due this frame has run before the first Update.
  for (Component* c : snapshot)
    if (c && c->started_ && c->IsActiveAndEnabled()) Guard("Update", c->object_, [&] { c->Update(); });

  if (tweenHook_) Guard("tweens", nullptr, [&] { tweenHook_(time_.deltaTime); });
  tasks_.RunDue(time_.gameTime, time_.realTime);
  tasks_.RunEndOfFrame();
  FlushDestroyed();
  Compact();

  // Stays true without a render hook or when the hook throws; only a hook that answers false skips
  // Present.
  bool drawn = true;
  if (renderHook_) Guard("render", nullptr, [&] { drawn = renderHook_(); });
  if (drawn) backend_->Present();
  lastFrameDrawn_ = drawn;
  ++time_.frameCount;
}

// A limit of 0 means no limit.
std::uint64_t Engine::Run(std::uint64_t maxFrames) {
  std::uint64_t frames = 0;
  double last = clock_->Now();
  while (!quitRequested_ && (maxFrames == 0 || frames < maxFrames)) {
    double start = clock_->Now();
    // Measured from start to start, so time spent sleeping or waiting counts in the next step.
    Step(start - last);
    last = start;
    ++frames;
    ++frameStats_.steps;
    if (lastFrameDrawn_) ++frameStats_.drawn;
    frameStats_.longestStep = std::max(frameStats_.longestStep, clock_->Now() - start);
    if (quitRequested_) break;
    const double frame = targetFrameRate_ > 0 ? 1.0 / targetFrameRate_ : 0.0;
    // Reading the request also clears it: one request prevents the idle wait once.
    const bool requested = std::exchange(frameRequested_, false);
    // Idles only when nothing was drawn, no frame was requested and no tween is busy.
    if (!lastFrameDrawn_ && !requested && !(tweensBusy_ && tweensBusy_())) {
      double wait = tasks_.RealSecondsToNextTask(time_.gameTime, time_.realTime, timeScale_, gamePaused_);
      // A negative answer gives no time to wait for, so the longest idle wait is used, which also
      // caps the others.
      wait = wait < 0 ? kIdleWait : std::min(wait, kIdleWait);
      // Takes off what the step has used: started at 10.0 with a wait of 0.5, at 10.02 there is
      // 0.48 left.
      const double left = start + wait - clock_->Now();
      // If the wait is no longer than a frame or the backend reports no wait, the normal frame
      // sleep follows.
      if (wait > frame && backend_->WaitForInput(left)) continue;
    }
    if (frame > 0) clock_->SleepUntil(start + frame);
  }
  Guard("OnApplicationQuit", nullptr, [&] { onApplicationQuit.Emit(); });
  return frames;
}

void Engine::WakeFromAnyThread() {
  // Only a window waits (SdlBackend::WaitForInput); an event of no kind wakes it.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  // SDL copies the event into its queue and allows this call from other threads.
  SDL_PushEvent(&wake);
}

void Engine::NotifyPause(bool paused) {
  Guard("OnApplicationPause", nullptr, [&] { onApplicationPause.Emit(paused); });
}

// --- tasks

TaskHandle Engine::Delay(double gameSeconds, std::function<void()> action, const void* owner) {
  // Counted in game time, so the delay stands still while the game is paused. Negative delays
  // count as zero.
  return tasks_.After(time_.gameTime + std::max(0.0, gameSeconds), std::move(action), owner);
}

TaskHandle Engine::Repeat(double realSeconds, std::function<void()> action, const void* owner) {
  // An interval of zero or less runs at the end of every frame; otherwise the first run comes
  // after one full interval of real time.
  if (realSeconds <= 0) return tasks_.EveryEndOfFrame(std::move(action), owner);
  return tasks_.Every(time_.realTime + realSeconds, realSeconds, std::move(action), owner);
}

TaskHandle Engine::AtEndOfFrame(std::function<void()> action, const void* owner) {
  return tasks_.AtEndOfFrame(std::move(action), owner);
}

}  // namespace engine
