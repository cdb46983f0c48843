// The data file with others around it: a second service, another process's write transaction,
// something that is not a file, and permissions that let others read it.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "service/sqlite_database.h"
#include "testlib/service_process.h"
#include "testlib/temp_dir.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

using namespace std::chrono_literals;

std::vector<std::string> serviceArgs(const std::string& data, const std::string& key = {}) {
  std::vector<std::string> args{"--port", "0", "--data", data};
  if (!key.empty()) args.insert(args.end(), {"--api-key", key});
  return args;
}

httplib::Headers tokenHeader(const std::string& key) {
  return httplib::Headers{{"Token", key}};
}

// The status of one request; 0 when no reply came.
int statusOf(const httplib::Result& reply) {
  return reply ? reply->status : 0;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(ServiceDataFileTest, SecondServiceOnTheSameFileIsRefused) {
  TempDir dir;
  const std::string data = (dir / "data.db").string();
  ServiceProcess first(serviceArgs(data));
  std::optional<ServiceAddress> started = awaitStart(first);
  ASSERT_TRUE(started);

  ServiceProcess second(serviceArgs(data, started->key));
  EXPECT_EQ(second.wait(), 1);
  EXPECT_EQ(second.out(), "");
  EXPECT_EQ(second.err(),
            "skelmar-service: cannot use the data file: " + data +
                " is in use by another skelmar-service\n");

  // The first one serves on, and what it acknowledged is there for the next service, whose
  // start the first one's end (even a kill) no longer stands in the way of.
  httplib::Client client("127.0.0.1", started->port);
  auto made = client.Post("/v1/applications", tokenHeader(started->key),
                          R"({"name":"before the kill"})", "application/json");
  ASSERT_EQ(statusOf(made), 201);
  first.signal(SIGKILL);
  EXPECT_EQ(first.wait(), std::nullopt);

  ServiceProcess third(serviceArgs(data, started->key));
  std::optional<ServiceAddress> again = awaitStart(third);
  ASSERT_TRUE(again);
  httplib::Client next("127.0.0.1", again->port);
  auto listed = next.Get("/v1/applications", tokenHeader(started->key));
  ASSERT_EQ(statusOf(listed), 200);
  EXPECT_NE(listed->body.find("before the kill"), std::string::npos) << listed->body;
  third.signal(SIGTERM);
  EXPECT_EQ(third.wait(), 0);
  EXPECT_EQ(third.err(), "");
}

// Another process (as the sqlite3 shell or a backup script would) holds a write transaction on
// the data file for 2 s while clients read and write: reads are answered from the data as it was,
// writes wait for the transaction's end, and no request fails.
TEST(ServiceDataFileTest, AnotherProcessWriteTransactionFailsNoRequest) {
  TempDir dir;
  const std::string data = (dir / "data.db").string();
  ServiceProcess process(serviceArgs(data));
  std::optional<ServiceAddress> started = awaitStart(process);
  ASSERT_TRUE(started);
  const std::string key = started->key;
  const int port = started->port;

  Result<Database> neighbour = Database::open(data);
  ASSERT_TRUE(neighbour.ok()) << neighbour.error().message();
  neighbour->setBusyTimeout(10s);
  Status held = neighbour->exec(
      "BEGIN IMMEDIATE; INSERT INTO applications (tid, name, color, is_active, created_at) "
      "VALUES ('app_neighbour', 'neighbour', '#000000', 1, '2026-01-01T00:00:00Z')");
  ASSERT_TRUE(held.ok()) << held.error().message();

  // The transaction is held until these reads are answered: a read that waited for it would
  // fail after the service's wait.
  httplib::Client reader("127.0.0.1", port);
  reader.set_read_timeout(30);
  for (const char* target : {"/v1/applications", "/v1/messages", "/v1/auth/profile"}) {
    auto read = reader.Get(target, tokenHeader(key));
    ASSERT_EQ(statusOf(read), 200) << target << ": " << (read ? read->body : "no reply");
    EXPECT_EQ(read->body.find("app_neighbour"), std::string::npos) << read->body;
  }

  std::atomic<bool> committed{false};
  std::mutex mutex;
  std::vector<std::string> failures;
  int writesWhileHeld = 0, writesAcknowledged = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < 3; ++c) {
    clients.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(30);
      // Reads and writes in turn until a few have been made after the transaction ended.
      for (int i = 0, after = 0; after < 6; ++i) {
        const bool wasHeld = !committed;
        const bool write = i % 2 == 0;
        auto reply = write ? client.Post("/v1/messages", tokenHeader(key),
                                         R"({"title":"t","message":"m"})", "application/json")
                           : client.Get("/v1/messages?limit=5", tokenHeader(key));
        std::lock_guard<std::mutex> lock(mutex);
        if (!wasHeld) ++after;
        if (write && wasHeld) ++writesWhileHeld;
        const int expected = write ? 201 : 200;
        if (statusOf(reply) != expected) {
          failures.push_back((write ? "POST " : "GET ") + std::to_string(statusOf(reply)) + " " +
                             (reply ? reply->body : ""));
        } else if (write) {
          ++writesAcknowledged;
        }
      }
    });
  }
  std::this_thread::sleep_for(2s);
  Status done = neighbour->exec("COMMIT");
  committed = true;
  for (std::thread& t : clients)
    t.join();
  ASSERT_TRUE(done.ok()) << done.error().message();

  EXPECT_TRUE(failures.empty()) << failures.size() << " failed, the first: " << failures.front();
  EXPECT_GT(writesWhileHeld, 0);
  auto apps = reader.Get("/v1/applications", tokenHeader(key));
  ASSERT_EQ(statusOf(apps), 200);
  EXPECT_NE(apps->body.find("app_neighbour"), std::string::npos) << apps->body;
  auto messages = reader.Get("/v1/messages?limit=1000", tokenHeader(key));
  ASSERT_EQ(statusOf(messages), 200);
  std::size_t listed = 0;
  for (std::size_t at = 0; (at = messages->body.find("\"tid\"", at)) != std::string::npos; ++at)
    ++listed;
  EXPECT_EQ(listed, static_cast<std::size_t>(writesAcknowledged));

  process.signal(SIGTERM);
  EXPECT_EQ(process.wait(), 0);
  EXPECT_EQ(process.err(), "");
}

