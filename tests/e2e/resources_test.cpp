// The resource commands (messages, applications, devices, webhooks, API keys) as the real program,
// against scripted replies: what reaches the service, and the checks made before anything is sent.
// What each prints runs in-process (tests/commands/).
#include "testlib/cli_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

// A raw literal written from its own line: the text after the opening line break, so that an
// expected table reads as the terminal shows it.
std::string screen(const char* text) {
  EXPECT_EQ(text[0], '\n');
  return text + 1;
}

class ResourcesTest : public CliTest {
 protected:
  void SetUp() override { signIn(); }
  // Runs the command with `reply` scripted for `path` and checks the request went there.
  RunResult runWith(const std::vector<std::string>& args, const std::string& path,
                    const Reply& reply) {
    server->on(path.substr(0, path.find('?')), reply);  // replies are chosen by path alone
    const std::size_t before = server->requests().size();
    RunResult r = run(args);
    auto got = server->requests();
    EXPECT_EQ(got.size(), before + 1) << ::testing::PrintToString(args);
    if (got.size() == before + 1) {
      EXPECT_EQ(got.back().target, path);
    }
    return r;
  }
};

TEST_F(ResourcesTest, AHugeTidDoesNotPadEveryOtherRow) {
  // 3.4 MB of reply: one TID of 1 MiB, then 200,000 of one character. Padded to the widest, the
  // rows would take 210 GB; the huge TID is printed whole and the rest line up without it.
  const std::size_t rows = 200'000;
  const std::string huge(1 << 20, 'x');
  std::string reply = R"([{"tid":")" + huge + R"("})";
  for (std::size_t i = 0; i < rows; ++i)
    reply += R"(,{"tid":"m"})";
  reply += "]";
  RunResult r = runWith({"messages", "list"}, "/v1/messages?limit=10&sort=desc",
                        Reply{200, {}, reply});
  EXPECT_EQ(r.status, 0);
  const std::string head = screen(R"(
TID  TITLE  APPLICATION  READ  CREATED
───  ─────  ───────────  ────  ───────
)") + huge + "  <nil>  <nil>        ✗     <nil>\n";
  const std::string row = "m    <nil>  <nil>        ✗     <nil>\n";
  ASSERT_EQ(r.out.size(), head.size() + rows * row.size());
  EXPECT_EQ(r.out.substr(0, head.size() + row.size()), head + row);
  EXPECT_EQ(r.out.substr(r.out.size() - row.size()), row);
}

// The query and the path as they reach the service: the full tables of cases run in-process
// (tests/commands/); these rows show that nothing on the way rewrites an escaped character or a
// dot segment.
TEST_F(ResourcesTest, FiltersAndIdentifiersReachTheServiceAsEncoded) {
  struct Case {
    std::vector<std::string> args;
    std::string method, path;
  } cases[] = {
      {{"messages", "list", "--limit", "0x10", "--device", "x&y=z #%/?\xc3\xa9"},
       "GET",
       "/v1/messages?limit=16&sort=desc&tid=x%26y%3Dz%20%23%25%2F%3F%C3%A9"},
      {{"messages", "get", "a/b?c#d e&f=g%h\xc3\xa9"},
       "GET",
       "/v1/messages/a%2Fb%3Fc%23d%20e%26f%3Dg%25h%C3%A9"},
      {{"messages", "delete", ".."}, "DELETE", "/v1/messages/%2E%2E"},
      {{"devices", "get", "."}, "GET", "/v1/devices/tid/%2E"},
  };
  for (const Case& c : cases) {
    RunResult r = runWith(c.args, c.path, Reply{200, {}, c.args[1] == "list" ? "[]" : "{}"});
    EXPECT_EQ(r.status, 0) << c.path << r.err;
    EXPECT_EQ(server->requests().back().method, c.method) << c.path;
  }
}

TEST_F(ResourcesTest, WebhookAddressKeepsTheBaseUrlAsConfigured) {
  writeConfig("test-key-0123456789", server->baseUrl() + "/");
  RunResult r = runWith({"webhooks", "create", "-n", "x"}, "//v1/webhooks",
                        Reply{201, {}, R"({"tid":"w1","name":"x","url":"u1"})"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.ends_with("  URL:  " + server->baseUrl() + "//wh/u1\n")) << r.out;
}

TEST_F(ResourcesTest, RequiredNamesAndArgumentCountsAreCheckedFirst) {
  for (auto args : {std::vector<std::string>{"apps", "create"},
                    {"webhooks", "create", "-m", "x"},
                    {"keys", "create"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("Error: required flag(s) \"name\" not set\n")) << r.err;
  }
  for (auto args : {std::vector<std::string>{"messages", "get"}, {"devices", "delete", "a", "b"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("Error: accepts 1 arg(s), received ")) << r.err;
  }
  EXPECT_EQ(server->connections(), 0u);
}

}  // namespace
}  // namespace skelmar
