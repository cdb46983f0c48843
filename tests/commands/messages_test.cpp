// messages list and messages get, in-process: the list's query and the detail view's attachment.
#include "testlib/command_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

// The rule under a view's heading, as the terminal shows it.
const std::string kRule = "──────────────────────────────────────\n";

using MessagesCommands = CommandTest;

TEST_F(MessagesCommands, ListSendsItsFiltersAsOneQueryEach) {
  struct Case {
    std::vector<std::string> flags;
    std::string target;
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
    transport().answer("GET", c.target, 200, "[]");
    Run r = run(args);
    EXPECT_EQ(r.status, 0) << c.target << r.err;
    EXPECT_EQ(r.out, "No messages found.\n") << c.target;
    transport().verify();
  }
  // A limit that is no integer stops the command before any request.
  Run bad = run({"messages", "list", "--limit", "5x"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(bad.err.starts_with(
      "Error: invalid argument \"5x\" for \"--limit\" flag: parsing \"5x\": invalid syntax\n"))
      << bad.err;
  Run huge = run({"messages", "list", "--limit=-0x8000000000000001"});
  EXPECT_EQ(huge.status, 1);
  EXPECT_TRUE(
      huge.err.starts_with("Error: invalid argument \"-0x8000000000000001\" for \"--limit\" "
                           "flag: parsing \"-0x8000000000000001\": value out of range\n"))
      << huge.err;
}

TEST_F(MessagesCommands, GetShowsAnAttachmentLineOnlyForAnAttachmentObject) {
  const std::string fields =
      "  TID:           m1\n  Title:         <nil>\n  Message:       <nil>\n"
      "  Application:   <nil>\n  Device:        <nil>\n  Read:          <nil>\n"
      "  Created:       <nil>\n";
  struct Case {
    std::string reply, attachmentLine;
  } cases[] = {
      {R"({"tid":"m1","attachment":{"file_name":"a.png","link":"https://x/a.png"}})",
       "  Attachment:    a.png (https://x/a.png)\n"},
      {R"({"tid":"m1","attachment":{}})", "  Attachment:    <nil> (<nil>)\n"},
      {R"({"tid":"m1","attachment":"file.png"})", ""},
      {R"({"tid":"m1","attachment":null})", ""},
      {R"({"tid":"m1"})", ""},
  };
  for (const Case& c : cases) {
    transport().answer("GET", "/v1/messages/m1", 200, c.reply);
    Run r = run({"messages", "get", "m1"});
    EXPECT_EQ(r.status, 0) << c.reply;
    EXPECT_EQ(r.out, "Message Details:\n" + kRule + fields + c.attachmentLine) << c.reply;
    transport().verify();
  }
  transport().answer("GET", "/v1/messages/m1", 200, "[]");
  Run r = run({"messages", "get", "m1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error parsing response: cannot decode array into an object\n");
}

}  // namespace
}  // namespace skelmar
