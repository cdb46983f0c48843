// The one exchange with the service, end to end through libcurl against scripted servers on
// 127.0.0.1.
#include "api/client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "testlib/gzip.h"
#include "testlib/silent_server.h"
#include "testlib/temp_dir.h"
#include "testlib/test_certificates.h"
#include "testlib/test_server.h"

namespace skelmar::api {
namespace {

using namespace std::chrono_literals;
using testlib::Reply;
using testlib::TestServer;

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override { server = TestServer::start(); }

  // A client for `baseUrl` with the given key, short limits and the test's environment.
  Result<std::string> request(std::string_view method, std::string_view path,
                              const json::TextObject* body = nullptr) {
    Client client = NewClient(env, limits);
    return client.doRequest(config, method, path, body);
  }
  std::string error(std::string_view method, std::string_view path) {
    Result<std::string> r = request(method, path);
    EXPECT_FALSE(r.ok()) << "succeeded with: " << r.value();
    return r.ok() ? "" : r.error().message();
  }

  std::unique_ptr<TestServer> server;
  config::Config config{"secret-key", ""};
  platform::MapEnvironment env;
  TransportLimits limits{5000ms, 5000ms, 5000ms};

  void useServer() { config.BaseURL = server->baseUrl(); }
};

TEST_F(ClientTest, WithoutKeyNothingIsSent) {
  useServer();
  config.APIKey = "";
  EXPECT_EQ(error("GET", "/v1/auth/profile"),
            "not authenticated. Run 'skelmar auth <api-key>' first");
  EXPECT_EQ(server->connections(), 0u);
}

TEST_F(ClientTest, EveryRequestCarriesTokenAndContentType) {
  useServer();
  server->setDefault(Reply{200, {}, "[]"});
  for (const char* method : {"GET", "DELETE"}) {
    Result<std::string> r = request(method, "/v1/messages/m1");
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(*r, "[]");
  }
  auto got = server->requests();
  ASSERT_EQ(got.size(), 2u);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].method, i == 0 ? "GET" : "DELETE");
    EXPECT_EQ(got[i].target, "/v1/messages/m1");
    EXPECT_EQ(got[i].header("Token"), "secret-key");
    EXPECT_EQ(got[i].headerCount("Token"), 1u);
    EXPECT_EQ(got[i].header("Content-Type"), "application/json");
    EXPECT_EQ(got[i].header("Accept-Encoding"), "gzip");
    EXPECT_EQ(got[i].header("Content-Length"), std::nullopt);
    EXPECT_EQ(got[i].header("Accept"), std::nullopt);
    EXPECT_EQ(got[i].body, "");
  }
}

TEST_F(ClientTest, BodyIsCompactWithSortedMembers) {
  useServer();
  server->setDefault(Reply{201, {}, R"({"tid":"m1"})"});
  json::TextObject body;
  body["title"] = "Hi <b>&";
  body["message"] = "W\xc3\xb6rld\n";
  Result<std::string> r = request("POST", "/v1/messages", &body);
  ASSERT_TRUE(r.ok()) << r.error().message();
  auto got = server->requests();
  ASSERT_EQ(got.size(), 1u);
  const std::string expected =
      "{\"message\":\"W\xc3\xb6rld\\n\",\"title\":\"Hi \\u003cb\\u003e\\u0026\"}";
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].body, expected);
  EXPECT_EQ(got[0].header("Content-Length"), std::to_string(expected.size()));
  EXPECT_EQ(got[0].header("Transfer-Encoding"), std::nullopt);
  EXPECT_EQ(got[0].header("Expect"), std::nullopt);
}

