/*
 * Drives the scripted HTTP server over real loopback sockets. The fixture starts a server for each
 * of its tests, and a raw client sends exact bytes, so requests and replies can be checked down to
 * their framing; a stock HTTP client joins in for decoding, read errors and TLS. A test scripts
 * replies with on(), sends a request, and then either reads until the connection closes or takes
 * one response at a time from a connection that stays open. What the server understood is read
 * back through requests().
 */
#include "testlib/test_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testlib/gzip.h"
#include "testlib/raw_client.h"
#include "testlib/temp_dir.h"
#include "testlib/wait_until.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

using std::chrono::milliseconds;

// GoogleTest builds a new fixture object for each test, so scripts, recorded requests and
// connection counts do not carry over.
class TestServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = TestServer::start();
    // A fatal failure in SetUp keeps the test body from running with a null server.
    ASSERT_TRUE(server);
  }

  RawClient connect() {
    std::optional<RawClient> client = RawClient::connect(server->port());
    EXPECT_TRUE(client);
    return std::move(*client);
  }

  // Everything the server sends back to `request` on a connection of its own, until it closes.
  std::string exchange(const std::string& request) {
    // The request must be one after which the server closes, such as one with "Connection: close",
    // a plain HTTP/1.0 one or a malformed one. On a connection kept alive the expected close would
    // not come.
    RawClient client = connect();
    EXPECT_TRUE(client.send(request));
    RawClient::Reads reads = client.readUntilClosed();
    EXPECT_TRUE(reads.closed);
    return reads.joined();
  }

  std::unique_ptr<TestServer> server;
};

// extraHeaders must hold complete lines, each with its own CRLF, because the blank line that ends
// the head is added right after it. Without "Connection: close" among them the server keeps the
// connection open.
std::string get(const std::string& target, const std::string& extraHeaders = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: skelmar.test\r\n" + extraHeaders + "\r\n";
}

std::string bodyOf(const std::optional<std::string>& response) {
  std::optional<ParsedResponse> parsed = parseResponse(response.value_or(""));
  return parsed ? parsed->body : "(no response)";
}

TEST_F(TestServerTest, SendsTheScriptedReplyAndNothingElse) {
  server->on("/v1/things", {201,
                            {{"Location", "/v1/things/7"},
                             {"x-custom", "a  b"},
                             {"Set-Cookie", "a=1"},
                             {"Set-Cookie", "b=2"}},
                            "created"});
  // The whole reply is compared, so an extra header would fail the test. Order, letter case, the
  // double space in "a  b" and both Set-Cookie lines must survive, and Content-Length is the only
  // header the server adds.
  EXPECT_EQ(exchange(get("/v1/things", "Connection: close\r\n")),
            "HTTP/1.1 201 Created\r\n"
            "Location: /v1/things/7\r\n"
            "x-custom: a  b\r\n"
            "Set-Cookie: a=1\r\n"
            "Set-Cookie: b=2\r\n"
            "Content-Length: 7\r\n"
            "\r\n"
            "created");
}

