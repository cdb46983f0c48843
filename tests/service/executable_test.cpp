// The skelmar-service program itself, run as a process.
#include <signal.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "service/service_process.h"
#include "support/temp_dir.h"

namespace skelmar::service::testing {
namespace {

TEST(ServiceExecutableTest, PrintsPortAndKeyServesAndStopsCleanly) {
  skelmar::testing::TempDir dir;
  std::string data = (dir / "data.json").string();
  for (int signal : {SIGTERM, SIGINT}) {
    ServiceProcess process({"--port", "0", "--data", data});
    std::optional<ServiceAddress> started = awaitStart(process);
    ASSERT_TRUE(started);
    int port = started->port;
    std::string key = started->key;
    EXPECT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    auto profile = client.Get("/v1/auth/profile", httplib::Headers{{"Token", key}});
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->status, 200);
    EXPECT_NE(profile->body.find("\"username\":\"local\""), std::string::npos);
    auto refused = client.Get("/v1/auth/profile", httplib::Headers{{"Token", key + "x"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);

    process.signal(signal);
    EXPECT_EQ(process.wait(), 0) << process.err();
    EXPECT_EQ(process.err(), "");
    EXPECT_NE(skelmar::testing::readFile(data).find(key), std::string::npos);
  }
}

TEST(ServiceExecutableTest, HelpAndFaultsEndAtOnce) {
  skelmar::testing::TempDir dir;
  std::string broken = (dir / "broken.json").string();
  skelmar::testing::writeFile(broken, "{not json");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // a part of standard output
    const char* err;  // a part of standard error
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: skelmar-service", ""},
      {{"--port", "70000"}, 1, "", "--port"},
      {{"--colour"}, 1, "", "unknown argument"},
      {{"--data", broken}, 1, "", broken.c_str()},
  };
  for (const Case& c : cases) {
    ServiceProcess process(c.args);
    EXPECT_EQ(process.wait(), c.status) << c.args[0];
    EXPECT_NE(process.out().find(c.out), std::string::npos) << process.out();
    EXPECT_NE(process.err().find(c.err), std::string::npos) << process.err();
    if (c.status != 0) {
      EXPECT_EQ(process.out(), "");
    }
  }
}

}  // namespace
}  // namespace skelmar::service::testing