TEST_F(ClientTest, StatusBelow400IsTheBodyAndAboveIsAnApiError) {
  useServer();
  struct Case {
    int status;
    std::string body;
    bool ok;
    std::string result;
  } cases[] = {
      {200, "", true, ""},
      {399, "raw \x01 bytes", true, "raw \x01 bytes"},
      {304, "", true, ""},  // not followed: success
      {400, R"({"error":"bad input"})", false, "API error (400): bad input"},
      {404, R"( {"error":"Not found"} )", false, "API error (404): Not found"},
      {500, R"({"error":""})", false, "API error (500): "},
      {401, R"({"error":{"code":1}})", false, R"(API error (401): {"error":{"code":1}})"},
      {422, R"({"error":"first","error":7})", false,
       R"(API error (422): {"error":"first","error":7})"},
      {422, R"({"error":7,"error":"last"})", false, "API error (422): last"},
      {409, R"({"Error":"case"})", false, R"(API error (409): {"Error":"case"})"},
      {400, "null", false, "API error (400): null"},
      {400, R"([{"error":"x"}])", false, R"(API error (400): [{"error":"x"}])"},
      {400, R"({"error":"x"} trailing)", false, R"(API error (400): {"error":"x"} trailing)"},
      {502, "<html>Bad Gateway</html>\n\n", false, "API error (502): <html>Bad Gateway</html>\n\n"},
      {503, "", false, "API error (503): "},
  };
  for (const Case& c : cases) {
    server->on("/v1/x", Reply{c.status, {}, c.body});
    Result<std::string> r = request("GET", "/v1/x");
    ASSERT_EQ(r.ok(), c.ok) << c.status << " " << c.body;
    EXPECT_EQ(c.ok ? r.value() : r.error().message(), c.result);
  }
}

TEST_F(ClientTest, PathIsAppendedToTheBaseUrlAsIs) {
  server->setDefault(Reply{200, {}, "{}"});
  for (const char* base : {"/", "/api", "/api/"}) {
    config.BaseURL = server->baseUrl() + base;
    ASSERT_TRUE(request("GET", "/v1/auth/profile").ok());
  }
  config.BaseURL = server->baseUrl();
  ASSERT_TRUE(request("GET", "/v1/messages?limit=10&sort=desc&tid=a%2Fb#frag").ok());
  auto got = server->requests();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].target, "//v1/auth/profile");
  EXPECT_EQ(got[1].target, "/api/v1/auth/profile");
  EXPECT_EQ(got[2].target, "/api//v1/auth/profile");
  EXPECT_EQ(got[3].target, "/v1/messages?limit=10&sort=desc&tid=a%2Fb");
}

