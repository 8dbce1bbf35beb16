#include "engine/Object.h"

#include "engine/Engine.h"

namespace engine {

Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  object_->engine().Sync(*this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !tornDown_ && object_->activeInHierarchy() && !object_->IsDestroyed();
}

Object::Object(Engine& engine, Object* parent, std::string name)
    : engine_(&engine), parent_(parent), name_(std::move(name)) {}

std::size_t Object::liveChildCount() const {
  std::size_t n = 0;
  for (const auto& c : children_) n += c->IsDestroyed() ? 0 : 1;
  return n;
}

Object::~Object() = default;

Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty()) {
    std::size_t cut = path.find('/');
    std::string_view head = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    const Object* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name_ == head && !c->destroying_) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Object*>(at);
}

Object& Object::CreateChild(std::string name) {
  children_.push_back(std::unique_ptr<Object>(new Object(*engine_, this, std::move(name))));
  return *children_.back();
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void Object::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  engine_->SyncTree(*this);
}

void Object::Destroy() {
  if (destroying_) return;
  destroying_ = true;
  engine_->Schedule(*this);
}

bool Object::IsDestroyed() const {
  for (const Object* o = this; o; o = o->parent_)
    if (o->destroying_) return true;
  return false;
}

bool Object::persistent() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->persistent_;
}

void Object::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  engine_->Register(c);
}

}  // namespace engine
