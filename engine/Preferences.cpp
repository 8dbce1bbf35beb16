/*
 * Stores string preferences by key, either in memory alone or backed by an SQLite file. The SQLite
 * store loads the whole table when opened and answers reads from that map. Changes go to the map
 * at once and to a pending list, which Flush writes in one transaction; the destructor flushes
 * what is left. OpenSqlite prepares the directory and file modes before the database is opened.
 */
#include "engine/Preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Console.h"
#include "engine/Paths.h"

namespace engine {
namespace {

class MemoryPreferences : public Preferences {
 public:
  std::optional<std::string> GetString(const std::string& key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  void Flush() override {}

 private:
  std::map<std::string, std::string> values_;
};

// Reads come from memory; changes are queued and written in one transaction by Flush.
class SqlitePreferences : public Preferences {
 public:
  // The connection is opened without SQLite's own mutex, so two threads must not use this object
  // at once.
  explicit SqlitePreferences(const std::filesystem::path& file) : file_(file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open can still leave a handle, which holds the message and must be closed. The
      // text is copied before the close frees it.
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw std::runtime_error("cannot open " + file.string() + ": " + why);
    }
    try {
      Load();
    } catch (...) {
      // The destructor does not run when a constructor throws, so the handles are released here.
      // Finalizing a null statement does nothing.
      sqlite3_finalize(upsert_);
      sqlite3_finalize(delete_);
      sqlite3_close(db_);
      throw;
    }
  }

  void Load() {
    // Waits up to 2000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    Exec("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    sqlite3_stmt* select = Prepare("SELECT key, value FROM preferences");
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) values_[Text(select, 0)] = Text(select, 1);
    // Finalized before the check, so the statement is not leaked when Fail throws.
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) Fail("read");
    upsert_ = Prepare("INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
    delete_ = Prepare("DELETE FROM preferences WHERE key = ?1");
  }

  ~SqlitePreferences() override {
    try {
      // An exception must not leave a destructor, so a failed save is logged instead.
      Flush();
    } catch (const std::exception& e) {
      Console::Emit(std::string("Preferences not saved: ") + e.what(), "", LogType::Error);
    }
    // Statements go first: sqlite3_close refuses a connection that still has open ones.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
  }

  std::optional<std::string> GetString(const std::string& key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void SetString(const std::string& key, const std::string& value) override {
    values_[key] = value;
    pending_[key] = value;
  }
  void DeleteKey(const std::string& key) override {
    values_.erase(key);
    // An empty optional marks a delete. The map holds one entry per key, so set "a", delete "a"
    // leaves just the delete to write.
    pending_[key] = std::nullopt;
  }
  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }

  void Flush() override {
    if (pending_.empty()) return;
    // Takes the write lock up front. It stands outside the try because a failed BEGIN leaves no
    // transaction to roll back.
    Exec("BEGIN IMMEDIATE");
    try {
      for (const auto& [key, value] : pending_) {
        sqlite3_stmt* st = value ? upsert_ : delete_;
        // The two statements are reused for each key, and a statement must be reset before it can
        // be bound again.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        Bind(st, 1, key);
        if (value) Bind(st, 2, *value);
        if (sqlite3_step(st) != SQLITE_DONE) Fail("write");
      }
      // Inside the try, so a failed commit is rolled back too.
      Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    // Reached only after the commit; on failure the changes stay queued and the next Flush tries
    // them again.
    pending_.clear();
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("preferences ") + what + " failed on " + file_.string() + ": " +
                             sqlite3_errmsg(db_));
  }
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) Fail("prepare");
    return st;
  }
  void Bind(sqlite3_stmt* st, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the
    // call.
    if (sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
      Fail("bind");
  }
  static std::string Text(sqlite3_stmt* st, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    // The byte count keeps text with embedded zero bytes whole.
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(st, column))) : std::string();
  }

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::map<std::string, std::string> values_;
  std::map<std::string, std::optional<std::string>> pending_;
};

// Makes the file owner-only before SQLite opens it (its journal takes the same mode).
void PreparePrivateFile(const std::filesystem::path& file) {
  // O_NOFOLLOW makes the open fail if the file is a symbolic link. The mode here applies only to a
  // new file; fchmod below covers one that already exists.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + file.string() + ": " + std::strerror(errno));
  int rc = ::fchmod(fd, 0600);
  // Saved because close may change errno before the message is built.
  int err = errno;
  ::close(fd);
  if (rc != 0) throw std::runtime_error("cannot make " + file.string() + " private: " + std::strerror(err));
}

}  // namespace

std::unique_ptr<Preferences> Preferences::OpenSqlite(const std::filesystem::path& dir) {
  Paths::EnsurePrivateDirectory(dir);
  std::filesystem::path file = dir / "preferences.db";
  PreparePrivateFile(file);
  return std::make_unique<SqlitePreferences>(file);
}

std::unique_ptr<Preferences> Preferences::InMemory() { return std::make_unique<MemoryPreferences>(); }

}  // namespace engine