TEST_F(TestServerTest, FramesTheBodyByStatusAndMethod) {
  // HEAD announces the 3 bytes it leaves out, 204 and 304 carry no length at all, and 599 has no
  // reason phrase but keeps the space before it. In the last case 10 bytes are promised and 3
  // sent, which shows that a scripted length is not corrected.
  struct Case {
    std::string method;
    Reply reply;
    std::string expected;
  } cases[] = {
      {"GET", {.body = ""}, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
      {"HEAD", {.body = "abc"}, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n"},
      {"GET", {204, {}, ""}, "HTTP/1.1 204 No Content\r\n\r\n"},
      {"GET", {304, {{"ETag", "\"x\""}}, ""}, "HTTP/1.1 304 Not Modified\r\nETag: \"x\"\r\n\r\n"},
      {"GET", {599, {}, ""}, "HTTP/1.1 599 \r\nContent-Length: 0\r\n\r\n"},
      // A framing header from the script replaces the server's own.
      {"GET",
       {200, {{"Transfer-Encoding", "chunked"}}, "3\r\nabc\r\n0\r\n\r\n"},
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
      {"GET",
       {200, {{"Content-Length", "10"}}, "abc"},
       "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
  };
  for (const Case& c : cases) {
    // Each round replaces the script for the same path. "Connection: close" in the request makes
    // the server hang up, and exchange() can then return even when the promised length is not
    // reached.
    server->on("/case", c.reply);
    EXPECT_EQ(exchange(c.method + " /case HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"),
              c.expected);
  }
}

TEST_F(TestServerTest, RecordsRequestsAsTheyWereSent) {
  RawClient client = connect();
  // The explicit length is needed because the text contains a NUL, at which a plain literal would
  // end: 4 + 2 + 1 + 3 = 10 bytes, matching the Content-Length below.
  const std::string body("line\r\n\0end", 10);
  ASSERT_TRUE(
      client.send("POST /v1/items?q=a%20b&q=c HTTP/1.1\r\n"
                  "Host: skelmar.test\r\n"
                  "X-Second: 2\r\n"
                  "x-first:   1  \r\n"
                  "X-SECOND: two\r\n"
                  "Content-Length: 10\r\n"
                  "\r\n" +
                  body));
  // Reading the response before going on also makes the later look at requests() reliable, since a
  // request is recorded before its reply is sent.
  ASSERT_TRUE(client.readResponse());
  // A chunked body is recorded as the joined chunk data.
  ASSERT_TRUE(
      client.send("PUT /v1/chunked HTTP/1.1\r\nHost: skelmar.test\r\n"
                  "Transfer-Encoding: chunked\r\n\r\n"
                  "4;ext=1\r\nabcd\r\nA\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n"));
  ASSERT_TRUE(client.readResponse());
  // An encoded body is recorded as sent, not decoded (nor refused for not being valid gzip).
  ASSERT_TRUE(
      client.send("PATCH /v1/gz HTTP/1.1\r\nHost: skelmar.test\r\n"
                  "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\n\x1f\x8b?!"));
  ASSERT_TRUE(client.readResponse());
  // This has to be the last request on the connection: it is HTTP/1.0 without keep-alive, so the
  // server closes after answering it.
  ASSERT_TRUE(client.send("DELETE http://skelmar.test/v1/items/7 HTTP/1.0\r\n\r\n"));
  ASSERT_TRUE(client.readResponse());

  std::vector<ReceivedRequest> requests = server->requests();
  // Fatal, because the elements are indexed below.
  ASSERT_EQ(requests.size(), 4u);
  const ReceivedRequest& post = requests[0];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.target, "/v1/items?q=a%20b&q=c");
  EXPECT_EQ(post.version, "HTTP/1.1");
  // Names keep their spelling, order and repetition; only the blanks around a value go, so "  1  "
  // becomes "1".
  EXPECT_EQ(post.headers, (HeaderList{{"Host", "skelmar.test"},
                                      {"X-Second", "2"},
                                      {"x-first", "1"},
                                      {"X-SECOND", "two"},
                                      {"Content-Length", "10"}}));
  EXPECT_EQ(post.body, body);
  // Lookup ignores case and gives the first match, "2" and not "two", while the count covers both
  // spellings.
  EXPECT_EQ(post.header("x-second"), "2");
  EXPECT_EQ(post.headerCount("x-second"), 2u);
  EXPECT_EQ(post.header("X-First"), "1");
  EXPECT_EQ(post.header("X-Missing"), std::nullopt);
  EXPECT_EQ(post.headerCount("X-Missing"), 0u);

  EXPECT_EQ(requests[1].method, "PUT");
  // The first chunk gives 4 bytes and the second, hex A, gives 10. The chunk extension and the
  // trailer leave no trace in the body.
  EXPECT_EQ(requests[1].body, "abcd0123456789");
  EXPECT_EQ(requests[2].body, "\x1f\x8b?!");
  EXPECT_EQ(requests[3].method, "DELETE");
  EXPECT_EQ(requests[3].target, "http://skelmar.test/v1/items/7");
  EXPECT_EQ(requests[3].version, "HTTP/1.0");
  EXPECT_EQ(requests[3].headers, HeaderList{});
  EXPECT_EQ(requests[3].body, "");
}

TEST_F(TestServerTest, MatchesRepliesByThePathOfTheTarget) {
  server->on("/v1/x", {.body = "x"});
  server->on("/", {.body = "root"});
  // The query is cut at the first "?", and an absolute target without a path counts as "/". What
  // remains must equal the scripted path exactly: "/v1/x/" and "/v1/xy" show that there is no
  // prefix match, "/V1/x" that case matters.
  struct Case {
    std::string target, body;
  } cases[] = {
      {"/v1/x", "x"},
      {"/v1/x?a=1&b=/v1/y", "x"},
      {"http://skelmar.test/v1/x", "x"},  // absolute form, as sent to a proxy
      {"http://skelmar.test:8080/v1/x?q", "x"},
      {"http://skelmar.test", "root"},
      {"/", "root"},
      {"/v1/x/", R"({"error":"no reply scripted"})"},
      {"/v1/xy", R"({"error":"no reply scripted"})"},
      {"/V1/x", R"({"error":"no reply scripted"})"},
      {"/v1/%78", R"({"error":"no reply scripted"})"},  // no percent-decoding
  };
  // One connection serves all the cases, which works only because the server keeps it open, even
  // after a 404.
  RawClient client = connect();
  for (const Case& c : cases) {
    ASSERT_TRUE(client.send(get(c.target)));
    EXPECT_EQ(bodyOf(client.readResponse()), c.body) << c.target;
  }
}

TEST_F(TestServerTest, ScriptsCanBeReplacedAndTheDefaultChanged) {
  RawClient client = connect();
  ASSERT_TRUE(client.send(get("/nothing")));
  std::optional<ParsedResponse> initial = parseResponse(client.readResponse().value_or(""));
  ASSERT_TRUE(initial);
  EXPECT_EQ(initial->status, 404);
  EXPECT_EQ(findHeader(initial->headers, "Content-Type"), "application/json");
  EXPECT_EQ(initial->body, R"({"error":"no reply scripted"})");

  // The connection is already open at this point, so the checks below also show that scripts are
  // looked up for each request and not once per connection.
  server->on("/a", {.body = "first"});
  server->on("/a", {.body = "second"});
  server->setDefault({.status = 503, .body = "down"});
  // Both requests go out in one write. The server has to keep the bytes that follow the first
  // request for its next read and answer in order.
  ASSERT_TRUE(client.send(get("/a") + get("/nothing")));
  EXPECT_EQ(bodyOf(client.readResponse()), "second");
  std::optional<ParsedResponse> changed = parseResponse(client.readResponse().value_or(""));
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 503);
  EXPECT_EQ(changed->body, "down");
}

TEST_F(TestServerTest, AnswersExpectContinueBeforeTheBodyIsSent) {
  server->on("/upload", {.body = "stored"});
  RawClient client = connect();
  ASSERT_TRUE(
      client.send("POST /upload HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n"
                  "Expect: 100-continue\r\n\r\n"));
  // The client holds its body back until this interim response arrives. A server that waited for
  // the 5 bytes first would leave both sides waiting.
  EXPECT_EQ(client.readResponse(), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(client.send("hello"));
  EXPECT_EQ(bodyOf(client.readResponse()), "stored");
  // The interim response and the final one belong to a single recorded request.
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].body, "hello");
}

TEST_F(TestServerTest, CompressesExactlyWhenTheReplySaysSo) {
  // 3012 bytes, nearly all of them spaces, so the compressed size is far below the original and
  // the size comparison further down has a wide margin.
  const std::string json = "{\"items\":[" + std::string(3000, ' ') + "]}";
  server->on("/plain", {200, {{"Content-Type", "application/json"}}, json});
  server->on("/gzip",
             {.headers = {{"Content-Type", "application/json"}}, .body = json, .gzip = true});
  const std::string acceptAll = "Accept-Encoding: gzip, deflate, br\r\n";
  RawClient client = connect();

  // The client offers gzip here and gets plain text; the next request offers nothing and gets
  // gzip. Only the script decides, not Accept-Encoding.
  ASSERT_TRUE(client.send(get("/plain", acceptAll)));
  std::optional<ParsedResponse> plain = parseResponse(client.readResponse().value_or(""));
  ASSERT_TRUE(plain);
  EXPECT_EQ(findHeader(plain->headers, "Content-Encoding"), std::nullopt);
  EXPECT_EQ(plain->body, json);

  ASSERT_TRUE(client.send(get("/gzip")));
  std::optional<ParsedResponse> gzip = parseResponse(client.readResponse().value_or(""));
  ASSERT_TRUE(gzip);
  EXPECT_EQ(findHeader(gzip->headers, "Content-Encoding"), "gzip");
  // The length counts the compressed bytes that travel, not the size of the JSON.
  EXPECT_EQ(findHeader(gzip->headers, "Content-Length"), std::to_string(gzip->body.size()));
  EXPECT_LT(gzip->body.size(), json.size());
  EXPECT_EQ(gzipDecompress(gzip->body), json);

  // A stock client decodes it too.
  httplib::Client http("127.0.0.1", server->port());
  httplib::Result result = http.Get("/gzip");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->body, json);
}

