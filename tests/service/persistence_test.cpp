// The data file: what survives a restart, what it holds, and what a foreign one does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "service/service.h"
#include "service/sqlite_database.h"
#include "testlib/service_fixture.h"
#include "testlib/temp_dir.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

using testlib::readFile;
using testlib::writeFile;

class ServicePersistenceTest : public ServiceTest {
 protected:
  // The names in the data file's directory.
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // Every listing, as the client would read them.
  std::string everything() {
    std::string all;
    for (const char* target : {"/v1/messages?limit=100&sort=asc", "/v1/applications", "/v1/devices",
                               "/v1/webhooks", "/v1/apikeys"}) {
      all += get(target).body + "\n";
    }
    return all;
  }
};

TEST_F(ServicePersistenceTest, RestartKeepsEveryChange) {
  std::string key = service->apiKey();
  std::string app = create("/v1/applications", R"({"name":"Kept","color":"#123456"})");
  create("/v1/messages", R"({"title":"t","message":"m","application_id":")" + app + "\"}");
  Answer hook = post("/v1/webhooks", R"({"name":"h","message":"%x%"})");
  ASSERT_EQ(hook.status, 201);
  ASSERT_EQ(
      withoutToken("POST", "/wh/" + std::string(hook["url"].string()), R"({"x":"in"})").status,
      201);
  std::string extraKey(post("/v1/apikeys", R"({"name":"extra"})")["token"].string());
  ASSERT_EQ(del("/v1/devices/" + deviceTids().at(0)).status, 200);
  ASSERT_EQ(del("/v1/applications/" + create("/v1/applications", R"({"name":"gone"})")).status,
            200);
  std::string before = everything();

  restart();  // the same data file, with the key printed at the first start
  EXPECT_EQ(service->apiKey(), key);
  EXPECT_EQ(everything(), before);  // the list of keys too: the known key is not added again
  EXPECT_EQ(withToken(extraKey, "GET", "/v1/auth/profile").status, 200);
  EXPECT_EQ(withoutToken("POST", "/wh/" + std::string(hook["url"].string()), "{}").status, 201);
}

// The bytes of the data file and its journal (the shared-memory index beside them changes with
// every read).
std::string fileBytes(const std::string& dataFile) {
  std::string all = readFile(dataFile);
  if (std::filesystem::exists(dataFile + "-wal")) all += readFile(dataFile + "-wal");
  return all;
}

TEST_F(ServicePersistenceTest, FilesArePrivateHoldNoTokensAndOnlyChangesWrite) {
  std::string created(post("/v1/apikeys", R"({"name":"extra"})")["token"].string());
  Answer hook = post("/v1/webhooks", R"({"name":"h"})");
  ASSERT_EQ(hook.status, 201);
  std::string url(hook["url"].string());
  std::string before = fileBytes(dataFile());
  EXPECT_EQ(before.find(service->apiKey()), std::string::npos);
  EXPECT_EQ(before.find(created), std::string::npos);
  EXPECT_NE(before.find(url), std::string::npos);  // listings show it, so it is kept in full

  get("/v1/applications");
  post("/v1/applications", R"({"name":""})");
  withoutToken("POST", "/wh/" + url, "not json");
  EXPECT_TRUE(fileBytes(dataFile()) == before);  // reads and refused changes write nothing

  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.status().permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << entry.path();
  }
  stop();  // the last connection folds the journal into the file and removes it
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"data.db"});
  Result<Database> db = Database::open(dataFile());
  ASSERT_TRUE(db.ok());
  Result<Statement> mode = db->prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.ok());
  Result<bool> row = mode->step();
  ASSERT_TRUE(row.ok() && *row);
  EXPECT_EQ(mode->text(0), "wal");  // kept in the file itself
}

// Without --api-key a restart has no token to print; a given key is added only once.
TEST_F(ServicePersistenceTest, RestartWithoutKeyPrintsNoneAndAddsNone) {
  std::string first = service->apiKey();
  start();
  EXPECT_EQ(service->apiKey(), "");
  EXPECT_EQ(withToken(first, "GET", "/v1/apikeys").size(), 1u);
  ServiceOptions given;
  given.apiKey = "chosen-key-1";
  start(given);
  start(given);
  EXPECT_EQ(service->apiKey(), "chosen-key-1");
  Answer keys = get("/v1/apikeys");
  ASSERT_EQ(keys.size(), 2u) << keys.body;
  EXPECT_EQ(keys.item(1)["name"].string(), "local");
}

