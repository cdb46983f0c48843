// What the handlers print: list tables, detail views and the profile, in-process over the fake
// transport, byte for byte as the terminal shows them.
#include "testlib/command_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

// A raw literal written from its own line: the text after the opening line break, so that an
// expected table reads as the terminal shows it.
std::string screen(const char* text) {
  EXPECT_EQ(text[0], '\n');
  return text + 1;
}

using CommandViews = CommandTest;

TEST_F(CommandViews, MessagesListShowsACutTitleAndReadMarks) {
  const std::string reply =
      R"([{"tid":"m1","title":"Hello","application":"app","is_read":true,"created_at":"2026-03-04T05:06:07Z"},)"
      R"({"tid":"m2","title":"123456789012345678901234567890X","application":null,"is_read":"true","created_at":1700000000},)"
      R"({"tid":"m3","title":"123456789012345678901234567890","is_read":1},)"
      R"({"tid":"m4","title":"12345678901234567890123456\u00e9xxxx","is_read":false},)"
      R"(null])";
  transport().answer("GET", "/v1/messages?limit=10&sort=desc", 200, reply);
  Run r = run({"messages", "list"});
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

TEST_F(CommandViews, DetailViewsShowEveryFieldWhole) {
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
    transport().answer("GET", c.path, 200, c.reply);
    Run r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.path;
    EXPECT_EQ(r.out, c.out) << c.path;
  }
  transport().answer("GET", "/v1/applications/zz", 200, "[]");
  Run r = run({"apps", "get", "zz"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error parsing response: cannot decode array into an object\n");
}

TEST_F(CommandViews, OtherListsShowTheirColumns) {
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
    transport().answer("GET", c.path, 200, c.reply);
    Run r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.path;
    EXPECT_EQ(r.out, c.out) << c.path;
  }
}

TEST_F(CommandViews, ProfileShowsTheAccount) {
  struct Case {
    std::string reply, shown;
  } cases[] = {
      {R"({"username":"ada","email":"ada@example.com","email_verified":true,"subscription_status":"pro"})",
       "  Username:          ada\n  Email:             ada@example.com\n"
       "  Email Verified:    true\n  Subscription:      pro\n"},
      {R"({"username":"b","email":"b@x","email_verified":false})",
       "  Username:          b\n  Email:             b@x\n"
       "  Email Verified:    false\n  Subscription:      Free\n"},
      {R"({"subscription_status":"","username":7,"email":null,"email_verified":"yes"})",
       "  Username:          7\n  Email:             <nil>\n"
       "  Email Verified:    yes\n  Subscription:      Free\n"},
      {R"({"subscription_status":5})",
       "  Username:          <nil>\n  Email:             <nil>\n"
       "  Email Verified:    <nil>\n  Subscription:      Free\n"},
      {"null",
       "  Username:          <nil>\n  Email:             <nil>\n"
       "  Email Verified:    <nil>\n  Subscription:      Free\n"},
      // Numbers in their short form, objects and lists by value rendering.
      {R"({"username":1000000,"email":0.00001,"email_verified":{"b":1,"a":"x y"},)"
       R"("subscription_status":"a\tb"})",
       "  Username:          1e+06\n  Email:             1e-05\n"
       "  Email Verified:    map[a:x y b:1]\n  Subscription:      a\tb\n"},
      {R"({"username":999999,"email":[1,null,"x"],"email_verified":1700000000})",
       "  Username:          999999\n  Email:             [1 <nil> x]\n"
       "  Email Verified:    1.7e+09\n  Subscription:      Free\n"},
  };
  for (const Case& c : cases) {
    transport().answer("GET", "/v1/auth/profile", 200, c.reply);
    Run r = run({"profile"});
    EXPECT_EQ(r.status, 0) << c.reply;
    EXPECT_EQ(r.out, "Profile Information:\n──────────────────────────────────────\n" + c.shown)
        << c.reply;
  }
}

}  // namespace
}  // namespace skelmar
