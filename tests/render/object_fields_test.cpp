#include "render/object_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/document.h"
#include "json/object_reply.h"
#include "testlib/printed_value.h"

namespace skelmar::render {
namespace {

constexpr MemberPath kPaths[] = {{"tid"},
                                 {"title"},
                                 {"attachment"},
                                 {"attachment", "file_name"},
                                 {"attachment", "link"},
                                 {"missing"},
                                 {"tid", "inner"}};

// What a view shows for each path, from the reply decoded whole: the member's value as printed
// and its kind, "<nil>" and null when it is absent.
std::vector<FoundValue> fromDocument(const std::string& reply) {
  Result<json::Document> decoded = json::decodeObjectReply(reply);
  EXPECT_TRUE(decoded) << reply;
  std::vector<FoundValue> found;
  for (const MemberPath& path : kPaths) {
    json::Value v = decoded.value().root()[path.member];
    if (!path.inner.empty()) v = v.isObject() ? v[path.inner] : json::Value();
    FoundValue value;
    value.kind = v.kind();
    value.text.clear();
    testlib::appendValueText(value.text, v);
    found.push_back(value);
  }
  return found;
}

TEST(RenderObjectFields, FindsWhatTheDecodedReplyHolds) {
  const std::string replies[] = {
      R"({"tid":"m1","title":"Hello","extra":{"tid":"no"}})",
      "null",
      "{}",
      R"({"title":{"b":[1,2.5,{"z":null,"a":true}],"a":"x"},"tid":-0.0})",
      // A repeated member replaces the one before, and what was found inside it.
      R"({"tid":"a","tid":"b","attachment":{"file_name":"f","link":"l"},"attachment":7})",
      R"({"attachment":5,"attachment":{"link":"l2","file_name":"f2","link":"l3"}})",
      // Inner keys only inside an object that is the member itself.
      R"({"attachment":[{"file_name":"in a list"}],"tid":{"inner":{"inner":1}}})",
      R"({"attachment":{"x":{"file_name":"deeper"},"file_name":["a",{"b":"c"}]}})",
      R"({"title":"tab\there \u00e9 \ud83d\ude00","tid":1e300,"attachment":null})",
      R"({"a":[[[[]]]],"title":[],"tid":{},"attachment":{"file_name":{}}})",
      // An empty key inside a member is a key like any other.
      R"({"tid":{"":"x","a":1},"attachment":{"":2,"link":""}})",
  };
  for (const std::string& reply : replies) {
    ObjectFields fields(kPaths);
    ASSERT_TRUE(json::readObjectReply(reply, fields)) << reply;
    const std::vector<FoundValue> expected = fromDocument(reply);
    for (std::size_t i = 0; i < std::size(kPaths); ++i) {
      EXPECT_EQ(fields[i].text, expected[i].text) << reply << " path " << i;
      EXPECT_EQ(fields[i].kind, expected[i].kind) << reply << " path " << i;
    }
  }
}

TEST(RenderObjectFields, AFaultyReplyFailsAsWhenDecodedWhole) {
  const std::string replies[] = {
      "",
      "[]",
      R"("text")",
      "5",
      "true",
      R"({"a":1} x)",
      R"({"a":})",
      R"({"a":1e400})",
      R"({"a":[1e400],"b":})",
      R"({"a":"\x"})",
      "{\"a\":\"\x01\"}",
      R"([{"a":1}])",
  };
  for (const std::string& reply : replies) {
    ObjectFields fields(kPaths);
    const Status read = json::readObjectReply(reply, fields);
    const Result<json::Document> decoded = json::decodeObjectReply(reply);
    ASSERT_FALSE(read) << reply;
    ASSERT_FALSE(decoded) << reply;
    EXPECT_EQ(read.error().message(), decoded.error().message()) << reply;
  }
}

}  // namespace
}  // namespace skelmar::render
