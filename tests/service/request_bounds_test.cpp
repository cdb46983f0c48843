// Work per request is bounded: request bodies, webhook payloads and the messages webhooks make
// have limits, and a request past one is refused with 413 before it costs much.
#include <signal.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "json/document.h"
#include "service/webhook_template.h"
#include "testlib/service_fixture.h"
#include "testlib/service_process.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

using namespace std::chrono_literals;
using ServiceRequestBoundsTest = ServiceTest;

// {"a":"xxx..."} of exactly `size` bytes.
std::string payloadOfSize(std::size_t size) {
  return R"({"a":")" + std::string(size - 8, 'x') + R"("})";
}

TEST_F(ServiceRequestBoundsTest, BodiesPayloadsAndMessagesHaveLimits) {
  Answer star = post("/v1/webhooks", R"({"name":"raw"})");
  Answer twice = post("/v1/webhooks", R"({"name":"twice","message":"%a%%a%"})");
  ASSERT_EQ(star.status, 201);
  ASSERT_EQ(twice.status, 201);
  const std::string starAddress = "/wh/" + std::string(star["url"].string());
  const std::string twiceAddress = "/wh/" + std::string(twice["url"].string());
  const std::string bigName(1000 * 1000, 'n');  // a body just under 1 MiB
  struct Case {
    std::string target;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"/v1/applications", R"({"name":")" + bigName + R"("})", 201},
      {"/v1/applications", R"({"name":")" + bigName + std::string(50 * 1000, 'n') + R"("})", 413},
      {starAddress, payloadOfSize(64 << 10), 201},
      {starAddress, payloadOfSize((64 << 10) + 1), 413},
      {twiceAddress, payloadOfSize(33 << 10), 413},  // the message would be twice as long
      {twiceAddress, payloadOfSize(30 << 10), 201},
  };
  int created = 0;
  for (const Case& c : cases) {
    Answer a = c.target[1] == 'w' ? withoutToken("POST", c.target, c.body) : post(c.target, c.body);
    EXPECT_EQ(a.status, c.status) << c.target << " with " << c.body.size() << " bytes";
    EXPECT_EQ(a.contentType, "application/json");
    if (a.status == 413) {
      EXPECT_TRUE(a["error"].isString()) << a.body;
    } else if (c.target[1] == 'w') {
      ++created;
    }
  }
  EXPECT_EQ(get("/v1/messages?limit=100").size(), std::size_t(created));  // refused: not stored
  EXPECT_EQ(get("/v1/applications").size(), 1u);
}

TEST(ServiceWebhookTemplateBoundTest, RenderingStopsAtTheLimit) {
  Result<json::Document> doc = json::parse(R"({"a":"xy","n":[1,2]})");
  ASSERT_TRUE(doc.ok());
  struct Case {
    const char* tmpl;
    std::size_t limit;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      // Each pair: the text at its limit, then one byte over it.
      {"%a%%a%%a%", 6, "xyxyxy"},
      {"%a%%a%%a%", 5, std::nullopt},  // strings
      {"ab%n%", 7, "ab[1,2]"},
      {"ab%n%", 6, std::nullopt},  // compact JSON
      {"abcdef", 6, "abcdef"},
      {"abcdef", 5, std::nullopt},  // literal text
      {"%%%%", 2, "%%"},
      {"%%%%", 1, std::nullopt},  // escaped '%'
      {"*", 20, R"({"a":"xy","n":[1,2]})"},
      {"*", 19, std::nullopt},  // the trimmed payload
  };
  for (const Case& c : cases) {
    EXPECT_EQ(renderWebhookMessage(c.tmpl, R"( {"a":"xy","n":[1,2]} )", doc->root(), c.limit),
              c.expected)
        << c.tmpl << " limit " << c.limit;
  }
}

// The service's peak resident memory in KiB (VmHWM), or -1.
long peakMemoryKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Unauthenticated posts to a webhook whose template repeats a value 100 times, with payloads of
// 64 KiB, 4 MiB and 10 MiB from several clients at once: each is refused, the service's memory
// stays small, and other requests are answered all along.
TEST(ServiceAmplificationTest, WebhookTemplateCannotBlowUpTheService) {
  ServiceProcess process({"--port", "0"});
  std::optional<ServiceAddress> started = awaitStart(process);
  ASSERT_TRUE(started);
  const httplib::Headers token{{"Token", started->key}};
  httplib::Client admin("127.0.0.1", started->port);
  std::string tmpl;
  for (int i = 0; i < 100; ++i)
    tmpl += "%a%";
  auto hook = admin.Post("/v1/webhooks", token, R"({"name":"amp","message":")" + tmpl + R"("})",
                         "application/json");
  ASSERT_TRUE(hook);
  ASSERT_EQ(hook->status, 201) << hook->body;
  Result<json::Document> created = json::parse(hook->body);
  ASSERT_TRUE(created.ok());
  const std::string address = "/wh/" + std::string(created->root()["url"].string());
  const long before = peakMemoryKiB(process.pid());

  std::atomic<int> refused{0}, other{0};
  std::vector<std::thread> attackers;
  for (int t = 0; t < 4; ++t) {
    attackers.emplace_back([&] {
      httplib::Client client("127.0.0.1", started->port);
      client.set_read_timeout(30);
      client.set_write_timeout(30);
      for (std::size_t size : {std::size_t(64) << 10, std::size_t(4) << 20, std::size_t(10) << 20,
                               std::size_t(60) << 10, std::size_t(4) << 20}) {
        auto r = client.Post(address, payloadOfSize(size), "application/json");
        // A body over the limit may be refused before it has all been sent.
        if (!r || r->status == 413) {
          ++refused;
        } else {
          ++other;
        }
      }
    });
  }
  double slowest = 0;
  for (int i = 0; i < 20; ++i) {
    auto begin = std::chrono::steady_clock::now();
    auto profile = admin.Get("/v1/auth/profile", token);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    slowest = std::max(slowest, took.count());
    EXPECT_TRUE(profile && profile->status == 200);  // not ASSERT: the attackers are joined below
    std::this_thread::sleep_for(50ms);
  }
  for (std::thread& t : attackers)
    t.join();
  const long peak = peakMemoryKiB(process.pid());
  std::printf("peak memory %ld KiB (%ld KiB before the posts); slowest profile %.3f s\n", peak,
              before, slowest);
  EXPECT_EQ(refused, 20);
  EXPECT_EQ(other, 0);
  EXPECT_LT(slowest, 1.0);
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 100 * 1024) << "KiB";
  auto messages = admin.Get("/v1/messages", token);
  ASSERT_TRUE(messages);
  EXPECT_EQ(messages->body, "[]");
  process.signal(SIGTERM);
  EXPECT_EQ(process.wait(), 0);
}

}  // namespace
}  // namespace skelmar::service
