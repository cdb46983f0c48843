/*
 * Owns SQLite connections and prepared statements through move-only holders and turns SQLite's
 * result codes into Status and Result values. A Database prepares a Statement; the caller binds
 * its parameters in a chain, steps it, and reads the columns of the current row before the next
 * step. A failed bind is kept in the statement and comes out at the first step, so a chain needs
 * no check of its own.
 */
#include "service/sqlite_database.h"

#include <sqlite3.h>

#include <utility>

namespace skelmar::service {

Result<Database> Database::open(const std::string& path) {
  sqlite3* handle = nullptr;
  // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use one at
  // the same time; the service's mutex sees to that.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.empty() ? ":memory:" : path.c_str(), &handle, flags, nullptr);
  Database db(handle);  // closes the handle on failure too
  if (rc != SQLITE_OK) {
    if (handle == nullptr) return Error(sqlite3_errstr(rc));
    return Error(sqlite3_errmsg(handle));
  }
  sqlite3_extended_result_codes(handle, 1);
  return db;
}

Database::Database(Database&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) sqlite3_close_v2(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Database::~Database() {
  // sqlite3_close_v2 puts the real close off until the last statement is finalized, so a Statement
  // may be destroyed after its Database.
  if (handle_ != nullptr) sqlite3_close_v2(handle_);
}

void Database::setBusyTimeout(std::chrono::milliseconds wait) {
  sqlite3_busy_timeout(handle_, static_cast<int>(wait.count()));
}

Status Database::exec(std::string_view sql) {
  // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
  std::string text(sql);
  if (sqlite3_exec(handle_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error(sqlite3_errmsg(handle_));
  }
  return Status::success();
}

Result<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  // Made before the check; after a failed prepare the handle is null and the destructor does
  // nothing.
  Statement statement(stmt, handle_);
  if (rc != SQLITE_OK) return Error(sqlite3_errmsg(handle_));
  return statement;
}

bool Database::inTransaction() const {
  // SQLite leaves autocommit mode at BEGIN and returns to it when the transaction ends, also when
  // it rolls back by itself after an error.
  return handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0;
}

Error Database::lastError(std::string_view context) const {
  return Error(std::string(context) + ": " + sqlite3_errmsg(handle_));
}

Statement::Statement(Statement&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      db_(other.db_),
      bindFault_(std::move(other.bindFault_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) sqlite3_finalize(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    db_ = other.db_;
    bindFault_ = std::move(other.bindFault_);
  }
  return *this;
}

Statement::~Statement() {
  if (handle_ != nullptr) sqlite3_finalize(handle_);
}

namespace {

Status checkBind(int rc, sqlite3* db) {
  if (rc == SQLITE_OK) return Status::success();
  return Error(sqlite3_errmsg(db));
}

}  // namespace

Statement& Statement::bind(int index, std::string_view text) {
  Status bound = checkBind(
      sqlite3_bind_text64(handle_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
      db_);
  // Keeps the first fault; a later bind that succeeds must not hide it.
  if (bindFault_.ok()) bindFault_ = std::move(bound);
  return *this;
}

Statement& Statement::bindNullable(int index, const std::optional<std::string>& text) {
  if (text) return bind(index, std::string_view(*text));
  Status bound = checkBind(sqlite3_bind_null(handle_, index), db_);
  if (bindFault_.ok()) bindFault_ = std::move(bound);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  Status bound = checkBind(sqlite3_bind_int64(handle_, index, number), db_);
  if (bindFault_.ok()) bindFault_ = std::move(bound);
  return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
  Status bound = checkBind(
      sqlite3_bind_blob64(handle_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT), db_);
  if (bindFault_.ok()) bindFault_ = std::move(bound);
  return *this;
}

Result<bool> Statement::step() {
  // A statement with a failed bind never runs, as the parameter would count as NULL.
  if (!bindFault_.ok()) return bindFault_.error();
  int rc = sqlite3_step(handle_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return Error(sqlite3_errmsg(db_));
}

Status Statement::run() {
  while (true) {
    Result<bool> row = step();
    if (!row) return row.error();
    if (!*row) return Status::success();
  }
}

std::string Statement::text(int column) const {
  // The text is fetched before its size, so that sqlite3_column_bytes counts the UTF-8 form. NULL
  // becomes an empty string; nullableText keeps the two apart.
  const unsigned char* p = sqlite3_column_text(handle_, column);
  if (p == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(p),
                     static_cast<std::size_t>(sqlite3_column_bytes(handle_, column)));
}

std::optional<std::string> Statement::nullableText(int column) const {
  if (sqlite3_column_type(handle_, column) == SQLITE_NULL) return std::nullopt;
  return text(column);
}

std::int64_t Statement::number(int column) const {
  return sqlite3_column_int64(handle_, column);
}

}  // namespace skelmar::service
