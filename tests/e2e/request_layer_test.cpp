// The exchange with the service as the real program makes it: hostile replies, the headers it
// sends, passwords in addresses, and the texts of faults in the user's setup.
#include <chrono>
#include <filesystem>

#include "testlib/cli_fixture.h"
#include "testlib/test_certificates.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kTooLarge = "Error: failed to read response: reply larger than 256 MiB\n";

// Replies that would grow the program without bound, or keep it waiting for bytes that never
// come, end at the cap at once.
TEST_F(CliTest, HostileRepliesEndAtTheReplyCap) {
  signIn();
  struct Case {
    std::string name;
    Reply reply;
  } cases[] = {
      {"endless body", Reply{.endless = std::string(1 << 16, 'x')}},
      // Each mebibyte of zeros travels as about a kibibyte.
      {"gzip bomb", Reply{.gzip = true, .endless = std::string(1 << 20, '\0')}},
      {"huge announced length", Reply{.headers = {{"Content-Length", "1000000000000"}},
                                      .pauseBetweenChunks = 200ms,
                                      .endless = "x"}},
  };
  for (const Case& c : cases) {
    server->on("/v1/auth/profile", c.reply);
    const auto start = Clock::now();
    RunResult r = run({"profile"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, kTooLarge) << c.name;
    // Well before the 30-second limit.
    EXPECT_LT(Clock::now() - start, 20s) << c.name;
  }
}

// A body that trickles in forever ends with the 30-second limit, not long after it.
TEST_F(CliTest, TricklingBodyEndsAtTheTimeLimit) {
  signIn();
  server->on("/v1/auth/profile",
             Reply{.gzip = true, .pauseBetweenChunks = 100ms, .endless = std::string(4096, 'a')});
  const auto start = Clock::now();
  RunResult r = run({"profile"});
  const auto took = Clock::now() - start;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Error: failed to read response: the time limit of 30 seconds ran out while the "
            "reply's body was being read\n");
  EXPECT_GT(took, 29s);
  EXPECT_LT(took, 31500ms);
}

TEST_F(CliTest, UserAgentCarriesTheVersionTheProgramShows) {
  signIn();
  server->on("/v1/auth/profile", Reply{200, {}, "{}"});
  RunResult version = run({"--version"});
  ASSERT_TRUE(version.out.starts_with("skelmar version ")) << version.out;
  const std::string number = version.out.substr(16, version.out.size() - 17);
  ASSERT_FALSE(number.empty());
  EXPECT_EQ(run({"profile"}).status, 0);
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].header("User-Agent"), "skelmar/" + number);
}

TEST_F(CliTest, BlankKeyIsSentAsStored) {
  writeConfig(" ", server->baseUrl());
  server->on("/v1/auth/profile", Reply{401, {}, R"({"error":"Invalid token"})"});
  RunResult r = run({"profile"});
  EXPECT_EQ(r.out, "Error: API error (401): Invalid token\n");
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].headerCount("Token"), 1u);
  EXPECT_EQ(server->requests()[0].header("Token"), "");
}

TEST_F(CliTest, PasswordsInAddressesAreNeverShown) {
  writeConfig("k", "https://user:s3cret@example.com/api");
  RunResult shown = run({"config"});
  EXPECT_NE(shown.out.find("  API URL:      https://user:***@example.com/api\n"), std::string::npos)
      << shown.out;

  // The webhook address begins with the base URL.
  const std::string withPassword = "http://user:s3cret@" + server->baseUrl().substr(7);
  writeConfig("k", withPassword);
  server->on("/v1/webhooks", Reply{201, {}, R"({"tid":"w1","name":"x","url":"u1"})"});
  RunResult created = run({"webhooks", "create", "-n", "x"});
  EXPECT_EQ(created.status, 0) << created.out;
  EXPECT_TRUE(
      created.out.ends_with("  URL:  http://user:***@" + server->baseUrl().substr(7) + "/wh/u1\n"))
      << created.out;

  struct Case {
    std::string base, proxy, shows;
  } cases[] = {
      // libcurl quotes the proxy address in its own error text.
      {"http://skelmar.test", "http://u:s3cret@host:99999", "u:***@host:99999"},
      {"u:s3cret@localhost:8080", "", "Get \"u:***@localhost:8080/v1/auth/profile\""},
      {"http://u:s3cret@exa mple.com", "", "parse \"http://u:***@exa mple.com/v1/auth/profile\""},
  };
  for (const Case& c : cases) {
    writeConfig("k", c.base);
    RunOptions options;
    if (!c.proxy.empty()) options.env = {{"HTTP_PROXY", c.proxy}};
    RunResult r = run({"profile"}, options);
    EXPECT_EQ(r.status, 1) << c.base;
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
  }
}

