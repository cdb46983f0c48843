// Webhooks over HTTP, their public address, and the message template on its own.
#include <gtest/gtest.h>

#include "json/document.h"
#include "service/webhook_template.h"
#include "testlib/service_fixture.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

using ServiceWebhooksTest = ServiceTest;

// Creates webhooks with the token, then posts to their public addresses without it and checks the
// message that results. The "url" member of a webhook is only the last segment of that address, so
// the tests put "/wh/" in front. A post has its JSON rendered through the webhook's template, and
// the message takes its title, application and device from the webhook. The last test calls the
// renderer directly and needs no running service.
TEST_F(ServiceWebhooksTest, WebhookLifecycle) {
  std::string app = create("/v1/applications", R"({"name":"CI"})");
  // at() throws when fewer than three devices are seeded, which fails the test instead of reading
  // past the end.
  std::string device = deviceTids().at(2);
  Answer created = post("/v1/webhooks", R"({"name":"Deploys","message":"%repo% done",)"
                                        R"("application_tid":")" +
                                            app + R"(","device_tid":")" + device + R"("})");
  ASSERT_EQ(created.status, 201) << created.body;
  std::string tid(created["tid"].string());
  std::string url(created["url"].string());
  EXPECT_EQ(created["name"].string(), "Deploys");
  EXPECT_EQ(created["message"].string(), "%repo% done");
  EXPECT_EQ(created["application_tid"].string(), app);
  EXPECT_EQ(created["device_tid"].string(), device);
  EXPECT_TRUE(created["is_active"].boolean());
  EXPECT_TRUE(isUtcTimestamp(created["created_at"].string()));
  // The value goes into a path as it stands, so it may hold only characters that need no
  // percent-encoding. npos means that no character outside the set was found.
  EXPECT_GE(url.size(), 20u);
  EXPECT_EQ(
      url.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
      std::string::npos)
      << url;

  // With a name alone the template defaults to "*" and both bindings are null, not empty strings.
  Answer plain = post("/v1/webhooks", R"({"name":"Any"})");
  ASSERT_EQ(plain.status, 201);
  EXPECT_EQ(plain["message"].string(), "*");
  EXPECT_TRUE(plain["application_tid"].isNull());
  EXPECT_TRUE(plain["device_tid"].isNull());
  EXPECT_NE(plain["url"].string(), url);

  Answer list = get("/v1/webhooks");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.item(0)["url"].string(), url);
  // Showing the webhook has to give the same bytes as the reply to its creation.
  EXPECT_EQ(get("/v1/webhooks/" + tid).body, created.body);

  EXPECT_EQ(del("/v1/webhooks/" + tid).status, 200);
  EXPECT_EQ(get("/v1/webhooks/" + tid).status, 404);
  EXPECT_EQ(withoutToken("POST", "/wh/" + url, "{}").status, 404);  // its address is gone too
}

TEST_F(ServiceWebhooksTest, CreationChecksNameAndBindings) {
  // A bad name is a fault of the body and gives 400; a binding to an object that doesn't exist
  // gives 404.
  const std::pair<const char*, int> cases[] = {
      {R"({"message":"*"})", 400},
      {R"({"name":""})", 400},
      {R"({"name":"w","application_tid":"app_none"})", 404},
      {R"({"name":"w","device_tid":"dev_none"})", 404},
  };
  for (const auto& [body, status] : cases) {
    Answer a = post("/v1/webhooks", body);
    EXPECT_EQ(a.status, status) << body;
    EXPECT_TRUE(a["error"].isString());
  }
  // "all" is accepted as a device although no device has that tid. The count of one that follows
  // also shows that the four refused bodies stored nothing.
  EXPECT_EQ(post("/v1/webhooks", R"({"name":"w","device_tid":"all"})").status, 201);
  EXPECT_EQ(get("/v1/webhooks").size(), 1u);
}

TEST_F(ServiceWebhooksTest, StarPutsThePostedJsonInTheMessage) {
  Answer hook = post("/v1/webhooks", R"({"name":"Raw","device_tid":"all"})");
  ASSERT_EQ(hook.status, 201);
  // The odd spacing and "b" before "a" are deliberate: parsing and writing the JSON anew would
  // give {"a":"x","b":[1,2]} and fail the comparison.
  const std::string posted = R"({"b": [1, 2], "a": "x"})";
  // The line breaks and blanks around the value are cut off; those inside it must survive.
  Answer message =
      withoutToken("POST", "/wh/" + std::string(hook["url"].string()), "\n  " + posted + "\n");
  ASSERT_EQ(message.status, 201) << message.body;
  EXPECT_EQ(message["title"].string(), "Raw");
  EXPECT_EQ(message["message"].string(), posted);
  EXPECT_EQ(message["device"].string(), "all");
  EXPECT_TRUE(message["application"].isNull());
  EXPECT_FALSE(message["is_read"].boolean());

  Answer list = get("/v1/messages");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.item(0)["tid"].string(), message["tid"].string());
}