// What a piece of a gzip stream inflates to, as far as it goes.
std::string inflatePrefix(std::string_view stream) {
  z_stream z{};
  // 15 is the largest window size, and adding 16 makes zlib expect a gzip header and trailer.
  EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  std::string out;
  char buffer[65536];
  int rc = Z_OK;
  // The piece stops in mid-stream, so the loop goes on until inflate can neither read nor write
  // more and reports Z_BUF_ERROR. That is the expected end here: Z_STREAM_END would mean the body
  // was finite, any other code that it was damaged.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_SYNC_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  EXPECT_EQ(rc, Z_BUF_ERROR) << "the stream ended or broke";
  inflateEnd(&z);
  return out;
}

TEST_F(TestServerTest, EndlessBodiesKeepComingUntilTheServerStops) {
  const std::string pattern = "0123456789abcdef";
  server->on("/endless", {.endless = pattern});
  server->on("/bomb", {.gzip = true, .endless = std::string(1 << 20, '\0')});
  server->on("/announced", {.headers = {{"Content-Length", "1000000000000"}}, .endless = "x"});

  RawClient client = connect();
  ASSERT_TRUE(client.send(get("/endless")));
  // The 3 MiB include the head, so the body is only required to exceed 2 MiB.
  std::optional<ParsedResponse> plain = parseResponse(client.readBytes(3 << 20));
  ASSERT_TRUE(plain);
  EXPECT_EQ(findHeader(plain->headers, "Content-Length"), std::nullopt);
  ASSERT_GT(plain->body.size(), 2u << 20);
  std::string expected;
  // Grows in steps of 16 bytes until it covers the body, then is cut to the same size, as the read
  // may stop in the middle of a pattern. This proves that the repeats join without a gap.
  while (expected.size() < plain->body.size())
    expected += pattern;
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(plain->body == expected.substr(0, plain->body.size()));

  // 64 KiB of compressed data stand for far more than a mebibyte of zeros.
  RawClient bombed = connect();
  ASSERT_TRUE(bombed.send(get("/bomb")));
  std::optional<ParsedResponse> bomb = parseResponse(bombed.readBytes(64 << 10));
  ASSERT_TRUE(bomb);
  EXPECT_EQ(findHeader(bomb->headers, "Content-Encoding"), "gzip");
  EXPECT_EQ(findHeader(bomb->headers, "Content-Length"), std::nullopt);
  const std::string inflated = inflatePrefix(bomb->body);
  // 16 MiB out of at most 64 KiB means a ratio above 256 to 1, well within what deflate reaches on
  // zeros.
  EXPECT_GT(inflated.size(), 16u << 20);
  EXPECT_EQ(inflated.find_first_not_of('\0'), std::string::npos);

  RawClient announced = connect();
  ASSERT_TRUE(announced.send(get("/announced")));
  std::optional<ParsedResponse> huge = parseResponse(announced.readBytes(4096));
  ASSERT_TRUE(huge);
  EXPECT_EQ(findHeader(huge->headers, "Content-Length"), "1000000000000");
  // Only the part that was read can be checked; the announced 10^12 bytes are not waited for.
  EXPECT_EQ(huge->body, std::string(huge->body.size(), 'x'));

  server.reset();  // stops although three replies are still being sent
  EXPECT_TRUE(client.readUntilClosed(milliseconds(2000)).closed);
}

