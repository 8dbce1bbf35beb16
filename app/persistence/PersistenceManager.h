// Every stored value lives under "tolvaran:v9:<key>" in the engine's preferences, records
// as compact JSON. Each write or removal is flushed at once and announced on
// UIEvents::Persistence::ValueUpdated at the end of the frame, once per write.
#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "net/records/Json.h"

namespace engine {
class Preferences;
}

class PersistenceManager {
 public:
  // Runs a callable at the end of the current frame (the task runner's end-of-frame task).
  using EndOfFrame = std::function<void(std::function<void()>)>;

  static constexpr const char* Namespace = "tolvaran:v9";

  PersistenceManager(engine::Preferences& preferences, EndOfFrame atEndOfFrame);

  std::string PersistenceKey(std::string_view key) const;

  void Set(std::string_view key, const std::string& value);
  // Stores the record's compact JSON (found as ToJson(obj) next to its type).
  template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
  void Set(std::string_view key, const T& obj) {
    Set(key, ToJson(obj).dump(-1, ' ', false, QXNetwork::Json::error_handler_t::replace));
  }
  void Remove(std::string_view key);

  // Absent when nothing, or an empty string, is stored.
  std::optional<std::string> GetRaw(std::string_view key) const;
  // The stored JSON object; absent when nothing is stored, and (with a warning, the stored
  // text left as it is) when the text is not a JSON object.
  std::optional<QXNetwork::Json> Get(std::string_view key) const;

  // The stored record, or `defaultValue` when nothing usable is stored; a stored object of
  // the wrong shape is warned about and reads as the default.
  template <class T>
  T GetValue(std::string_view key, const T& defaultValue) const {
    std::optional<T> value = GetValue<T>(key);
    return value ? std::move(*value) : defaultValue;
  }

  template <class T>
  std::optional<T> GetValue(std::string_view key) const {
    std::optional<QXNetwork::Json> json = Get(key);
    if (!json) return std::nullopt;
    try {
      T value{};
      FromJson(*json, value);
      return value;
    } catch (const QXNetwork::RecordFormatError& e) {
      WarnWrongShape(key, e.what());
      return std::nullopt;
    }
  }

 private:
  void Announce(std::string_view key);
  static void WarnWrongShape(std::string_view key, const char* why);

  engine::Preferences& preferences_;
  EndOfFrame atEndOfFrame_;
};
