/*
 * Compares the text form of JSON values with expected strings along two paths: from a parsed
 * document through valueText and appendValueText, and straight from JSON text through
 * appendJsonValueText. The first tests fix the format on the document path. The later ones take
 * that path, through rendered, as the reference for the direct one, so a change of format has to
 * be made in both.
 */
#include "render/value_text.h"

#include <gtest/gtest.h>

#include <string>

#include "json/document.h"

namespace skelmar::render {
namespace {

// On a parse error the test is marked failed and "" comes back, so root() is not reached on a
// failed result.
std::string rendered(const std::string& json) {
  Result<json::Document> doc = json::parse(json);
  EXPECT_TRUE(doc.ok()) << json << ": " << doc.error().message();
  return doc.ok() ? valueText(doc->root()) : "";
}

// Strings lose their quotes inside lists and maps too, so the text cannot be read back: ["a b"]
// and ["a","b"] both give [a b].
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
  // Here a holds the number 1, so a member is looked up in something that is not an object.
  EXPECT_EQ(valueText(doc->root()["a"]["b"]), "<nil>");
  EXPECT_EQ(valueText(json::Value()), "<nil>");
}

TEST(RenderValueText, HandlesTheDeepestNestingTheReaderAccepts) {
  constexpr int kDepth = 10000;
  // Each list holds one list or nothing, so no separators appear and the JSON is its own expected
  // text.
  std::string lists = std::string(kDepth, '[') + std::string(kDepth, ']');
  EXPECT_EQ(rendered(lists), lists);

  // Objects and lists in turn, with a value at the bottom: {"k":[{"k":[ ... 1 ... ]}]}.
  std::string json, expected;
  // A round opens two levels, so 5000 rounds reach 10000.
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

TEST(RenderValueText, PrintsFromJsonTextAsFromItsValues) {
  // For the repeated key b, the direct path must settle on the same value as the parsed document.
  const std::string texts[] = {
      R"("x\ty \u00e9")",
      "1e5",
      "null",
      " [ ] ",
      "[[],1,[[]],[],\"\",null]",
      R"([1.5, "a b", true, false, null, [2, [3, []], 4], -0])",
      R"({"b":1,"a":[2,{"d":[],"c":null}],"b":"later"})",
      R"([{"b":{"z":[1]},"a":[]}, {}, [{"\u00e9":1,"E":2}], {"k":[{}]}, 7])",
      R"([[{}],{"x":1},[{"y":[1,[2]]},3]])",
  };
  for (const std::string& text : texts) {
    const std::string whole = rendered(text);
    std::string out = "v=";
    appendJsonValueText(out, text);
    EXPECT_EQ(out, "v=" + whole) << text;
    // A limit keeps the first bytes of the same text, wherever it falls.
    for (std::size_t limit = 0; limit <= whole.size() + 1; ++limit) {
      // The limit counts appended bytes, not the "v=" already there: <nil> with limit 3 gives
      // "v=<ni". It may also fall between the two bytes of é.
      out = "v=";
      appendJsonValueText(out, text, limit);
      EXPECT_EQ(out, "v=" + whole.substr(0, limit)) << text << " limit " << limit;
    }
  }
}

TEST(RenderValueText, PrintsFromJsonTextAtTheDeepestNesting) {
  constexpr int kDepth = 10000;
  const std::string lists = std::string(kDepth, '[') + std::string(kDepth, ']');
  std::string out;
  appendJsonValueText(out, lists);
  EXPECT_EQ(out, lists);
  // The depth is 1 + 4999 lists, one object and 4999 more lists: 10000.
  const std::string mixed = "[" + std::string(kDepth / 2 - 1, '[') + R"({"k":)" +
                            std::string(kDepth / 2 - 1, '[') + std::string(kDepth / 2 - 1, ']') +
                            "}" + std::string(kDepth / 2, ']');
  out.clear();
  appendJsonValueText(out, mixed);
  EXPECT_EQ(out, rendered(mixed));
}

}  // namespace
}  // namespace skelmar::render
