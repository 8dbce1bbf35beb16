#pragma once
// A thin RAII layer over SQLite: one connection, statements prepared once and reused.
// Values only ever reach SQL through bound parameters.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace server::sqlite {

struct Error : std::runtime_error {
  Error(const std::string& what, int code) : std::runtime_error(what), code(code) {}
  int code;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&)            = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Reset();  // clears bindings too; call before reuse
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view value);
  Statement& Bind(int index, double value);
  Statement& BindNull(int index);
  Statement& Bind(int index, const std::optional<std::int64_t>& value);
  bool       Step();  // true while a row is available; throws on failure
  void       Run();   // steps to completion

  std::int64_t                Int(int column) const;
  double                      Real(int column) const;
  std::string                 Text(int column) const;
  bool                        IsNull(int column) const;
  std::optional<std::int64_t> OptInt(int column) const;

 private:
  sqlite3*      db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&)            = delete;
  Database& operator=(const Database&) = delete;

  void         Exec(std::string_view sql);    // fixed SQL only (schema, pragmas, transactions)
  Statement&   Prepare(std::string_view sql); // cached by text and reset for use
  std::int64_t LastInsertId() const;
  int          Changes() const;
  sqlite3*     handle() const { return db_; }

 private:
  sqlite3*                                                     db_ = nullptr;
  std::map<std::string, std::unique_ptr<Statement>, std::less<>> cache_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void Commit();

 private:
  Database& db_;
  bool      done_ = false;
};

}  // namespace server::sqlite
