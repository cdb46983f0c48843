// Connections cannot stall the service: idle ones and ones that trickle a request byte by byte
// hold a thread each and leave the others served; every connection has time and request limits.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "testlib/header_list.h"
#include "testlib/program.h"
#include "testlib/raw_client.h"
#include "testlib/service_process.h"
#include "testlib/temp_dir.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

using namespace std::chrono_literals;
using testlib::RawClient;

// The test holds a descriptor per connection: allow as many as the system lets it have.
void raiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Connections that each send one byte of a request head every `interval`, never finishing it.
class Tricklers {
 public:
  Tricklers(int port, int count, std::chrono::milliseconds interval) {
    for (int i = 0; i < count; ++i) {
      std::optional<RawClient> c = RawClient::connect(port);
      if (c) clients_.push_back(std::move(*c));
    }
    thread_ = std::thread([this, interval] {
      const std::string head = "GET /v1/auth/profile HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: x";
      std::unique_lock<std::mutex> lock(mutex_);
      for (std::size_t i = 0; !stop_; i = (i + 1) % head.size()) {
        for (RawClient& c : clients_)
          c.send(head.substr(i, 1));
        wake_.wait_for(lock, interval, [this] { return stop_; });
      }
    });
  }
  ~Tricklers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  std::size_t size() const { return clients_.size(); }

 private:
  std::vector<RawClient> clients_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

class ServiceConnectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<ServiceAddress> started = awaitStart(process);
    ASSERT_TRUE(started);
    address = *started;
  }
  void TearDown() override {
    process.signal(SIGTERM);
    EXPECT_EQ(process.wait(), 0) << process.err();
  }

  ServiceProcess process{{"--port", "0"}};
  ServiceAddress address;
};

TEST_F(ServiceConnectionsTest, ProfileAnswersWithinASecondBesideIdleAndTricklingConnections) {
  raiseDescriptorLimit();
  testlib::TempDir home;
  std::filesystem::create_directories(home / ".skelmar");
  testlib::writeFile(
      (home / ".skelmar" / "config.json").string(),
      "{\n  \"api_key\": \"" + address.key + "\",\n  \"base_url\": \"" + address.baseUrl + "\"\n}");

  std::vector<RawClient> idle;
  for (int i = 0; i < 500; ++i) {
    std::optional<RawClient> c = RawClient::connect(address.port);
    ASSERT_TRUE(c) << "connection " << i;
    idle.push_back(std::move(*c));
  }
  Tricklers trickling(address.port, 8, 3s);
  ASSERT_EQ(trickling.size(), 8u);
  std::this_thread::sleep_for(500ms);  // the service has taken them all on (idle ones last 3 s)

  // The service's answer on a new connection is timed alone: the middle one of three within a
  // second, none near the minute the idle connections once cost. The whole run of `skelmar
  // profile` also counts the start of a process, on a machine that may be busy.
  std::vector<double> answers;
  double slowestRun = 0;
  for (int probe = 0; probe < 3; ++probe) {
    auto begin = std::chrono::steady_clock::now();
    httplib::Client client("127.0.0.1", address.port);
    client.set_read_timeout(60);
    auto answer = client.Get("/v1/auth/profile", httplib::Headers{{"Token", address.key}});
    answers.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_LT(answers.back(), 5.0) << "probe " << probe;

    begin = std::chrono::steady_clock::now();
    testlib::RunResult r = testlib::runSkelmar({"profile"}, home.str());
    double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    slowestRun = std::max(slowestRun, run);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("local"), std::string::npos) << r.out;
    EXPECT_LT(run, 5.0) << "probe " << probe;
    std::this_thread::sleep_for(200ms);
  }
  std::vector<double> sorted = answers;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_LT(sorted[1], 1.0);
  std::printf(
      "beside 500 idle and 8 trickling connections: answers in %.3f, %.3f, %.3f s; slowest run "
      "of skelmar profile %.3f s\n",
      answers[0], answers[1], answers[2], slowestRun);
}

// A silent connection is closed after a few seconds; a busy one after 100 requests.
TEST_F(ServiceConnectionsTest, ConnectionsHaveTimeAndRequestLimits) {
  std::optional<RawClient> silent = RawClient::connect(address.port);
  ASSERT_TRUE(silent);
  auto begin = std::chrono::steady_clock::now();
  RawClient::Reads reads = silent->readUntilClosed(15s);
  EXPECT_TRUE(reads.closed);
  EXPECT_EQ(reads.joined(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);

  std::optional<RawClient> busy = RawClient::connect(address.port);
  ASSERT_TRUE(busy);
  const std::string request =
      "GET /v1/auth/profile HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: " + address.key + "\r\n\r\n";
  int answered = 0;
  std::optional<std::string> connection;
  while (answered < 200) {
    ASSERT_TRUE(busy->send(request));
    std::optional<std::string> raw = busy->readResponse();
    if (!raw) break;
    std::optional<testlib::ParsedResponse> reply = testlib::parseResponse(*raw);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    ++answered;
    connection = testlib::findHeader(reply->headers, "Connection");
    if (connection == "close") break;
  }
  EXPECT_EQ(answered, 100);
  EXPECT_EQ(connection, "close");
}

}  // namespace
}  // namespace skelmar::service
