// The data file: what survives a restart, how it is written, and what a broken one does.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "service/service.h"
#include "service_fixture.h"
#include "support/temp_dir.h"

namespace skelmar::service::testing {
namespace {

using skelmar::testing::readFile;
using skelmar::testing::writeFile;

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

  start();                            // the same data file
  EXPECT_EQ(service->apiKey(), key);  // no new key when the file has some
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(withToken(extraKey, "GET", "/v1/auth/profile").status, 200);
  EXPECT_EQ(withoutToken("POST", "/wh/" + std::string(hook["url"].string()), "{}").status, 201);
}

TEST_F(ServicePersistenceTest, FileIsReplacedWholeWithNothingLeftBeside) {
  // The fresh start wrote the seeded devices and the key already.
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"data.json"});
  std::string atStart = readFile(dataFile());
  EXPECT_NE(atStart.find(service->apiKey()), std::string::npos);

  for (int i = 0; i < 5; ++i)
    create("/v1/applications", R"({"name":"a"})");
  std::string afterCreates = readFile(dataFile());
  EXPECT_NE(afterCreates, atStart);
  get("/v1/applications");
  EXPECT_EQ(readFile(dataFile()), afterCreates);  // reads write nothing
  post("/v1/applications", R"({"name":""})");
  EXPECT_EQ(readFile(dataFile()), afterCreates);  // nor do refused changes
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"data.json"});
  EXPECT_EQ(std::filesystem::status(dataFile()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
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
  start();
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

TEST_F(ServicePersistenceTest, BrokenFileStopsTheStart) {
  stop();
  struct Case {
    const char* text;
    const char* reason;  // a part of the message
  };
  const Case cases[] = {
      {"", ""},
      {"{\"format\":1", ""},
      {"[]", "expected a JSON object"},
      {R"({"apps":[]})", "format"},
      {R"({"format":2})", "format"},
      {R"({"format":1,"devices":{}})", "devices: expected an array"},
      {R"({"format":1,"messages":[{"tid":"m"}]})", "messages[0].title"},
      {R"({"format":1,"applications":[null]})", "applications[0]"},
      {R"({"format":1,"api_keys":[{"tid":"k","name":"n","token":"t","is_active":"yes",)"
       R"("created_at":"x"}]})",
       "api_keys[0].is_active"},
      {R"({"format":1,"messages":[{"tid":"m","title":"t","message":"m","application":null,)"
       R"("device":null,"is_read":false,"created_at":"x","attachment":{"file_name":1}}]})",
       "messages[0].attachment.file_name"},
      {R"({"format":1,"webhooks":[)"
       R"({"tid":"w","name":"n","url":"u","message":"*","is_active":true,"created_at":"x"},)"
       R"({"tid":"w","name":"n","url":"v","message":"*","is_active":true,"created_at":"x"}]})",
       "webhooks[1].tid: repeated TID"},
  };
  for (const Case& c : cases) {
    writeFile(dataFile(), c.text);
    ServiceOptions options;
    options.dataFile = dataFile();
    Result<std::unique_ptr<Service>> started = Service::start(options);
    ASSERT_FALSE(started.ok()) << c.text;
    const std::string& message = started.error().message();
    EXPECT_NE(message.find(dataFile()), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(readFile(dataFile()), c.text);  // left as it was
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
  stop();
  writeFile(dataFile(),
            R"({"format":1,"messages":[{"tid":"m1","title":"Report","message":"see file",
      "application":null,"device":"all","is_read":true,"created_at":"2026-05-01T08:00:00Z",
      "attachment":{"file_name":"report.pdf","link":"https://files.example/report.pdf"}}]})");
  start();
  Answer m = get("/v1/messages/m1");
  ASSERT_EQ(m.status, 200) << m.body;
  EXPECT_EQ(m["attachment"]["file_name"].string(), "report.pdf");
  EXPECT_EQ(m["attachment"]["link"].string(), "https://files.example/report.pdf");
  EXPECT_TRUE(m["is_read"].boolean());
  EXPECT_EQ(m["created_at"].string(), "2026-05-01T08:00:00Z");
  // A file without keys gets a fresh one, written back at once.
  EXPECT_NE(readFile(dataFile()).find(service->apiKey()), std::string::npos);
  EXPECT_EQ(get("/v1/devices").size(), 0u);  // only a fresh start seeds devices
}

}  // namespace
}  // namespace skelmar::service::testing
