#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "json/document.h"
#include "json/list_stream.h"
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

// Writes down what a list reply hands on: each entry that counts as its events, ended by ";".
class EntriesText final : public ListEntries {
 public:
  void beginEntry() override {
    entry_.clear();
    ++begun;
  }
  void endEntry() override { text += entry_ + ";"; }
  void null() override { entry_ += "null "; }
  void boolean(bool b) override { entry_ += b ? "true " : "false "; }
  void number(double n) override {
    std::ostringstream s;
    s << n;
    entry_ += s.str() + " ";
  }
  void string(std::string_view v) override { entry_ += "\"" + std::string(v) + "\" "; }
  void key(std::string_view k) override { entry_ += std::string(k) + ": "; }
  void beginList() override { entry_ += "[ "; }
  void endList() override { entry_ += "] "; }
  void beginObject() override { entry_ += "{ "; }
  void endObject() override { entry_ += "} "; }

  std::string text;
  std::size_t begun = 0;

 private:
  std::string entry_;
};

struct Outcome {
  std::string entries;  // or the error message
  std::size_t size = 0;
  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& o, std::ostream* os) { *os << o.entries << " (" << o.size << ")"; }
};

// Reads a reply fed in pieces of `piece` bytes (0: whole).
Outcome readList(std::string_view reply, std::size_t piece = 0) {
  EntriesText entries;
  ListStream list(entries);
  if (piece == 0) piece = reply.size() + 1;
  for (std::size_t at = 0; at < reply.size(); at += piece)
    list.feed(reply.substr(at, piece));
  const Status s = list.finish();
  if (!s) return {s.error().message(), 0};
  return {entries.text, list.size()};
}

// The outcome of the whole reply, the same however it is cut into pieces.
Outcome readListInPieces(std::string_view reply) {
  const Outcome whole = readList(reply);
  for (std::size_t piece = 1; piece <= reply.size(); ++piece)
    EXPECT_EQ(readList(reply, piece), whole) << reply << " in pieces of " << piece;
  return whole;
}

TEST(JsonListReply, AcceptsAListOfObjectsAndNulls) {
  const struct {
    std::string in, entries;
    std::size_t size;
  } cases[] = {
      {"null", "", 0},  // no list at all: no entries
      {" [ ] ", "", 0},
      {"[null,{}]", "null ;{ } ;", 2},
      {R"([{"id":"a","n":1e-400},null,{"id":"b","tags":[1,"x",[]]}])",
       R"({ id: "a" n: 0 } ;null ;{ id: "b" tags: [ 1 "x" [ ] ] } ;)", 3},
      {" \n[ {} ,\tnull , {\"a\" : [ 1.5 , {\"b\":\"\\u00e9\"} ] }\r] \n",
       "{ } ;null ;{ a: [ 1.5 { b: \"\u00e9\" } ] } ;", 3},
      // Every member is handed on, in text order, a repeated one too.
      {R"([{"k":1,"k":2,"a":null}])", "{ k: 1 k: 2 a: null } ;", 1},
      // A number and a character cut by a piece's end.
      {R"([{"n":-12.5e+3,"s":"x\u00e9\ud83d\ude00 \u20ac","t":true,"f":false}])",
       "{ n: -12500 s: \"x\u00e9\U0001F600 \u20ac\" t: true f: false } ;", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readListInPieces(c.in), (Outcome{c.entries, c.size})) << c.in;
}

TEST(JsonListReply, RejectsOtherShapes) {
  const struct {
    std::string in, message;
  } cases[] = {
      {"{}", "cannot decode object into a list of objects"},
      {R"({"a":[1e400]})", "cannot decode object into a list of objects"},
      {R"("x")", "cannot decode string into a list of objects"},
      {"1", "cannot decode number into a list of objects"},
      {"1e400", "cannot decode number into a list of objects"},
      {"true", "cannot decode bool into a list of objects"},
      {R"([{}, "x"])", "cannot decode string into an object"},
      {"[[]]", "cannot decode array into an object"},
      {"[null,1]", "cannot decode number into an object"},
      {"[{},1.5]", "cannot decode number into an object"},
      {"[false]", "cannot decode bool into an object"},
      // The first fault in text order decides; an element of the wrong kind is not looked into.
      {"[1e400]", "cannot decode number into an object"},
      {R"(["x", {"a":1e400}])", "cannot decode string into an object"},
      {R"([{"a":1e400}, "x"])", "number 1e400 is out of range for a double"},
      {R"([{}, [1e400], {"a":2e400}])", "cannot decode array into an object"},
      {R"([{"a":{"b":[5e400]}}, 7, {"a":2e400}])", "number 5e400 is out of range for a double"},
      // Syntax errors win over everything, wherever they are.
      {"", "unexpected end of JSON input"},
      {" \n ", "unexpected end of JSON input"},
      {"[", "unexpected end of JSON input"},
      {"[{}", "unexpected end of JSON input"},
      {"[{},", "unexpected end of JSON input"},
      {"[] x", "invalid character 'x' after top-level value"},
      {"[]\xC3\xA9", "invalid character '\xC3\xA9' after top-level value"},
      {"[{} \xC3\xA9]", "invalid character '\xC3\xA9' after array element"},
      {R"(["x",])", "invalid character ']' looking for beginning of value"},
      {"[{},]", "invalid character ']' looking for beginning of value"},
      {R"([{"a":1}}])", "invalid character '}' after array element"},
      {R"([{"a":1]])", "invalid character ']' after object key:value pair"},
      {R"([1, {"a":tru}])", "invalid character '}' in literal true (expecting 'e')"},
      {"[{}, {}] {", "invalid character '{' after top-level value"},
      {R"([{"a":"x"}, "b", {"c":"\q"}])", "invalid character 'q' in string escape code"},
      {R"([{"a":1e400}, {"b":2}, nul])", "invalid character ']' in literal null (expecting 'l')"},
      {R"([{"a":1e400}, {"b":2}, {)", "unexpected end of JSON input"},
      {R"({"a":1)", "unexpected end of JSON input"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readListInPieces(c.in), (Outcome{c.message, 0})) << c.in;
}

// A reply of `count` entries of many lengths (some above a kilobyte), with white space, escapes,
// characters of several bytes, numbers, nested values and absent entries.
std::string longReply(int count) {
  std::string reply = "[";
  for (int i = 0; i < count; ++i) {
    if (i != 0) reply += i % 3 != 0 ? "," : " ,\n ";
    reply += R"({"id":")" + std::to_string(i) + R"(","text":")" +
             std::string(static_cast<std::size_t>(i * 397 % 1300), 'x') +
             R"(\u00e9\ud83d\ude00","n":)" + std::to_string(i) + ".5e1 , \"tags\":[null,true,{\"a\":\"\xC3\xA9\"}]}";
    if (i % 7 == 0) reply += ",null";
  }
  return reply + "]";
}

