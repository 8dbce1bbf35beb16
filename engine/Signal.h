// A list of listeners, called synchronously in connection order. Emitting works on a
// snapshot, so listeners may connect or disconnect while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Signal {
 public:
  using Token = std::uint64_t;

  Token Connect(std::function<void(Args...)> listener) {
    Token token = ++last_;
    listeners_.push_back({token, std::move(listener)});
    return token;
  }

  void Disconnect(Token token) {
    std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
  }

  void Emit(Args... args) const {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) e.call(args...);
  }

  std::size_t Count() const { return listeners_.size(); }

 private:
  struct Entry {
    Token token;
    std::function<void(Args...)> call;
  };
  std::vector<Entry> listeners_;
  Token last_ = 0;
};

}  // namespace engine
