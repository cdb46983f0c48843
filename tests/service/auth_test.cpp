// API keys over HTTP: the Token header on /v1/, and the keys' own endpoints.
#include <gtest/gtest.h>

#include "testlib/service_fixture.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

using ServiceAuthTest = ServiceTest;

// Sends five requests with five tokens each. The unknown path must answer 401 and not 404, so the
// token decides before the path does.
TEST_F(ServiceAuthTest, MissingOrUnknownTokenGets401OnEveryV1Path) {
  const std::string key = service->apiKey();
  struct Attempt {
    const char* method;
    const char* target;
  };
  const Attempt attempts[] = {{"GET", "/v1/auth/profile"},
                              {"GET", "/v1/messages?limit=1&sort=desc"},
                              {"POST", "/v1/applications"},
                              {"GET", "/v1/no-such-thing"},
                              {"DELETE", "/v1/apikeys/anything"}};
  // nullopt sends no token, "" an empty one. The last two are one character longer and one shorter
  // than the real key, so a comparison of prefixes would show up as a wrong status.
  const std::optional<std::string> tokens[] = {std::nullopt, "", "sk_wrong", key + "x",
                                               key.substr(0, key.size() - 1)};
  for (const Attempt& a : attempts) {
    for (const std::optional<std::string>& token : tokens) {
      SCOPED_TRACE(std::string(a.method) + " " + a.target + " token " + token.value_or("(none)"));
      // The body names an application, so a POST let through by mistake would show in the count at
      // the end.
      Answer answer = token ? withToken(*token, a.method, a.target, R"({"name":"x"})")
                            : withoutToken(a.method, a.target, R"({"name":"x"})");
      EXPECT_EQ(answer.status, 401);
      EXPECT_TRUE(answer["error"].isString());
      EXPECT_FALSE(answer["error"].string().empty());
      EXPECT_EQ(answer.contentType, "application/json");
    }
  }
  // Nothing was created by the refused requests.
  EXPECT_EQ(get("/v1/applications").size(), 0u);
}

TEST_F(ServiceAuthTest, CreatedKeyIsShownOnceInFullAndWorks) {
  Answer created = post("/v1/apikeys", R"({"name":"ci"})");
  ASSERT_EQ(created.status, 201) << created.body;
  // Kept now, as the list below gives back just the first 8 characters.
  std::string token(created["token"].string());
  EXPECT_EQ(created["name"].string(), "ci");
  EXPECT_TRUE(created["is_active"].boolean());
  EXPECT_TRUE(isUtcTimestamp(created["created_at"].string()));
  // With position 0, rfind can match at the front alone, which makes this a prefix check.
  EXPECT_EQ(token.rfind("sk_", 0), 0u) << token;
  EXPECT_GE(token.size(), 40u);
  EXPECT_NE(token, service->apiKey());

  EXPECT_EQ(withToken(token, "GET", "/v1/auth/profile").status, 200);

  Answer list = get("/v1/apikeys");
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.size(), 2u);
  for (const std::string& full : {service->apiKey(), token}) {
    EXPECT_EQ(list.body.find(full), std::string::npos) << "full token listed: " << list.body;
  }
  // The start key is item 0 and the newly created one follows it.
  EXPECT_EQ(list.item(1)["tid"].string(), created["tid"].string());
  EXPECT_EQ(list.item(1)["token"].string(), token.substr(0, 8));
  EXPECT_EQ(list.item(0)["token"].string(), service->apiKey().substr(0, 8));
}

TEST_F(ServiceAuthTest, DeletedKeyIsRefusedEvenWhenItDeletesItself) {
  Answer created = post("/v1/apikeys", R"({"name":"second"})");
  ASSERT_EQ(created.status, 201);
  std::string second(created["token"].string());
  // Looked up before the delete, because the first key can no longer list anything afterwards.
  std::string firstTid(get("/v1/apikeys").item(0)["tid"].string());

  Answer deleted = del("/v1/apikeys/" + firstTid);  // made with the first key itself
  EXPECT_EQ(deleted.status, 200) << deleted.body;
  EXPECT_EQ(get("/v1/auth/profile").status, 401);
  EXPECT_EQ(withToken(second, "GET", "/v1/auth/profile").status, 200);
  // Asked with the second key, since the first would get 401 and hide the 404 for a key already
  // gone.
  EXPECT_EQ(withToken(second, "DELETE", "/v1/apikeys/" + firstTid).status, 404);
}

TEST_F(ServiceAuthTest, KeyCreationNeedsAName) {
  // A missing, an empty and a null name get the same answer, and the count at the end shows that
  // none left a key behind.
  for (const char* body : {R"({})", R"({"name":""})", R"({"name":null})"}) {
    Answer a = post("/v1/apikeys", body);
    EXPECT_EQ(a.status, 400) << body;
    EXPECT_EQ(a["error"].string(), "name is required") << body;
  }
  EXPECT_EQ(get("/v1/apikeys").size(), 1u);
}

TEST_F(ServiceAuthTest, GivenKeyIsTheStartKey) {
  ServiceOptions options;
  // This has 14 characters and no "sk_" in front: the form checked for a created key does not bind
  // a given one.
  options.apiKey = "my-own-key-123";
  start(options);
  EXPECT_EQ(service->apiKey(), "my-own-key-123");
  EXPECT_EQ(get("/v1/auth/profile").status, 200);
  Answer list = get("/v1/apikeys");
  ASSERT_EQ(list.size(), 2u);  // the first start's key is kept in the data file
  EXPECT_EQ(list.item(1)["name"].string(), "local");
  // The first 8 of the 14 characters, the same cut as for created keys.
  EXPECT_EQ(list.item(1)["token"].string(), "my-own-k");
}

}  // namespace
}  // namespace skelmar::service