TEST_F(TestServerTest, CutAfterClosesTheConnectionInsideTheBody) {
  const std::string body(100, 'x');
  // The head still promises 100 bytes, but the connection ends after 10, so a client can notice
  // the loss only by counting.
  server->on("/cut", {.body = body, .cutAfter = 10});
  RawClient client = connect();
  ASSERT_TRUE(client.send(get("/cut")));
  // The request did not ask for a close, so the end of the connection comes from the cut itself.
  RawClient::Reads reads = client.readUntilClosed();
  EXPECT_TRUE(reads.closed);
  std::optional<ParsedResponse> response = parseResponse(reads.joined());
  ASSERT_TRUE(response);
  EXPECT_EQ(findHeader(response->headers, "Content-Length"), "100");
  EXPECT_EQ(response->body, body.substr(0, 10));

  httplib::Client http("127.0.0.1", server->port());
  httplib::Result result = http.Get("/cut");
  EXPECT_FALSE(result);
  // With 90 bytes missing, the stock client must report a read error and not hand over a short
  // body as a success.
  EXPECT_EQ(result.error(), httplib::Error::Read);
}

TEST_F(TestServerTest, SlowBodyArrivesPieceByPiece) {
  const std::string body = "abcdefghijklmno";
  // 15 bytes in pieces of 3 make five pieces, with 30 ms pauses between them.
  server->on("/slow", {.body = body, .pauseBetweenChunks = milliseconds(30), .chunkSize = 3});
  RawClient client = connect();
  ASSERT_TRUE(client.send(get("/slow", "Connection: close\r\n")));
  RawClient::Reads reads = client.readUntilClosed();
  std::optional<ParsedResponse> response = parseResponse(reads.joined());
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, body);

  // Each piece is sent on its own after a pause, so no read ends inside a piece, and the body
  // comes in more than one read.
  const std::size_t bodyStart = reads.joined().size() - body.size();
  std::size_t received = 0;
  int readsWithBody = 0;
  // One read may take in several pieces, or the head together with the first piece, so the running
  // total is checked and not the size of each read. Ending 3, 9 or 15 bytes into the body passes;
  // ending 4 bytes in would fail.
  for (const std::string& piece : reads.pieces) {
    received += piece.size();
    if (received <= bodyStart) continue;
    ++readsWithBody;
    EXPECT_EQ((received - bodyStart) % 3, 0u) << "a read ended inside a piece";
  }
  // Not compared with 5, because a slow reader may find several pieces waiting at once.
  EXPECT_GT(readsWithBody, 1);
}

