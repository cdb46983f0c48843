// Profile, applications, devices and the replies every resource shares (404, 400, 405), over
// HTTP.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "testlib/service_fixture.h"
#include "testlib/temp_dir.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

using ServiceResourcesTest = ServiceTest;

// Drives the service through the fixture's HTTP helpers and checks status codes, content types and
// JSON replies. The lifecycle tests create or pick an object, read it back, delete it and read
// again, so each step relies on the one before. Other tests send tables of bad requests and expect
// one kind of refusal for a whole table. Whole lists are counted, so a test needs to start with
// the seeded data alone: three devices, one API key and no applications, messages or webhooks.
TEST_F(ServiceResourcesTest, ProfileIsTheLocalAccount) {
  Answer a = get("/v1/auth/profile");
  ASSERT_EQ(a.status, 200);
  EXPECT_EQ(a.contentType, "application/json");
  EXPECT_EQ(a["username"].string(), "local");
  EXPECT_EQ(a["email"].string(), "local@localhost");
  EXPECT_TRUE(a["email_verified"].isBoolean() && a["email_verified"].boolean());
  EXPECT_TRUE(a["subscription_status"].isString());
}

// Two applications are created so that the list order and the survival of one after deleting the
// other can be checked. The first name holds "<", "&" and ">" because a reply that turned them
// into HTML entities would no longer compare equal once its JSON is decoded.
TEST_F(ServiceResourcesTest, ApplicationLifecycle) {
  EXPECT_EQ(get("/v1/applications").body, "[]");

  Answer created = post("/v1/applications", R"({"name":"Alerts <&>","color":"#FF0000"})");
  ASSERT_EQ(created.status, 201) << created.body;
  std::string tid(created["tid"].string());
  EXPECT_FALSE(tid.empty());
  EXPECT_EQ(created["name"].string(), "Alerts <&>");
  EXPECT_EQ(created["color"].string(), "#FF0000");
  EXPECT_TRUE(created["is_active"].boolean());
  EXPECT_TRUE(isUtcTimestamp(created["created_at"].string())) << created.body;

  // Sent without a colour, so the list below can show the default being filled in.
  std::string second = create("/v1/applications", R"({"name":"Builds"})");
  EXPECT_NE(second, tid);

  Answer list = get("/v1/applications");
  ASSERT_EQ(list.size(), 2u);
  // Items are compared by position: the list has to come in creation order, the older application
  // first.
  EXPECT_EQ(list.item(0)["tid"].string(), tid);
  EXPECT_EQ(list.item(1)["name"].string(), "Builds");
  EXPECT_EQ(list.item(1)["color"].string(), "#3B82F6");  // the default colour

  Answer one = get("/v1/applications/" + tid);
  ASSERT_EQ(one.status, 200);
  // The list body starts with "[", so the substring from offset 1, as long as the single reply, is
  // the first element. The comparison is byte for byte, which also fixes member order and spacing.
  // It works only while this application is the first in the list.
  EXPECT_EQ(one.body, list.body.substr(1, one.body.size()));  // the same object as listed

  EXPECT_EQ(del("/v1/applications/" + tid).status, 200);
  EXPECT_EQ(get("/v1/applications/" + tid).status, 404);
  // A repeated delete finds nothing and says so with 404; it does not report success twice.
  EXPECT_EQ(del("/v1/applications/" + tid).status, 404);
  ASSERT_EQ(get("/v1/applications").size(), 1u);
}

// A missing name and an empty one are refused with the same status and the same text, so a client
// can't tell them apart.
TEST_F(ServiceResourcesTest, ApplicationNeedsAName) {
  for (const char* body : {R"({"color":"#fff"})", R"({"name":""})"}) {
    Answer a = post("/v1/applications", body);
    EXPECT_EQ(a.status, 400) << body;
    EXPECT_EQ(a["error"].string(), "name is required");
  }
}

TEST_F(ServiceResourcesTest, SeededDevicesCanBeShownAndDeleted) {
  Answer list = get("/v1/devices");
  ASSERT_EQ(list.size(), 3u);
  std::set<std::string> tids;
  std::size_t longestSerial = 0;
  // The set drops duplicates, so three entries after the loop mean three distinct tids. Only the
  // longest serial number is kept: one device with more than 20 characters is enough, the others
  // may be shorter.
  for (std::size_t i = 0; i < list.size(); ++i) {
    json::Value d = list.item(i);
    tids.emplace(d["tid"].string());
    EXPECT_FALSE(d["name"].string().empty());
    EXPECT_TRUE(d["is_active"].boolean());
    EXPECT_TRUE(isUtcTimestamp(d["created_at"].string()));
    longestSerial = std::max(longestSerial, d["serial_number"].string().size());
  }
  EXPECT_EQ(tids.size(), 3u);
  EXPECT_GT(longestSerial, 20u);

  std::string tid(list.item(1)["tid"].string());
  Answer one = get("/v1/devices/tid/" + tid);
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(one["serial_number"].string(), list.item(1)["serial_number"].string());

  // The device still exists here and the path does take DELETE, so the refusal concerns the method
  // and not the tid.
  EXPECT_EQ(get("/v1/devices/" + tid).status, 405);  // one device is shown under tid/ only
  EXPECT_EQ(del("/v1/devices/" + tid).status, 200);
  EXPECT_EQ(get("/v1/devices/tid/" + tid).status, 404);
  EXPECT_EQ(get("/v1/devices").size(), 2u);
}

TEST_F(ServiceResourcesTest, UnknownTidsAreNotFound) {
  // The tid is the only thing wrong in these requests: path and method fit a route.
  // "/v1/applications/" has an empty last segment and counts as an unknown tid, not as the list.
  const std::pair<const char*, const char*> requests[] = {{"GET", "/v1/messages/nope"},
                                                          {"DELETE", "/v1/messages/nope"},
                                                          {"GET", "/v1/applications/nope"},
                                                          {"DELETE", "/v1/applications/nope"},
                                                          {"GET", "/v1/devices/tid/nope"},
                                                          {"DELETE", "/v1/devices/nope"},
                                                          {"GET", "/v1/webhooks/nope"},
                                                          {"DELETE", "/v1/webhooks/nope"},
                                                          {"DELETE", "/v1/apikeys/nope"},
                                                          {"GET", "/v1/applications/"},
                                                          {"POST", "/wh/nope"}};
  for (const auto& [method, target] : requests) {
    // "{}" is a valid JSON object, so the POST to an unknown webhook address can't be refused for
    // its body instead.
    Answer a = call(method, target, "{}");
    EXPECT_EQ(a.status, 404) << method << " " << target;
    EXPECT_EQ(a["error"].string(), "not found") << method << " " << target;
  }
}

TEST_F(ServiceResourcesTest, MalformedBodiesAre400) {
  const char* collections[] = {"/v1/messages", "/v1/applications", "/v1/webhooks", "/v1/apikeys"};
  // Four of these are broken text: nothing at all, an unclosed object, a trailing comma and a
  // second value after the first. The other four are valid JSON whose top level is no object. With
  // four collections that makes 32 requests.
  const char* bodies[] = {"",     "{",  R"({"name":"a",})",  "[]", R"("text")",
                          "null", "42", R"({"name":"a"} {})"};
  for (const char* collection : collections) {
    for (const char* body : bodies) {
      Answer a = post(collection, body);
      EXPECT_EQ(a.status, 400) << collection << " " << body;
      EXPECT_TRUE(a["error"].isString()) << a.body;
    }
  }
  // Members of the wrong kind.
  const std::pair<const char*, const char*> typed[] = {
      {"/v1/applications", R"({"name":5})"},
      {"/v1/applications", R"({"name":"a","color":["red"]})"},
      {"/v1/messages", R"({"title":"t","message":{"a":1}})"},
      {"/v1/messages", R"({"title":"t","message":"m","device_id":7})"},
      {"/v1/webhooks", R"({"name":"w","message":true})"},
      {"/v1/apikeys", R"({"name":["k"]})"}};
  for (const auto& [collection, body] : typed) {
    Answer a = post(collection, body);
    EXPECT_EQ(a.status, 400) << collection << " " << body;
    // Only part of the text is compared, which leaves the message free to name the member at
    // fault.
    EXPECT_NE(a["error"].string().find("must be a string"), std::string_view::npos) << a.body;
  }
  // Nothing was created: the start key is the only key.
  EXPECT_EQ(get("/v1/messages").size(), 0u);
  // A 400 alone would not show that the row was left unwritten; the counts would catch a request
  // that stores first and checks later.
  EXPECT_EQ(get("/v1/applications").size(), 0u);
  EXPECT_EQ(get("/v1/webhooks").size(), 0u);
  EXPECT_EQ(get("/v1/apikeys").size(), 1u);
}

TEST_F(ServiceResourcesTest, WrongMethodIs405WithAllow) {
  struct Case {
    const char* method;
    const char* target;
    const char* allow;
  };
  // No object with the tid "x" has been created, yet the answer is 405 and not 404: the method is
  // checked against the shape of the path before any lookup. The allowed methods are compared as
  // one string, so their order and the ", " between them count too.
  const Case cases[] = {
      {"POST", "/v1/auth/profile", "GET"},      {"DELETE", "/v1/messages", "GET, POST"},
      {"PUT", "/v1/messages/x", "GET, DELETE"}, {"POST", "/v1/devices", "GET"},
      {"DELETE", "/v1/devices/tid/x", "GET"},   {"GET", "/v1/apikeys/x", "DELETE"},
      {"PATCH", "/v1/webhooks", "GET, POST"},   {"GET", "/wh/x", "POST"}};
  for (const Case& c : cases) {
    Answer a = call(c.method, c.target, "{}");
    EXPECT_EQ(a.status, 405) << c.method << " " << c.target;
    EXPECT_EQ(a.allow, c.allow) << c.method << " " << c.target;
    EXPECT_TRUE(a["error"].isString());
  }
}

// These paths have too few or too many segments, another version or another letter case.
// "/V1/messages" shows that matching is case-sensitive.
TEST_F(ServiceResourcesTest, UnknownPathsAre404) {
  for (const char* target :
       {"/", "/v2/messages", "/v1", "/v1/messages/a/b", "/wh", "/wh/a/b", "/V1/messages"}) {
    Answer a = get(target);
    EXPECT_EQ(a.status, 404) << target;
    EXPECT_TRUE(a["error"].isString()) << target;
  }
}

// What httplib refuses before routing still answers JSON.
TEST_F(ServiceResourcesTest, TooLongTargetIsAnsweredInJson) {
  // 9000 characters go past httplib's default limit of 8192 for a request target.
  Answer a = get("/v1/messages/" + std::string(9000, 'x'));
  EXPECT_EQ(a.status, 414);
  EXPECT_EQ(a.contentType, "application/json");
  EXPECT_TRUE(a["error"].isString()) << a.body;
}

// A TID is opaque: it arrives percent-encoded as one path segment, "/" and "?" included.
TEST_F(ServiceResourcesTest, PathSegmentsArePercentDecoded) {
  // The row is inserted directly because the test has to choose the tid itself; for applications
  // created over HTTP it comes from the service. The restart has to come before the first request,
  // so that the service starts on the edited data.
  editDataFile(
      "INSERT INTO applications (tid, name, color, is_active, created_at) "
      "VALUES ('a/b c?d=%', 'odd', '', 1, '2026-01-01T00:00:00Z')");
  restart();
  // %2F, %20, %3F, %3D and %25 decode to "/", a blank, "?", "=" and "%", which gives the stored
  // tid a/b c?d=%.
  Answer a = get("/v1/applications/a%2Fb%20c%3Fd%3D%25");
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a["name"].string(), "odd");
  // With a bare "/" the path has one segment more and fits no route: splitting happens before
  // decoding. Decoding first would make this request and the one above the same.
  EXPECT_EQ(get("/v1/applications/a/b%20c%3Fd%3D%25").status, 404);
  // "%zz" has no hex digits and "%2" lacks one. Both are malformed requests, hence 400 rather than
  // the 404 of an unknown tid.
  EXPECT_EQ(get("/v1/applications/%zz").status, 400);
  EXPECT_EQ(get("/v1/applications/%2").status, 400);
  EXPECT_EQ(del("/v1/applications/a%2Fb%20c%3Fd%3D%25").status, 200);
  EXPECT_EQ(get("/v1/applications").size(), 0u);
}

}  // namespace
}  // namespace skelmar::service
