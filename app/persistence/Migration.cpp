/*
 * Runs the migrations registered for the stored settings version, then stamps the settings as
 * current.
 */
#include "app/persistence/Migration.h"

#include "app/persistence/DataManager.h"

void ThemeMigration::Migrate(DataManager& data) {
  Settings settings = data.settings();
  settings.themeId = "modern";
  data.settings(settings);
}

MigrationManager::MigrationManager(DataManager& data) : data_(data) {
  migrations.push_back(std::make_unique<ThemeMigration>());
}

void MigrationManager::Setup() {
  const std::int32_t stored = data_.settings().version;
  if (stored == Settings::CurrentVersion) return;
  for (const auto& migration : migrations)
    if (migration->affectedVersion == stored) migration->Migrate(data_);
  // Read afresh, because migrations write the settings themselves: saving a copy taken before them
  // would undo their changes.
  Settings settings = data_.settings();
  settings.version = Settings::CurrentVersion;
  data_.settings(settings);
}
