#include <gtest/gtest.h>

#include <string>

#include "json/document.h"
#include "json/list_reply.h"
#include "testlib/json_value_text.h"

namespace skelmar::json {
namespace {

using testlib::valueText;

struct Case {
  std::string in, out;  // out: the decoded root, or the error message
};

void expectDecodes(Result<Document> (*decode)(std::string), const Case& c) {
  Result<Document> doc = decode(c.in);
  ASSERT_TRUE(doc.ok()) << c.in << ": " << doc.error().message();
  EXPECT_EQ(valueText(doc->root()), c.out) << c.in;
}

void expectFails(Result<Document> (*decode)(std::string), const Case& c) {
  Result<Document> doc = decode(c.in);
  ASSERT_FALSE(doc.ok()) << c.in;
  EXPECT_EQ(doc.error().message(), c.out) << c.in;
}

// The entries as one list, read one by one.
std::string entriesText(const ListReply& reply) {
  std::string text = "[";
  ListReply::Reader entries(reply);
  Value entry;
  while (entries.next(entry)) {
    if (text.size() > 1) text += ',';
    text += valueText(entry);
  }
  return text + "]";
}

TEST(JsonListReply, AcceptsAListOfObjectsAndNulls) {
  const Case cases[] = {
      {"null", "[]"},  // no list at all: no entries
      {" [ ] ", "[]"},
      {"[null,{}]", "[null,{}]"},
      {R"([{"id":"a","n":1e-400},null,{"id":"b","tags":[1,"x",[]]}])",
       R"([{"id":"a","n":0},null,{"id":"b","tags":[1,"x",[]]}])"},
      {" \n[ {} ,\tnull , {\"a\" : [ 1 , {\"b\":\"\\u00e9\"} ] }\r] ",
       "[{},null,{\"a\":[1,{\"b\":\"\u00e9\"}]}]"},
      {R"([{"k":1,"k":2,"a":null}])", R"([{"a":null,"k":2}])"},
  };
  for (const Case& c : cases) {
    Result<ListReply> reply = decodeListReply(c.in);
    ASSERT_TRUE(reply.ok()) << c.in << ": " << reply.error().message();
    EXPECT_EQ(entriesText(*reply), c.out) << c.in;
    // A second reader reads the same entries again.
    EXPECT_EQ(entriesText(*reply), c.out) << c.in;
  }
  EXPECT_TRUE(decodeListReply("null")->empty());
  EXPECT_TRUE(decodeListReply("[]")->empty());
  EXPECT_EQ(decodeListReply("[null,{}]")->size(), 2u);
}

TEST(JsonListReply, AReaderCanKeepOnlySomeMembersOfEachEntry) {
  Result<ListReply> reply =
      decodeListReply(R"([{"b":{"x":[1,{"a":2}]},"a":1,"c":"z","d":[[]],"e":null},null,)"
                      R"({"c":{"a":1,"b":[true]},"b":"\u00e9","a":[{"b":false}]},{"x":1}])");
  ASSERT_TRUE(reply.ok()) << reply.error().message();
  const std::string_view members[] = {"a", "c"};
  ListReply::Reader entries(*reply, members);
  std::string text;
  Value entry;
  while (entries.next(entry))
    text += valueText(entry) + ";";
  // Only the entries' own members are chosen; whatever a kept member holds stays whole.
  EXPECT_EQ(text, R"({"a":1,"c":"z"};null;{"a":[{"b":false}],"c":{"a":1,"b":[true]}};{};)");
}

TEST(JsonListReply, AReaderCanLeaveNestedValuesInTheirText) {
  Result<ListReply> reply =
      decodeListReply(R"([{"a":[1,{"b":2}],"c":"z","a" : {"x":[]} ,"d":{}},null,)"
                      R"({"\u0061":[ true ],"c":[],"e":1},{"a":"s","c":{"k":[[]]}}])");
  ASSERT_TRUE(reply.ok()) << reply.error().message();
  const std::string_view members[] = {"a", "c"};
  ListReply::Reader entries(*reply, members, ListReply::Reader::Nested::AsText);
  std::string values, texts;
  Value entry;
  while (entries.next(entry)) {
    values += valueText(entry) + ";";
    for (std::string_view key : {"a", "c", "d", "e", "x"})
      texts += std::string(key) + "=" + std::string(entries.memberText(key)) + " ";
    texts += ";";
  }
  // A list or object is kept empty, its kind known; its text is that of the last member of the
  // key, any member of the entry (kept or not), the white space after it included.
  EXPECT_EQ(values, R"({"a":{},"c":"z"};null;{"a":[],"c":[]};{"a":"s","c":{}};)");
  EXPECT_EQ(texts, R"(a={"x":[]}  c="z" d={} e= x= ;)"
                   "a= c= d= e= x= ;"
                   R"(a=[ true ] c=[] d= e=1 x= ;)"
                   R"(a="s" c={"k":[[]]} d= e= x= ;)");
}

TEST(JsonListReply, RejectsOtherShapes) {
  const Case cases[] = {
      {"{}", "cannot decode object into a list of objects"},
      {R"({"a":[1e400]})", "cannot decode object into a list of objects"},
      {R"("x")", "cannot decode string into a list of objects"},
      {"1", "cannot decode number into a list of objects"},
      {"1e400", "cannot decode number into a list of objects"},
      {"true", "cannot decode bool into a list of objects"},
      {R"([{}, "x"])", "cannot decode string into an object"},
      {"[[]]", "cannot decode array into an object"},
      {"[null,1]", "cannot decode number into an object"},
      {"[false]", "cannot decode bool into an object"},
      // The first fault in text order decides; an element of the wrong kind is not looked into.
      {"[1e400]", "cannot decode number into an object"},
      {R"(["x", {"a":1e400}])", "cannot decode string into an object"},
      {R"([{"a":1e400}, "x"])", "number 1e400 is out of range for a double"},
      {R"([{}, [1e400], {"a":2e400}])", "cannot decode array into an object"},
      {R"([{"a":{"b":[5e400]}}, 7, {"a":2e400}])", "number 5e400 is out of range for a double"},
      // Syntax errors win over everything.
      {"", "unexpected end of JSON input"},
      {"[] x", "invalid character 'x' after top-level value"},
      {R"(["x",])", "invalid character ']' looking for beginning of value"},
  };
  for (const Case& c : cases) {
    Result<ListReply> reply = decodeListReply(c.in);
    ASSERT_FALSE(reply.ok()) << c.in;
    EXPECT_EQ(reply.error().message(), c.out) << c.in;
  }
}

TEST(JsonObjectReply, AcceptsAnObjectOrNull) {
  const Case cases[] = {
      {"null", "null"},
      {"{}", "{}"},
      {R"({"error":"bad key","code":401,"error":"later"})", R"({"code":401,"error":"later"})"},
      {" {\"list\":[null,[],\"s\"]}\n", R"({"list":[null,[],"s"]})"},
  };
  for (const Case& c : cases)
    expectDecodes(decodeObjectReply, c);
  Result<Document> absent = decodeObjectReply("null");
  ASSERT_TRUE(absent.ok());
  EXPECT_TRUE(absent->root()["id"].isNull());
}

TEST(JsonObjectReply, RejectsOtherShapes) {
  const Case cases[] = {
      {"[]", "cannot decode array into an object"},
      {"[{}]", "cannot decode array into an object"},
      {R"("x")", "cannot decode string into an object"},
      {"0", "cannot decode number into an object"},
      {"1e400", "cannot decode number into an object"},
      {"false", "cannot decode bool into an object"},
      {R"({"a":[1e400],"b":2e400})", "number 1e400 is out of range for a double"},
      {"", "unexpected end of JSON input"},
      {"{} {}", "invalid character '{' after top-level value"},
      {R"({"a":1e400,})", "invalid character '}' looking for beginning of object key string"},
      {"[1,", "unexpected end of JSON input"},
  };
  for (const Case& c : cases)
    expectFails(decodeObjectReply, c);
}

}  // namespace
}  // namespace skelmar::json