TEST_F(ClientTest, MalformedBaseUrlsFailBeforeAnythingIsSent) {
  struct Case {
    std::string base, message;
  } cases[] = {
      {"example.com",
       R"(request failed: Get "example.com/v1/x": unsupported protocol scheme "": the base URL )"
       "needs to begin with http:// or https://"},
      {"localhost:1",
       R"(request failed: Get "localhost:1/v1/x": unsupported protocol scheme "localhost": the )"
       "base URL needs to begin with http:// or https://"},
      {"ftp://127.0.0.1",
       R"(request failed: Get "ftp://127.0.0.1/v1/x": unsupported protocol scheme "ftp": the )"
       "base URL needs to begin with http:// or https://"},
      {"http://exa mple.com", "failed to create request: "},
      {"http://example.com\n", "failed to create request: "},
      {"http:///no-host", R"(request failed: Get "http:///no-host/v1/x": no host in request URL)"},
  };
  for (const Case& c : cases) {
    config.BaseURL = c.base;
    std::string message = error("GET", "/v1/x");
    EXPECT_TRUE(message.starts_with(c.message)) << c.base << " gave: " << message;
  }
}

TEST_F(ClientTest, KeyWithLineBreakIsRefusedWithoutShowingIt) {
  useServer();
  config.APIKey = "abc\r\nX-Injected: 1";
  std::string message = error("GET", "/v1/x");
  EXPECT_EQ(message, "request failed: Get \"" + server->baseUrl() +
                         "/v1/x\": invalid value for header \"Token\"");
  EXPECT_EQ(server->connections(), 0u);

  config.APIKey = "with\ttab";
  server->setDefault(Reply{200, {}, "ok"});
  EXPECT_TRUE(request("GET", "/v1/x").ok());
}

// libcurl leaves out a header whose value is empty or blank unless it is written "Name;".
TEST_F(ClientTest, BlankKeyStillSendsTheTokenHeader) {
  useServer();
  server->setDefault(Reply{200, {}, "{}"});
  for (const char* key : {" ", "\t", "  \t ", " k "}) {
    config.APIKey = key;
    ASSERT_TRUE(request("GET", "/v1/x").ok()) << "[" << key << "]";
    const auto got = server->requests().back();
    EXPECT_EQ(got.headerCount("Token"), 1u) << "[" << key << "]";
    // Blanks around a value are not part of it on the wire.
    EXPECT_EQ(got.header("Token"), std::string_view(key) == " k " ? "k" : "") << "[" << key << "]";
  }
}

TEST_F(ClientTest, EveryRequestNamesTheProgramAsUserAgent) {
  useServer();
  server->on("/from", Reply{302, {{"Location", "/to"}}, ""});
  server->on("/to", Reply{200, {}, "{}"});
  ASSERT_TRUE(request("GET", "/from").ok());
  auto got = server->requests();
  ASSERT_EQ(got.size(), 2u);
  for (const auto& r : got) {
    EXPECT_EQ(r.headerCount("User-Agent"), 1u);
    EXPECT_TRUE(r.header("User-Agent").value_or("").starts_with("skelmar/"));
  }
}

// A password in the proxy or the base URL never shows, wherever libcurl or the URL parser
// puts the address.
TEST_F(ClientTest, PasswordsNeverShowInErrors) {
  struct Case {
    std::string base, proxy, shows;
  } cases[] = {
      {"http://skelmar.test", "http://u:PW1@host:99999", "'http://u:***@host:99999'"},
      {"http://skelmar.test", "u:PW1@host:99999", "'http://u:***@host:99999'"},
      {"http://skelmar.test", "http://u:PW1@h\x01", "invalid proxy address \"http://u:***@h"},
      {"http://skelmar.test", "socks5://u:PW1@127.0.0.1:1", ""},
      {"u:PW1@localhost:8080", "", "\"u:***@localhost:8080/v1/x\""},
      {"http://u:PW1@exa mple.com", "", "\"http://u:***@exa mple.com/v1/x\""},
      {"http://u:PW1@127.0.0.1:1", "", "\"http://u:***@127.0.0.1:1/v1/x\""},
  };
  for (const Case& c : cases) {
    config.BaseURL = c.base;
    env = platform::MapEnvironment{};
    if (!c.proxy.empty()) env.set("HTTP_PROXY", c.proxy);
    std::string message = error("GET", "/v1/x");
    EXPECT_EQ(message.find("PW1"), std::string::npos) << message;
    EXPECT_NE(message.find(c.shows), std::string::npos) << message;
  }
}

TEST_F(ClientTest, TheClientReadsTheConfigAtEachCall) {
  useServer();
  server->setDefault(Reply{200, {}, "{}"});
  Client client = NewClient(env, limits);
  config.APIKey = "changed";
  ASSERT_TRUE(client.doRequest(config, "GET", "/v1/auth/profile").ok());
  EXPECT_EQ(server->requests().at(0).header("Token"), "changed");
}

TEST_F(ClientTest, RefusedConnectionNamesMethodAndUrlWithoutPassword) {
  auto closed = TestServer::start();
  const int port = closed->port();
  closed.reset();
  config.BaseURL = "http://user:hunter2@127.0.0.1:" + std::to_string(port);
  std::string message = error("DELETE", "/v1/messages/m1");
  EXPECT_TRUE(message.starts_with("request failed: Delete \"http://user:***@127.0.0.1:" +
                                  std::to_string(port) + "/v1/messages/m1\": "))
      << message;
  EXPECT_EQ(message.find("hunter2"), std::string::npos);
}

TEST_F(ClientTest, SeeOtherAfterPostIsFollowedWithGetWithoutBody) {
  useServer();
  server->on("/v1/messages", Reply{303, {{"Location", "/v1/messages/m1"}}, "moved"});
  server->on("/v1/messages/m1", Reply{200, {}, R"({"tid":"m1"})"});
  json::TextObject body{{"title", "t"}, {"message", "m"}};
  Result<std::string> r = request("POST", "/v1/messages", &body);
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(*r, R"({"tid":"m1"})");
  auto got = server->requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].method, "GET");
  EXPECT_EQ(got[1].body, "");
  EXPECT_EQ(got[1].header("Content-Length"), std::nullopt);
  EXPECT_EQ(got[1].header("Token"), "secret-key");
  EXPECT_EQ(got[1].header("Content-Type"), "application/json");
}