// Requests run on several threads at once; each change is applied and written whole.
TEST_F(ServicePersistenceTest, ConcurrentChangesAreAllKept) {
  constexpr int kThreads = 8, kEach = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this] {
      for (int i = 0; i < kEach; ++i) {
        create("/v1/messages", R"({"title":"t","message":"m"})");
        create("/v1/applications", R"({"name":"a"})");
      }
    });
  }
  for (std::thread& t : threads)
    t.join();
  Answer messages = get("/v1/messages?limit=1000&sort=asc");
  std::set<std::string> tids;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    tids.emplace(messages.item(i)["tid"].string());
  }
  EXPECT_EQ(tids.size(), std::size_t{kThreads * kEach});
  std::string before = everything();
  restart();
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(get("/v1/applications").size(), std::size_t{kThreads * kEach});
}

TEST_F(ServicePersistenceTest, WithoutDataFileNothingIsWritten) {
  stop();
  std::filesystem::remove(dataFile());
  Result<std::unique_ptr<Service>> memoryOnly = Service::start(ServiceOptions{});
  ASSERT_TRUE(memoryOnly.ok()) << memoryOnly.error().message();
  service = std::move(*memoryOnly);
  create("/v1/applications", R"({"name":"a"})");
  EXPECT_TRUE(filesInDir().empty());
}

TEST_F(ServicePersistenceTest, ForeignFileStopsTheStart) {
  stop();
  auto database = [&](const char* sql) {
    std::filesystem::remove(dataFile());
    Result<Database> db = Database::open(dataFile());
    EXPECT_TRUE(db.ok());
    if (db.ok()) {
      EXPECT_TRUE(db->exec(sql).ok()) << sql;
    }
  };
  struct Case {
    std::function<void()> make;
    const char* reason;  // a part of the message
  };
  const Case cases[] = {
      {[&] { writeFile(dataFile(), R"({"format":1,"api_keys":[],"messages":[]})"); },
       "file is not a database"},
      {[&] { writeFile(dataFile(), std::string(8192, 'x')); }, "file is not a database"},
      {[&] { database("CREATE TABLE notes (text TEXT)"); }, "not a data file of skelmar-service"},
      {[&] { database("PRAGMA application_id = 1936419949; PRAGMA user_version = 2"); },
       "data file version 2, expected 1"},
  };
  for (const Case& c : cases) {
    c.make();
    std::string bytes = readFile(dataFile());
    ServiceOptions options;
    options.dataFile = dataFile();
    Result<std::unique_ptr<Service>> started = Service::start(options);
    ASSERT_FALSE(started.ok()) << c.reason;
    const std::string& message = started.error().message();
    EXPECT_NE(message.find("cannot read the data file: " + dataFile()), std::string::npos)
        << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_TRUE(readFile(dataFile()) == bytes) << c.reason;  // left as it was
  }
}

TEST_F(ServicePersistenceTest, UnwritableDataFileStopsTheStart) {
  stop();
  ServiceOptions options;
  options.dataFile = (dir / "missing-dir" / "data.json").string();
  Result<std::unique_ptr<Service>> started = Service::start(options);
  ASSERT_FALSE(started.ok());
  EXPECT_NE(started.error().message().find("cannot write the data file"), std::string::npos)
      << started.error().message();
}

TEST_F(ServicePersistenceTest, AttachmentFromTheFileIsServed) {
  editDataFile(R"sql(
      DELETE FROM api_keys;
      DELETE FROM devices;
      INSERT INTO messages (tid, title, message, application, device, is_read, created_at,
                            attachment_file_name, attachment_link)
      VALUES ('m1', 'Report', 'see file', NULL, 'all', 1, '2026-05-01T08:00:00Z',
              'report.pdf', 'https://files.example/report.pdf');)sql");
  start();
  Answer m = get("/v1/messages/m1");
  ASSERT_EQ(m.status, 200) << m.body;
  EXPECT_EQ(m["attachment"]["file_name"].string(), "report.pdf");
  EXPECT_EQ(m["attachment"]["link"].string(), "https://files.example/report.pdf");
  EXPECT_TRUE(m["is_read"].boolean());
  EXPECT_EQ(m["created_at"].string(), "2026-05-01T08:00:00Z");
  EXPECT_TRUE(m["application"].isNull());
  // A file without keys gets a fresh one at once, which a restart keeps.
  ASSERT_FALSE(service->apiKey().empty());
  EXPECT_EQ(get("/v1/apikeys").size(), 1u);
  EXPECT_EQ(get("/v1/devices").size(), 0u);  // only a fresh start seeds devices
  restart();
  EXPECT_EQ(get("/v1/apikeys").size(), 1u);
}

}  // namespace
}  // namespace skelmar::service
