// Scene objects and their components. A parent owns its children; an object owns its
// components. Lifecycle of a component: Awake once when its object first becomes active
// in the hierarchy; OnEnable / OnDisable each time it becomes active-and-enabled or stops
// being so; Start once before its first Update; Update every frame while active and
// enabled; OnDestroy when its object is destroyed (only if Awake ran). Destroy is deferred
// to the end of the frame, so objects stay valid while a frame walks them.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Engine;
class Object;

// An edit the tree cannot take at this moment; the message says what to do instead.
class TreeEditRefused : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A lookup by name that found nothing; the message names what was looked for, where,
// and what is there.
class NotFound : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, its object active in the hierarchy and not being destroyed ("visible").
  bool IsActiveAndEnabled() const;
  bool started() const { return started_; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}

 private:
  friend class Object;
  friend class Engine;
  Object* object_ = nullptr;
  std::size_t slot_ = 0;  // index in the engine's update list
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool tornDown_ = false;
};

class Object {
 public:
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Engine& engine() const { return *engine_; }

  Object* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Object& child(std::size_t index) const { return *children_.at(index); }
  // Children not waiting for the end-of-frame destroy (lists that rebuild within a frame).
  std::size_t liveChildCount() const;
  // The direct child of that name, or a path of names joined by '/'; null when missing.
  Object* Find(std::string_view path) const;
  // The same for parts that must be there: NotFound names the path, this object and the
  // children at the step that missed.
  Object& Get(std::string_view path) const;
  // The component T of the object at `path`; NotFound when either is missing.
  template <class T>
  T& Get(std::string_view path) const {
    Object& o = Get(path);
    if (T* found = o.GetComponent<T>()) return *found;
    throw NotFound("'" + o.Path() + "' has no " + ComponentName(typeid(T).name()));
  }
  // Moves this object to `index` among its parent's children (clamped), e.g. to the top
  // of a column that places children in order.
  void SetSiblingIndex(std::size_t index);
  std::size_t SiblingIndex() const;
  // The names from the root down to this object, joined by '/'.
  std::string Path() const;

  // Refused (TreeEditRefused) under an object that is being destroyed and while the tree
  // is walked (see WalkScope).
  Object& CreateChild(std::string name);

  // While one lives the tree is being walked (drawn, hit-tested) and must keep its shape:
  // children cannot be made nor components added. Build in Awake, Update or a layout hook.
  class WalkScope {
   public:
    explicit WalkScope(const char* walk);
    ~WalkScope();
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

   private:
    const char* previous_;
  };

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Schedules this object and its children for destruction at the end of the frame.
  void Destroy();
  bool IsDestroyed() const;  // this object or a parent was destroyed
  bool persistent() const;   // survives scene loads (see Engine::MarkPersistent)

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    RefuseEdit("add a component to");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    Attach(std::move(owned));
    return component;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* found = dynamic_cast<T*>(c.get())) return found;
    return nullptr;
  }

  std::size_t componentCount() const { return components_.size(); }

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

 private:
  friend class Engine;
  Object(Engine& engine, Object* parent, std::string name);
  void Attach(std::unique_ptr<Component> component);
  void RefuseEdit(const char* edit) const;
  static std::string ComponentName(const char* mangled);

  Engine* engine_;
  Object* parent_;
  std::string name_;
  bool active_ = true;
  bool destroying_ = false;
  bool persistent_ = false;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
