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

// What every list command does with replies of the wrong shape or an error status.
TEST_F(ResourcesTest, ListsHandleEmptyWrongAndFailedReplies) {
  struct Family {
    std::vector<std::string> args;
    std::string path, empty;
  } families[] = {
      {{"messages", "list"}, "/v1/messages?limit=10&sort=desc", "No messages found."},
      {{"apps", "list"}, "/v1/applications", "No applications found."},
      {{"devices", "list"}, "/v1/devices", "No devices found."},
      {{"webhooks", "list"}, "/v1/webhooks", "No webhooks found."},
      {{"keys", "list"}, "/v1/apikeys", "No API keys found."},
  };
  struct Case {
    Reply reply;
    int status;
    std::string out;  // "{empty}" stands for the family's empty-list message
  } cases[] = {
      {Reply{200, {}, "[]"}, 0, "{empty}\n"},
      {Reply{200, {}, " null\n"}, 0, "{empty}\n"},
      {Reply{200, {}, R"({"tid":"x"})"}, 1,
       "Error parsing response: cannot decode object into a list of objects\n"},
      {Reply{200, {}, R"([{"tid":"x"},"y"])"}, 1,
       "Error parsing response: cannot decode string into an object\n"},
      {Reply{200, {}, ""}, 1, "Error parsing response: unexpected end of JSON input\n"},
      {Reply{200, {}, "[] x"}, 1,
       "Error parsing response: invalid character 'x' after top-level value\n"},
      {Reply{404, {}, R"({"error":"Not found"})"}, 1, "Error: API error (404): Not found\n"},
  };
  for (const Family& f : families) {
    for (const Case& c : cases) {
      RunResult r = runWith(f.args, f.path, c.reply);
      std::string expected = c.out;
      if (expected.starts_with("{empty}")) expected.replace(0, 7, f.empty);
      EXPECT_EQ(r.status, c.status) << f.path << " " << c.reply.body;
      EXPECT_EQ(r.out, expected) << f.path << " " << c.reply.body;
    }
  }
}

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