TEST_F(TestServerTest, PausedRepliesHoldUpNeitherOtherRequestsNorShutdown) {
  // Pauses long enough that a server waiting them out would hang the test.
  server->on("/delayed", {.body = "late", .delayBeforeHeaders = std::chrono::hours(1)});
  server->on("/trickle",
             {.body = "late", .pauseBetweenChunks = std::chrono::hours(1), .chunkSize = 1});
  server->on("/fast", {.body = "fast"});

  RawClient delayedClient = connect();
  ASSERT_TRUE(delayedClient.send(get("/delayed")));
  RawClient trickleClient = connect();
  ASSERT_TRUE(trickleClient.send(get("/trickle")));
  // Requests are recorded before their replies begin, so this shows that both reached the server
  // before the fast one is sent.
  ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 2; }));

  RawClient fastClient = connect();
  ASSERT_TRUE(fastClient.send(get("/fast")));
  // This answer arrives although two replies are held up for an hour, because each connection is
  // served on its own thread.
  EXPECT_EQ(bodyOf(fastClient.readResponse()), "fast");
  EXPECT_FALSE(delayedClient.waitReadable(milliseconds(0)));

  // The destructor joins the connection threads, so it returns in time only if the stop signal
  // cuts both one-hour pauses short.
  server.reset();
  RawClient::Reads delayedReads = delayedClient.readUntilClosed();
  EXPECT_TRUE(delayedReads.closed);
  // The pause comes before the head, so not even a status line was sent.
  EXPECT_EQ(delayedReads.joined(), "");
  RawClient::Reads trickleReads = trickleClient.readUntilClosed();
  EXPECT_TRUE(trickleReads.closed);
  // Here the head goes out first and the pause precedes the first body byte: the client sees a
  // promise of 4 bytes and none of "late".
  EXPECT_EQ(trickleReads.joined(), "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n");
}

TEST_F(TestServerTest, KeepsConnectionsOpenAndCountsThem) {
  server->on("/a", {.body = "a"});
  RawClient first = connect();
  ASSERT_TRUE(first.send(get("/a?1")));
  ASSERT_TRUE(first.readResponse());
  ASSERT_TRUE(first.send(get("/a?2")));
  ASSERT_TRUE(first.readResponse());
  // Two requests, but one connection: the count follows accepted sockets, not requests.
  EXPECT_EQ(server->connections(), 1u);

  RawClient second = connect();
  ASSERT_TRUE(second.send(get("/a?3")));
  ASSERT_TRUE(second.readResponse());
  EXPECT_EQ(server->connections(), 2u);

  std::vector<std::string> targets;
  for (const ReceivedRequest& request : server->requests())
    targets.push_back(request.target);
  // Each response was read before the next request went out, so the order is fixed even across two
  // connections. The query stays in the recorded target although matching ignores it.
  EXPECT_EQ(targets, (std::vector<std::string>{"/a?1", "/a?2", "/a?3"}));
}

