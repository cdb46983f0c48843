/*
 * Keeps the account's records in SQLite tables and gives them back as plain structs. Each record
 * method prepares its statement, binds the values, runs it and finalizes it within the call. None
 * of them opens a transaction: the caller puts begin() or beginRead() before them and commit() or
 * rollback() after. API tokens and webhook URLs are looked up by their SHA-256 digest. The
 * functions at the end make identifiers and tokens, and fill a store at start through the same
 * methods, inside the caller's transaction.
 */
#include "service/store.h"

#include <chrono>
#include <limits>

#include "service/random_token.h"
#include "service/sha256.h"
#include "service/store_schema.h"

namespace skelmar::service {
namespace {

// A table name cannot be a bound parameter, so exists() and remove() join it into their SQL; only
// these literals get there, never text from a request. A value without a case gives an empty name,
// and the SQL then fails to prepare.
const char* tableName(Table table) {
  switch (table) {
    case Table::ApiKeys:
      return "api_keys";
    case Table::Applications:
      return "applications";
    case Table::Devices:
      return "devices";
    case Table::Messages:
      return "messages";
    case Table::Webhooks:
      return "webhooks";
  }
  return "";
}

// How long a transaction waits for another process's write (the sqlite3 shell, a backup
// script) to end before it fails with "database is locked".
constexpr std::chrono::milliseconds kBusyWait{5000};

// The order in each list fixes the column numbers that its reader below uses: is_active is fourth
// here, so readApiKey takes it from number(3). A column put in the middle shifts all those after
// it.
constexpr const char* kApiKeyColumns = "tid, name, token_start, is_active, created_at";
constexpr const char* kApplicationColumns = "tid, name, color, is_active, created_at";
constexpr const char* kDeviceColumns = "tid, name, serial_number, is_active, created_at";
constexpr const char* kMessageColumns =
    "tid, title, message, application, device, is_read, created_at, attachment_file_name, "
    "attachment_link";
constexpr const char* kWebhookColumns =
    "tid, name, url, message, application_tid, device_tid, is_active, created_at";

ApiKey readApiKey(const Statement& s) {
  return ApiKey{s.text(0), s.text(1), s.text(2), s.number(3) != 0, s.text(4)};
}

Application readApplication(const Statement& s) {
  return Application{s.text(0), s.text(1), s.text(2), s.number(3) != 0, s.text(4)};
}

Device readDevice(const Statement& s) {
  return Device{s.text(0), s.text(1), s.text(2), s.number(3) != 0, s.text(4)};
}

Message readMessage(const Statement& s) {
  Message m{s.text(0),         s.text(1),        s.text(2), s.nullableText(3),
            s.nullableText(4), s.number(5) != 0, s.text(6), std::nullopt};
  // The file name alone decides whether there is an attachment: NULL means none, while an empty
  // name still makes one.
  std::optional<std::string> fileName = s.nullableText(7);
  if (fileName) m.attachment = Attachment{*fileName, s.text(8)};
  return m;
}

Webhook readWebhook(const Statement& s) {
  return Webhook{s.text(0),         s.text(1),         s.text(2),        s.text(3),
                 s.nullableText(4), s.nullableText(5), s.number(6) != 0, s.text(7)};
}

// Every row the statement gives, each made by `read`.
template <class T, class Read>
Result<std::vector<T>> readAll(Result<Statement> statement, Read read) {
  // Takes the result of prepare as it is, so callers can pass a failed one straight in. An error
  // on a later row drops the rows read so far.
  if (!statement) return statement.error();
  std::vector<T> rows;
  while (true) {
    Result<bool> row = statement->step();
    if (!row) return row.error();
    if (!*row) return rows;
    rows.push_back(read(*statement));
  }
}

// The first row the statement gives, if any.
template <class T, class Read>
Result<std::optional<T>> readOne(Result<Statement> statement, Read read) {
  if (!statement) return statement.error();
  Result<bool> row = statement->step();
  if (!row) return row.error();
  // No row is an empty optional, not an error, so callers test the result first and the optional
  // second.
  if (!*row) return std::optional<T>();
  return std::optional<T>(read(*statement));
}

// Whether the statement gives a row.
Result<bool> anyRow(Result<Statement> statement) {
  if (!statement) return statement.error();
  return statement->step();
}

Status runStatement(Result<Statement> statement) {
  if (!statement) return statement.error();
  return statement->run();
}

// Flags are stored as 1 or 0; the readers take anything but 0 as true.
std::int64_t flag(bool value) {
  return value ? 1 : 0;
}

}  // namespace

Result<Store> Store::open(const std::string& path, const Notice& notice) {
  DataFile file;
  // An in-memory store has no file to hold, so its DataFile stays empty. Otherwise the file is
  // taken before SQLite opens it.
  if (!path.empty()) {
    Result<DataFile> held = DataFile::open(path, notice);
    if (!held) return held.error();
    file = std::move(*held);
  }
  Result<Database> db = Database::open(path);
  if (!db) return Error::wrap("cannot open the data file", Error::wrap(path, db.error()));
  // Set before prepareSchema, so that its statements wait for a lock too.
  db->setBusyTimeout(kBusyWait);
  Result<bool> fresh = prepareSchema(*db);
  if (!fresh) return Error::wrap("cannot read the data file", Error::wrap(path, fresh.error()));
  Store store(std::move(file), std::move(*db));
  // Tells prepareStore whether to seed; a store that is not fresh gets no seeded devices again.
  store.fresh_ = *fresh;
  return store;
}

// A transaction that may write takes the write lock at once: one that only read first would
// fail, not wait, if another writer came in between.
Status Store::begin() {
  return db_.exec("BEGIN IMMEDIATE");
}

Status Store::beginRead() {
  // Takes no lock until the first SELECT, and never the write lock as long as the request only
  // reads.
  return db_.exec("BEGIN DEFERRED");
}

Status Store::commit() {
  Status committed = db_.exec("COMMIT");
  // A COMMIT that fails, for example on a lock, can leave the transaction open, and the next BEGIN
  // would then fail. The caller still gets the error of the COMMIT.
  if (!committed) rollback();
  return committed;
}

void Store::rollback() {
  // SQLite may already have ended the transaction after an error, and a ROLLBACK without one
  // fails. The check also lets rollback() be called twice.
  if (db_.inTransaction()) (void)db_.exec("ROLLBACK");
}

Result<bool> Store::exists(Table table, std::string_view tid) {
  Result<Statement> s =
      db_.prepare(std::string("SELECT 1 FROM ") + tableName(table) + " WHERE tid = ?");
  // When prepare failed, the bind is skipped and anyRow returns the error; the methods below
  // follow the same pattern.
  if (s) s->bind(1, tid);
  return anyRow(std::move(s));
}

// RETURNING gives a row for a deleted record, so true means that the tid existed. SQLite makes all
// the changes in the first step, before it gives that row, so the single step of anyRow is enough.
Result<bool> Store::remove(Table table, std::string_view tid) {
  Result<Statement> s =
      db_.prepare(std::string("DELETE FROM ") + tableName(table) + " WHERE tid = ? RETURNING 1");
  if (s) s->bind(1, tid);
  return anyRow(std::move(s));
}

// Ordered by seq because tids are random and would list the keys in no useful order.
Result<std::vector<ApiKey>> Store::apiKeys() {
  return readAll<ApiKey>(
      db_.prepare(std::string("SELECT ") + kApiKeyColumns + " FROM api_keys ORDER BY seq"),
      readApiKey);
}

// Stores the digest and the start of the token, not the token itself, so it cannot be read back
// later. The caller must have cut key.tokenStart from this same token; nothing here compares them.
Status Store::addApiKey(const ApiKey& key, std::string_view token) {
  Result<Statement> s = db_.prepare(
      "INSERT INTO api_keys (tid, name, token_digest, token_start, is_active, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?)");
  if (s) {
    s->bind(1, key.tid).bind(2, key.name).bindBlob(3, sha256(token)).bind(4, key.tokenStart);
    s->bind(5, flag(key.isActive)).bind(6, key.createdAt);
  }
  return runStatement(std::move(s));
}

Result<bool> Store::hasApiKeys() {
  return anyRow(db_.prepare("SELECT 1 FROM api_keys LIMIT 1"));
}

// Finds deactivated keys too, unlike isActiveToken, which decides on access. ensureStartKey relies
// on that so as not to add a token twice.
Result<bool> Store::hasToken(std::string_view token) {
  Result<Statement> s = db_.prepare("SELECT 1 FROM api_keys WHERE token_digest = ?");
  if (s) s->bindBlob(1, sha256(token));
  return anyRow(std::move(s));
}

Result<bool> Store::isActiveToken(std::string_view token) {
  Result<Statement> s =
      db_.prepare("SELECT 1 FROM api_keys WHERE token_digest = ? AND is_active <> 0");
  if (s) s->bindBlob(1, sha256(token));
  return anyRow(std::move(s));
}

Result<std::vector<Application>> Store::applications() {
  return readAll<Application>(
      db_.prepare(std::string("SELECT ") + kApplicationColumns + " FROM applications ORDER BY seq"),
      readApplication);
}

Result<std::optional<Application>> Store::application(std::string_view tid) {
  Result<Statement> s = db_.prepare(std::string("SELECT ") + kApplicationColumns +
                                    " FROM applications WHERE tid = ?");
  if (s) s->bind(1, tid);
  return readOne<Application>(std::move(s), readApplication);
}

Status Store::addApplication(const Application& a) {
  Result<Statement> s = db_.prepare(
      "INSERT INTO applications (tid, name, color, is_active, created_at) VALUES (?, ?, ?, ?, ?)");
  if (s) s->bind(1, a.tid).bind(2, a.name).bind(3, a.color).bind(4, flag(a.isActive));
  if (s) s->bind(5, a.createdAt);
  return runStatement(std::move(s));
}

Result<std::vector<Device>> Store::devices() {
  return readAll<Device>(
      db_.prepare(std::string("SELECT ") + kDeviceColumns + " FROM devices ORDER BY seq"),
      readDevice);
}

Result<std::optional<Device>> Store::device(std::string_view tid) {
  Result<Statement> s =
      db_.prepare(std::string("SELECT ") + kDeviceColumns + " FROM devices WHERE tid = ?");
  if (s) s->bind(1, tid);
  return readOne<Device>(std::move(s), readDevice);
}

Status Store::addDevice(const Device& d) {
  Result<Statement> s = db_.prepare(
      "INSERT INTO devices (tid, name, serial_number, is_active, created_at) "
      "VALUES (?, ?, ?, ?, ?)");
  if (s) s->bind(1, d.tid).bind(2, d.name).bind(3, d.serialNumber).bind(4, flag(d.isActive));
  if (s) s->bind(5, d.createdAt);
  return runStatement(std::move(s));
}

Result<std::vector<Message>> Store::messages(const MessageQuery& query) {
  std::string sql = std::string("SELECT ") + kMessageColumns + " FROM messages";
  if (query.device) sql += " WHERE device = ?";
  // seq decides between messages with the same created_at, which makes the two orders exact
  // opposites. The limit counts after sorting: a limit of 10 gives the ten newest or the ten
  // oldest.
  sql += query.newestFirst ? " ORDER BY created_at DESC, seq DESC" : " ORDER BY created_at, seq";
  sql += " LIMIT ?";
  Result<Statement> s = db_.prepare(sql);
  if (s) {
    // A limit above the int64 range would turn negative in the cast, and SQLite takes a negative
    // LIMIT as no limit. So 2^63 is cut to 2^63 - 1; 0 gives no rows.
    constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The limit is parameter 2 when a device filter comes before it, and parameter 1 otherwise.
    int next = 1;
    if (query.device) s->bind(next++, *query.device);
    s->bind(next, static_cast<std::int64_t>(std::min(query.limit, kMost)));
  }
  return readAll<Message>(std::move(s), readMessage);
}

Result<std::optional<Message>> Store::message(std::string_view tid) {
  Result<Statement> s =
      db_.prepare(std::string("SELECT ") + kMessageColumns + " FROM messages WHERE tid = ?");
  if (s) s->bind(1, tid);
  return readOne<Message>(std::move(s), readMessage);
}

Status Store::addMessage(const Message& m) {
  Result<Statement> s = db_.prepare(
      "INSERT INTO messages (tid, title, message, application, device, is_read, created_at, "
      "attachment_file_name, attachment_link) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (s) {
    s->bind(1, m.tid)
        .bind(2, m.title)
        .bind(3, m.text)
        .bindNullable(4, m.application)
        .bindNullable(5, m.device);
    s->bind(6, flag(m.isRead)).bind(7, m.createdAt);
    std::optional<std::string> fileName, link;
    // Without an attachment both columns become NULL, which is how readMessage knows that there is
    // none.
    if (m.attachment) {
      fileName = m.attachment->fileName;
      link = m.attachment->link;
    }
    s->bindNullable(8, fileName).bindNullable(9, link);
  }
  return runStatement(std::move(s));
}

Result<std::vector<Webhook>> Store::webhooks() {
  return readAll<Webhook>(
      db_.prepare(std::string("SELECT ") + kWebhookColumns + " FROM webhooks ORDER BY seq"),
      readWebhook);
}

Result<std::optional<Webhook>> Store::webhook(std::string_view tid) {
  Result<Statement> s =
      db_.prepare(std::string("SELECT ") + kWebhookColumns + " FROM webhooks WHERE tid = ?");
  if (s) s->bind(1, tid);
  return readOne<Webhook>(std::move(s), readWebhook);
}

// Hashes the URL as given, so it must match the stored one byte for byte; a difference in case
// finds nothing.
Result<std::optional<Webhook>> Store::webhookByUrl(std::string_view url) {
  Result<Statement> s =
      db_.prepare(std::string("SELECT ") + kWebhookColumns + " FROM webhooks WHERE url_digest = ?");
  if (s) s->bindBlob(1, sha256(url));
  return readOne<Webhook>(std::move(s), readWebhook);
}

Status Store::addWebhook(const Webhook& w) {
  Result<Statement> s = db_.prepare(
      "INSERT INTO webhooks (tid, name, url, url_digest, message, application_tid, device_tid, "
      "is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (s) {
    // The digest is made here from the same url that is stored. Code that changes one column must
    // change the other, or webhookByUrl no longer finds the row.
    s->bind(1, w.tid).bind(2, w.name).bind(3, w.url).bindBlob(4, sha256(w.url));
    s->bind(5, w.messageTemplate).bindNullable(6, w.applicationTid).bindNullable(7, w.deviceTid);
    s->bind(8, flag(w.isActive)).bind(9, w.createdAt);
  }
  return runStatement(std::move(s));
}

// The prefix shows the kind of record, such as "dev_" or "key_". The new tid is not looked up in
// the store: only its randomness keeps it apart from others.
Result<std::string> newTid(std::string_view prefix) {
  Result<std::string> digits = randomHex(8);
  if (!digits) return digits.error();
  return std::string(prefix) + *digits;
}

Result<std::string> newApiKeyToken() {
  Result<std::string> random = randomUrlToken(32);
  if (!random) return random.error();
  return "sk_" + *random;
}

// For a made token this leaves "sk_" and five random characters: "sk_abcdefgh" becomes "sk_abcde".
std::string shortenedToken(std::string_view token) {
  return std::string(token.substr(0, 8));
}

// Stops at the first failure with the earlier devices already inserted, so the caller must roll
// back, as prepareStore does. All devices get the same created_at.
Status seedDevices(Store& store, std::string_view now) {
  struct Seed {
    const char* name;
    const char* serial;
  };
  static constexpr Seed kSeeds[] = {
      {"Pocket phone", "PX-4471"},
      {"Office laptop", "LT-2024-EU-0042-7730-XB19"},
      {"Kitchen tablet", "TB-90210-K"},
  };
  for (const Seed& seed : kSeeds) {
    Result<std::string> tid = newTid("dev_");
    if (!tid) return tid.error();
    Status added = store.addDevice(Device{*tid, seed.name, seed.serial, true, std::string(now)});
    if (!added) return added;
  }
  return Status::success();
}

// Decides which key the service can print at start. A given token is added unless it is stored
// already; without one, a random key is made only when the store has no keys at all. The flag in
// StartKey is true when this call added the key. The lookup and the insert belong in one write
// transaction, so that no other writer comes in between.
Result<StartKey> ensureStartKey(Store& store, std::string_view given, std::string_view now) {
  if (!given.empty()) {
    Result<bool> known = store.hasToken(given);
    if (!known) return known.error();
    if (*known) return StartKey{std::string(given), false};
  } else {
    Result<bool> any = store.hasApiKeys();
    if (!any) return any.error();
    // The stored keys exist only as digests, so there is no token to return.
    if (*any) return StartKey{};
  }
  Result<std::string> tid = newTid("key_");
  if (!tid) return tid.error();
  std::string token(given);
  if (token.empty()) {
    Result<std::string> fresh = newApiKeyToken();
    if (!fresh) return fresh.error();
    token = *fresh;
  }
  // The name records where the token came from: "default" for a random one, "local" for one from
  // the options.
  ApiKey key{*tid, given.empty() ? "default" : "local", shortenedToken(token), true,
             std::string(now)};
  if (Status added = store.addApiKey(key, token); !added) return added.error();
  return StartKey{token, true};
}

}  // namespace skelmar::service