TEST_F(ResourcesTest, MessagesListSendsItsFiltersAsOneQueryEach) {
  struct Case {
    std::vector<std::string> flags;
    std::string path;
  } cases[] = {
      {{}, "/v1/messages?limit=10&sort=desc"},
      {{"--limit", "0"}, "/v1/messages?limit=0&sort=desc"},
      {{"--limit=-5", "--sort", "ASC"}, "/v1/messages?limit=-5&sort=ASC"},
      {{"--limit", "0x10", "--sort=random"}, "/v1/messages?limit=16&sort=random"},
      {{"--limit", "010", "--device", "abc"}, "/v1/messages?limit=8&sort=desc&tid=abc"},
      {{"--limit", "1_000", "--device", ""}, "/v1/messages?limit=1000&sort=desc"},
      {{"--device", "x&y=z #%/?\xc3\xa9"},
       "/v1/messages?limit=10&sort=desc&tid=x%26y%3Dz%20%23%25%2F%3F%C3%A9"},
      {{"--sort", "a&tid=b"}, "/v1/messages?limit=10&sort=a%26tid%3Db"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"messages", "list"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    RunResult r = runWith(args, c.path, Reply{200, {}, "[]"});
    EXPECT_EQ(r.status, 0) << c.path << r.err;
  }
  RunResult bad = run({"messages", "list", "--limit", "5x"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(
      bad.err.substr(0, bad.err.find('\n') + 1),
      "Error: invalid argument \"5x\" for \"--limit\" flag: parsing \"5x\": invalid syntax\n");
  RunResult huge = run({"messages", "list", "--limit=-0x8000000000000001"});
  EXPECT_EQ(huge.status, 1);
  EXPECT_EQ(huge.err.substr(0, huge.err.find('\n') + 1),
            "Error: invalid argument \"-0x8000000000000001\" for \"--limit\" flag: parsing "
            "\"-0x8000000000000001\": value out of range\n");
}

TEST_F(ResourcesTest, IdentifiersTravelAsOnePathSegment) {
  const std::string tid = "a/b?c#d e&f=g%h\xc3\xa9";
  const std::string encoded = "a%2Fb%3Fc%23d%20e%26f%3Dg%25h%C3%A9";
  struct Case {
    std::vector<std::string> args;
    std::string path;
  } cases[] = {
      {{"messages", "get", tid}, "/v1/messages/" + encoded},
      {{"messages", "delete", tid}, "/v1/messages/" + encoded},
      {{"applications", "get", tid}, "/v1/applications/" + encoded},
      {{"apps", "delete", tid}, "/v1/applications/" + encoded},
      {{"devices", "get", tid}, "/v1/devices/tid/" + encoded},
      {{"devices", "delete", tid}, "/v1/devices/" + encoded},
      {{"webhooks", "get", tid}, "/v1/webhooks/" + encoded},
      {{"webhooks", "delete", tid}, "/v1/webhooks/" + encoded},
      {{"apikeys", "delete", tid}, "/v1/apikeys/" + encoded},
      // Dot segments would name the collection or its parent.
      {{"messages", "delete", ".."}, "/v1/messages/%2E%2E"},
      {{"messages", "get", "."}, "/v1/messages/%2E"},
      {{"devices", "get", ".."}, "/v1/devices/tid/%2E%2E"},
      {{"webhooks", "delete", "."}, "/v1/webhooks/%2E"},
      {{"apps", "get", "..."}, "/v1/applications/..."},
  };
  for (const Case& c : cases) {
    RunResult r = runWith(c.args, c.path, Reply{200, {}, "{}"});
    EXPECT_EQ(r.status, 0) << c.path;
    const bool deleting = c.args[1] == "delete";
    EXPECT_EQ(server->requests().back().method, deleting ? "DELETE" : "GET") << c.path;
  }
}

TEST_F(ResourcesTest, DeleteIgnoresTheReplyBodyAndReportsErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string path, confirmation;
  } cases[] = {
      {{"messages", "delete", "m1"}, "/v1/messages/m1", "\u2713 Message deleted successfully!\n"},
      {{"apps", "delete", "a1"},
       "/v1/applications/a1",
       "\u2713 Application deleted successfully!\n"},
      {{"devices", "delete", "d1"}, "/v1/devices/d1", "\u2713 Device deleted successfully!\n"},
      {{"webhooks", "delete", "w1"}, "/v1/webhooks/w1", "\u2713 Webhook deleted successfully!\n"},
      {{"keys", "delete", "k1"}, "/v1/apikeys/k1", "\u2713 API key deleted successfully!\n"},
  };
  for (const Case& c : cases) {
    for (const Reply& reply : {Reply{200, {}, "not json at all"}, Reply{204, {}, ""}}) {
      RunResult r = runWith(c.args, c.path, reply);
      EXPECT_EQ(r.status, 0) << c.path;
      EXPECT_EQ(r.out, c.confirmation) << c.path;
    }
    RunResult r = runWith(c.args, c.path, Reply{404, {}, R"({"error":"Not found"})"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error: API error (404): Not found\n");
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

TEST_F(ResourcesTest, CreateSendsItsBodyAndShowsTheReply) {
  struct Case {
    std::vector<std::string> args;
    std::string path, body, reply, out;
  } cases[] = {
      {{"apps", "create", "-n", "Web"},
       "/v1/applications",
       R"({"color":"#3B82F6","name":"Web"})",
       R"j({"tid":"a1","name":"Web (server)","color":"#000"})j",
       "\u2713 Application created successfully!\n  TID:   a1\n  Name:  Web (server)\n"
       "  Color: #000\n"},
      {{"applications", "create", "--name", "", "--color", ""},
       "/v1/applications",
       R"({"color":"","name":""})",
       "null",
       "\u2713 Application created successfully!\n  TID:   <nil>\n  Name:  <nil>\n  Color: "
       "<nil>\n"},
      {{"webhooks", "create", "-n", "CI"},
       "/v1/webhooks",
       R"({"message":"*","name":"CI"})",
       R"({"tid":"w1","name":"CI","url":"abc123"})",
       "\u2713 Webhook created successfully!\n  TID:  w1\n  Name: CI\n  URL:  {base}/wh/abc123\n"},
      {{"webhooks", "create", "-n", "CI", "-m", "%a.b%", "-a", "app1", "-d", "all"},
       "/v1/webhooks",
       R"({"application_tid":"app1","device_tid":"all","message":"%a.b%","name":"CI"})",
       "{}",
       "\u2713 Webhook created successfully!\n  TID:  <nil>\n  Name: <nil>\n  URL:  "
       "{base}/wh/<nil>\n"},
      {{"keys", "create", "--name", "ci"},
       "/v1/apikeys",
       R"({"name":"ci"})",
       R"({"tid":"k1","name":"ci","token":"sk_live_0123456789abcdefghijklmnopqrstuvwxyz"})",
       "\u2713 API key created successfully!\n  TID:   k1\n  Name:  ci\n"
       "  Token: sk_live_0123456789abcdefghijklmnopqrstuvwxyz\n\n"
       "  \u26A0\uFE0F  Save this token now! It won't be shown again.\n"},
  };
  for (const Case& c : cases) {
    RunResult r = runWith(c.args, c.path, Reply{201, {}, c.reply});
    std::string expected = c.out;
    if (std::size_t at = expected.find("{base}"); at != std::string::npos)
      expected.replace(at, 6, server->baseUrl());
    EXPECT_EQ(r.status, 0) << c.path;
    EXPECT_EQ(server->requests().back().method, "POST");
    EXPECT_EQ(server->requests().back().body, c.body);
    EXPECT_EQ(r.out, expected);
  }
  EXPECT_EQ(config(), "{\n  \"api_key\": \"test-key-0123456789\",\n  \"base_url\": \"" +
                          server->baseUrl() + "\"\n}");  // a created key is not stored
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