TEST_F(CliTest, BaseUrlWithoutSchemeSaysWhatItLacks) {
  struct Case {
    std::string base, scheme;
  } cases[] = {{"localhost:8080", "localhost"}, {"api.example.com", ""}};
  for (const Case& c : cases) {
    writeConfig("k", c.base);
    RunResult r = run({"profile"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error: request failed: Get \"" + c.base +
                         "/v1/auth/profile\": unsupported protocol scheme \"" + c.scheme +
                         "\": the base URL needs to begin with http:// or https://\n");
  }
  EXPECT_EQ(server->connections(), 0u);
}

TEST_F(CliTest, BaseUrlLikeHostAndPortSaysWhatItLacks) {
  // Without a scheme, "127.0.0.1:8080" is a path whose first segment holds a colon.
  writeConfig("k", "127.0.0.1:8080");
  RunResult r = run({"profile"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Error: failed to create request: parse \"127.0.0.1:8080/v1/auth/profile\": first path "
            "segment in URL cannot contain colon: the base URL needs to begin with http:// or "
            "https://\n");
}

TEST_F(CliTest, ThePasswordMayHoldAnAt) {
  // The last '@' ends the user information: the user is "a@b", the password "c".
  server->on("/v1/auth/profile", Reply{200, {}, R"({"username":"u"})"});
  writeConfig("k", "http://a@b:c@" + server->baseUrl().substr(7));
  RunResult r = run({"profile"});
  EXPECT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].header("Authorization"), "Basic YUBiOmM=");  // a@b:c
}

TEST_F(CliTest, ARedirectIsFollowedWithTheProgramsEscapes) {
  // A Latin-1 "é" and blanks, bare in the Location: escaped as everywhere else, in upper case.
  signIn();
  server->on("/v1/auth/profile", Reply{302, {{"Location", "/\xE9/a b?q=\xE9 x"}}, ""});
  server->setDefault(Reply{200, {}, R"({"username":"u"})"});
  RunResult r = run({"profile"});
  EXPECT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(server->requests().size(), 2u);
  EXPECT_EQ(server->requests()[1].target, "/%E9/a%20b?q=%E9%20x");
}

TEST_F(CliTest, UntrustedCertificateNamesTheVariablesThatChooseTrust) {
  TempDir dir;
  TestCertificates certs = TestCertificates::generate(dir.path());
  std::unique_ptr<TestServer> tls = TestServer::startTls(certs);
  ASSERT_TRUE(tls);
  tls->setDefault(Reply{200, {}, "{}"});
  writeConfig("k", tls->baseUrl());
  RunResult r = run({"profile"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with("Error: request failed: Get \"" + tls->baseUrl() +
                                "/v1/auth/profile\": the server's certificate could not be "
                                "verified (SSL certificate problem: "))
      << r.out;
  EXPECT_NE(r.out.find("SSL_CERT_FILE"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("SSL_CERT_DIR"), std::string::npos) << r.out;

  // Trusting the test CA through the variable the text names makes it work.
  RunOptions options;
  options.env = {{"SSL_CERT_FILE", certs.caFile.string()}};
  EXPECT_EQ(run({"profile"}, options).status, 0);
}

TEST_F(CliTest, MissingLibcurlNamesTheLibraryAndItsPackage) {
  signIn();
  // A folder in the place of the library stops the loader's search with an error.
  TempDir libraries;
  std::filesystem::create_directory(libraries / "libcurl.so.4");
  RunOptions options;
  options.env = {{"LD_LIBRARY_PATH", libraries.str()}};
  RunResult r = run({"profile"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with("Error: request failed: Get \"" + server->baseUrl() +
                                "/v1/auth/profile\": libcurl, the HTTP library this program "
                                "uses, could not be loaded; install the package that provides "
                                "libcurl.so.4 (libcurl4 on Debian and Ubuntu): cannot load "
                                "libcurl.so.4: "))
      << r.out;
  EXPECT_EQ(server->connections(), 0u);
}

}  // namespace
}  // namespace skelmar
