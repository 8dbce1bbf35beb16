// One typed record under one stored key, with the value used when nothing is stored.
// Nothing is cached: each Get() reads and parses the store again.
#pragma once

#include <string>
#include <utility>

#include "app/persistence/PersistenceManager.h"

template <class T>
class StoredProperty {
 public:
  StoredProperty(PersistenceManager& persistence, std::string key, T defaultValue)
      : key(std::move(key)), defaultValue(std::move(defaultValue)), persistence_(persistence) {}

  // The caller's own copy: changing it touches neither the store nor the default.
  T Get() const { return persistence_.GetValue<T>(key, defaultValue); }
  void Set(const T& value) { persistence_.Set(key, value); }

  const std::string key;
  const T defaultValue;

 private:
  PersistenceManager& persistence_;
};
