/*
 * Checks the JSON writer from two sides: fixed cases pin the exact bytes of escaped strings and
 * compact objects, and a round trip parses written strings and expects the original back. The
 * fixed cases catch a change of form that the round trip would miss, since a character reads the
 * same escaped or raw.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "json/document.h"
#include "json/writer.h"
#include "support/utf8.h"

namespace skelmar::json {
namespace {

std::string jsonString(std::string_view s) {
  std::string out;
  appendString(out, s);
  return out;
}

TEST(JsonWriter, WritesTheStringForm) {
  // The control character case gives its length because a plain literal would end at its leading
  // NUL. Invalid input yields one replacement per byte, not per sequence: the encoded surrogate ED
  // A0 80 gives three. U+2027 stays raw while its neighbours U+2028 and U+2029 are escaped.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", R"("")"},
      {"plain / text ~", R"("plain / text ~")"},
      {"say \"hi\" \\", R"("say \"hi\" \\")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x0b\x1b\x1f", 5), R"("\u0000\u0001\u000b\u001b\u001f")"},
      {"<a href=\"x\">&amp;</a>", R"("\u003ca href=\"x\"\u003e\u0026amp;\u003c/a\u003e")"},
      {"a\u2028b\u2029c\u2027", "\"a\\u2028b\\u2029c\u2027\""},
      {"\x7f \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbd",
       "\"\x7f \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbd\""},
      {"\xff", R"("\ufffd")"},
      {"a\xc3(b", R"("a\ufffd(b")"},
      {"\xc0\xaf", R"("\ufffd\ufffd")"},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"\xe2\x82", R"("\ufffd\ufffd")"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jsonString(c.in), c.out) << c.out;

  std::string out = "x:";
  appendString(out, "y");
  EXPECT_EQ(out, "x:\"y\"");  // appends
}

// Writing a valid UTF-8 string and reading it back gives the same string.
TEST(JsonWriter, RoundTripsThroughTheReader) {
  std::vector<std::string> samples;
  std::string ascii;
  for (int c = 0; c < 0x80; ++c)
    ascii += static_cast<char>(c);
  samples.push_back(ascii);
  samples.push_back("\u2028\u2029\uFFFD\U0010FFFF\u00e9<>&");
  // The fixed seed gives the same samples on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  // Includes both sides of each change in UTF-8 length, such as 7F/80 and FFFF/10000, and of the
  // surrogate gap.
  const char32_t edges[] = {0x0,   0x1F,   0x22,   0x26,   0x3C,   0x5C,   0x7F,    0x80,    0x7FF,
                            0x800, 0xD7FF, 0xE000, 0x2028, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
  for (int n = 0; n < 500; ++n) {
    std::string s;
    for (int i = random() % 40; i > 0; --i) {
      char32_t r;
      switch (random() % 3) {
        case 0:
          r = random() % 0x80;
          break;
        case 1:
          r = edges[random() % std::size(edges)];
          break;
        default:
          r = random() % 0x110000;
          // A surrogate has no valid UTF-8 form, so a sample holding one could not come back
          // unchanged.
          if (r >= 0xD800 && r < 0xE000) r = 0xFFFD;
      }
      utf8::append(s, r);
    }
    samples.push_back(s);
  }
  for (const std::string& s : samples) {
    Result<Document> doc = parse(jsonString(s));
    ASSERT_TRUE(doc.ok()) << jsonString(s) << ": " << doc.error().message();
    EXPECT_EQ(doc->root().string(), s) << jsonString(s);
  }
  // Invalid bytes come back as U+FFFD, as the reader gives them for the raw text.
  Result<Document> doc = parse(jsonString("a\xff\xed\xa0\x80z"));
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc->root().string(), "a\uFFFD\uFFFD\uFFFD\uFFFDz");
}

TEST(JsonWriter, EncodesACompactObjectWithSortedNames) {
  TextObject body;
  body["title"] = "Hello";
  body["message"] = "World";
  EXPECT_EQ(encodeCompact(body), R"({"message":"World","title":"Hello"})");

  EXPECT_EQ(encodeCompact({}), "{}");
  // Names sort by unsigned byte value, here 5A, 61, 7A, C3, and are escaped like the values.
  EXPECT_EQ(encodeCompact({{"\xc3\xa9", "1"}, {"z", "2"}, {"Z", "<3>"}, {"a\"b", "\xff"}}),
            "{\"Z\":\"\\u003c3\\u003e\",\"a\\\"b\":\"\\ufffd\",\"z\":\"2\",\"\xc3\xa9\":\"1\"}");
}

}  // namespace
}  // namespace skelmar::json
