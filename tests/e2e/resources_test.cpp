// The resource commands (messages, applications, devices, webhooks, API keys) as the real program,
// against scripted replies: the request each sends and what each prints.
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

TEST_F(ResourcesTest, MessagesListShowsACutTitleAndReadMarks) {
  const std::string reply =
      R"([{"tid":"m1","title":"Hello","application":"app","is_read":true,"created_at":"2026-03-04T05:06:07Z"},)"
      R"({"tid":"m2","title":"123456789012345678901234567890X","application":null,"is_read":"true","created_at":1700000000},)"
      R"({"tid":"m3","title":"123456789012345678901234567890","is_read":1},)"
      R"({"tid":"m4","title":"12345678901234567890123456\u00e9xxxx","is_read":false},)"
      R"(null])";
  RunResult r =
      runWith({"messages", "list"}, "/v1/messages?limit=10&sort=desc", Reply{200, {}, reply});
  EXPECT_EQ(r.status, 0);
  // The null entry's "<nil>" makes the TID column 5 wide. The cut in m4's title falls inside "é":
  // its first byte stays, one code point wide; a raw literal cannot hold that lone byte.
  EXPECT_EQ(r.out, screen(R"(
TID    TITLE                           APPLICATION  READ  CREATED
───    ─────                           ───────────  ────  ───────
m1     Hello                           app          ✓     2026-03-04T05:06:07Z
m2     123456789012345678901234567...  <nil>        ✗     1.7e+09
m3     123456789012345678901234567890  <nil>        ✗     <nil>
)") + "m4     12345678901234567890123456\xc3...  <nil>        ✗     <nil>\n" +
                       screen(R"(
<nil>  <nil>                           <nil>        ✗     <nil>
)"));
}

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

TEST_F(ResourcesTest, DetailViewsShowEveryFieldWhole) {
  struct Case {
    std::vector<std::string> args;
    std::string path, reply, out;
  } cases[] = {
      {{"messages", "get", "m1"},
       "/v1/messages/m1",
       R"({"tid":"m1","title":"A title that is longer than thirty bytes","message":"line one\nline two",)"
       R"("application":"app","device":"dev","is_read":"true","created_at":"2026-01-01T00:00:00Z",)"
       R"("attachment":{"file_name":"a.png","link":"https://x/a.png"}})",
       screen(R"(
Message Details:
──────────────────────────────────────
  TID:           m1
  Title:         A title that is longer than thirty bytes
  Message:       line one
line two
  Application:   app
  Device:        dev
  Read:          true
  Created:       2026-01-01T00:00:00Z
  Attachment:    a.png (https://x/a.png)
)")},
      {{"messages", "get", "m2"},
       "/v1/messages/m2",
       R"({"tid":"m2","is_read":1,"attachment":{}})",
       screen(R"(
Message Details:
──────────────────────────────────────
  TID:           m2
  Title:         <nil>
  Message:       <nil>
  Application:   <nil>
  Device:        <nil>
  Read:          1
  Created:       <nil>
  Attachment:    <nil> (<nil>)
)")},
      {{"messages", "get", "m3"},
       "/v1/messages/m3",
       R"({"tid":"m3","attachment":"file.png"})",
       screen(R"(
Message Details:
──────────────────────────────────────
  TID:           m3
  Title:         <nil>
  Message:       <nil>
  Application:   <nil>
  Device:        <nil>
  Read:          <nil>
  Created:       <nil>
)")},
      {{"messages", "get", "m4"}, "/v1/messages/m4", "null", screen(R"(
Message Details:
──────────────────────────────────────
  TID:           <nil>
  Title:         <nil>
  Message:       <nil>
  Application:   <nil>
  Device:        <nil>
  Read:          <nil>
  Created:       <nil>
)")},
      {{"apps", "get", "a1"},
       "/v1/applications/a1",
       R"({"tid":"a1","name":"Web","color":"#3B82F6","is_active":true,"created_at":"2026-01-01"})",
       screen(R"(
Application Details:
──────────────────────────────────────
  TID:       a1
  Name:      Web
  Color:     #3B82F6
  Active:    true
  Created:   2026-01-01
)")},
      {{"devices", "get", "d1"},
       "/v1/devices/tid/d1",
       R"({"tid":"d1","name":"Phone","serial_number":"SN-0123456789-ABCDEFGHIJ","is_active":false})",
       screen(R"(
Device Details:
──────────────────────────────────────
  TID:           d1
  Name:          Phone
  Serial Number: SN-0123456789-ABCDEFGHIJ
  Active:        false
  Created:       <nil>
)")},
      {{"webhooks", "get", "w1"},
       "/v1/webhooks/w1",
       R"({"tid":"w1","name":"CI","url":"abc123","message":"%build.status%","is_active":true,"created_at":"c"})",
       screen(R"(
Webhook Details:
──────────────────────────────────────
  TID:       w1
  Name:      CI
  URL:       /wh/abc123
  Message:   %build.status%
  Active:    true
  Created:   c
)")},
  };
  for (const Case& c : cases) {
    RunResult r = runWith(c.args, c.path, Reply{200, {}, c.reply});
    EXPECT_EQ(r.status, 0) << c.path;
    EXPECT_EQ(r.out, c.out) << c.path;
  }
  RunResult r = runWith({"apps", "get", "zz"}, "/v1/applications/zz", Reply{200, {}, "[]"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error parsing response: cannot decode array into an object\n");
}

TEST_F(ResourcesTest, OtherListsShowTheirColumns) {
  struct Case {
    std::vector<std::string> args;
    std::string path, reply, out;
  } cases[] = {
      {{"applications", "list"},
       "/v1/applications",
       R"([{"tid":"a1","name":"Web","color":"#3B82F6","is_active":true,"created_at":"2026-01-02"},)"
       R"({"tid":"a22","name":"Mobile app","color":"#fff","is_active":"true","created_at":"2026-02-03"}])",
       screen(R"(
TID  NAME        COLOR    ACTIVE  CREATED
───  ────        ─────    ──────  ───────
a1   Web         #3B82F6  ✓       2026-01-02
a22  Mobile app  #fff     ✗       2026-02-03
)")},
      {{"devices", "list"},
       "/v1/devices",
       R"([{"tid":"d1","name":"Phone","serial_number":"12345678901234567890","is_active":true,"created_at":"x"},)"
       R"({"tid":"d2","name":"Tab","serial_number":"123456789012345678901","is_active":false,"created_at":"y"}])",
       screen(R"(
TID  NAME   SERIAL                ACTIVE  CREATED
───  ────   ──────                ──────  ───────
d1   Phone  12345678901234567890  ✓       x
d2   Tab    12345678901234567...  ✗       y
)")},
      {{"webhooks", "list"},
       "/v1/webhooks",
       R"([{"tid":"w1","name":"CI","url":"abc","is_active":true,"created_at":"x"},null])",
       screen(R"(
TID    NAME   URL        ACTIVE  CREATED
───    ────   ───        ──────  ───────
w1     CI     /wh/abc    ✓       x
<nil>  <nil>  /wh/<nil>  ✗       <nil>
)")},
      {{"apikeys", "list"},
       "/v1/apikeys",
       R"([{"tid":"k1","name":"ci","token":"12345678901234567890","is_active":true,"created_at":"x"},)"
       R"({"tid":"k2","name":"dev","token":"123456789012345678901","is_active":false,"created_at":"y"},)"
       R"({"tid":"k3","name":"short","token":"abc","is_active":true,"created_at":"z"}])",
       screen(R"(
TID  NAME   TOKEN                    ACTIVE  CREATED
───  ────   ─────                    ──────  ───────
k1   ci     12345678901234567890...  ✓       x
k2   dev    12345678901234567......  ✗       y
k3   short  abc...                   ✓       z
)")},
  };
  for (const Case& c : cases) {
    RunResult r = runWith(c.args, c.path, Reply{200, {}, c.reply});
    EXPECT_EQ(r.status, 0) << c.path;
    EXPECT_EQ(r.out, c.out) << c.path;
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
