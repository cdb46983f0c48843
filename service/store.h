#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/data_file.h"
#include "service/sqlite_database.h"
#include "support/error.h"

namespace skelmar::service {

// The account's objects as the service keeps them, one table each. Every list is in creation
// order; created_at texts are formatUtc's. TIDs are opaque texts, unique within their table.

struct ApiKey {
  std::string tid;
  std::string name;
  std::string tokenStart;  // what listings show of the secret; only its digest is stored
  bool isActive = true;
  std::string createdAt;
};

struct Application {
  std::string tid;
  std::string name;
  std::string color;
  bool isActive = true;
  std::string createdAt;
};

struct Device {
  std::string tid;
  std::string name;
  std::string serialNumber;
  bool isActive = true;
  std::string createdAt;
};

struct Attachment {
  std::string fileName;
  std::string link;
};

struct Message {
  std::string tid;
  std::string title;
  std::string text;                        // the member "message"
  std::optional<std::string> application;  // an application TID, or none
  std::optional<std::string> device;       // a device TID, "all", or none
  bool isRead = false;
  std::string createdAt;
  std::optional<Attachment> attachment;  // messages created through the API have none
};

struct Webhook {
  std::string tid;
  std::string name;
  std::string url;              // the opaque last segment of its public address /wh/<url>
  std::string messageTemplate;  // the member "message"
  std::optional<std::string> applicationTid;
  std::optional<std::string> deviceTid;
  bool isActive = true;
  std::string createdAt;
};

// The tables whose rows are found and removed by TID alone.
enum class Table { ApiKeys, Applications, Devices, Messages, Webhooks };

// Which messages a listing shows: those of one device (all when none), by creation time (equal
// times in creation order), oldest or newest first, at most `limit`.
struct MessageQuery {
  std::optional<std::string> device;
  bool newestFirst = true;
  std::uint64_t limit = 10;
};

// The data on an SQLite database: a file (WAL journal, every commit synced to disk) or, without
// one, memory. One connection, used by one thread at a time. Other processes may use the file
// too: a transaction waits a while for theirs to end before it fails.
class Store {
 public:
  // Opens the database, creating the file (owner-only permissions) and the tables when missing,
  // and holds the file as DataFile::open() does (`notice` hears of the permissions it changes).
  // Fails on a file that is not a database of this service, or one another service holds.
  static Result<Store> open(const std::string& path, const Notice& notice = {});

  // Whether open() made the tables: a fresh start.
  bool fresh() const { return fresh_; }

  // Every change between begin() and commit() becomes durable at once or not at all. A commit
  // that fails is rolled back; rollback() is harmless when nothing is open. beginRead() opens a
  // transaction for reading alone, which in a WAL database neither waits for a writer nor holds
  // one up; rollback() ends it.
  Status begin();
  Status beginRead();
  Status commit();
  void rollback();

  Result<bool> exists(Table table, std::string_view tid);
  // Removes the row; whether there was one.
  Result<bool> remove(Table table, std::string_view tid);

  Result<std::vector<ApiKey>> apiKeys();
  // Stores the key with the digest of `token` in place of the token itself.
  Status addApiKey(const ApiKey& key, std::string_view token);
  Result<bool> hasApiKeys();
  Result<bool> hasToken(std::string_view token);
  Result<bool> isActiveToken(std::string_view token);

  Result<std::vector<Application>> applications();
  Result<std::optional<Application>> application(std::string_view tid);
  Status addApplication(const Application& application);

  Result<std::vector<Device>> devices();
  Result<std::optional<Device>> device(std::string_view tid);
  Status addDevice(const Device& device);

  Result<std::vector<Message>> messages(const MessageQuery& query);
  Result<std::optional<Message>> message(std::string_view tid);
  Status addMessage(const Message& message);

  Result<std::vector<Webhook>> webhooks();
  Result<std::optional<Webhook>> webhook(std::string_view tid);
  // The webhook whose public address ends in `url`, found by the digest of that secret.
  Result<std::optional<Webhook>> webhookByUrl(std::string_view url);
  Status addWebhook(const Webhook& webhook);

 private:
  Store(DataFile file, Database db) : file_(std::move(file)), db_(std::move(db)) {}
  DataFile file_;  // declared first: it is closed after the connection
  Database db_;
  bool fresh_ = false;
};

// A new TID: the prefix ("app_", "msg_", ...) and 16 random hex digits.
Result<std::string> newTid(std::string_view prefix);

// A new API key token: "sk_" and 43 random base64url characters (32 bytes).
Result<std::string> newApiKeyToken();

// What a listing shows of a token: its first 8 characters, enough to tell keys apart. The client
// appends "..." itself.
std::string shortenedToken(std::string_view token);

// Adds the devices of a fresh start: three (the client cannot create any), one of them with a
// serial number longer than 20 bytes.
Status seedDevices(Store& store, std::string_view now);

// The key printed at start, and whether the store had to gain it. The token is empty when it is
// not known: stored keys keep only their digests.
struct StartKey {
  std::string token;
  bool added = false;
};

// Makes sure the store holds a key to print at start: the key with token `given` (added, named
// "local", unless the store has it), or when `given` is empty and the store has keys none
// (their tokens cannot be shown again), or a new random key named "default" when it has none.
Result<StartKey> ensureStartKey(Store& store, std::string_view given, std::string_view now);

}  // namespace skelmar::service