// Reads a reply fed in two pieces, cut at `cut`.
Outcome readCut(std::string_view reply, std::size_t cut) {
  EntriesText entries;
  ListStream list(entries);
  list.feed(reply.substr(0, cut));
  list.feed(reply.substr(cut));
  const Status s = list.finish();
  if (!s) return {s.error().message(), 0};
  return {entries.text, list.size()};
}

TEST(JsonListReply, ALongReplyReadsTheSameWhereverItIsCut) {
  // What one piece leaves unfinished is finished with the next, which is then read in place.
  const std::string reply = longReply(12);
  const Outcome whole = readList(reply);
  ASSERT_EQ(whole.size, 14u);
  for (std::size_t cut = 1; cut < reply.size(); ++cut)
    ASSERT_EQ(readCut(reply, cut), whole) << "cut at " << cut;
  for (std::size_t piece : {1000, 1024, 1500, 4096, 5000, 16384})
    EXPECT_EQ(readList(reply, piece), whole) << "pieces of " << piece;

  // A fault near the end is found however the reply arrives.
  const std::string faulty = reply.substr(0, reply.size() - 1) + "}";
  for (std::size_t cut = 1; cut < faulty.size(); cut += 7)
    ASSERT_EQ(readCut(faulty, cut).entries, "invalid character '}' after array element")
        << "cut at " << cut;
}

TEST(JsonListReply, AllowsTheReadersNestingInsideTheList) {
  constexpr std::size_t kDepth = 10000;  // the list itself is one of them
  const std::string deepest = "[{\"a\":" + std::string(kDepth - 2, '[') +
                              std::string(kDepth - 2, ']') + "}]";
  EXPECT_EQ(readList(deepest, 4096).size, 1u);
  const std::string deeper = "[{\"a\":" + std::string(kDepth - 1, '[') +
                             std::string(kDepth - 1, ']') + "}]";
  EXPECT_EQ(readList(deeper, 4096).entries, "exceeded maximum nesting depth of 10000");
}

TEST(JsonListReply, ReadsALongEntryABoundedNumberOfTimes) {
  // An entry much longer than a piece is begun again only as often as what is held doubles.
  std::string reply = R"([{"a":")" + std::string(1 << 20, 'x') + R"("}, {}])";
  EntriesText entries;
  ListStream list(entries);
  for (std::size_t at = 0; at < reply.size(); at += 1000)
    list.feed(std::string_view(reply).substr(at, 1000));
  ASSERT_TRUE(list.finish().ok());
  EXPECT_EQ(list.size(), 2u);
  EXPECT_LE(entries.begun, 2u + 12u);  // 1000 bytes doubled 11 times hold the entry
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
