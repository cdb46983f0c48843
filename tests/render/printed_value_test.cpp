#include "testlib/printed_value.h"

#include <gtest/gtest.h>

#include <string>

#include "json/document.h"
#include "json/reader.h"
#include "render/value_printer.h"
#include "testlib/reference_value_text.h"

namespace skelmar::render {
namespace {

using testlib::appendValueText;
using testlib::valueText;

std::string rendered(std::string_view json) {
  Result<json::Document> doc = json::parse(std::string(json));
  EXPECT_TRUE(doc.ok()) << json << ": " << doc.error().message();
  return doc.ok() ? valueText(doc->root()) : "";
}

// The value of a JSON text printed as a reader's events arrive, after what `out` holds.
std::string printedFromEvents(std::string out, std::string_view text) {
  EXPECT_TRUE(appendPrintedValue(out, text).ok()) << text.substr(0, 100);
  return out;
}

// The print of the decoded value by the tests' own printer.
std::string referencePrint(std::string_view text) {
  Result<json::Document> doc = json::parse(std::string(text));
  EXPECT_TRUE(doc.ok()) << text.substr(0, 100);
  return doc.ok() ? testlib::referenceValueText(doc->root()) : "";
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

TEST(RenderValueText, PrintsAReadersEventsAsTheDecodedValuePrints) {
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
      // Objects printed from their text: empty ones, scalars of every form, keys needing a
      // byte-wise sort and keys that repeat (the last one printed).
      "{}",
      " { } ",
      R"({ "a" : { } , "b" : [ ] })",
      R"({"s":"tab\t\"q\" \\ \/ \b\f\n\r","u":"\u00e9\u20ac\ud83d\ude00 \ud800 x","raw":"é€😀"})",
      "{\"bad\":\"\xff\xc3(\",\"\xff\":1}",
      R"({"n":[0,-0,1e5,1E-7,-12.5e+3,100000,1000000,0.0001,0.00001,3.14159,1e308,5e-324]})",
      R"({"t":true,"f":false,"z":null,"s":"","":""})",
      R"({"b":1,"_":2,"\u00e9":5,"B":3,"a":4,"":0,"~":6,"\u007f":7,"é":8,"aa":9,"a\u0000":10})",
      R"({"k":1,"k":2,"j":0,"k":3})",
      R"({"k":{"x":1},"k":[1,2],"a":{"k":1,"k":{}}})",
      R"({"\u0041":1,"A":2,"\u0041":3})",
      R"({"b":[{"d":[{"f":1,"e":2}],"c":{"h":[],"g":"x"}}],"a":[[{"y":1,"x":[{"q":2,"p":3}]}]]})",
      R"({"a]":"}","b[":"{","c\"":"[{\"]"})",
      R"([{"z":1,"a":2},{"m":[{"b":1,"a":2}]},[{"d":4,"c":3}]])",
  };
  for (const std::string& text : texts) {
    const std::string expected = referencePrint(text);
    EXPECT_EQ(printedFromEvents("v=", text), "v=" + expected) << text;
    EXPECT_EQ(rendered(text), expected) << text;
  }
  // A printer goes on with the next value after one ends, on the same or another text.
  std::string first, second;
  ValuePrinter printer(first);
  PrinterEvents events{printer};
  ASSERT_TRUE(json::read(R"({"b":[1],"a":{"d":2,"c":3}})", events).ok());
  printer.restart(second);
  ASSERT_TRUE(json::read(R"({"y":1,"x":2})", events).ok());
  EXPECT_EQ(first, "map[a:map[c:3 d:2] b:[1]]");
  EXPECT_EQ(second, "map[x:2 y:1]");
}

TEST(RenderValueText, PrintsBigObjectsFromEventsAsTheDecodedValuePrints) {
  // Many members in no order, each key repeated, and values nested in them that are big enough
  // for the printer to note where they end.
  std::string members = "{", deep = "{";
  for (int i = 0; i < 3000; ++i) {
    const std::string key = "\"k" + std::to_string(i * 7919 % 1000) + "\"";
    members += (i > 0 ? "," : "") + key + ":" + std::to_string(i);
    deep += (i > 0 ? "," : "") + key + R"(:{"z":[)" + std::to_string(i) +
            R"(,{"y":"a long enough string to be noted","x":[1,2,3]}],"a":{"b":[null,true]}})";
  }
  for (const std::string& text : {members + "}", deep + "}", "[" + deep + "}," + members + "}]"}) {
    EXPECT_EQ(printedFromEvents("", text), referencePrint(text)) << text.substr(0, 100);
    EXPECT_EQ(rendered(text), referencePrint(text)) << text.substr(0, 100);
  }
}

TEST(RenderValueText, PrintsFromEventsAtTheDeepestNesting) {
  constexpr int kDepth = 10000;
  const std::string lists = std::string(kDepth, '[') + std::string(kDepth, ']');
  EXPECT_EQ(printedFromEvents("", lists), lists);
  const std::string mixed = "[" + std::string(kDepth / 2 - 1, '[') + R"({"k":)" +
                            std::string(kDepth / 2 - 1, '[') + std::string(kDepth / 2 - 1, ']') +
                            "}" + std::string(kDepth / 2, ']');
  EXPECT_EQ(printedFromEvents("", mixed), referencePrint(mixed));

  // Objects in objects, a big value at the bottom and a member after each level's object.
  std::string objects;
  for (int i = 0; i < kDepth - 1; ++i)
    objects += R"({"b":)";
  objects += "[1";
  for (int i = 0; i < 2000; ++i)
    objects += ",1";
  objects += "]";
  for (int i = 0; i < kDepth - 1; ++i)
    objects += R"(,"a":1})";
  EXPECT_EQ(printedFromEvents("", objects), referencePrint(objects));
}

}  // namespace
}  // namespace skelmar::render
