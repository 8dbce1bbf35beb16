// Bringing stored settings of older layouts up to the current version at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class DataManager;

class Migration {
 public:
  explicit Migration(std::int32_t affectedVersion) : affectedVersion(affectedVersion) {}
  virtual ~Migration() = default;

  // Reads and writes the stored settings itself.
  virtual void Migrate(DataManager& data) = 0;

  const std::int32_t affectedVersion;  // the stored settings version it applies to
};

// Version 1 stored themes that no longer exist: everyone goes back to "modern".
class ThemeMigration : public Migration {
 public:
  ThemeMigration() : Migration(1) {}
  void Migrate(DataManager& data) override;
};

class MigrationManager {
 public:
  explicit MigrationManager(DataManager& data);

  // Runs the migrations of the stored version, then stores the current version. A first
  // run (nothing stored) writes nothing.
  void Setup();

  std::vector<std::unique_ptr<Migration>> migrations;

 private:
  DataManager& data_;
};
