// A typed list of handlers, raised synchronously on the caller's thread. A handler is
// either an owner plus one of its member functions (unsubscribed by naming both again)
// or a callable registered for a token.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <typename... Args>
class QXEvent {
 public:
  using Token = std::uint64_t;

  template <class T>
  void Subscribe(T* owner, void (T::*operation)(Args...)) {
    action.push_back({Identity{owner, MemberId(operation)}, [owner, operation](Args... args) {
                        (owner->*operation)(std::move(args)...);
                      }});
  }

  template <class T>
  void Unsubscribe(T* owner, void (T::*operation)(Args...)) {
    Remove(Identity{owner, MemberId(operation)});
  }

  // Returns the token that unsubscribes this registration.
  Token Subscribe(std::function<void(Args...)> handler) {
    Token token = ++lastToken;
    action.push_back({Identity{nullptr, token}, std::move(handler)});
    return token;
  }

  void Unsubscribe(Token token) { Remove(Identity{nullptr, token}); }

  // Calls the handlers registered when the raise begins, in order. Exceptions propagate.
  void Trigger(Args... args) const {
    if (action.empty()) return;
    const std::vector<Entry> snapshot = action;
    for (const Entry& entry : snapshot) entry.call(args...);
  }

  std::size_t Count() const { return action.size(); }

 private:
  struct Identity {
    const void* owner;
    std::uint64_t operation;
    bool operator==(const Identity&) const = default;
  };
  struct Entry {
    Identity id;
    std::function<void(Args...)> call;
  };

  // Each distinct member function pointer type and value gets a stable id.
  template <class M>
  static std::uint64_t MemberId(M operation) {
    static std::vector<M> seen;
    for (std::size_t i = 0; i < seen.size(); ++i)
      if (seen[i] == operation) return (std::uint64_t{1} << 63) | i;
    seen.push_back(operation);
    return (std::uint64_t{1} << 63) | (seen.size() - 1);
  }

  void Remove(const Identity& id) {
    for (auto it = action.rbegin(); it != action.rend(); ++it) {
      if (it->id == id) {
        action.erase(std::next(it).base());
        return;
      }
    }
  }

  std::vector<Entry> action;
  Token lastToken = 0;
};
