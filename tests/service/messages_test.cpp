// Sending, listing, showing and deleting messages over HTTP.
#include <gtest/gtest.h>

#include <vector>

#include "testlib/service_fixture.h"
#include "testlib/temp_dir.h"

namespace skelmar::service {
using namespace skelmar::testlib;
namespace {

// Wraps the HTTP helpers so that tests can compare plain TIDs. The query given to listed includes
// its question mark, and the order of the answer is kept because the sorting tests depend on it. A
// message made by send names neither an application nor a device.
class ServiceMessagesTest : public ServiceTest {
 protected:
  // The TIDs of a listing, in its order.
  std::vector<std::string> listed(std::string_view query) {
    Answer a = get("/v1/messages" + std::string(query));
    // A bad status is reported with its query but does not end the test.
    EXPECT_EQ(a.status, 200) << query << ": " << a.body;
    std::vector<std::string> tids;
    for (std::size_t i = 0; i < a.size(); ++i)
      tids.emplace_back(a.item(i)["tid"].string());
    return tids;
  }
  std::string send(std::string_view title) {
    // The title goes into the JSON text unescaped, so it must not contain quotes or backslashes.
    return create("/v1/messages", R"({"title":")" + std::string(title) + R"(","message":"m"})");
  }
};

TEST_F(ServiceMessagesTest, SentMessageHasEveryMemberTheClientReads) {
  std::string app = create("/v1/applications", R"({"name":"Builds"})");
  // Relies on the service having a device from the start; at throws if there is none.
  std::string device = deviceTids().at(0);
  // In this raw string \n stays two characters, a JSON escape. The expected text below holds a
  // real line break, which shows that the service decoded it, and <&> has to come back unchanged.
  Answer sent = post("/v1/messages", R"({"title":"Deploy","message":"line 1\nline 2 <&>",)"
                                     R"("application_id":")" +
                                         app + R"(","device_id":")" + device + R"("})");
  ASSERT_EQ(sent.status, 201) << sent.body;
  EXPECT_EQ(sent["title"].string(), "Deploy");
  EXPECT_EQ(sent["message"].string(), "line 1\nline 2 <&>");
  EXPECT_EQ(sent["application"].string(), app);
  EXPECT_EQ(sent["device"].string(), device);
  // The type is checked besides the value, so the member has to be a real JSON boolean.
  EXPECT_TRUE(sent["is_read"].isBoolean());
  EXPECT_FALSE(sent["is_read"].boolean());
  EXPECT_TRUE(isUtcTimestamp(sent["created_at"].string()));
  EXPECT_TRUE(sent["attachment"].isNull());

  Answer shown = get("/v1/messages/" + std::string(sent["tid"].string()));
  ASSERT_EQ(shown.status, 200);
  // Comparing whole bodies also covers members that are not checked one by one above.
  EXPECT_EQ(shown.body, sent.body);

  // The word "all" is accepted in place of a device TID and is given back as it stands.
  Answer toAll = post("/v1/messages", R"({"title":"t","message":"m","device_id":"all"})");
  ASSERT_EQ(toAll.status, 201) << toAll.body;
  EXPECT_EQ(toAll["device"].string(), "all");
  EXPECT_TRUE(toAll["application"].isNull());
}

TEST_F(ServiceMessagesTest, RefusedSendsCreateNothing) {
  struct Case {
    const char* body;
    int status;
    const char* error;
  };
  // Missing or unusable text gives 400, while a reference to something that does not exist gives
  // 404. In the last row "ALL" is not the special word, which is case-sensitive, so it counts as
  // an unknown device.
  const Case cases[] = {
      {R"({"message":"m"})", 400, "title is required"},
      {R"({"title":"","message":"m"})", 400, "title is required"},
      {R"({"title":"t"})", 400, "message is required"},
      {R"({"title":"t","message":null})", 400, "message is required"},
      {R"({"title":"t","message":"m","application_id":"app_none"})", 404, "application not found"},
      {R"({"title":"t","message":"m","device_id":"dev_none"})", 404, "device not found"},
      {R"({"title":"t","message":"m","device_id":"ALL"})", 404, "device not found"},
  };
  for (const Case& c : cases) {
    Answer a = post("/v1/messages", c.body);
    EXPECT_EQ(a.status, c.status) << c.body;
    EXPECT_EQ(a["error"].string(), c.error) << c.body;
  }
  // Checked once after all the cases: a message stored by any of them would show up here.
  EXPECT_EQ(get("/v1/messages").body, "[]");
}

TEST_F(ServiceMessagesTest, ListHonoursLimitAndSort) {
  std::vector<std::string> sent;
  // Twelve messages are more than the default limit of 10, so the listing without parameters
  // visibly leaves two out.
  for (int i = 0; i < 12; ++i)
    sent.push_back(send("n" + std::to_string(i)));
  std::vector<std::string> newestFirst(sent.rbegin(), sent.rend());

  // Made within a second or two: equal times keep creation order (newest first for desc).
  EXPECT_EQ(listed("?limit=100&sort=asc"), sent);
  EXPECT_EQ(listed("?limit=100&sort=desc"), newestFirst);
  EXPECT_EQ(listed("?limit=3&sort=asc"), std::vector<std::string>(sent.begin(), sent.begin() + 3));
  EXPECT_EQ(listed("?limit=2&sort=desc"),
            std::vector<std::string>(newestFirst.begin(), newestFirst.begin() + 2));
  // Without parameters: 10, newest first.
  EXPECT_EQ(listed(""), std::vector<std::string>(newestFirst.begin(), newestFirst.begin() + 10));
  // A number too large for 64 bits is neither refused nor wrapped around; it still lists all
  // twelve.
  EXPECT_EQ(listed("?limit=99999999999999999999999&sort=asc"), sent);
  // Parameter values are percent-decoded: %35 is "5" and %61 is "a", so this asks for
  // limit=5&sort=asc.
  EXPECT_EQ(listed("?limit=%35&sort=%61sc"),
            std::vector<std::string>(sent.begin(), sent.begin() + 5));
}

