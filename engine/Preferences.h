// Stored preferences: string values under string keys, written through on Flush().
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  // Makes every change so far durable.
  virtual void Flush() = 0;

  // A store in `dir`/preferences.db (dir and file owner-only).
  static std::unique_ptr<Preferences> OpenSqlite(const std::filesystem::path& dir);
  // A store that lives in memory only (tests).
  static std::unique_ptr<Preferences> InMemory();
};

}  // namespace engine
