#include "render/value_text.h"

#include <gtest/gtest.h>

#include <string>

#include "json/document.h"

namespace skelmar::render {
namespace {

std::string rendered(const std::string& json) {
  Result<json::Document> doc = json::parse(json);
  EXPECT_TRUE(doc.ok()) << json << ": " << doc.error().message();
  return doc.ok() ? valueText(doc->root()) : "";
}

TEST(RenderValueText, PrintsEachKind) {
  const struct {
    std::string json, out;
  } cases[] = {
      {R"("x y")", "x y"},
      {R"("tab\there\nline \"q\" \\")", "tab\there\nline \"q\" \\"},  // no quotes, no escapes
      {R"("")", ""},
      {"1000000", "1e+06"},
      {"7.0", "7"},
      {"true", "true"},
      {"false", "false"},
      {"null", "<nil>"},
      {"{}", "map[]"},
      {"[]", "[]"},
      {R"({"b":1,"a":"x y"})", "map[a:x y b:1]"},
      {R"([1,null,"x"])", "[1 <nil> x]"},
      // Keys ascend byte-wise: upper case, then "_", then lower case, then non-ASCII.
      {R"({"b":1,"_":2,"\u00e9":5,"B":3,"a":4,"":0})", "map[:0 B:3 _:2 a:4 b:1 \xC3\xA9:5]"},
      {R"({"Z":[{"_":[]},{}],"a":{"b":{"c":[true,false,null]}},"n":[[1,[2]],3]})",
       "map[Z:[map[_:[]] map[]] a:map[b:map[c:[true false <nil>]]] n:[[1 [2]] 3]]"},
      {R"([{"k":"a b"},"c"])", "[map[k:a b] c]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rendered(c.json), c.out) << c.json;
}

TEST(RenderValueText, MissingMembersAndAbsentObjectsPrintNil) {
  Result<json::Document> doc = json::parse(R"({"a":1})");
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(valueText(doc->root()["missing"]), "<nil>");
  EXPECT_EQ(valueText(doc->root()["a"]["b"]), "<nil>");
  EXPECT_EQ(valueText(json::Value()), "<nil>");
}

TEST(RenderValueText, HandlesTheDeepestNestingTheReaderAccepts) {
  constexpr int kDepth = 10000;
  std::string lists = std::string(kDepth, '[') + std::string(kDepth, ']');
  EXPECT_EQ(rendered(lists), lists);

  // Objects and lists in turn, with a value at the bottom: {"k":[{"k":[ ... 1 ... ]}]}.
  std::string json, expected;
  for (int i = 0; i < kDepth / 2; ++i) {
    json += R"({"k":[)";
    expected += "map[k:[";
  }
  json += "1";
  expected += "1";
  for (int i = 0; i < kDepth / 2; ++i) {
    json += "]}";
    expected += "]]";
  }
  EXPECT_EQ(rendered(json), expected);
}

TEST(RenderValueText, AppendsToWhatIsThere) {
  Result<json::Document> doc = json::parse(R"([1,{"a":[]}])");
  ASSERT_TRUE(doc.ok());
  std::string out = "v=";
  appendValueText(out, doc->root());
  EXPECT_EQ(out, "v=[1 map[a:[]]]");
}

}  // namespace
}  // namespace skelmar::render