TEST_F(ServiceMessagesTest, BadLimitOrSortIs400) {
  // An empty value is an error, although leaving the parameter out selects the default. The value
  // %201 decodes to a blank followed by 1, and neither that blank nor a plus sign is skipped.
  for (const char* query : {"?limit=0", "?limit=-5", "?limit=abc", "?limit=1.5", "?limit=",
                            "?limit=+3", "?limit=%201", "?sort=ASC", "?sort=random", "?sort="}) {
    Answer a = get("/v1/messages" + std::string(query));
    EXPECT_EQ(a.status, 400) << query;
    EXPECT_TRUE(a["error"].isString()) << query;
  }
}

// Stored out of time order, with two messages at the same second.
TEST_F(ServiceMessagesTest, SortIsByCreationTimeThenCreationOrder) {
  // The rows are written straight into the data file so that their times can be chosen. They are
  // inserted as A, B, C, D, which is their creation order.
  std::string rows;
  const std::pair<const char*, const char*> made[] = {{"A", "2026-03-01T10:00:00Z"},
                                                      {"B", "2026-01-01T10:00:00Z"},
                                                      {"C", "2026-03-01T10:00:00Z"},
                                                      {"D", "2026-02-01T10:00:00Z"}};
  for (const auto& [tid, time] : made) {
    rows += "INSERT INTO messages (tid, title, message, is_read, created_at) VALUES ('" +
            std::string(tid) + "', 't', 'm', 0, '" + time + "');";
  }
  editDataFile(rows);
  restart();
  // B is from January and D from February. A and C share a time in March, and A was inserted
  // first.
  EXPECT_EQ(listed("?sort=asc"), (std::vector<std::string>{"B", "D", "A", "C"}));
  // Descending is the exact reverse, ties included, so C comes before A.
  EXPECT_EQ(listed("?sort=desc"), (std::vector<std::string>{"C", "A", "D", "B"}));
  // The limit cuts after sorting and has to respect the tie rule too.
  EXPECT_EQ(listed("?sort=desc&limit=1"), std::vector<std::string>{"C"});
}

TEST_F(ServiceMessagesTest, DeviceFilterKeepsThatDeviceOnly) {
  std::vector<std::string> devices = deviceTids();
  auto sendTo = [&](const std::string& device) {
    return create("/v1/messages", R"({"title":"t","message":"m","device_id":")" + device + "\"}");
  };
  std::string first = sendTo(devices[0]);
  std::string second = sendTo(devices[1]);
  std::string all = sendTo("all");
  std::string third = sendTo(devices[0]);
  send("no device");

  // The message sent to "all" is not listed under a single device; only the filter value "all"
  // finds it.
  EXPECT_EQ(listed("?limit=10&sort=asc&tid=" + devices[0]),
            (std::vector<std::string>{first, third}));
  EXPECT_EQ(listed("?limit=10&sort=desc&tid=" + devices[1]), std::vector<std::string>{second});
  EXPECT_EQ(listed("?limit=10&sort=desc&tid=all"), std::vector<std::string>{all});
  // The filter applies before the limit. The newest message overall has no device, so cutting to
  // one message first would leave nothing to list.
  EXPECT_EQ(listed("?limit=1&sort=desc&tid=" + devices[0]), std::vector<std::string>{third});
  // An unknown device gives an empty list with status 200, unlike sending to one, which is refused
  // with 404.
  EXPECT_EQ(listed("?limit=10&sort=desc&tid=unknown"), std::vector<std::string>{});
  EXPECT_EQ(listed("?limit=10&sort=desc&tid=").size(), 5u);  // an empty filter filters nothing
}

TEST_F(ServiceMessagesTest, FilterValueIsPercentDecoded) {
  // Inserted directly to get a device whose TID contains characters that have a meaning in a query
  // string.
  editDataFile(
      "INSERT INTO devices (tid, name, serial_number, is_active, created_at) "
      "VALUES ('a&b=c d', 'odd', 's', 1, '2026-01-01T00:00:00Z')");
  restart();
  std::string tid = create("/v1/messages", R"({"title":"t","message":"m","device_id":"a&b=c d"})");
  send("other");
  // %26, %3D and %20 stand for &, = and a blank. The query has to be split before it is decoded,
  // or the value would end at the &.
  EXPECT_EQ(listed("?limit=10&sort=desc&tid=a%26b%3Dc%20d"), std::vector<std::string>{tid});
}

TEST_F(ServiceMessagesTest, DeletedMessageIsGone) {
  std::string keep = send("keep");
  std::string drop = send("drop");
  Answer deleted = del("/v1/messages/" + drop);
  EXPECT_EQ(deleted.status, 200);
  EXPECT_EQ(deleted["tid"].string(), drop);
  // The message has to be gone both when asked for by TID and from the listing, and its neighbour
  // has to stay.
  EXPECT_EQ(get("/v1/messages/" + drop).status, 404);
  EXPECT_EQ(listed(""), std::vector<std::string>{keep});
}

}  // namespace
}  // namespace skelmar::service
