/*
 * Keeps string values in the engine's preferences under a namespaced key and reads them back as
 * text or as JSON objects. Writing and removing follow one order: change, flush, then announce, so
 * listeners hear of a value that has already been handed to the store.
 */
#include "app/persistence/PersistenceManager.h"

#include <stdexcept>

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "engine/Preferences.h"

PersistenceManager::PersistenceManager(engine::Preferences& preferences, EndOfFrame atEndOfFrame)
    : preferences_(preferences), atEndOfFrame_(std::move(atEndOfFrame)) {
  // Rejected here, since calling an empty std::function would otherwise throw only after the first
  // write had been made.
  if (!atEndOfFrame_) throw std::invalid_argument("PersistenceManager needs an end-of-frame runner");
}

std::string PersistenceManager::PersistenceKey(std::string_view key) const {
  // "app-settings" becomes "tolvaran:v9:app-settings".
  return std::string(Namespace) + ":" + std::string(key);
}

void PersistenceManager::Set(std::string_view key, const std::string& value) {
  preferences_.SetString(PersistenceKey(key), value);
  preferences_.Flush();
  Announce(key);
}

void PersistenceManager::Remove(std::string_view key) {
  preferences_.DeleteKey(PersistenceKey(key));
  preferences_.Flush();
  Announce(key);
}

void PersistenceManager::Announce(std::string_view key) {
  // The key is copied because the view may no longer be valid when the frame ends. Listeners get
  // the short key, without the namespace.
  atEndOfFrame_([key = std::string(key)] { UIEvents::Persistence::ValueUpdated().Trigger(key); });
}

std::optional<std::string> PersistenceManager::GetRaw(std::string_view key) const {
  std::optional<std::string> value = preferences_.GetString(PersistenceKey(key));
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<QXNetwork::Json> PersistenceManager::Get(std::string_view key) const {
  std::optional<std::string> raw = GetRaw(key);
  if (!raw) return std::nullopt;
  // The text itself is never logged: some keys hold secrets.
  QXNetwork::Json json = QXNetwork::Json::parse(*raw, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    WarnWrongShape(key, "not JSON");
    return std::nullopt;
  }
  // Text such as 5 or [] parses as JSON but is no record, so it is turned away as well.
  if (!json.is_object()) {
    WarnWrongShape(key, "not a JSON object");
    return std::nullopt;
  }
  return json;
}

void PersistenceManager::WarnWrongShape(std::string_view key, const char* why) {
  G::Log().Warn("Stored value '" + std::string(key) + "' ignored, using the default: " + why);
}