// Opening a FIFO would wait for a writer, and a device or a directory holds no database: each is
// refused at once, and left as it was. So is a FIFO in the place of a journal file, which SQLite
// would write into.
TEST(ServiceDataFileTest, AnythingButARegularFileIsRefused) {
  TempDir dir;
  const std::string fifo = (dir / "data.fifo").string();
  const std::string withFifoJournal = (dir / "data.db").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((withFifoJournal + "-wal").c_str(), 0600), 0);
  struct Case {
    std::string data;
    std::string refused;  // what the message names
  };
  const Case cases[] = {
      {fifo, fifo},
      {dir.str(), dir.str()},
      {"/dev/null", "/dev/null"},
      {withFifoJournal, withFifoJournal + "-wal"},
  };
  for (const Case& c : cases) {
    const mode_t before = [&] {
      struct stat st {};
      EXPECT_EQ(::stat(c.refused.c_str(), &st), 0);
      return st.st_mode;
    }();
    ServiceProcess process(serviceArgs(c.data));
    EXPECT_EQ(process.wait(), 1) << c.data;
    EXPECT_EQ(process.out(), "");
    EXPECT_EQ(process.err(),
              "skelmar-service: cannot use the data file: " + c.refused + ": not a regular file\n");
    struct stat after {};
    EXPECT_EQ(::stat(c.refused.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before) << c.refused;
  }
}

// A data file that others may read is made owner-only at start, and so are journal files left
// beside it by a service that was killed; each change is said on standard error.
TEST(ServiceDataFileTest, LaxPermissionsAreMadeOwnerOnly) {
  TempDir dir;
  const std::string data = (dir / "data.db").string();
  const std::string wal = data + "-wal", shm = data + "-shm";
  std::string key;
  {
    ServiceProcess process(serviceArgs(data));
    std::optional<ServiceAddress> started = awaitStart(process);
    ASSERT_TRUE(started);
    key = started->key;
    process.signal(SIGTERM);
    ASSERT_EQ(process.wait(), 0);
  }
  ASSERT_EQ(::chmod(data.c_str(), 0644), 0);
  {
    ServiceProcess process(serviceArgs(data, key));
    std::optional<ServiceAddress> started = awaitStart(process);
    ASSERT_TRUE(started);
    httplib::Client client("127.0.0.1", started->port);
    auto made = client.Post("/v1/applications", tokenHeader(key), R"({"name":"kept"})",
                            "application/json");
    ASSERT_EQ(statusOf(made), 201);
    // The journal files SQLite makes now take the file's new permissions.
    for (const std::string& path : {data, wal, shm})
      EXPECT_EQ(modeOf(path), 0600u) << path;
    process.signal(SIGKILL);  // leaves the journal files behind
    EXPECT_EQ(process.wait(), std::nullopt);
    EXPECT_EQ(process.err(), "skelmar-service: changed the permissions of " + data +
                                 " from 0644 to 0600 (owner only)\n");
  }

  ASSERT_EQ(::chmod(data.c_str(), 0604), 0);
  ASSERT_EQ(::chmod(wal.c_str(), 0660), 0);
  ASSERT_EQ(::chmod(shm.c_str(), 0640), 0);
  ServiceProcess process(serviceArgs(data, key));
  std::optional<ServiceAddress> started = awaitStart(process);
  ASSERT_TRUE(started);
  for (const std::string& path : {data, wal, shm})
    EXPECT_EQ(modeOf(path), 0600u) << path;
  httplib::Client client("127.0.0.1", started->port);
  auto listed = client.Get("/v1/applications", tokenHeader(key));
  ASSERT_EQ(statusOf(listed), 200);
  EXPECT_NE(listed->body.find("\"kept\""), std::string::npos) << listed->body;
  process.signal(SIGTERM);
  EXPECT_EQ(process.wait(), 0);
  EXPECT_EQ(process.err(), "skelmar-service: changed the permissions of " + data +
                               " from 0604 to 0600 (owner only)\n"
                               "skelmar-service: changed the permissions of " +
                               wal + " from 0660 to 0600 (owner only)\n" +
                               "skelmar-service: changed the permissions of " + shm +
                               " from 0640 to 0600 (owner only)\n");
}

}  // namespace
}  // namespace skelmar::service
