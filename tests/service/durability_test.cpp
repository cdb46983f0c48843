// Every reply is the truth about the data: a change that could not be written is refused and
// leaves nothing behind, and a change that was acknowledged survives the process being killed.
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "json/document.h"
#include "testlib/service_fixture.h"
#include "testlib/service_process.h"
#include "testlib/temp_dir.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

using namespace std::chrono_literals;

// A tmpfs of a given size mounted on a fresh directory, unmounted when the holder goes away.
class SmallFileSystem {
 public:
  SmallFileSystem(std::filesystem::path where, const std::string& size) : where_(std::move(where)) {
    std::filesystem::create_directories(where_);
    std::string options = "size=" + size + ",mode=0700";
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) fault_ = std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& fault() const { return fault_; }
  bool resize(const std::string& size) {
    std::string options = "size=" + size;
    return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
  }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
  std::string fault_;
};

class ServiceFullDiskTest : public ServiceTest {
 protected:
  void SetUp() override {}  // each test starts the service on its own data file

  // The TIDs of every stored message.
  std::set<std::string> storedMessages() {
    std::set<std::string> tids;
    Answer list = get("/v1/messages?limit=100000");
    EXPECT_EQ(list.status, 200) << list.body;
    for (std::size_t i = 0; i < list.size(); ++i) {
      tids.emplace(list.item(i)["tid"].string());
    }
    return tids;
  }
};

TEST_F(ServiceFullDiskTest, FailedWriteIsRefusedAndLeavesNothingBehind) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  SmallFileSystem small(dir / "small", "256k");
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << small.fault();
  ServiceOptions options;
  options.dataFile = (dir / "small" / "data.db").string();
  start(options);

  const std::string body = R"({"title":"t","message":")" + std::string(3000, 'm') + R"("})";
  std::set<std::string> acknowledged;
  int refused = 0;
  for (int i = 0; i < 400 && refused < 5; ++i) {
    Answer a = post("/v1/messages", body);
    if (a.status == 201) {
      acknowledged.emplace(a["tid"].string());
    } else {
      ASSERT_EQ(a.status, 500) << a.body;
      EXPECT_TRUE(a["error"].isString()) << a.body;
      ++refused;
    }
  }
  ASSERT_GT(acknowledged.size(), 0u);
  ASSERT_EQ(refused, 5) << "the file system never filled up";
  // Refused changes are not half there: what is listed is exactly what was acknowledged.
  EXPECT_EQ(storedMessages(), acknowledged);
  // A small change may still fit; whichever it was, the answer says what happened.
  Answer app = post("/v1/applications", R"({"name":"a"})");
  EXPECT_EQ(get("/v1/applications").size(), app.status == 201 ? 1u : 0u) << app.body;

  stop();
  ASSERT_TRUE(small.resize("8m"));
  options.apiKey = knownKey;
  start(options);
  EXPECT_EQ(storedMessages(), acknowledged);
  EXPECT_EQ(post("/v1/messages", body).status, 201);  // with room again, writes succeed
  stop();
}

// A writer sends messages while the service is killed at random moments; after each restart
// every message that was acknowledged with 201 is there.
TEST(ServiceKillTest, AcknowledgedMessagesSurviveKill9) {
  testlib::TempDir dir;
  const std::string data = (dir / "data.db").string();
  std::string key;
  std::vector<std::string> acknowledged;
  std::mt19937 random(20261216);
  constexpr int kRounds = 20;
  for (int round = 0; round <= kRounds; ++round) {
    std::vector<std::string> args{"--port", "0", "--data", data};
    if (!key.empty()) args.insert(args.end(), {"--api-key", key});
    ServiceProcess process(args);
    std::optional<ServiceAddress> started = awaitStart(process);
    ASSERT_TRUE(started);
    key = started->key;

    // The reader: everything acknowledged before the last kill is listed.
    httplib::Client reader("127.0.0.1", started->port);
    reader.set_read_timeout(10);
    auto listed =
        reader.Get("/v1/messages?limit=1000000&sort=asc", httplib::Headers{{"Token", key}});
    ASSERT_TRUE(listed);
    Result<json::Document> list = json::parse(listed->body);
    ASSERT_TRUE(list.ok()) << listed->body;
    std::set<std::string> stored;
    for (json::Value m : list->root().items())
      stored.emplace(m["tid"].string());
    for (const std::string& tid : acknowledged) {
      ASSERT_EQ(stored.count(tid), 1u) << tid << " was acknowledged before kill " << round;
    }
    EXPECT_LE(stored.size(), acknowledged.size() + round);  // at most one unanswered per kill
    if (round == kRounds) break;

    std::mutex mutex;
    std::atomic<bool> sent{false};
    std::thread writer([&, port = started->port] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(10);
      for (int i = 0;; ++i) {
        std::string body = R"({"title":"round )" + std::to_string(round) + R"(","message":")" +
                           std::to_string(i) + R"("})";
        auto reply =
            client.Post("/v1/messages", httplib::Headers{{"Token", key}}, body, "application/json");
        if (!reply) return;  // the service is gone
        if (reply->status != 201) continue;
        Result<json::Document> made = json::parse(reply->body);
        if (!made.ok()) continue;
        std::lock_guard<std::mutex> lock(mutex);
        acknowledged.emplace_back(made->root()["tid"].string());
        sent = true;
      }
    });
    while (!sent)
      std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 200));
    process.signal(SIGKILL);
    writer.join();
    EXPECT_EQ(process.wait(), std::nullopt);  // killed, not ended
  }
  std::printf("acknowledged %zu messages over %d kills\n", acknowledged.size(), kRounds);
}

}  // namespace
}  // namespace skelmar::service
