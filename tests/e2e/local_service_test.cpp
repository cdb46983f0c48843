// A whole run-through of the real binary against the local service, the one a user meets in the
// demo: signed in with the key the service printed, every command family against state that
// the earlier commands built.
#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testlib/program.h"
#include "testlib/service_process.h"
#include "testlib/temp_dir.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

using testlib::ServiceAddress;
using testlib::ServiceProcess;

// The value after "Label:" on the first line that starts with two spaces and the label.
std::string field(const std::string& out, const std::string& label) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  " + label + ":", 0) != 0) continue;
    std::size_t value = line.find_first_not_of(' ', label.size() + 3);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "";
}

// The first word of each table row (the lines after the header and its underline).
std::vector<std::string> firstColumn(const std::string& out) {
  std::istringstream lines(out);
  std::vector<std::string> words;
  int row = 0;
  for (std::string line; std::getline(lines, line); ++row)
    if (row >= 2 && !line.empty()) words.push_back(line.substr(0, line.find(' ')));
  return words;
}

class LocalServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<ServiceAddress> started = testlib::awaitStart(process);
    ASSERT_TRUE(started);
    address = *started;
  }
  // Runs the command and expects it to succeed; gives its standard output.
  std::string ok(const std::vector<std::string>& args) {
    RunResult r = runSkelmar(args, home.str());
    EXPECT_EQ(r.status, 0) << args[0] << "\n" << r.out << r.err;
    EXPECT_EQ(r.err, "") << args[0];
    return r.out;
  }

  TempDir home;
  ServiceProcess process{{"--port", "0"}};
  ServiceAddress address;
};

TEST_F(LocalServiceTest, RunThroughEveryCommandFamily) {
  EXPECT_EQ(ok({"config", "set", "base_url", address.baseUrl}),
            "\u2713 Config 'base_url' updated successfully!\n");
  EXPECT_NE(ok({"auth", address.key}).find("Successfully authenticated"), std::string::npos);
  EXPECT_EQ(field(ok({"profile"}), "Username"), "local");

  std::string app =
      field(ok({"apps", "create", "--name", "Demo app", "--color", "#10B981"}), "TID");
  ASSERT_FALSE(app.empty());
  std::string apps = ok({"apps", "list"});
  EXPECT_NE(apps.find("Demo app"), std::string::npos) << apps;
  EXPECT_NE(apps.find("#10B981"), std::string::npos) << apps;

  std::vector<std::string> devices = firstColumn(ok({"devices", "list"}));
  ASSERT_FALSE(devices.empty());
  std::string device = devices.front();
  EXPECT_EQ(field(ok({"devices", "get", device}), "TID"), device);

  std::string direct =
      field(ok({"send", "-t", "Build finished", "-m", "All tests passed", "-a", app, "-d", device}),
            "TID");
  std::string everyone = field(ok({"messages", "send", "-t", "Hello", "-m", "To all"}), "TID");
  ASSERT_FALSE(direct.empty());
  ASSERT_FALSE(everyone.empty());
  // Newest first by default, oldest first when asked; the device filter keeps its own messages.
  EXPECT_EQ(firstColumn(ok({"messages", "list"})), (std::vector<std::string>{everyone, direct}));
  EXPECT_EQ(firstColumn(ok({"messages", "list", "--sort", "asc", "--limit", "1"})),
            std::vector<std::string>{direct});
  EXPECT_EQ(firstColumn(ok({"messages", "list", "--device", device})),
            std::vector<std::string>{direct});
  std::string shown = ok({"messages", "get", direct});
  EXPECT_EQ(field(shown, "Message"), "All tests passed");
  EXPECT_EQ(field(shown, "Application"), app);
  EXPECT_EQ(field(shown, "Device"), device);

  // A webhook turns a POST to its public address into a message built from its template.
  std::string hookUrl = field(ok({"webhooks", "create", "--name", "CI", "--message",
                                  "Build %build.status% on %build.branch%", "--application", app}),
                              "URL");
  ASSERT_EQ(hookUrl.rfind(address.baseUrl + "/wh/", 0), 0u) << hookUrl;
  httplib::Client client("127.0.0.1", address.port);
  auto posted = client.Post(hookUrl.substr(address.baseUrl.size()),
                            R"({"build":{"status":"passed","branch":"main"}})", "application/json");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 201) << posted->body;
  std::vector<std::string> messages = firstColumn(ok({"messages", "list"}));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(field(ok({"messages", "get", messages.front()}), "Message"), "Build passed on main");

  EXPECT_NE(ok({"messages", "delete", direct}).find("deleted successfully"), std::string::npos);
  RunResult gone = runSkelmar({"messages", "get", direct}, home.str());
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.out.find("Error:"), std::string::npos) << gone.out;

  // A second key works on its own and can be deleted; the first stays in use.
  std::string created = ok({"apikeys", "create", "--name", "second"});
  std::string keyTid = field(created, "TID");
  std::string token = field(created, "Token");
  ASSERT_FALSE(token.empty());
  std::string keys = ok({"apikeys", "list"});
  EXPECT_EQ(firstColumn(keys).size(), 2u);
  // The listing shows the start of each token only, never the rest.
  EXPECT_NE(keys.find(" " + address.key.substr(0, 8) + "...  "), std::string::npos) << keys;
  EXPECT_EQ(keys.find(address.key.substr(8)), std::string::npos) << keys;
  EXPECT_EQ(keys.find(token.substr(8)), std::string::npos) << keys;
  auto withSecond = client.Get("/v1/auth/profile", httplib::Headers{{"Token", token}});
  ASSERT_TRUE(withSecond);
  EXPECT_EQ(withSecond->status, 200);
  ok({"apikeys", "delete", keyTid});
  auto afterDelete = client.Get("/v1/auth/profile", httplib::Headers{{"Token", token}});
  ASSERT_TRUE(afterDelete);
  EXPECT_EQ(afterDelete->status, 401);

  EXPECT_EQ(field(ok({"config"}), "API URL"), address.baseUrl);
  EXPECT_EQ(ok({"logout"}), "\u2713 Successfully logged out!\n");
  RunResult signedOut = runSkelmar({"profile"}, home.str());
  EXPECT_EQ(signedOut.status, 1);
}

TEST_F(LocalServiceTest, AnUnknownKeyIsRefusedAndNotStored) {
  ok({"config", "set", "base_url", address.baseUrl});
  RunResult r = runSkelmar({"auth", address.key + "x"}, home.str());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Error: Invalid API key or connection failed: API error (401): invalid API key\n");
  EXPECT_EQ(field(ok({"config"}), "API Key"), "(not set)");
}

}  // namespace
}  // namespace skelmar
