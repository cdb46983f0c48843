/*
 * Runs JSON text through read() with a handler that logs its callbacks, then compares the log with
 * the expected lines, so order and nesting are checked together with the decoded values. A failed
 * read leaves the events reported before the error in the log, and the tests compare those as
 * well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "json/reader.h"

namespace skelmar::json {
namespace {

// Writes down every event as a short line.
struct Recorder {
  std::vector<std::string> events;

  void onNull() { events.push_back("null"); }
  void onBoolean(bool b) { events.push_back(b ? "true" : "false"); }
  void onNumber(double d) {
    // The longest output is 24 characters, such as -2.2250738585072014e-308, so 32 bytes leave
    // room for the terminator. Seventeen significant digits tell any two doubles apart, and a
    // negative zero keeps its sign.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", d);
    events.push_back(std::string("number ") + buffer);
  }
  void onString(std::string_view s) { events.push_back("string " + std::string(s)); }
  void onKey(std::string_view s) { events.push_back("key " + std::string(s)); }
  void onBeginList() { events.push_back("["); }
  void onEndList() { events.push_back("]"); }
  void onBeginObject() { events.push_back("{"); }
  void onEndObject() { events.push_back("}"); }
};

using Events = std::vector<std::string>;

TEST(JsonRead, ReportsEveryMemberInTextOrder) {
  Recorder r;
  Status s = read(R"( {"b":[1,true,null,"s\u00e9"],"a":{},"b":"x\ty","\u0041":[[]],"n":-0} )", r);
  ASSERT_TRUE(s.ok()) << s.error().message();
  EXPECT_EQ(r.events,
            (Events{"{", "key b", "[", "number 1", "true",  "null",        "string s\u00e9",
                    "]", "key a", "{", "}",        "key b", "string x\ty", "key A",
                    "[", "[",     "]", "]",        "key n", "number -0",   "}"}));
}

TEST(JsonRead, ReportsScalarsAtTheTopLevel) {
  // In the third case the byte FF and the lone surrogate escape each become one U+FFFD.
  const struct {
    const char* in;
    Events events;
  } cases[] = {
      {"null", {"null"}},
      {" false ", {"false"}},
      {"\"\xff\\ud800\"", {"string \uFFFD\uFFFD"}},
      {"2.5e3", {"number 2500"}},
      {"1e-400", {"number 0"}},
      {"1e400", {"number inf"}},  // the caller decides whether that is an error
      {"-1e400", {"number -inf"}},
  };
  for (const auto& c : cases) {
    Recorder r;
    Status s = read(c.in, r);
    ASSERT_TRUE(s.ok()) << c.in << ": " << s.error().message();
    EXPECT_EQ(r.events, c.events) << c.in;
  }
}

TEST(JsonRead, StopsAtTheFirstSyntaxError) {
  Recorder r;
  Status s = read(R"({"a":[1,x]})", r);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message(), "invalid character 'x' looking for beginning of value");
  // The object and the list stay open in the log: no closing events follow an error.
  EXPECT_EQ(r.events, (Events{"{", "key a", "[", "number 1"}));

  Recorder deep;
  s = read(std::string(20000, '['), deep);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message(), "exceeded maximum nesting depth of 10000");
  // Half of the 20000 brackets are reported; the 10001st fails without an event.
  EXPECT_EQ(deep.events.size(), 10000u);

  Recorder empty;
  s = read("", empty);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message(), "unexpected end of JSON input");
  EXPECT_TRUE(empty.events.empty());
}

}  // namespace
}  // namespace skelmar::json
