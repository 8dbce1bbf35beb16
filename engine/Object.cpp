/*
 * Keeps the object tree and answers questions about it by walking: up through the parents for
 * paths, activity and destruction, down by name for lookups. Changes of state are recorded here
 * first and then handed to the engine. Edits to the tree's shape pass RefuseEdit, which throws
 * while a WalkScope lives on the same thread or when the object is being destroyed.
 */
#include "engine/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/Engine.h"
#include "rules/Assert.h"

namespace engine {
namespace {
// Kept per thread, so a walk on one thread does not refuse edits on another. Only the pointer is
// stored, so the text must outlive the scope.
thread_local const char* currentWalk = nullptr;  // what walks the tree now, if anything
}  // namespace

// Remembers the outer walk, so the end of a nested scope does not lift the outer scope's ban on
// edits.
Object::WalkScope::WalkScope(const char* walk) : previous_(currentWalk) { currentWalk = walk; }
Object::WalkScope::~WalkScope() { currentWalk = previous_; }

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

// IsDestroyed also looks at parents, so under a destroyed object the count is 0 even if no child
// was destroyed itself.
std::size_t Object::liveChildCount() const {
  std::size_t n = 0;
  for (const auto& c : children_) n += c->IsDestroyed() ? 0 : 1;
  return n;
}

Object::~Object() = default;

std::string Object::Path() const {
  std::string path = name_;
  for (const Object* o = parent_; o; o = o->parent_) path = o->name_ + "/" + path;
  return path;
}

// Falls back to the mangled name when demangling fails. __cxa_demangle returns malloc'ed memory,
// hence std::free as the deleter.
std::string Object::ComponentName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? plain.get() : mangled;
}

// Goes one name at a time, so that the error can name the step that missed. For "list/row" with no
// "row", it reports 'row' under the path of "list" and what "list" holds. An empty path gives this
// object.
Object& Object::Get(std::string_view path) const {
  const Object* at = this;
  std::string_view rest = path;
  while (!rest.empty()) {
    std::size_t cut = rest.find('/');
    std::string_view head = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    const Object* next = at->Find(head);
    if (!next) {
      std::string there;
      // Leaves out children being destroyed, since Find would not return them either.
      for (const auto& c : at->children_)
        if (!c->destroying_) there += (there.empty() ? "" : ", ") + c->name_;
      throw NotFound("no '" + std::string(head) + "' under '" + at->Path() + "' (looking for '" + std::string(path) +
                     "' from '" + Path() + "'; it holds: " + (there.empty() ? "nothing" : there) + ")");
    }
    at = next;
  }
  return const_cast<Object&>(*at);
}

// Counts children that still wait for their destroy, so the index can be higher than the position
// among live ones.
std::size_t Object::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& list = parent_->children_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  VESK_ASSERT(false, "a child is in its parent's list");
  return 0;
}

// The index applies to the list after this object was taken out: in A, B, C, moving A to 1 gives
// B, A, C, and moving it to 9 gives B, C, A.
void Object::SetSiblingIndex(std::size_t index) {
  VESK_ASSERT(parent_, "roots have no siblings to order");
  RefuseEdit("reorder");
  auto& list = parent_->children_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
  VESK_ASSERT(it != list.end(), "a child is in its parent's list");
  std::unique_ptr<Object> self = std::move(*it);
  list.erase(it);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), std::move(self));
}

void Object::RefuseEdit(const char* edit) const {
  if (currentWalk)
    throw TreeEditRefused(std::string("cannot ") + edit + " '" + Path() + "' while the tree is walked (" + currentWalk +
                          "): build it in Awake, Update or ArrangeChildren instead");
  if (IsDestroyed())
    throw TreeEditRefused(std::string("cannot ") + edit + " '" + Path() +
                          "': it is being destroyed; build under a live object (check IsDestroyed first)");
}

// Children being destroyed are skipped, so a replacement of the same name is found within the same
// frame. Among duplicates the first in sibling order wins.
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
  RefuseEdit("create a child of");
  // The constructor is private, which std::make_unique could not call. Each object has its own
  // allocation, so references to it stay valid when the vector grows.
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
  // Set at once although the removal comes later: lookups skip the object from now on, and a
  // second call does not schedule it again.
  destroying_ = true;
  engine_->Schedule(*this);
}

bool Object::IsDestroyed() const {
  for (const Object* o = this; o; o = o->parent_)
    if (o->destroying_) return true;
  return false;
}

// Only the root's flag counts; a child follows whatever its root says.
bool Object::persistent() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->persistent_;
}

void Object::Attach(std::unique_ptr<Component> component) {
  VESK_ASSERT(component && !component->object_, "a component belongs to one object");
  component->object_ = this;
  // Taken before the move, which empties `component`. The engine gets the component only once it
  // has its object and owner.
  Component& c = *component;
  components_.push_back(std::move(component));
  engine_->Register(c);
}

}  // namespace engine
