// What the five resource families (messages, applications, devices, webhooks, API keys) share,
// in-process: the request each command sends and how it prints a reply or a failure.
#include "testlib/command_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

using ResourceCommands = CommandTest;

// What every list command does with replies of the wrong shape or an error status.
TEST_F(ResourceCommands, ListsHandleEmptyWrongAndFailedReplies) {
  struct Family {
    std::vector<std::string> args;
    std::string target, empty;
  } families[] = {
      {{"messages", "list"}, "/v1/messages?limit=10&sort=desc", "No messages found."},
      {{"apps", "list"}, "/v1/applications", "No applications found."},
      {{"devices", "list"}, "/v1/devices", "No devices found."},
      {{"webhooks", "list"}, "/v1/webhooks", "No webhooks found."},
      {{"keys", "list"}, "/v1/apikeys", "No API keys found."},
  };
  struct Case {
    int status;
    std::string reply;
    int exit;
    std::string out;  // "{empty}" stands for the family's empty-list message
  } cases[] = {
      {200, "[]", 0, "{empty}\n"},
      {200, " null\n", 0, "{empty}\n"},
      {200, R"({"tid":"x"})", 1,
       "Error parsing response: cannot decode object into a list of objects\n"},
      {200, R"([{"tid":"x"},"y"])", 1,
       "Error parsing response: cannot decode string into an object\n"},
      {200, "", 1, "Error parsing response: unexpected end of JSON input\n"},
      {200, "[] x", 1, "Error parsing response: invalid character 'x' after top-level value\n"},
      {404, R"({"error":"Not found"})", 1, "Error: API error (404): Not found\n"},
  };
  for (const Family& f : families) {
    for (const Case& c : cases) {
      SCOPED_TRACE(f.target + " " + c.reply);
      transport().answer("GET", f.target, c.status, c.reply);
      Run r = run(f.args);
      std::string expected = c.out;
      if (expected.starts_with("{empty}")) expected.replace(0, 7, f.empty);
      EXPECT_EQ(r.status, c.exit);
      EXPECT_EQ(r.out, expected);
      EXPECT_EQ(r.err, "");
      transport().verify();
    }
  }
}

TEST_F(ResourceCommands, IdentifiersTravelAsOnePathSegment) {
  const std::string tid = "a/b?c#d e&f=g%h\xc3\xa9";
  const std::string encoded = "a%2Fb%3Fc%23d%20e%26f%3Dg%25h%C3%A9";
  struct Case {
    std::vector<std::string> args;
    std::string method, target;
  } cases[] = {
      {{"messages", "get", tid}, "GET", "/v1/messages/" + encoded},
      {{"messages", "delete", tid}, "DELETE", "/v1/messages/" + encoded},
      {{"applications", "get", tid}, "GET", "/v1/applications/" + encoded},
      {{"apps", "delete", tid}, "DELETE", "/v1/applications/" + encoded},
      {{"devices", "get", tid}, "GET", "/v1/devices/tid/" + encoded},
      {{"devices", "delete", tid}, "DELETE", "/v1/devices/" + encoded},
      {{"webhooks", "get", tid}, "GET", "/v1/webhooks/" + encoded},
      {{"webhooks", "delete", tid}, "DELETE", "/v1/webhooks/" + encoded},
      {{"apikeys", "delete", tid}, "DELETE", "/v1/apikeys/" + encoded},
      // Dot segments would name the collection or its parent.
      {{"messages", "delete", ".."}, "DELETE", "/v1/messages/%2E%2E"},
      {{"messages", "get", "."}, "GET", "/v1/messages/%2E"},
      {{"devices", "get", ".."}, "GET", "/v1/devices/tid/%2E%2E"},
      {{"webhooks", "delete", "."}, "DELETE", "/v1/webhooks/%2E"},
      {{"apps", "get", "..."}, "GET", "/v1/applications/..."},
  };
  for (const Case& c : cases) {
    transport().answer(c.method, c.target, 200, "{}");
    Run r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.target;
    ASSERT_FALSE(transport().requests().empty());
    EXPECT_EQ(transport().requests().back().body, std::nullopt) << c.target;
    transport().verify();
  }
}

TEST_F(ResourceCommands, DeleteIgnoresTheReplyBodyAndReportsErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string target, confirmation;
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
    SCOPED_TRACE(c.target);
    transport().answer("DELETE", c.target, 200, "not json at all");
    transport().answer("DELETE", c.target, 204, "");
    for (int i = 0; i < 2; ++i) {
      Run r = run(c.args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, c.confirmation);
    }
    transport().answer("DELETE", c.target, 404, R"({"error":"Not found"})");
    Run r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error: API error (404): Not found\n");
    // A reply that never came is reported the same way.
    transport().fail("DELETE", c.target,
                     api::HttpError{api::HttpError::Stage::ReadingBody, Error("unexpected EOF")});
    r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error: failed to read response: unexpected EOF\n");
    transport().verify();
  }
}

TEST_F(ResourceCommands, CreateSendsItsBodyAndShowsTheReply) {
  struct Case {
    std::vector<std::string> args;
    std::string target, body, reply, out;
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
       "\u2713 Webhook created successfully!\n  TID:  w1\n  Name: CI\n"
       "  URL:  https://service.test/wh/abc123\n"},
      {{"webhooks", "create", "-n", "CI", "-m", "%a.b%", "-a", "app1", "-d", "all"},
       "/v1/webhooks",
       R"({"application_tid":"app1","device_tid":"all","message":"%a.b%","name":"CI"})",
       "{}",
       "\u2713 Webhook created successfully!\n  TID:  <nil>\n  Name: <nil>\n"
       "  URL:  https://service.test/wh/<nil>\n"},
      {{"keys", "create", "--name", "ci"},
       "/v1/apikeys",
       R"({"name":"ci"})",
       R"({"tid":"k1","name":"ci","token":"sk_live_0123456789abcdefghijklmnopqrstuvwxyz"})",
       "\u2713 API key created successfully!\n  TID:   k1\n  Name:  ci\n"
       "  Token: sk_live_0123456789abcdefghijklmnopqrstuvwxyz\n\n"
       "  \u26A0\uFE0F  Save this token now! It won't be shown again.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + c.body);
    transport().answer("POST", c.target, 201, c.reply);
    Run r = run(c.args);
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(transport().requests().empty());
    EXPECT_EQ(transport().requests().back().body, c.body);
    EXPECT_EQ(r.out, c.out);
    transport().verify();
  }
  EXPECT_EQ(config.APIKey, kKey);  // a created key is not the one the program uses
  EXPECT_EQ(
      configFile(),  // as the run began
      "{\n  \"api_key\": \"test-key-0123456789\",\n  \"base_url\": \"https://service.test\"\n}");
}

// The webhook address is the base URL as configured, but for a password in it.
TEST_F(ResourceCommands, WebhookAddressHidesAPasswordInTheBaseUrl) {
  config.BaseURL = "https://user:s3cret@service.test/api/";
  transport().setBaseUrl(config.BaseURL);
  transport().answer("POST", "/v1/webhooks", 201, R"({"tid":"w1","name":"x","url":"u1"})");
  Run r = run({"webhooks", "create", "-n", "x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\u2713 Webhook created successfully!\n  TID:  w1\n  Name: x\n"
            "  URL:  https://user:***@service.test/api//wh/u1\n");
}

}  // namespace
}  // namespace skelmar