TEST_F(ClientTest, RedirectStatusesDecideMethodAndBody) {
  useServer();
  struct Case {
    int status;
    const char* method;
    const char* thenMethod;
    bool bodyKept;
  } cases[] = {
      {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "DELETE", "GET", false},
      {307, "POST", "POST", true}, {308, "POST", "POST", true}, {307, "DELETE", "DELETE", false},
      {302, "GET", "GET", false},
  };
  json::TextObject body{{"name", "x"}};
  for (const Case& c : cases) {
    server = TestServer::start();
    useServer();
    server->on("/from", Reply{c.status, {{"Location", server->baseUrl() + "/to"}}, ""});
    server->on("/to", Reply{200, {}, "done"});
    const bool withBody = std::string_view(c.method) == "POST";
    Result<std::string> r = request(c.method, "/from", withBody ? &body : nullptr);
    ASSERT_TRUE(r.ok()) << r.error().message();
    auto got = server->requests();
    ASSERT_EQ(got.size(), 2u) << c.status;
    EXPECT_EQ(got[1].method, c.thenMethod) << c.status << " " << c.method;
    EXPECT_EQ(got[1].body, c.bodyKept ? R"({"name":"x"})" : "") << c.status << " " << c.method;
  }
}

TEST_F(ClientTest, TenRedirectsAreFollowedAndTheEleventhFails) {
  useServer();
  for (int i = 0; i < 11; ++i)
    server->on("/hop/" + std::to_string(i),
               Reply{302, {{"Location", "/hop/" + std::to_string(i + 1)}}, ""});
  server->on("/hop/10", Reply{200, {}, "arrived"});
  Result<std::string> r = request("GET", "/hop/0");
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(*r, "arrived");
  EXPECT_EQ(server->requests().size(), 11u);

  server->on("/hop/10", Reply{302, {{"Location", "/hop/11"}}, ""});
  EXPECT_EQ(error("GET", "/hop/0"),
            "request failed: Get \"" + server->baseUrl() + "/hop/11\": stopped after 10 redirects");
}

TEST_F(ClientTest, RedirectWithoutLocationIsAReply) {
  useServer();
  server->setDefault(Reply{302, {}, "no location"});
  Result<std::string> r = request("GET", "/v1/x");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, "no location");
}

TEST_F(ClientTest, TokenStaysWithTheFirstOriginForTheRestOfTheExchange) {
  auto other = TestServer::start();
  useServer();
  // First origin -> same origin -> another port -> back to the first origin -> other host name.
  server->on("/a", Reply{302, {{"Location", "/b"}}, ""});
  server->on("/b", Reply{307, {{"Location", other->baseUrl() + "/c"}}, ""});
  other->on("/c", Reply{302, {{"Location", server->baseUrl() + "/d"}}, ""});
  server->on("/d", Reply{200, {}, "end"});
  ASSERT_TRUE(request("GET", "/a").ok());
  auto first = server->requests();
  auto second = other->requests();
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].header("Token"), "secret-key");
  EXPECT_EQ(first[1].header("Token"), "secret-key");
  EXPECT_EQ(second[0].header("Token"), std::nullopt);
  EXPECT_EQ(second[0].header("Content-Type"), "application/json");
  EXPECT_EQ(first[2].header("Token"), std::nullopt);

  server = TestServer::start();
  useServer();
  server->on("/a", Reply{302, {{"Location", server->baseUrlFor("localhost") + "/b"}}, ""});
  server->on("/b", Reply{200, {}, "end"});
  ASSERT_TRUE(request("GET", "/a").ok());
  ASSERT_EQ(server->requests().size(), 2u);
  EXPECT_EQ(server->requests()[1].header("Token"), std::nullopt);
}

