#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace skelmar::service {

class Statement;

// One connection to an SQLite database, closed when the holder goes away.
class Database {
 public:
  // Opens (creating when missing) the database file; an empty path opens a private database
  // in memory. Fails with SQLite's message.
  static Result<Database> open(const std::string& path);

  Database() = default;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // How long a statement waits for another connection's lock before it fails (0: not at all).
  void setBusyTimeout(std::chrono::milliseconds wait);
  // Runs one or more statements that give no rows.
  Status exec(std::string_view sql);
  Result<Statement> prepare(std::string_view sql);
  // Whether a transaction is open.
  bool inTransaction() const;
  // The connection's last error as an Error ("<context>: <SQLite's message>").
  Error lastError(std::string_view context) const;

 private:
  explicit Database(sqlite3* handle) : handle_(handle) {}
  sqlite3* handle_ = nullptr;
};

// One prepared statement. Parameters are numbered from 1, columns from 0.
class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Texts and blobs are copied into the statement.
  Statement& bind(int index, std::string_view text);
  Statement& bindNullable(int index, const std::optional<std::string>& text);  // null: none
  Statement& bind(int index, std::int64_t number);
  Statement& bindBlob(int index, std::string_view bytes);

  // The next row (true) or the end (false).
  Result<bool> step();
  // Steps to the end; for statements that give no rows.
  Status run();

  std::string text(int column) const;
  std::optional<std::string> nullableText(int column) const;
  std::int64_t number(int column) const;

 private:
  friend class Database;
  Statement(sqlite3_stmt* handle, sqlite3* db) : handle_(handle), db_(db) {}
  sqlite3_stmt* handle_ = nullptr;
  sqlite3* db_ = nullptr;
  Status bindFault_;
};

}  // namespace skelmar::service
