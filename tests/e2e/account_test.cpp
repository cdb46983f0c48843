// auth, logout, profile, config and config set, run as the real program.
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "testlib/cli_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

// Checks what account and configuration commands print, exit with and leave in the configuration
// file. A typical test plants that file with writeConfig or signIn, scripts a reply on the
// fixture's local server, runs the program, then compares exit status, output and the file's full
// text. The planted base URL is what leads the program to the local server, so file and reply must
// both be in place before run. The server's request log is then used to prove what was sent, or
// that nothing was.
const std::string kDefaultBaseUrl = SKELMAR_DEFAULT_BASE_URL;

// Comparisons with this text are exact, so indentation, key order and the absent final newline are
// all part of what is checked. Values are pasted in without JSON escaping, so callers must pass
// strings that need none.
std::string configText(const std::string& key, const std::string& url) {
  return "{\n  \"api_key\": \"" + key + "\",\n  \"base_url\": \"" + url + "\"\n}";
}

using AuthTest = CliTest;

TEST_F(AuthTest, StoresTheTrimmedKeyOnceTheServiceAcceptsIt) {
  writeConfig("", server->baseUrl());
  server->on("/v1/auth/profile", Reply{200, {}, R"({"username":"u"})"});
  RunResult r = run({"auth", " \t key-123\n"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\u2713 Successfully authenticated!\n  Config saved to: " +
                       configFile().string() + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(config(), configText("key-123", server->baseUrl()));
  auto got = server->requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "GET");
  EXPECT_EQ(got[0].target, "/v1/auth/profile");
  EXPECT_EQ(got[0].header("Token"), "key-123");
}

TEST_F(AuthTest, EmptyKeyIsRefusedAndNothingIsStored) {
  writeConfig("old-key", server->baseUrl());
  // The last three bytes are U+2003, an em space in UTF-8, so trimming has to cover more than
  // ASCII blanks for this key to count as empty.
  RunResult r = run({"auth", " \t\xe2\x80\x83"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error: API key cannot be empty\n");
  EXPECT_EQ(config(), configText("old-key", server->baseUrl()));
  // Zero connections shows that the refusal comes before any network traffic.
  EXPECT_EQ(server->connections(), 0u);
}

// A rejected or unverifiable key leaves the stored configuration exactly as it was.
TEST_F(AuthTest, FailedVerificationKeepsTheKeyStoredBefore) {
  struct Case {
    std::string name;
    Reply reply;
    bool reachable;
    // Compared as a prefix: the unreachable case stops at the quote before the URL, because what
    // follows depends on the address in use.
    std::string message;
  } cases[] = {
      {"rejected", Reply{401, {}, R"({"error":"Invalid token"})"}, true,
       "Error: Invalid API key or connection failed: API error (401): Invalid token\n"},
      {"server error", Reply{500, {}, "<html>down</html>"}, true,
       "Error: Invalid API key or connection failed: API error (500): <html>down</html>\n"},
      {"unreachable", Reply{}, false,
       "Error: Invalid API key or connection failed: request failed: Get \""},
  };
  for (const Case& c : cases) {
    std::string url = server->baseUrl();
    if (!c.reachable) {
      // The handle goes out of scope at the end of this block, before the program runs; only the
      // copied URL lives on, as an address where the request is expected to fail.
      auto gone = TestServer::start();
      url = gone->baseUrl();
    }
    writeConfig("old-key", url);
    const std::string before = config();
    server->on("/v1/auth/profile", c.reply);
    RunResult r = run({"auth", "new-key"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_TRUE(r.out.starts_with(c.message)) << c.name << ": " << r.out;
    EXPECT_EQ(config(), before) << c.name;
  }
}

TEST_F(AuthTest, FailedSaveAfterVerificationIsReported) {
  writeConfig("old-key", server->baseUrl());
  const std::string before = config();
  server->on("/v1/auth/profile", Reply{200, {}, "{}"});
  RunOptions options;
  // The text before the key's value, from the brace to the opening quote, is already 16 characters
  // long, so a configuration with any key exceeds the limit.
  options.fileSizeLimit = 16;  // the new file cannot be written whole
  RunResult r = run({"auth", "new-key"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with("Error saving config: failed to write config: ")) << r.out;
  EXPECT_EQ(config(), before);
}

TEST_F(AuthTest, KeyIsWipedFromTheProcessListDuringTheRequest) {
  writeConfig("", server->baseUrl());
  server->on("/v1/auth/profile",
             Reply{.body = "{}", .delayBeforeHeaders = std::chrono::milliseconds(1500)});
  std::string cmdline;
  RunOptions options;
  // The wait is bounded at 200 polls of 10 ms, about 2 s. Once the request shows up, the 1500 ms
  // reply delay keeps the program waiting, which leaves time to read its /proc entry before it
  // exits.
  options.whileRunning = [&](pid_t pid) {
    // The request arrives only after the handler has read the key.
    for (int i = 0; i < 200 && server->requests().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    cmdline = s.str();
  };
  RunResult r = run({"auth", "very-secret-key"}, options);
  EXPECT_EQ(r.status, 0) << r.out;
  // Tells a request that arrived from a wait that merely ran out.
  ASSERT_FALSE(server->requests().empty());
  // Guards the next check: an empty or failed read of cmdline would also contain no key.
  EXPECT_NE(cmdline.find("auth"), std::string::npos);
  EXPECT_EQ(cmdline.find("very-secret-key"), std::string::npos) << cmdline;
}

// The first logout starts with no file and must write one with the default URL; the second clears
// the key but keeps the URL that signIn stored. Neither contacts the server.
TEST_F(CliTest, LogoutForgetsTheKeyAndCreatesTheFileWhenMissing) {
  RunResult r = run({"logout", "extra", "words", "ignored"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\u2713 Successfully logged out!\n");
  EXPECT_EQ(config(), configText("", kDefaultBaseUrl));

  signIn();
  r = run({"logout"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(config(), configText("", server->baseUrl()));
  EXPECT_EQ(server->connections(), 0u);
}

TEST_F(CliTest, ProfileFailuresFollowTheOutcomeRules) {
  struct Case {
    std::string name, key;
    Reply reply;
    std::string out;
  } cases[] = {
      {"no key", "", Reply{}, "Error: not authenticated. Run 'skelmar auth <api-key>' first\n"},
      {"api error", "k", Reply{500, {}, R"({"error":"boom"})"}, "Error: API error (500): boom\n"},
      {"list", "k", Reply{200, {}, "[]"},
       "Error parsing response: cannot decode array into an object\n"},
      {"empty", "k", Reply{200, {}, ""}, "Error parsing response: unexpected end of JSON input\n"},
  };
  for (const Case& c : cases) {
    writeConfig(c.key, server->baseUrl());
    server->on("/v1/auth/profile", c.reply);
    RunResult r = run({"profile"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
  // The log accumulates over the loop: four cases, less the one without a key, which must stop
  // before sending anything.
  EXPECT_EQ(server->requests().size(), 3u);
}

// The masking rules run in-process (tests/commands/); here the view of a stored file, also
// after an unknown subcommand of config, which runs config itself.
TEST_F(CliTest, ConfigShowsPathUrlAndAMaskedKey) {
  // The key has 40 characters; the expected output keeps the first eight and the last four, giving
  // 01234567...4567.
  writeConfig("0123456789abcdef0123456789abcdef01234567", "https://example.com/api");
  for (auto args : {std::vector<std::string>{"config"}, {"config", "sett", "a", "b"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Current Configuration:\n──────────────────────────────────────\n  Config Path:  " +
                  configFile().string() + "\n  API URL:      https://example.com/api\n" +
                  "  API Key:      01234567...4567\n");
  }
}

// The steps build on one another's file. Unlike auth, config set keeps surrounding spaces.
TEST_F(CliTest, ConfigSetStoresOneValueAsTyped) {
  writeConfig("k", "https://old");
  RunResult r = run({"config", "set", "api_key", " spaced key "});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\u2713 Config 'api_key' updated successfully!\n");
  EXPECT_EQ(config(), configText(" spaced key ", "https://old"));

  // An empty URL is stored as empty, and the default is filled in only when the configuration is
  // shown, so the file and the display differ here.
  r = run({"config", "set", "base_url", ""});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(config(), configText(" spaced key ", ""));
  r = run({"config"});
  EXPECT_NE(r.out.find("  API URL:      " + kDefaultBaseUrl + "\n"), std::string::npos) << r.out;

  // Key names are case-sensitive, and a refused name must leave the file from the previous step
  // unchanged.
  r = run({"config", "set", "API_KEY", "x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Unknown config key: API_KEY\nAvailable keys: base_url, api_key\n");
  EXPECT_EQ(config(), configText(" spaced key ", ""));
}

TEST_F(CliTest, BrokenConfigurationStopsEveryCommand) {
  std::filesystem::create_directories(configFile().parent_path());
  // This is well-formed JSON with a number where a string is needed, so the type check has to fail
  // as well as the syntax check. The error goes to standard error, whereas the command failures
  // above are printed on standard output.
  writeFile(configFile(), R"({"api_key": 123})");
  // The last entry, an empty list, runs the program with no arguments.
  for (auto args : {std::vector<std::string>{"--help"}, {"--version"}, {"config"}, {}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("Error loading config: failed to parse config: ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n"));
  }
}

// A file broken by hand says where the fault is, as an editor counts lines and columns.
TEST_F(CliTest, BrokenConfigurationSaysWhere) {
  std::filesystem::create_directories(configFile().parent_path());
  const struct {
    std::string text;
    std::string err;
  } cases[] = {
      {"{\n  \"api_key\": \"k\"\n  \"base_url\": \"https://x\"\n}",
       "invalid character '\"' after object key:value pair (line 3, column 3)"},
      {"{\n  \"api_key\": \"cl\u00e9\", x\n}",
       "invalid character 'x' looking for beginning of object key string (line 2, column 21)"},
      {"{\n  \"api_key\": \"k\",\n", "unexpected end of JSON input (line 3, column 1)"},
      {"\xEF\xBB\xBF{}",
       "invalid character '\\ufeff' looking for beginning of value (line 1, column 1)"},
  };
  for (const auto& c : cases) {
    writeFile(configFile(), c.text);
    RunResult r = run({"config"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error loading config: failed to parse config: " + c.err + "\n") << c.text;
  }
}

}  // namespace
}  // namespace skelmar