TEST_F(ClientTest, RedirectToAnotherSchemeFails) {
  useServer();
  server->setDefault(Reply{302, {{"Location", "ftp://127.0.0.1/file"}}, ""});
  EXPECT_EQ(error("GET", "/v1/x"),
            R"(request failed: Get "ftp://127.0.0.1/file": unsupported protocol scheme "ftp")");
}

TEST_F(ClientTest, ProxyFromTheEnvironmentCarriesRequestsToOtherHosts) {
  server->setDefault(Reply{200, {}, "via proxy"});
  config.BaseURL = "http://skelmar.test";
  for (const char* var : {"HTTP_PROXY", "http_proxy"}) {
    env = platform::MapEnvironment{{var, server->baseUrl()}};
    Result<std::string> r = request("GET", "/v1/auth/profile");
    ASSERT_TRUE(r.ok()) << var << ": " << r.error().message();
    EXPECT_EQ(*r, "via proxy");
  }
  auto got = server->requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].target, "http://skelmar.test/v1/auth/profile");
  EXPECT_EQ(got[0].header("Token"), "secret-key");

  // NO_PROXY sends it directly, where the name does not resolve.
  env = platform::MapEnvironment{{"HTTP_PROXY", server->baseUrl()}, {"NO_PROXY", ".test"}};
  EXPECT_TRUE(
      error("GET", "/v1/x").starts_with("request failed: Get \"http://skelmar.test/v1/x\": "));
  EXPECT_EQ(server->requests().size(), 2u);
}

TEST_F(ClientTest, LoopbackIsNeverProxied) {
  auto proxy = TestServer::start();
  useServer();
  server->setDefault(Reply{200, {}, "direct"});
  env = platform::MapEnvironment{{"HTTP_PROXY", proxy->baseUrl()}};
  for (std::string host : {"127.0.0.1", "localhost"}) {
    config.BaseURL = server->baseUrlFor(host);
    Result<std::string> r = request("GET", "/v1/x");
    ASSERT_TRUE(r.ok()) << r.error().message();
  }
  EXPECT_EQ(proxy->requests().size(), 0u);
  EXPECT_EQ(server->requests().size(), 2u);
}

TEST_F(ClientTest, GzipRepliesAreDecoded) {
  useServer();
  const std::string text = R"([{"tid":"m1","title":")" + std::string(5000, 'x') + "\"}]";
  server->on("/ok", Reply{.status = 200, .body = text, .gzip = true});
  Result<std::string> r = request("GET", "/ok");
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(*r, text);

  server->on("/bad", Reply{200, {{"Content-Encoding", "gzip"}}, "not gzip at all"});
  EXPECT_TRUE(error("GET", "/bad").starts_with("failed to read response: "));
}

TEST_F(ClientTest, SlowHeadersAndSlowOrCutBodiesFailAtTheirStage) {
  useServer();
  limits.total = 600ms;
  server->on("/slow-headers", Reply{.body = "late", .delayBeforeHeaders = 3000ms});
  EXPECT_EQ(error("GET", "/slow-headers"),
            "request failed: Get \"" + server->baseUrl() +
                "/slow-headers\": the time limit of 600 milliseconds ran out before the reply's "
                "headers arrived");

  server->on("/slow-body",
             Reply{.body = std::string(100, 'b'), .pauseBetweenChunks = 200ms, .chunkSize = 10});
  EXPECT_EQ(error("GET", "/slow-body"),
            "failed to read response: the time limit of 600 milliseconds ran out while the "
            "reply's body was being read");

  limits.total = 5000ms;
  server->on("/cut", Reply{.body = std::string(1000, 'c'), .cutAfter = 100});
  EXPECT_TRUE(error("GET", "/cut").starts_with("failed to read response: "));
}

