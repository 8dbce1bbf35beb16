// A typed list of handlers, raised synchronously on the caller's thread. A handler is
// either an owner plus one of its member functions (unsubscribed by naming both again)
// or a callable registered for a token. Main thread only: no locking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <typename... Args>
class QXEvent {
  static_assert(sizeof...(Args) <= 3, "an event carries at most three values");

 public:
  using Token = std::uint64_t;
  using Handler = std::function<void(Args...)>;

  QXEvent() = default;
  // Subscribers keep references to events; moving one would strand them.
  QXEvent(const QXEvent&) = delete;
  QXEvent& operator=(const QXEvent&) = delete;

  // `owner` may be of a class derived from the one declaring `operation`; the operation's
  // parameters may be references to the payload types (`const std::string&`).
  template <class T, class C, class... P>
    requires std::is_base_of_v<C, T> && std::is_invocable_v<void (C::*)(P...), C*, Args&&...>
  void Subscribe(T* owner, void (C::*operation)(P...)) {
    Append(Entry{0, Handler(MemberCall<C, void (C::*)(P...)>{owner, operation})});
  }
  template <class T, class C, class... P>
    requires std::is_base_of_v<C, T> && std::is_invocable_v<void (C::*)(P...) const, const C*, Args&&...>
  void Subscribe(const T* owner, void (C::*operation)(P...) const) {
    Append(Entry{0, Handler(MemberCall<const C, void (C::*)(P...) const>{owner, operation})});
  }

  // Removes the most recent registration of this owner and operation; none is no error.
  template <class T, class C, class... P>
    requires std::is_base_of_v<C, T>
  void Unsubscribe(T* owner, void (C::*operation)(P...)) {
    RemoveMember<C, void (C::*)(P...)>(owner, operation);
  }
  template <class T, class C, class... P>
    requires std::is_base_of_v<C, T>
  void Unsubscribe(const T* owner, void (C::*operation)(P...) const) {
    RemoveMember<const C, void (C::*)(P...) const>(owner, operation);
  }

  // Returns the token that unsubscribes this registration. An empty function is not
  // registered (it would throw in the middle of a raise) and gets the token 0.
  Token Subscribe(Handler handler) {
    if (!handler) return 0;
    const Token token = ++lastToken;
    Append(Entry{token, std::move(handler)});
    return token;
  }

  void Unsubscribe(Token token) {
    if (token == 0) return;
    RemoveLast([token](const Entry& entry) { return entry.token == token; });
  }

  // Calls the handlers registered when the raise begins, in order. Changes made by the
  // handlers apply from the next raise. Exceptions propagate and end the raise.
  void Trigger(Args... args) const {
    if (!action || action->empty()) return;
    // Sharing the list is the snapshot: writers copy it while a raise holds it.
    const std::shared_ptr<const std::vector<Entry>> snapshot = action;
    for (const Entry& entry : *snapshot) entry.call(args...);
  }

  std::size_t Count() const { return action ? action->size() : 0; }

 private:
  template <class C, class M>
  struct MemberCall {
    C* owner;
    M operation;
    void operator()(Args... args) const { (owner->*operation)(std::move(args)...); }
  };

  struct Entry {
    Token token;  // 0 for owner + operation registrations
    Handler call;
  };

  // The list to change: a private copy when a raise in progress still walks this one.
  std::vector<Entry>& Writable() {
    if (!action)
      action = std::make_shared<std::vector<Entry>>();
    else if (action.use_count() > 1)
      action = std::make_shared<std::vector<Entry>>(*action);
    return *action;
  }

  void Append(Entry entry) { Writable().push_back(std::move(entry)); }

  template <class C, class M>
  void RemoveMember(C* owner, M operation) {
    // The identity is the stored callable itself: same binder type, same object, same
    // member pointer (compared with the language's own member-pointer equality).
    RemoveLast([owner, operation](const Entry& entry) {
      if (entry.token != 0) return false;
      const auto* bound = entry.call.template target<MemberCall<C, M>>();
      return bound != nullptr && bound->owner == owner && bound->operation == operation;
    });
  }

  template <class Match>
  void RemoveLast(Match match) {
    if (!action) return;
    const std::vector<Entry>& current = *action;
    for (std::size_t i = current.size(); i-- > 0;) {
      if (match(current[i])) {
        std::vector<Entry>& list = Writable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  std::shared_ptr<std::vector<Entry>> action;
  Token lastToken = 0;
};
