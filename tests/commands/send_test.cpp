// send and messages send, in-process: the request both send and what they print.
#include "testlib/command_fixture.h"

#include <algorithm>

namespace skelmar {
using namespace skelmar::testlib;
namespace {

using SendCommands = CommandTest;

TEST_F(SendCommands, BothPathsSendTheSameRequestAndPrintTheTid) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  } cases[] = {
      {{"send", "-t", "Hi", "-m", "Hello"}, R"({"message":"Hello","title":"Hi"})"},
      {{"messages", "send", "--title", "Hi", "--message", "Hello"},
       R"({"message":"Hello","title":"Hi"})"},
      {{"send", "--title=Hi", "-mHello", "extra", "words"}, R"({"message":"Hello","title":"Hi"})"},
      {{"send", "-t", "Hi", "-m", "Hello", "-d", "all", "-a", ""},
       R"({"device_id":"all","message":"Hello","title":"Hi"})"},
      {{"send", "-t", "<b>&", "-m", "  ", "--application", "app 1", "--device", "d/1"},
       R"({"application_id":"app 1","device_id":"d/1","message":"  ","title":"\u003cb\u003e\u0026"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    transport().answer("POST", "/v1/messages", 201, R"({"tid":"m-1","title":"Hi"})");
    Run r = run(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\u2713 Message sent successfully!\n  TID: m-1\n");
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(transport().requests().empty());
    const api::HttpRequest& sent = transport().requests().back();
    EXPECT_EQ(sent.body, c.body);
    using Header = std::pair<std::string, std::string>;
    for (const Header& header : {Header{"Token", kKey}, Header{"Content-Type", "application/json"}})
      EXPECT_NE(std::find(sent.headers.begin(), sent.headers.end(), header), sent.headers.end())
          << header.first;
    transport().verify();
  }
}

TEST_F(SendCommands, EmptyTitleOrMessageIsRefusedBeforeAnyRequest) {
  for (auto args : {std::vector<std::string>{"send", "-t", "", "-m", "Hello"},
                    {"messages", "send", "--title=Hi", "--message="}}) {
    Run r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error: --title and --message are required\n");
  }
  EXPECT_TRUE(transport().requests().empty());
}

TEST_F(SendCommands, ReplyShapesDecideTheOutput) {
  struct Case {
    int status;
    std::string reply;
    int exit;
    std::string out;
  } cases[] = {
      {201, R"({"tid":1234567})", 0, "\u2713 Message sent successfully!\n  TID: 1.234567e+06\n"},
      {201, "null", 0, "\u2713 Message sent successfully!\n  TID: <nil>\n"},
      {201, R"({"other":1})", 0, "\u2713 Message sent successfully!\n  TID: <nil>\n"},
      {201, "", 1, "Error parsing response: unexpected end of JSON input\n"},
      {201, R"({"tid":"x"} [])", 1,
       "Error parsing response: invalid character '[' after top-level value\n"},
      {400, R"({"error":"title too long"})", 1, "Error: API error (400): title too long\n"},
  };
  for (const Case& c : cases) {
    transport().answer("POST", "/v1/messages", c.status, c.reply);
    Run r = run({"send", "-t", "a", "-m", "b"});
    EXPECT_EQ(r.status, c.exit) << c.reply;
    EXPECT_EQ(r.out, c.out) << c.reply;
    transport().verify();
  }
}

}  // namespace
}  // namespace skelmar