// The cap counts decoded bytes, whatever the server announces or compresses.
TEST_F(ClientTest, RepliesLargerThanTheCapFail) {
  useServer();
  limits.maxReplyBytes = 64 << 10;
  const std::string tooLarge = "failed to read response: reply larger than 64 KiB";
  const std::string zeros(4096, '\0');
  struct Case {
    std::string name;
    Reply reply;
    std::string result;  // the body, or the error
  } cases[] = {
      {"exactly the cap", Reply{.body = std::string(64 << 10, 'a')}, std::string(64 << 10, 'a')},
      {"compressed, the cap inflated", Reply{.body = std::string(64 << 10, 'b'), .gzip = true},
       std::string(64 << 10, 'b')},
      {"a byte more", Reply{.body = std::string((64 << 10) + 1, 'a')}, tooLarge},
      {"compressed, a byte more inflated",
       Reply{.body = std::string((64 << 10) + 1, 'b'), .gzip = true}, tooLarge},
      {"endless", Reply{.endless = zeros}, tooLarge},
      {"endless gzip", Reply{.gzip = true, .endless = zeros}, tooLarge},
      // Announced as larger and never sent whole: it fails at the first byte, not at the deadline.
      {"announced",
       Reply{.headers = {{"Content-Length", "1000000000000"}},
             .pauseBetweenChunks = 50ms,
             .endless = "x"},
       tooLarge},
      {"announced a byte more",
       Reply{.headers = {{"Content-Length", std::to_string((64 << 10) + 1)}},
             .pauseBetweenChunks = 50ms,
             .endless = "x"},
       tooLarge},
  };
  for (const Case& c : cases) {
    server->on("/v1/x", c.reply);
    const auto start = std::chrono::steady_clock::now();
    Result<std::string> r = request("GET", "/v1/x");
    EXPECT_EQ(r.ok() ? r.value() : r.error().message(), c.result) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4000ms) << c.name;
  }
}

// A body handed on as it arrives is the body read whole, under the same rules: decoded from gzip,
// capped, timed, and only for a final status below 400 (an error's body is read whole for its
// message, and a redirect's body is nobody's).
TEST_F(ClientTest, ABodyTakenAsItArrivesIsTheBodyReadWhole) {
  useServer();
  limits.total = 1000ms;
  limits.maxReplyBytes = 64 << 10;
  struct Collect final : BodySink {
    void take(std::string_view piece) override {
      text += piece;
      ++pieces;
    }
    std::string text;
    std::size_t pieces = 0;
  };
  const std::string list = R"([{"tid":"m1"},null])";
  const struct {
    std::string name;
    Reply reply;
  } cases[] = {
      {"plain", Reply{.body = list}},
      {"empty", Reply{.status = 204}},
      {"gzip", Reply{.body = std::string(50000, 'g'), .gzip = true}},
      {"in slow pieces", Reply{.body = list, .pauseBetweenChunks = 5ms, .chunkSize = 3}},
      {"error with a message", Reply{404, {}, R"({"error":"Not found"})"}},
      {"error with a page", Reply{.status = 502, .body = "<html>bad gateway</html>\n"}},
      {"redirected", Reply{302, {{"Location", "/v1/plain"}}, "moved"}},
      {"too large", Reply{.body = std::string((64 << 10) + 1, 'a')}},
      {"too large inflated", Reply{.body = std::string((64 << 10) + 1, 'b'), .gzip = true}},
      {"cut short", Reply{.body = std::string(1000, 'c'), .cutAfter = 100}},
      {"too slow", Reply{.body = list, .pauseBetweenChunks = 300ms, .chunkSize = 2}},
  };
  server->on("/v1/plain", Reply{.body = list});
  for (const auto& c : cases) {
    server->on("/v1/x", c.reply);
    const Result<std::string> whole = request("GET", "/v1/x");
    Client client = NewClient(env, limits);
    Collect sink;
    const Status streamed = client.doRequest(config, "GET", "/v1/x", sink);
    ASSERT_EQ(streamed.ok(), whole.ok()) << c.name;
    if (whole.ok()) {
      EXPECT_EQ(sink.text, *whole) << c.name;
    } else {
      EXPECT_EQ(streamed.error().message(), whole.error().message()) << c.name;
      if (c.reply.status >= 400) {
        EXPECT_EQ(sink.pieces, 0u) << c.name;
      }
    }
  }
}

