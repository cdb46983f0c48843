/*
 * Prepares a database connection for use: it decides from the file's marks and table count whether
 * the database is empty, this service's, or foreign, sets the journal and sync modes, and creates
 * the tables when it is empty. The order matters, since nothing is written until a foreign
 * database has been refused. Tables and marks are made in one transaction, so a later open finds
 * both or neither.
 */
#include "service/store_schema.h"

#include <string>

namespace skelmar::service {
namespace {

// Marks the file as this service's ("sklm"), and the version of its tables.
constexpr std::int64_t kApplicationId = 0x736B6C6D;
// A file with any other number is refused, so raise it only together with a way to bring existing
// files up to the new tables.
constexpr std::int64_t kSchemaVersion = 1;

// seq keeps creation order; the digests are the secrets' SHA-256, the only form in which API
// key tokens are kept.
constexpr const char* kTables = R"sql(
CREATE TABLE api_keys (
  seq INTEGER PRIMARY KEY,
  tid TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  token_digest BLOB NOT NULL UNIQUE,
  token_start TEXT NOT NULL,
  is_active INTEGER NOT NULL,
  created_at TEXT NOT NULL);
CREATE TABLE applications (
  seq INTEGER PRIMARY KEY,
  tid TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  color TEXT NOT NULL,
  is_active INTEGER NOT NULL,
  created_at TEXT NOT NULL);
CREATE TABLE devices (
  seq INTEGER PRIMARY KEY,
  tid TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  serial_number TEXT NOT NULL,
  is_active INTEGER NOT NULL,
  created_at TEXT NOT NULL);
CREATE TABLE messages (
  seq INTEGER PRIMARY KEY,
  tid TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL,
  message TEXT NOT NULL,
  application TEXT,
  device TEXT,
  is_read INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  attachment_file_name TEXT,
  attachment_link TEXT);
CREATE INDEX messages_by_time ON messages (created_at, seq);
CREATE INDEX messages_by_device ON messages (device, created_at, seq);
CREATE TABLE webhooks (
  seq INTEGER PRIMARY KEY,
  tid TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  url TEXT NOT NULL,
  url_digest BLOB NOT NULL UNIQUE,
  message TEXT NOT NULL,
  application_tid TEXT,
  device_tid TEXT,
  is_active INTEGER NOT NULL,
  created_at TEXT NOT NULL);
)sql";

Result<std::int64_t> pragmaNumber(Database& db, const std::string& name) {
  Result<Statement> query = db.prepare("PRAGMA " + name);
  if (!query) return query.error();
  Result<bool> row = query->step();
  if (!row) return row.error();
  return *row ? query->number(0) : 0;
}

}  // namespace

Result<bool> prepareSchema(Database& db) {
  // Only reads until the file shows itself as this service's or empty: a foreign file stays as
  // it is. The first read shows "file is not a database".
  Result<std::int64_t> application = pragmaNumber(db, "application_id");
  if (!application) return application.error();
  Result<std::int64_t> version = pragmaNumber(db, "user_version");
  if (!version) return version.error();
  Result<Statement> count = db.prepare("SELECT count(*) FROM sqlite_schema");
  if (!count) return count.error();
  Result<bool> row = count->step();
  if (!row) return row.error();
  // All three must hold. A file with one foreign table and both marks 0 is not empty, and then
  // fails the application check below; so does a file without tables that carries another
  // program's mark.
  const bool empty = count->number(0) == 0 && *application == 0 && *version == 0;
  // Lets go of the finished query first, because SQLite cannot change the journal mode while a
  // read is still open on the connection.
  count = Statement();
  if (!empty) {
    if (*application != kApplicationId) return Error("not a data file of skelmar-service");
    if (*version != kSchemaVersion) {
      return Error("data file version " + std::to_string(*version) + ", expected " +
                   std::to_string(kSchemaVersion));
    }
  }

  Result<Statement> mode = db.prepare("PRAGMA journal_mode = WAL");
  if (!mode) return mode.error();
  // The mode changes when the statement is stepped, not when it is prepared. The row names the
  // mode now in force and is not compared, so a memory database, which cannot use WAL, passes too.
  row = mode->step();
  if (!row) return row.error();
  mode = Statement();
  // This setting belongs to the connection and is not kept in the file, so it is made at every
  // open, before the return for existing databases.
  if (Status s = db.exec("PRAGMA synchronous = FULL"); !s) return s.error();
  if (!empty) return false;

  // Both marks live in the database header and take part in the transaction. If the process dies
  // halfway, the file still counts as empty and the next open creates everything again.
  std::string create = "BEGIN;" + std::string(kTables) +
                       "PRAGMA application_id = " + std::to_string(kApplicationId) + ";" +
                       "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
  if (Status s = db.exec(create); !s) {
    // A failing statement stops the script with its transaction still open, unless BEGIN itself
    // failed, hence the test. The error returned is that of the script, not of the rollback.
    if (db.inTransaction()) (void)db.exec("ROLLBACK");
    return s.error();
  }
  return true;
}

}  // namespace skelmar::service