TEST_F(ServiceWebhooksTest, PathTemplateFillsValuesAndUsesBindings) {
  std::string app = create("/v1/applications", R"({"name":"Shop"})");
  // The middle piece needs the delimiter x because its text contains )" itself, which would end a
  // plain raw string early.
  Answer hook = post("/v1/webhooks", R"({"name":"Orders","message":"%order.id% by )"
                                     R"x(%order.customer.name% (%order.total%, %order.items%)",)x"
                                     R"("application_tid":")" +
                                         app + R"("})");
  ASSERT_EQ(hook.status, 201) << hook.body;
  Answer message = withoutToken(
      "POST", "/wh/" + std::string(hook["url"].string()),
      R"({"order":{"id":"A-17","customer":{"name":"Ann"},"total":12.5,"items":[1,"x"]}})");
  ASSERT_EQ(message.status, 201) << message.body;
  // Strings are filled in without quotes (A-17, Ann) and the number as 12.5, while the array is
  // written as compact JSON, where the string inside keeps its quotes: [1,"x"].
  EXPECT_EQ(message["message"].string(), R"x(A-17 by Ann (12.5, [1,"x"]))x");
  EXPECT_EQ(message["title"].string(), "Orders");
  EXPECT_EQ(message["application"].string(), app);
  // An unbound webhook leaves the device null, which is distinct from "all".
  EXPECT_TRUE(message["device"].isNull());
}

TEST_F(ServiceWebhooksTest, PublicAddressRefusals) {
  Answer hook = post("/v1/webhooks", R"({"name":"w"})");
  std::string address = "/wh/" + std::string(hook["url"].string());
  // The last body starts with a complete object, so the parser also has to refuse what follows it.
  for (const char* body : {"", "{", "not json", R"({"a":1} x)"}) {
    Answer a = withoutToken("POST", address, body);
    EXPECT_EQ(a.status, 400) << body;
    EXPECT_TRUE(a["error"].isString());
  }
  EXPECT_EQ(withoutToken("POST", "/wh/unknown", "{}").status, 404);
  EXPECT_EQ(withoutToken("GET", address).status, 405);
  // Has to come before the post of 42, which does create a message.
  EXPECT_EQ(get("/v1/messages").body, "[]");
  // A scalar is JSON too.
  EXPECT_EQ(withoutToken("POST", address, "42").status, 201);
}

TEST(ServiceWebhookTemplateTest, RendersPathsAndLiterals) {
  const char* posted =
      R"({"a":{"b":"text","n":-0.25,"t":true,"z":null,"o":{"y":2,"x":1}},"list":[{"id":7}],"e":""})";
  // The renderer gets both forms of the same JSON: the text for "*" and the parsed root for paths.
  Result<json::Document> doc = json::parse(posted);
  ASSERT_TRUE(doc.ok());
  // "*" has a meaning only as the whole template. In "%list.0.id%/%list.1.id%/%list.x%" index 0
  // gives 7, index 1 is past the end and "x" is no index, so "7//" is left. A path that leads
  // nowhere, or goes on below a string as a.b.c does, gives nothing, whereas a null that is
  // present gives "null". "%%" gives one "%", and a "%" without a partner stays. Object members
  // come out sorted by key.
  const std::pair<const char*, const char*> cases[] = {
      {"*", posted},
      {"got: *", "got: *"},
      {"%a.b%", "text"},
      {"%a.n% %a.t% %a.z%", "-0.25 true null"},
      {"%a.o%", R"({"x":1,"y":2})"},
      {"%list.0.id%/%list.1.id%/%list.x%", "7//"},
      {"[%missing%][%a.b.c%][%e%]", "[][][]"},
      {"100%% sure", "100% sure"},
      {"%a.b% and 50% off", "text and 50% off"},
      {"no markers", "no markers"},
      {"", ""},
  };
  for (const auto& [tmpl, expected] : cases) {
    EXPECT_EQ(renderWebhookMessage(tmpl, posted, doc->root()), expected) << tmpl;
  }
}

}  // namespace
}  // namespace skelmar::service