// A compressed body may announce more bytes than the cap and still inflate to no more than it:
// incompressible data grows a little in gzip.
TEST_F(ClientTest, CompressedLengthAboveTheCapIsNoFault) {
  useServer();
  limits.maxReplyBytes = 4096;
  std::string text;
  unsigned state = 12345;
  while (text.size() < 4096) {
    state = state * 1103515245 + 12345;
    text += static_cast<char>(state >> 16);
  }
  ASSERT_GT(testlib::gzipCompress(text).size(), 4096u);
  server->on("/v1/x", Reply{.body = text, .gzip = true});
  Result<std::string> r = request("GET", "/v1/x");
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(*r, text);
}

TEST_F(ClientTest, EndlessSlowBodiesEndAtTheDeadline) {
  useServer();
  limits.total = 800ms;
  const std::string timedOut =
      "failed to read response: the time limit of 800 milliseconds ran out while the reply's "
      "body was being read";
  for (bool gzip : {false, true}) {
    server->on(
        "/v1/x",
        Reply{.gzip = gzip, .pauseBetweenChunks = 20ms, .endless = std::string(16 << 10, 'e')});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(error("GET", "/v1/x"), timedOut) << gzip;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1800ms) << gzip;
  }
}

class ClientTlsTest : public ::testing::Test {
 protected:
  testlib::TempDir dir;
  testlib::TestCertificates certs = testlib::TestCertificates::generate(dir.path());
  std::unique_ptr<TestServer> server = TestServer::startTls(certs);
  config::Config config{"secret-key", server->baseUrl()};
  platform::MapEnvironment env;

  Result<std::string> get() {
    return NewClient(env, {5000ms, 5000ms, 5000ms}).doRequest(config, "GET", "/v1/x");
  }
};

TEST_F(ClientTlsTest, TrustsTheCertificatesNamedBySslCertFile) {
  server->setDefault(Reply{200, {}, "secure"});
  env.set("SSL_CERT_FILE", certs.caFile.string());
  Result<std::string> r = get();
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(*r, "secure");
  EXPECT_EQ(server->requests().at(0).header("Token"), "secret-key");

  config.BaseURL = server->baseUrlFor("localhost");
  EXPECT_TRUE(get().ok());
}

TEST_F(ClientTlsTest, RejectsAServerTheSystemDoesNotTrust) {
  for (std::string file : {"", "/nonexistent/ca.pem"}) {
    env = platform::MapEnvironment{};
    if (!file.empty()) env.set("SSL_CERT_FILE", file);
    Result<std::string> r = get();
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().message().starts_with(
        "request failed: Get \"" + server->baseUrl() +
        "/v1/x\": the server's certificate could not be verified (SSL certificate problem: "))
        << r.error().message();
    EXPECT_NE(r.error().message().find("SSL_CERT_FILE"), std::string::npos);
    EXPECT_NE(r.error().message().find("SSL_CERT_DIR"), std::string::npos);
  }
  EXPECT_EQ(server->requests().size(), 0u);
}

TEST(ClientTlsHandshake, IsBoundedByItsOwnLimit) {
  testlib::SilentServer silent;
  config::Config config{"k", "https://127.0.0.1:" + std::to_string(silent.port())};
  platform::MapEnvironment env;
  Client client = NewClient(env, {20000ms, 20000ms, 300ms});
  Result<std::string> r = client.doRequest(config, "GET", "/v1/x");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "request failed: Get \"" + config.BaseURL +
                                     "/v1/x\": TLS handshake did not finish within 300 "
                                     "milliseconds");
}

}  // namespace
}  // namespace skelmar::api