TEST_F(TestServerTest, ClosesTheConnectionWhenTheReplySaysSo) {
  // The request itself does not ask for a close; the scripted header alone has to bring it about.
  server->on("/bye", {200, {{"Connection", "close"}}, "bye"});
  RawClient client = connect();
  ASSERT_TRUE(client.send(get("/bye")));
  RawClient::Reads reads = client.readUntilClosed();
  EXPECT_TRUE(reads.closed);
  EXPECT_EQ(bodyOf(reads.joined()), "bye");
}

TEST_F(TestServerTest, RefusesBrokenRequestsAndRecordsNone) {
  server->on("/a", {.body = "a"});
  const std::string refusal =
      "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  // Each case breaks one rule: no version, an unsupported version, a space inside the target, a
  // header without a colon, a length that is not a number, a chunk size that is not hexadecimal,
  // and a 1-byte chunk followed by "b" where its line end belongs.
  for (const std::string request : {
           "GET /a\r\nHost: h\r\n\r\n",
           "GET /a HTTP/2\r\nHost: h\r\n\r\n",
           "GET /a b HTTP/1.1\r\nHost: h\r\n\r\n",
           "GET /a HTTP/1.1\r\nno colon here\r\n\r\n",
           "POST /a HTTP/1.1\r\nContent-Length: 1x\r\n\r\n1",
           "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nz\r\n",
           "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n0\r\n\r\n",
       }) {
    EXPECT_EQ(exchange(request), refusal) << request;
  }
  // Even the cases with a well-formed head count for nothing, as a request is recorded only once
  // its body has been read in full.
  EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(TestServerTest, ClosesAfterAnHttp10RequestUnlessAskedToKeepItOpen) {
  server->on("/a", {.body = "a"});
  // exchange() also checks the close, which HTTP/1.0 implies when nothing else is asked for. The
  // status line still says HTTP/1.1.
  EXPECT_EQ(exchange("GET /a HTTP/1.0\r\n\r\n"), "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\na");
  RawClient client = connect();
  ASSERT_TRUE(client.send("GET /a HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
  ASSERT_TRUE(client.readResponse());
  // The second request proves that the connection stayed open, and its different spelling that the
  // option is compared without regard to case.
  ASSERT_TRUE(client.send("GET /a HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n"));
  EXPECT_EQ(bodyOf(client.readResponse()), "a");
  EXPECT_EQ(server->requests().size(), 3u);
}

TEST_F(TestServerTest, NamesItsAddress) {
  const std::string port = std::to_string(server->port());
  EXPECT_GT(server->port(), 0);
  EXPECT_EQ(server->baseUrl(), "http://127.0.0.1:" + port);
  EXPECT_EQ(server->baseUrlFor("localhost"), "http://localhost:" + port);
  // An IPv6 address gets brackets, since its own colons would otherwise run into the one before
  // the port. Only the text is checked; the server listens on 127.0.0.1.
  EXPECT_EQ(server->baseUrlFor("::1"), "http://[::1]:" + port);
}

TEST(TestServerTls, ServesHttpsToClientsThatTrustTheTestCa) {
  TempDir dir;
  TestCertificates certs = TestCertificates::generate(dir.path());
  std::unique_ptr<TestServer> server = TestServer::startTls(certs);
  ASSERT_TRUE(server);
  EXPECT_EQ(server->baseUrl(), "https://127.0.0.1:" + std::to_string(server->port()));
  server->on("/secure", {.body = "secret"});

  // The first host is matched against the certificate's IP entry and the second against its DNS
  // entry, so both have to be present.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    httplib::SSLClient client(host, server->port());
    // The test CA is made afresh for each run, so a client has to be pointed at its file before
    // verification can succeed.
    client.set_ca_cert_path(certs.caFile.c_str());
    client.enable_server_certificate_verification(true);
    httplib::Result result = client.Get("/secure");
    ASSERT_TRUE(result) << host << ": " << httplib::to_string(result.error());
    EXPECT_EQ(result->body, "secret");
  }
  EXPECT_EQ(server->requests().size(), 2u);

  // Verification is on, but the test CA is not supplied, so the chain ends at an issuer this
  // client does not know.
  httplib::SSLClient untrusting("127.0.0.1", server->port());
  untrusting.enable_server_certificate_verification(true);
  httplib::Result refused = untrusting.Get("/secure");
  EXPECT_FALSE(refused);
  // The exact error matters: a refused connection would fail as well, but would say nothing about
  // the certificate check.
  EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);
  // Still 2, because the client gave up during the handshake, before it sent a request.
  EXPECT_EQ(server->requests().size(), 2u);
}

}  // namespace
}  // namespace skelmar
