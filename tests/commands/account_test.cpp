// auth, logout, profile, config and config set, in-process: what each sends, prints and stores.
#include "testlib/command_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

// The rule under a view's heading, as the terminal shows it.
const std::string kRule = "──────────────────────────────────────\n";

std::string configText(const std::string& key, const std::string& url) {
  return "{\n  \"api_key\": \"" + key + "\",\n  \"base_url\": \"" + url + "\"\n}";
}

using AccountCommands = CommandTest;

TEST_F(AccountCommands, AuthVerifiesTheTrimmedKeyThenStoresIt) {
  config.APIKey.clear();
  transport().answer("GET", "/v1/auth/profile", 200, R"({"username":"u"})");
  Run r = run({"auth", " \t key-123\n"});
  EXPECT_EQ(r.status, 0);
  const std::string path = (home / ".skelmar" / "config.json").string();
  EXPECT_EQ(r.out, "\u2713 Successfully authenticated!\n  Config saved to: " + path + "\n");
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(transport().requests().size(), 1u);
  const api::HttpRequest& sent = transport().requests()[0];
  EXPECT_EQ(sent.body, std::nullopt);
  EXPECT_NE(std::find(sent.headers.begin(), sent.headers.end(),
                      std::pair<std::string, std::string>{"Token", "key-123"}),
            sent.headers.end());
  EXPECT_EQ(configFile(), configText("key-123", kBaseUrl));
  EXPECT_EQ(config.APIKey, "key-123");
}

// A rejected or unverifiable key leaves the key of the run, and the file, as they were.
TEST_F(AccountCommands, AuthFailuresKeepTheKeyAndStoreNothing) {
  struct Case {
    std::string name;
    api::HttpResult answer;
    std::string out;
  } cases[] = {
      {"rejected", api::HttpResponse{401, R"({"error":"Invalid token"})"},
       "Error: Invalid API key or connection failed: API error (401): Invalid token\n"},
      {"server error", api::HttpResponse{500, "<html>down</html>"},
       "Error: Invalid API key or connection failed: API error (500): <html>down</html>\n"},
      {"unreachable",
       api::HttpError{api::HttpError::Stage::NoReply,
                      Error("Get \"https://service.test/v1/auth/profile\": connection refused")},
       "Error: Invalid API key or connection failed: request failed: Get "
       "\"https://service.test/v1/auth/profile\": connection refused\n"},
  };
  const std::string stored = configFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (const auto* reply = std::get_if<api::HttpResponse>(&c.answer))
      transport().answer("GET", "/v1/auth/profile", reply->status, reply->body);
    else
      transport().fail("GET", "/v1/auth/profile", std::get<api::HttpError>(c.answer));
    Run r = run({"auth", "new-key"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(config.APIKey, kKey);
    EXPECT_EQ(configFile(), stored);
    transport().verify();
  }
  Run r = run({"auth", " \t\xe2\x80\x83"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error: API key cannot be empty\n");
  EXPECT_EQ(configFile(), stored);
}

TEST_F(AccountCommands, LogoutAndConfigSetStoreTheRunsConfiguration) {
  Run r = run({"logout", "extra", "words"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\u2713 Successfully logged out!\n");
  EXPECT_EQ(configFile(), configText("", kBaseUrl));

  r = run({"config", "set", "api_key", " spaced key "});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\u2713 Config 'api_key' updated successfully!\n");
  EXPECT_EQ(configFile(), configText(" spaced key ", kBaseUrl));
  r = run({"config", "set", "base_url", "https://other.test"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(configFile(), configText(" spaced key ", "https://other.test"));

  r = run({"config", "set", "API_KEY", "x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Unknown config key: API_KEY\nAvailable keys: base_url, api_key\n");
  EXPECT_EQ(configFile(), configText(" spaced key ", "https://other.test"));
}

TEST_F(AccountCommands, ConfigShowsPathUrlAndAMaskedKey) {
  struct Case {
    std::string key, shown;
  } cases[] = {
      {"", "(not set)"},
      {"abcdefgh", "********"},
      {"abcdefghijk", "********"},
      {"abcdefghijkl", "abcdefgh...ijkl"},
      {"0123456789abcdef0123456789abcdef01234567", "01234567...4567"},
  };
  config.BaseURL = "https://user:secret@example.com/api";
  for (const Case& c : cases) {
    config.APIKey = c.key;
    Run r = run({"config"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Current Configuration:\n" + kRule +
                         "  Config Path:  " + (home / ".skelmar" / "config.json").string() +
                         "\n  API URL:      https://user:***@example.com/api\n" +
                         "  API Key:      " + c.shown + "\n")
        << c.key;
  }
}

TEST_F(AccountCommands, ProfileShowsTheAccountOrTheFailure) {
  struct Case {
    int status;
    std::string reply;
    int exit;
    std::string out;
  } cases[] = {
      {200,
       R"({"username":"ada","email":"ada@example.com","email_verified":true,"subscription_status":"pro"})",
       0,
       "Profile Information:\n" + kRule +
           "  Username:          ada\n  Email:             ada@example.com\n"
           "  Email Verified:    true\n  Subscription:      pro\n"},
      {200, R"({"subscription_status":5})", 0,
       "Profile Information:\n" + kRule +
           "  Username:          <nil>\n  Email:             <nil>\n"
           "  Email Verified:    <nil>\n  Subscription:      Free\n"},
      {200, "null", 0,
       "Profile Information:\n" + kRule +
           "  Username:          <nil>\n  Email:             <nil>\n"
           "  Email Verified:    <nil>\n  Subscription:      Free\n"},
      {500, R"({"error":"boom"})", 1, "Error: API error (500): boom\n"},
      {200, "[]", 1, "Error parsing response: cannot decode array into an object\n"},
      {200, "", 1, "Error parsing response: unexpected end of JSON input\n"},
  };
  for (const Case& c : cases) {
    transport().answer("GET", "/v1/auth/profile", c.status, c.reply);
    Run r = run({"profile"});
    EXPECT_EQ(r.status, c.exit) << c.reply;
    EXPECT_EQ(r.out, c.out) << c.reply;
    EXPECT_EQ(r.err, "") << c.reply;
  }
  // Without a key nothing is sent.
  config.APIKey.clear();
  Run r = run({"profile"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error: not authenticated. Run 'skelmar auth <api-key>' first\n");
}

}  // namespace
}  // namespace skelmar
