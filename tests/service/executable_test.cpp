// The skelmar-service program itself, run as a process.
#include <signal.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "testlib/service_process.h"
#include "testlib/temp_dir.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

// The first start creates the data file and prints a new key; a restart with that key given
// prints it again, one without any key cannot (the file keeps digests only) and says so.
TEST(ServiceExecutableTest, PrintsPortAndKeyServesAndStopsCleanly) {
  // The directory outlives all three runs, so the second and third processes open the data file
  // that the first one made.
  testlib::TempDir dir;
  std::string data = (dir / "data.db").string();
  std::string key;
  struct Run {
    int signal;
    bool giveKey;
  };
  // The order matters. The first run has to create the file and fill in the key before the second
  // can pass it with --api-key, and the third leaves it out again although the file exists.
  for (Run run : {Run{SIGTERM, false}, Run{SIGINT, true}, Run{SIGTERM, false}}) {
    std::vector<std::string> args{"--port", "0", "--data", data};
    if (run.giveKey) args.insert(args.end(), {"--api-key", key});
    ServiceProcess process(args);
    // False in the first run, where the key is still empty, and true only in the third.
    const bool restartWithoutKey = !key.empty() && !run.giveKey;
    int port = 0;
    if (restartWithoutKey) {
      std::string printed = process.readLines(2);
      EXPECT_NE(printed.find("\napi key: (the one printed when the data file was created; pass "
                             "--api-key KEY to add one)\n"),
                std::string::npos)
          << printed;
      // The backward search starts at the end of the first line, so colons in the key line are
      // never met. From "...127.0.0.1:4567" the text after the last colon is taken, and stoi stops
      // at the line break.
      port = std::stoi(printed.substr(printed.rfind(':', printed.find('\n')) + 1));
    } else {
      std::optional<ServiceAddress> started = awaitStart(process);
      ASSERT_TRUE(started);
      // Only the first run sets the key. In the second, the check below compares what is printed
      // with what was passed in.
      if (key.empty()) key = started->key;
      EXPECT_EQ(started->key, key);
      port = started->port;
    }
    EXPECT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    auto profile = client.Get("/v1/auth/profile", httplib::Headers{{"Token", key}});
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->status, 200);
    EXPECT_NE(profile->body.find("\"username\":\"local\""), std::string::npos);
    auto refused = client.Get("/v1/auth/profile", httplib::Headers{{"Token", key + "x"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);

    process.signal(run.signal);
    // Status 0 means the program handled the signal and exited by itself; a process that dies from
    // a signal has no exit status.
    EXPECT_EQ(process.wait(), 0) << process.err();
    EXPECT_EQ(process.err(), "");
    EXPECT_EQ(testlib::readFile(data).find(key), std::string::npos);
  }
}

// Listening beyond loopback is said on standard error, and nowhere else.
TEST(ServiceExecutableTest, WarnsWhenListeningBeyondLoopback) {
  ServiceProcess process({"--host", "0.0.0.0", "--port", "0"});
  std::string printed = process.readLines(2);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the chosen port open.
  EXPECT_EQ(printed.rfind("listening on http://0.0.0.0:", 0), 0u) << printed;
  process.signal(SIGTERM);
  EXPECT_EQ(process.wait(), 0);
  EXPECT_EQ(process.err(),
            "skelmar-service: warning: listening on 0.0.0.0, not on a loopback address: other "
            "machines can reach this service over plain HTTP, and whoever has the printed API key "
            "can use it\n");
}

// No signal is sent here, so each set of arguments has to make the program exit by itself.
TEST(ServiceExecutableTest, HelpAndFaultsEndAtOnce) {
  testlib::TempDir dir;
  std::string broken = (dir / "broken.json").string();
  testlib::writeFile(broken, "{not json");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // a part of standard output
    const char* err;  // a part of standard error
  };
  // An empty string in out or err matches any output, because find returns 0 for it. Such an entry
  // checks nothing on its own.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: skelmar-service", ""},
      {{"--version"}, 0, "skelmar-service version 1.0.0\n", ""},
      {{"--port", "70000"}, 1, "", "--port"},
      {{"--colour"}, 1, "", "unknown argument"},
      {{"--data", broken}, 1, "", broken.c_str()},
  };
  for (const Case& c : cases) {
    ServiceProcess process(c.args);
    EXPECT_EQ(process.wait(), c.status) << c.args[0];
    EXPECT_NE(process.out().find(c.out), std::string::npos) << process.out();
    EXPECT_NE(process.err().find(c.err), std::string::npos) << process.err();
    // The empty out of the failing cases cannot prove silence, so standard output is compared
    // outright.
    if (c.status != 0) {
      EXPECT_EQ(process.out(), "");
    }
  }
}

}  // namespace
}  // namespace skelmar::service
