// send and messages send, run as the real program.
#include "testlib/cli_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

class SendTest : public CliTest {
 protected:
  void SetUp() override {
    signIn();
    server->on("/v1/messages", Reply{201, {}, R"({"tid":"m-1","title":"Hi"})"});
  }
};

// The body as it reaches the service, from both commands; the table of flag forms and reply
// shapes runs in-process (tests/commands/send_test.cpp).
TEST_F(SendTest, BothPathsSendTheSameBodyAndPrintTheTid) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  } cases[] = {
      {{"messages", "send", "--title", "Hi", "--message", "Hello"},
       R"({"message":"Hello","title":"Hi"})"},
      {{"send", "-t", "<b>&", "-m", "  ", "--application", "app 1", "--device", "d/1"},
       R"({"application_id":"app 1","device_id":"d/1","message":"  ","title":"\u003cb\u003e\u0026"})"},
  };
  for (const Case& c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\u2713 Message sent successfully!\n  TID: m-1\n");
    EXPECT_EQ(r.err, "");
    auto got = server->requests();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().method, "POST");
    EXPECT_EQ(got.back().target, "/v1/messages");
    EXPECT_EQ(got.back().body, c.body);
  }
}

}  // namespace
}  // namespace skelmar
